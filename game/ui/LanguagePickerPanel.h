#pragma once
// The grid of language buttons inside the settings: each button passes its language to the
// settings panel. The grid gets side padding when the safe area is at least three cells wide,
// and the back key closes the list.
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "game/ui/SettingsPanel.h"

namespace game {

class LanguagePickerPanel : public vl::Behaviour {
    VL_TYPE(LanguagePickerPanel, vl::Behaviour)
  public:
    static constexpr float kSidePadding = 130;

    vl::Ref<SettingsPanel> settings;
    vl::Ref<vl::GridLayoutGroup> grid;

    static void Reflect(vl::TypeBuilder<LanguagePickerPanel>& b);
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void SetLanguage(std::string language);
    // The side padding for the current safe area.
    void ApplyPadding();
    // The safe area's width in canvas units.
    float SafeAreaWidth() const;

  private:
    int lastWidth_ = -1;
    int lastHeight_ = -1;
};

}  // namespace game
