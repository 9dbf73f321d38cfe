#pragma once
// Small interface pieces: a one-button message panel, and a text given in right-to-left
// script that is shown the right way round.
#include <string>

#include "engine/core/World.h"

namespace vl {
class RectTransform;
class Text;
}  // namespace vl

namespace game {

class InterfaceMessage : public vl::Behaviour {
    VL_TYPE(InterfaceMessage, vl::Behaviour)
  public:
    static inline vl::Ref<InterfaceMessage> instance;
    vl::Ref<vl::RectTransform> messagePanel;
    vl::Ref<vl::Text> messageText;
    vl::Ref<vl::Text> buttonText;

    static void Reflect(vl::TypeBuilder<InterfaceMessage>& b);
    void Awake() override;
    // Shows the panel with both texts.
    void ShowMessage(const std::string& message, const std::string& button);
    // Hides the panel (its button).
    void HideMessage();
};

// The engine's text shaping orders right-to-left script itself (bidi by paragraph), so the
// raw text is shown as it is; the component keeps the authored text the single source.
class ArabicFixForText : public vl::Behaviour {
    VL_TYPE(ArabicFixForText, vl::Behaviour)
  public:
    std::string rawText;
    vl::Ref<vl::Text> text;

    static void Reflect(vl::TypeBuilder<ArabicFixForText>& b);
    void Awake() override;
};

}  // namespace game
