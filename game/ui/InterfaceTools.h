#pragma once
// Interface copies of level objects and small interface helpers. A copy of a target is a
// living copy: the same sprites in the same inner sorting, the same animation at the same
// point when it has a character, drawn inside the canvas of the slot it is put under and
// never findable itself.
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/ui/Ui.h"

namespace vl {
class HorizontalLayoutGroup;
class VerticalLayoutGroup;
class HorizontalOrVerticalLayoutGroup;
}  // namespace vl

namespace game {

class Findable;

class InterfaceTools {
  public:
    // The interface layer copies are moved to.
    static constexpr int interfaceLayer = 5;
    // World units become interface units.
    static constexpr float interfaceScale = 256.0f;

    // A copy of the target under `locator`, named the target's name + "Interface", with the
    // centre of its tap area on the locator. With `overrideAnimation` a character copy plays
    // the target's `characterAnimationInInterface` (when it has one); otherwise it continues
    // the target's current animation at the same point. None when either is missing.
    static vl::GameObject* CreateInterfaceFindable(vl::RectTransform* locator, Findable* findable,
                                                   bool overrideAnimation);

    // Adds a horizontal or vertical layout group and sets, in order, spacing, child alignment,
    // child-controls-width/height and child-force-expand-width/height.
    template <class Group>
    static Group* AddLayoutGroup(vl::GameObject* go, float spacing, vl::TextAnchor alignment,
                                 bool controlWidth, bool controlHeight, bool forceExpandWidth,
                                 bool forceExpandHeight) {
        if (!go) return nullptr;
        Group* g = go->AddComponent<Group>();
        Configure(*g, spacing, alignment, controlWidth, controlHeight, forceExpandWidth,
                  forceExpandHeight);
        return g;
    }

    // The translation of `localisationId` with every `selector` replaced by `replacement`.
    static std::string GetReplacedText(std::string_view localisationId, std::string_view selector,
                                       std::string_view replacement);
    // Every `selector` in `text` replaced by `replacement` (an empty selector changes nothing).
    static std::string ReplaceAll(std::string text, std::string_view selector,
                                  std::string_view replacement);

  private:
    static void Configure(vl::HorizontalOrVerticalLayoutGroup& g, float spacing,
                          vl::TextAnchor alignment, bool controlWidth, bool controlHeight,
                          bool forceExpandWidth, bool forceExpandHeight);
};

}  // namespace game
