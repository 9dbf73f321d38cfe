#pragma once
// The info panel beside the targets strip for the entry in the strip's middle: a target's
// hint with its bracketed words emphasised, the progress entry's text, or the options
// buttons. A press into the level closes it; it follows the strip to its screen edge.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "game/ui/TargetsPanel.h"

namespace vl {
class RectTransform;
class Text;
}  // namespace vl

namespace game {

class Findable;
class TargetPreview;
class LevelProgressPanel;

class TargetInfo : public vl::Behaviour {
    VL_TYPE(TargetInfo, vl::Behaviour)
  public:
    enum class InfoType { None = 0, Target = 1, Options = 2, Progress = 3 };

    static inline vl::Ref<TargetInfo> instance;
    // Languages whose font has no bold: emphasis is a larger size there. Matched by the
    // language's name or code.
    static constexpr std::array<std::string_view, 9> asianFonts = {"Chinese (Simplified)",
                                                                   "Chinese (Traditional)",
                                                                   "Japanese",
                                                                   "Korean",
                                                                   "zh-Hans",
                                                                   "zh-Hant",
                                                                   "zh-CN",
                                                                   "ja",
                                                                   "ko"};
    static constexpr std::array<std::string_view, 2> rtlLanguages = {"Arabic", "ar"};

    // The hint (its term is bound here; the shown text carries the emphasis markup).
    vl::Ref<vl::Text> description;
    // The level's name ("Interface/<level>-name").
    vl::Ref<vl::Text> areaNameLocalize;
    std::vector<vl::Ref<vl::GameObject>> optionsButtons;
    vl::Ref<vl::GameObject> optionsCancelButton;
    // The panel's shown part (the whole panel hides by switching this off; the component
    // keeps running so Escape can open it again). None: this object itself.
    vl::Ref<vl::GameObject> panel;

    vl::Ref<Findable> connectedFindable;
    vl::Ref<vl::RectTransform> openedRect;
    InfoType openedType = InfoType::None;
    // The term the description shows, before markup and placeholders.
    std::string descriptionTerm;

    ~TargetInfo() override;
    static void Reflect(vl::TypeBuilder<TargetInfo>& b);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void OpenForRect(vl::RectTransform* rect);
    void OpenForTargetPreview(TargetPreview& preview);
    void OpenForProgressPanel(LevelProgressPanel& progressPanel);
    void OpenOptions();
    void Close(bool backToGame);
    void EnableDescription(bool enable);
    void OpenForLastRect() { OpenForRect(openedRect.get()); }
    vl::RectTransform* GetLastOpenedRect() const { return openedRect.get(); }
    void SetOpenedRectWithoutOpening(vl::RectTransform* rect) { openedRect = rect; }
    bool IsClosedAndCanBeOpened() const;
    bool isShown() const;
    void OnFindableDescriptionUpdate();
    void AdjustToTargetPanelPosition(TargetsPanel::PanelPosition newPosition);
    void SetOptionsElementsOrder(bool chronological);

    // The hint with its bracketed spans marked for emphasis in the given language (name or
    // code; `rightToLeft` for its direction). `owner` names the target in the log line of an
    // unbalanced right-to-left hint.
    static std::string EmphasisMarkup(std::string_view text, std::string_view languageName,
                                      std::string_view languageCode, bool rightToLeft,
                                      std::string_view owner);

  private:
    void Show(bool show);
    void Unsubscribe();
    void Relayout();
    void SetDescription(std::string text);
    int localizationListener_ = 0;
    bool subscribed_ = false;
    bool shown_ = false;
};

}  // namespace game
