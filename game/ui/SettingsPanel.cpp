/*
 * Shows the current settings in sliders and labels and carries each change to its store and to the
 * running game. Awake hides the controls this device or scene has no use for and subscribes to
 * changes of screen, input type and language; OnEnable loads the values each time the panel opens.
 * A toggle that keeps a preference saves it before UpdateLabels reads it back, so that order
 * matters. The panel has a main view, a language view that replaces it and a reset question;
 * Escape closes the innermost one. Sounds and closing go by name to the interface that hosts the
 * panel.
 */
#include "game/ui/SettingsPanel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL2/SDL_keycode.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/OpenURL.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraControls.h"
#include "game/camera/CameraPostProcessing.h"
#include "game/core/ApplicationManager.h"
#include "game/core/KeyInput.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveGame.h"
#include "game/core/Sett.h"
#include "game/device/DeviceShape.h"
#include "game/device/MobileVibrate.h"
#include "game/save/GamePrefs.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/InGameControllerInterface.h"
#include "game/ui/InterfaceCalls.h"

namespace game {

namespace {

// Interfaces and their methods are reached through strings, so the compiler does not notice a name
// that no longer matches.
constexpr const char* kInGameInterface = "InGameInterface";
constexpr const char* kLevelSelectionInterface = "LevelSelectionInterface";
constexpr const char* kTargetsPanel = "TargetsPanel";

// An unset reference is passed over, so a scene may leave out controls it does not have.
void SetActive(const vl::Ref<vl::GameObject>& go, bool active) {
    if (vl::GameObject* g = go.get()) g->SetActive(active);
}
template <class T>
void SetObjectActive(const vl::Ref<T>& c, bool active) {
    if (T* t = c.get()) t->gameObject()->SetActive(active);
}
// Gives the label a localization key, not the text to show.
void SetTerm(const vl::Ref<vl::Text>& label, const char* term) {
    if (vl::Text* t = label.get()) t->SetTerm(term);
}
// Looks at the object's own switch: a view inside a hidden parent still counts as open.
bool Active(const vl::Ref<vl::GameObject>& go) {
    return go.get() && go->activeSelf();
}
bool Controller() {
    return ApplicationManager::currentInputType == InputType::Controller;
}
vl::Localization& Loc() {
    return InterfaceCalls::Texts();
}
// Turns a stored value back into a slider position: between 2 and 6, a 3 gives 0.25 and a 9 gives
// 1. An empty range or a value that is not finite gives 0.
float InverseLerp01(float a, float b, float v) {
    if (!std::isfinite(v) || a == b) return 0;
    return std::clamp((v - a) / (b - a), 0.0f, 1.0f);
}
// Turns a slider value into a list index: with 5 entries 2.6 gives 3 and 7 gives 4. An empty list
// gives -1, which callers must check before indexing.
int RoundedIndex(float option, int count) {
    if (count <= 0) return -1;
    // Tested before the cast, because converting NaN or infinity to int is undefined.
    const float r = std::isfinite(option) ? std::round(option) : 0.0f;
    return std::clamp(static_cast<int>(r), 0, count - 1);
}
// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as it would be found at every position
// without end.
std::string Replace(std::string text, std::string_view what, std::string_view with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}
// 1 is left, 2 is right, and anything else, a missing entry included, is bottom.
// ToggleInterfacePosition stores the enum's own number, so the enum must keep these values.
SettingsPanel::TargetsSide StoredSide() {
    const int a = GamePrefs::GetInt(PrefKeys::TargetsPanelPosition, 0);
    return a == 1
               ? SettingsPanel::TargetsSide::Left
               : (a == 2 ? SettingsPanel::TargetsSide::Right : SettingsPanel::TargetsSide::Bottom);
}

}  // namespace

// The strings are separate from the C++ names: renaming a member does not rename what is
// registered here.
void SettingsPanel::Reflect(vl::TypeBuilder<SettingsPanel>& b) {
    b.Field("settingsContentPanel", &SettingsPanel::settingsContentPanel)
        .Field("backButton", &SettingsPanel::backButton)
        .Field("sliderPanel", &SettingsPanel::sliderPanel)
        .Field("volumeSlider", &SettingsPanel::volumeSlider)
        .Field("scrollSensitivitySliderObject", &SettingsPanel::scrollSensitivitySliderObject)
        .Field("scrollSensitivitySlider", &SettingsPanel::scrollSensitivitySlider)
        .Field("brightnessSlider", &SettingsPanel::brightnessSlider)
        .Field("resolutionSliderObject", &SettingsPanel::resolutionSliderObject)
        .Field("resolutionSlider", &SettingsPanel::resolutionSlider)
        .Field("resolutionSliderLabel", &SettingsPanel::resolutionSliderLabel)
        .Field("changeLanguageButtonLabel", &SettingsPanel::changeLanguageButtonLabel)
        .Field("languagePanel", &SettingsPanel::languagePanel)
        .Field("languagePanelFirstSelected", &SettingsPanel::languagePanelFirstSelected)
        .Field("selectedAfterLanguagePanel", &SettingsPanel::selectedAfterLanguagePanel)
        .Field("updateLanguageButton", &SettingsPanel::updateLanguageButton)
        .Field("updateLanguageButtonLabel", &SettingsPanel::updateLanguageButtonLabel)
        .Field("interfacePositionButton", &SettingsPanel::interfacePositionButton)
        .Field("interfacePositionButtonLabel", &SettingsPanel::interfacePositionButtonLabel)
        .Field("interfaceScaleButton", &SettingsPanel::interfaceScaleButton)
        .Field("fullscreenButton", &SettingsPanel::fullscreenButton)
        .Field("screenRotationButton", &SettingsPanel::screenRotationButton)
        .Field("screenRotationLabel", &SettingsPanel::screenRotationLabel)
        .Field("controllerInputButton", &SettingsPanel::controllerInputButton)
        .Field("controllerInputLabel", &SettingsPanel::controllerInputLabel)
        .Field("invertedControlsButton", &SettingsPanel::invertedControlsButton)
        .Field("invertedControlsLabel", &SettingsPanel::invertedControlsLabel)
        .Field("onScreenControlsButton", &SettingsPanel::onScreenControlsButton)
        .Field("onScreenControlsLabel", &SettingsPanel::onScreenControlsLabel)
        .Field("resetButton", &SettingsPanel::resetButton)
        .Field("resetButtonLabel", &SettingsPanel::resetButtonLabel)
        .Field("resetAreYouSure", &SettingsPanel::resetAreYouSure)
        .Field("resetAreYouSureLabel", &SettingsPanel::resetAreYouSureLabel)
        .Field("resetButtonNo", &SettingsPanel::resetButtonNo)
        .Field("vibrationsButton", &SettingsPanel::vibrationsButton)
        .Field("vibrationsLabel", &SettingsPanel::vibrationsLabel)
        .Field("creditsButton", &SettingsPanel::creditsButton);
    b.Method("SetSelectedSettings", &SettingsPanel::SetSelectedSettings)
        .Method("SetVolume", &SettingsPanel::SetVolume)
        .Method("SetScrollSensitivity", &SettingsPanel::SetScrollSensitivity)
        .Method("SetBrightness", &SettingsPanel::SetBrightness)
        .Method("TogglePostProcessingEffect", &SettingsPanel::TogglePostProcessingEffect)
        .Method("ToggleInvertControls", &SettingsPanel::ToggleInvertControls)
        .Method("ToggleOnScreenControls", &SettingsPanel::ToggleOnScreenControls)
        .Method("ToggleVibrations", &SettingsPanel::ToggleVibrations)
        .Method("ToggleInterfacePosition", &SettingsPanel::ToggleInterfacePosition)
        .Method("UpdateInterfacePositionLabel", &SettingsPanel::UpdateInterfacePositionLabel)
        .Method("ToggleInterfaceScale", &SettingsPanel::ToggleInterfaceScale)
        .Method("ToggleControllerInput", &SettingsPanel::ToggleControllerInput)
        .Method("ToggleScreenRotation", &SettingsPanel::ToggleScreenRotation)
        .Method("ToggleFullscreen", &SettingsPanel::ToggleFullscreen)
        .Method("SetWantedResolution", &SettingsPanel::SetWantedResolution)
        .Method("ApplyResolution", &SettingsPanel::ApplyResolution)
        .Method("OpenLanguagePanel", &SettingsPanel::OpenLanguagePanel)
        .Method("SetSelectedLanguagePanel", &SettingsPanel::SetSelectedLanguagePanel)
        .Method("SetLanguage", &SettingsPanel::SetLanguage)
        .Method("CloseLanguagePanel", &SettingsPanel::CloseLanguagePanel)
        .Method("UpdateLanguage", &SettingsPanel::UpdateLanguage)
        .Method("ReportTranslationProblem", &SettingsPanel::ReportTranslationProblem)
        .Method("ToggleResetInterface", &SettingsPanel::ToggleResetInterface)
        .Method("ResetGame", &SettingsPanel::ResetGame)
        .Method("LoadCredits", &SettingsPanel::LoadCredits)
        .Method("CloseSettings", &SettingsPanel::CloseSettings);
}

// ---------------------------------------------------------------- queries

bool SettingsPanel::InLevel() {
    // Before the in-game interface exists in this build, a scene that is no menu counts.
    if (InterfaceCalls::Known(kInGameInterface)) return InterfaceCalls::Find(kInGameInterface);
    // Without a world or an active scene the answer is no. It matters beyond the sounds: by it
    // ResetGame clears either one level or all data.
    vl::World* w = vl::World::Current();
    return w && w->activeScene() && !LevelManager::CurrentLevelIsMenu();
}

bool SettingsPanel::IsPhone() {
    return vl::Platform::IsMobile() && !DeviceShape::IsTablet();
}

// Away from phones the order is Bottom, Right, Left and back to Bottom. A phone has only the two
// sides in landscape and only Bottom in portrait.
SettingsPanel::TargetsSide SettingsPanel::NextTargetsSide(TargetsSide current) {
    if (!IsPhone()) {
        switch (current) {
            case TargetsSide::Bottom:
                return TargetsSide::Right;
            case TargetsSide::Right:
                return TargetsSide::Left;
            case TargetsSide::Left:
                return TargetsSide::Bottom;
        }
    }
    if (!vl::Screen::IsLandscape()) return TargetsSide::Bottom;
    // Bottom goes to Left because UpdateInterfacePositionLabel shows Bottom as Right on a phone in
    // landscape, so the player sees the side change.
    return current == TargetsSide::Left ? TargetsSide::Right : TargetsSide::Left;
}

// Accepts a narrow set of plain addresses. TranslationReportURL inserts the address without
// encoding it, so this check is what keeps characters such as ? and & out of the URL.
bool SettingsPanel::IsValidMailbox(std::string_view address) {
    if (address.size() > 254) return false;
    const size_t at = address.find('@');
    // Exactly one @, with 1 to 64 characters before it; local is therefore not empty when its ends
    // are read below.
    if (at == std::string_view::npos || at == 0 || at > 64 ||
        address.find('@', at + 1) != std::string_view::npos)
        return false;
    const std::string_view local = address.substr(0, at);
    const std::string_view domain = address.substr(at + 1);
    // Written out because std::isalnum depends on the locale and is undefined for negative char
    // values.
    auto alnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    for (char c : local)
        if (!alnum(c) && c != '.' && c != '_' && c != '-' && c != '+') return false;
    if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
        return false;
    // Labels of letters, digits and inner hyphens, at least two of them.
    int labels = 0;
    size_t start = 0;
    // The loop also runs at start == size, so an empty domain or one ending in a dot yields an
    // empty label and is refused: "a.b." gives a, b and then nothing.
    while (start <= domain.size()) {
        size_t end = domain.find('.', start);
        if (end == std::string_view::npos) end = domain.size();
        const std::string_view label = domain.substr(start, end - start);
        // The test for an empty label comes first, since front() and back() need at least one
        // character.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label)
            if (!alnum(c) && c != '-') return false;
        ++labels;
        start = end + 1;
    }
    // A single label, such as localhost, is refused.
    return labels >= 2;
}

// An empty result means that the configured mailbox failed the check. The mailbox goes in as it
// is, since its permitted characters include no bracket that could form another placeholder;
// version and language are encoded.
std::string SettingsPanel::TranslationReportURL() const {
    const std::string mailbox = Sett::FeedbackMailbox();
    if (!IsValidMailbox(mailbox)) return {};
    std::string url = Replace(translationFeedbackURL, "[mailbox]", mailbox);
    url = Replace(std::move(url), "[version]", vl::EncodeURLComponent(vl::Platform::Version()));
    return Replace(std::move(url), "[language]",
                   vl::EncodeURLComponent(Loc().CurrentLanguage().name));
}

// The first caller in a frame gets true and a later one false, so one key press closes one layer
// even if several handlers see it. Ask only after seeing the key, because asking uses up the
// frame.
bool SettingsPanel::ClaimBackKey() {
    vl::World* w = vl::World::Current();
    const std::uint64_t frame = w ? static_cast<std::uint64_t>(w->time.frameCount) : 0;
    if (frame == backKeyFrame_) return false;
    backKeyFrame_ = frame;
    return true;
}

bool SettingsPanel::languagePanelOpen() const {
    return Active(languagePanel);
}

bool SettingsPanel::resetConfirmationOpen() const {
    return Active(resetAreYouSure);
}

// ---------------------------------------------------------------- lifecycle

void SettingsPanel::Awake() {
    instance = this;
    // Sett::ings may be null, which counts as no translation build.
    SetActive(updateLanguageButton, Sett::ings && Sett::ings->translationBuild);
    // In a level the reset concerns that level alone, so the button and the question say so.
    if (!LevelManager::CurrentLevelIsMenu()) {
        SetTerm(resetButtonLabel, "Interface/ResetLevelProgress");
        SetTerm(resetAreYouSureLabel, "Interface/ResetLevelAreYouSure");
        SetActive(creditsButton, false);
    }
    const bool mobile = vl::Platform::IsMobile();
    const bool desktop = vl::Platform::IsDesktop();
    SetActive(vibrationsButton, MobileVibrate::DeviceHasHapticVibration());
    SetActive(screenRotationButton, mobile);
    // OnEnable hides this one again when no joystick is connected.
    SetActive(controllerInputButton, desktop);
    SetActive(interfaceScaleButton, !mobile);
    SetActive(fullscreenButton, desktop);
    SetActive(resolutionSliderObject, desktop);
    // The label shows a size after its term's text: the panel writes the whole text.
    if (vl::Text* t = resolutionSliderLabel.get()) {
        // The term is taken off so that the label does not put its plain translation over the
        // composed text; the kept copy is looked up whenever the size or the language changes.
        resolutionTerm_ = t->term();
        t->SetTerm("");
    }

    // Recorded here so that the first Update does not take the starting size for a change.
    lastWidth_ = vl::Screen::Width();
    lastHeight_ = vl::Screen::Height();
    ApplyOrientation();
    CanvasHelper::OnResolutionOrOrientationChanged.Subscribe(*this, [this] {
        lastWidth_ = vl::Screen::Width();
        lastHeight_ = vl::Screen::Height();
        ApplyOrientation();
    });
    // The two listeners below hold a Ref and check it, so a call arriving after the panel is gone
    // does nothing.
    vl::Ref<SettingsPanel> self = this;
    inputTypeListener_ = ApplicationManager::onInputTypeChange.AddListener([self] {
        if (SettingsPanel* p = self.get()) p->ApplyInputType();
    });
    // The listener reports later changes only, so the present type is applied once here.
    ApplyInputType();
    // The resolution label carries a size after its term's text, which follows the language.
    languageListener_ = Loc().Subscribe([self] {
        // The suffix stays empty until a size has been shown; before that the label is left alone.
        if (SettingsPanel* p = self.get(); p && !p->resolutionSuffix_.empty())
            p->resolutionSliderLabel->SetText(Loc().Get(p->resolutionTerm_) + p->resolutionSuffix_);
    });
}

void SettingsPanel::OnDestroy() {
    // An input listener uses -1 for none, a localization listener 0. Both ids are reset so that
    // nothing is removed twice.
    if (inputTypeListener_ >= 0)
        ApplicationManager::onInputTypeChange.RemoveListener(inputTypeListener_);
    inputTypeListener_ = -1;
    if (languageListener_) Loc().Unsubscribe(languageListener_);
    languageListener_ = 0;
    EndUpdate();
    // Another panel may have put itself here in the meantime; its entry must stay.
    if (instance.get() == this) instance = nullptr;
}

void SettingsPanel::OnEnable() {
    // The sliders are set without notifying, since their callbacks would take the loading of a
    // value for a change made by the player.
    if (vl::Slider* s = volumeSlider.get()) s->SetValueWithoutNotify(SoundManager::GetVolume());
    // Reverses the mapping in SetScrollSensitivity, so both must use the same limits.
    if (vl::Slider* s = scrollSensitivitySlider.get())
        s->SetValueWithoutNotify(
            InverseLerp01(kMinScrollSensitivity, kMaxScrollSensitivity,
                          GamePrefs::GetFloat(PrefKeys::ScrollSensitivity, 0.2f)));
    if (vl::Slider* s = brightnessSlider.get())
        s->SetValueWithoutNotify(
            InverseLerp01(kMinBrightness, 1.0f, GamePrefs::GetFloat(PrefKeys::Brightness, 1)));
    UpdateLabels();

    if (vl::Platform::IsDesktop()) {
        const std::vector<vl::Resolution> list = vl::Screen::Resolutions();
        // Stays 0 if the window has a size that is not in the list; the label still shows the true
        // size.
        int current = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].width == vl::Screen::Width() && list[i].height == vl::Screen::Height()) {
                current = static_cast<int>(i);
                break;
            }
        if (vl::Slider* s = resolutionSlider.get()) {
            s->minValue = 0;
            // The highest index: 12 sizes give 11. The max keeps an empty list at 0, where size()
            // - 1 would wrap round to a huge number.
            s->maxValue = static_cast<float>(std::max<size_t>(list.size(), 1) - 1);
            s->wholeNumbers = true;
            s->SetValueWithoutNotify(static_cast<float>(current));
        }
        resolutionSuffix_ =
            " " + std::to_string(vl::Screen::Width()) + "x" + std::to_string(vl::Screen::Height());
        if (vl::Text* t = resolutionSliderLabel.get())
            t->SetText(Loc().Get(resolutionTerm_) + resolutionSuffix_);
        // Only pads of the joystick kind are what the controller switch is about.
        bool joystick = false;
        const auto& pads = vl::Input::State().Controllers();
        for (size_t i = 0; i < pads.Count(); ++i)
            if (pads.At(i).kind == vl::ControllerKind::Joystick) joystick = true;
        // Only hides: the button is shown by Awake or, when a controller comes into use, by
        // ApplyInputType.
        if (!joystick) SetActive(controllerInputButton, false);
    }

    // Opens on the main view, even if the panel was last closed in the language view or at the
    // reset question.
    SetActive(settingsContentPanel, true);
    SetActive(languagePanel, false);
    SetActive(resetAreYouSure, false);
    StartRoutine(SetNavigationNextFrame());
}

void SettingsPanel::Update() {
    // Canvases without a helper announce no screen change: the panel looks itself.
    if (!InterfaceCalls::ScreenChangesAnnounced() &&
        (vl::Screen::Width() != lastWidth_ || vl::Screen::Height() != lastHeight_)) {
        lastWidth_ = vl::Screen::Width();
        lastHeight_ = vl::Screen::Height();
        ApplyOrientation();
    }
    if (!vl::Platform::IsDesktop() && vl::Platform::Family() != vl::PlatformFamily::Android) return;
    // The key is tested before the claim, so a frame without a key press is not used up.
    if (!KeyInput::GetKeyUp(SDLK_ESCAPE) || !ClaimBackKey()) return;
    if (languagePanelOpen())
        CloseLanguagePanel();
    else if (resetConfirmationOpen())
        ToggleResetInterface();
    else
        CloseSettings();
}

// ---------------------------------------------------------------- layout and input type

void SettingsPanel::ApplyOrientation() {
    // The sliders stand in a row in landscape and in a column in portrait. The two layouts are
    // different component types, so a turn of the screen replaces the component.
    if (vl::GameObject* panel = sliderPanel.get()) {
        const bool landscape = vl::Screen::IsLandscape();
        vl::HorizontalOrVerticalLayoutGroup* group =
            panel->GetComponent<vl::HorizontalOrVerticalLayoutGroup>();
        const bool wrongKind =
            group && (landscape ? group->GetType()->IsA(vl::VerticalLayoutGroup::StaticType())
                                : group->GetType()->IsA(vl::HorizontalLayoutGroup::StaticType()));
        if (wrongKind) {
            vl::World::Current()->Destroy(group);
            // Cleared so that the block below creates the replacement.
            group = nullptr;
        }
        // An authored group of the right kind is kept with its own spacing; only a new one gets
        // these values.
        if (!group) {
            if (landscape)
                group = panel->AddComponent<vl::HorizontalLayoutGroup>();
            else
                group = panel->AddComponent<vl::VerticalLayoutGroup>();
            group->spacing = kSliderPanelSpacing;
            group->childAlignment = vl::TextAnchor::MiddleCenter;
            group->childControlWidth = true;
            group->childControlHeight = true;
            group->childForceExpandWidth = false;
            group->childForceExpandHeight = false;
            if (auto* rt = panel->GetComponent<vl::RectTransform>()) rt->MarkLayoutDirty();
        }
    }
    // A phone hides the position button in portrait, so it has to follow each turn of the screen.
    UpdateInterfacePositionLabel();
}

void SettingsPanel::ApplyInputType() {
    const bool controller = Controller();
    if (controller) {
        SetActive(controllerInputButton, vl::Platform::IsDesktop());
        SetActive(invertedControlsButton, true);
        SetActive(onScreenControlsButton, true);
        SetActive(scrollSensitivitySliderObject, false);
    } else {
        SetActive(invertedControlsButton, false);
        SetActive(onScreenControlsButton, false);
        // With touch input the slider stays hidden as well. The controller switch is left as it
        // stands in this branch, so leaving the controller does not take it away.
        SetActive(scrollSensitivitySliderObject,
                  ApplicationManager::currentInputType == InputType::MouseAndKeyboard);
    }
    // Awake also comes through here; an inactive panel must not take the selection from another
    // screen.
    if (isActiveAndEnabled()) RenewSelection();
}

void SettingsPanel::RenewSelection() {
    if (languagePanelOpen())
        SetSelectedLanguagePanel();
    else if (resetConfirmationOpen()) {
        // The answer that changes nothing is selected, so a hasty press does not erase progress.
        if (Controller()) Select(resetButtonNo.get());
    } else
        SetSelectedSettings();
}

// Reads the stored switches, so a toggle has to save before calling this. The fallback values 1, 0
// and 1 must match those in the toggles, or the first press would seem to change nothing.
void SettingsPanel::UpdateLabels() {
    SetTerm(onScreenControlsLabel, GamePrefs::GetSwitch(PrefKeys::ShowOnScreenControls, 1)
                                       ? "Interface/ControlHintsVisible"
                                       : "Interface/ControlHintsInvisible");
    SetTerm(invertedControlsLabel, GamePrefs::GetSwitch(PrefKeys::InvertMoveDirection, 0)
                                       ? "Interface/EnableInvertControls"
                                       : "Interface/DisableInvertControls");
    SetTerm(vibrationsLabel, GamePrefs::GetSwitch(PrefKeys::VibrationsEnabled, 1)
                                 ? "Interface/VibrationsEnabled"
                                 : "Interface/VibrationsDisabled");
    SetTerm(controllerInputLabel, ApplicationManager::allowControllerInput
                                      ? "Interface/ControllerInputEnabled"
                                      : "Interface/ControllerInputIgnored");
    SetTerm(screenRotationLabel,
            autoRotation ? "Interface/ScreenRotationAutomatic" : "Interface/ScreenRotationLocked");
}

// ---------------------------------------------------------------- selection

void SettingsPanel::Select(vl::GameObject* go) {
    if (vl::EventSystem* es = vl::EventSystem::current.get()) es->SetSelectedGameObject(go);
}

// A controller needs a starting point; with other input the selection is emptied, so no control
// stays highlighted.
void SettingsPanel::SetSelectedSettings() {
    if (Controller())
        StartRoutine(SelectBackButtonNextFrame());
    else
        Select(nullptr);
}

vl::Routine SettingsPanel::SelectBackButtonNextFrame() {
    co_await vl::WaitNextFrame{};
    // Looked up after the wait, since the button may be gone by then.
    if (vl::Button* b = backButton.get()) Select(b->gameObject());
}

// Gives a controller a way up from the back button. The automatic choice is kept when it finds a
// button; if it finds another kind of control, such as a slider, the nearest control above and to
// the right is linked explicitly.
vl::Routine SettingsPanel::SetNavigationNextFrame() {
    co_await vl::WaitNextFrame{};
    vl::Button* back = backButton.get();
    if (!back) co_return;
    if (!Controller()) {
        // Undoes the explicit link that an earlier opening with a controller may have left.
        back->navigation = vl::NavigationMode::Automatic;
        co_return;
    }
    vl::Selectable* up = back->FindSelectable(vl::MoveDirection::Up);
    if (!up) {
        vl::Log::Info("selectable up is null", gameObject());
        co_return;
    }
    if (up->GetType()->IsA(vl::Button::StaticType())) co_return;
    // The nearest control up and to the right of the back button (screen y grows down).
    const vl::Vec2 from = back->ScreenCenter();
    vl::Selectable* best = nullptr;
    float bestDistance = 0;
    for (vl::Selectable* s : vl::Selectable::All()) {
        if (s == back || !s->IsInteractable()) continue;
        const vl::Vec2 d = s->ScreenCenter() - from;
        // Keeps the half plane up and to the right: an offset of (30, -50) gives 80 and passes,
        // (-60, -40) gives -20 and does not.
        if (d.x + (-d.y) <= 0) continue;
        // The squared distance orders the candidates just as well, so no root is taken.
        const float distance = d.x * d.x + d.y * d.y;
        if (!best || distance < bestDistance) {
            best = s;
            bestDistance = distance;
        }
    }
    back->navigation = vl::NavigationMode::Explicit;
    back->selectOnUp = best;
}

void SettingsPanel::SetSelectedLanguagePanel() {
    Select(Controller() ? languagePanelFirstSelected.get() : nullptr);
}

// ---------------------------------------------------------------- sounds

void SettingsPanel::PlayButtonSound() {
    // The two hosts name their sound methods differently, so the method has to be chosen together
    // with the host.
    if (InLevel())
        InterfaceCalls::Call(kInGameInterface, "PlaySoundButton");
    else
        InterfaceCalls::Call(kLevelSelectionInterface, "PlayButtonSound");
}

void SettingsPanel::PlayErrorSound() {
    if (InLevel())
        InterfaceCalls::Call(kInGameInterface, "PlaySoundError");
    else
        InterfaceCalls::Call(kLevelSelectionInterface, "PlayLevelStillLockedSound");
}

// ---------------------------------------------------------------- sliders

void SettingsPanel::SetVolume(float volume) {
    SoundManager::SetVolume(volume);
}

// Maps the slider's 0 to 1 onto the sensitivity limits; a value that is not finite counts as the
// middle. Without a live camera the value is only saved.
void SettingsPanel::SetScrollSensitivity(float scrollSensitivity) {
    const float v =
        std::isfinite(scrollSensitivity) ? std::clamp(scrollSensitivity, 0.0f, 1.0f) : 0.5f;
    const float s = kMinScrollSensitivity + (kMaxScrollSensitivity - kMinScrollSensitivity) * v;
    GamePrefs::SetFloat(PrefKeys::ScrollSensitivity, s);
    if (CameraControls* cam = CameraControls::instance.get()) cam->SetScrollSensitivity(s);
}

void SettingsPanel::SetBrightness(float brightness) {
    // The lowest slider position gives kMinBrightness: were that 0.4, the middle would give 0.4 +
    // 0.6 * 0.5 = 0.7. A value that is not finite counts as full brightness.
    const float v = std::isfinite(brightness) ? std::clamp(brightness, 0.0f, 1.0f) : 1.0f;
    CameraPostProcessing::SetBrightness(kMinBrightness + (1.0f - kMinBrightness) * v);
}

// Only previews the size in the label; the screen changes in ApplyResolution, so dragging the
// slider does not switch modes at each step.
void SettingsPanel::SetWantedResolution(float option) {
    const std::vector<vl::Resolution> list = vl::Screen::Resolutions();
    const int index = RoundedIndex(option, static_cast<int>(list.size()));
    if (index < 0) return;
    resolutionSuffix_ =
        " " + std::to_string(list[index].width) + "x" + std::to_string(list[index].height);
    if (vl::Text* t = resolutionSliderLabel.get())
        t->SetText(Loc().Get(resolutionTerm_) + resolutionSuffix_);
}

void SettingsPanel::ApplyResolution() {
    // The list is fetched again, and RoundedIndex keeps the slider's number within it even if it
    // has become shorter since the panel opened.
    const std::vector<vl::Resolution> list = vl::Screen::Resolutions();
    const float option = resolutionSlider.get() ? resolutionSlider->value() : 0.0f;
    const int index = RoundedIndex(option, static_cast<int>(list.size()));
    if (index < 0) return;
    vl::Screen::RequestResolution(list[index].width, list[index].height);
}

// ---------------------------------------------------------------- toggles

void SettingsPanel::TogglePostProcessingEffect() {
    using E = CameraPostProcessing::PostProcessingEffect;
    // Each press moves one place on in the cycle None, FluxMode, NightMode and back to None.
    switch (CameraPostProcessing::GetActiveEffect()) {
        case E::None:
            CameraPostProcessing::SetEffect(E::FluxMode);
            break;
        case E::FluxMode:
            CameraPostProcessing::SetEffect(E::NightMode);
            break;
        case E::NightMode:
            CameraPostProcessing::SetEffect(E::None);
            break;
    }
    PlayButtonSound();
}

void SettingsPanel::ToggleInvertControls() {
    const bool on = !GamePrefs::GetSwitch(PrefKeys::InvertMoveDirection, 0);
    GamePrefs::SetInt(PrefKeys::InvertMoveDirection, on ? 1 : 0);
    // The running camera is told directly; with none, only the saved value changes.
    if (CameraControls* cam = CameraControls::instance.get()) cam->SetInvertMoveDirection(on);
    UpdateLabels();
    PlayButtonSound();
}

void SettingsPanel::ToggleOnScreenControls() {
    const bool on = !GamePrefs::GetSwitch(PrefKeys::ShowOnScreenControls, 1);
    GamePrefs::SetInt(PrefKeys::ShowOnScreenControls, on ? 1 : 0);
    // Without an active controller interface only the preference changes.
    if (InGameControllerInterface::isActive()) InGameControllerInterface::ShowOnScreenControls(on);
    UpdateLabels();
    PlayButtonSound();
}

void SettingsPanel::ToggleVibrations() {
    const bool on = !GamePrefs::GetSwitch(PrefKeys::VibrationsEnabled, 1);
    GamePrefs::SetInt(PrefKeys::VibrationsEnabled, on ? 1 : 0);
    // The running flag and the preference are separate and have to be changed together.
    MobileVibrate::enabled = on;
    UpdateLabels();
    PlayButtonSound();
}

void SettingsPanel::ToggleInterfacePosition() {
    const TargetsSide current = StoredSide();
    const TargetsSide next = NextTargetsSide(current);
    // Happens only with Bottom on a phone in portrait, where no other side is open.
    if (next == current) {
        PlayErrorSound();
        return;
    }
    // The order counts: the preference is saved before the panel is asked to place itself, the
    // camera bounds follow, and the label comes last because it may read
    // CameraControls::wantedPanelPosition.
    GamePrefs::SetInt(PrefKeys::TargetsPanelPosition, static_cast<int>(next));
    InterfaceCalls::Call(kTargetsPanel, "DetermineTargetPanelPosition");
    if (CameraControls* cam = CameraControls::instance.get()) cam->UpdateCameraBounds();
    UpdateInterfacePositionLabel();
    PlayButtonSound();
}

void SettingsPanel::UpdateInterfacePositionLabel() {
    // With a targets panel in the scene the label follows the side the camera controls hold,
    // otherwise the stored one.
    TargetsSide side = InterfaceCalls::Find(kTargetsPanel)
                           ? static_cast<TargetsSide>(CameraControls::wantedPanelPosition)
                           : StoredSide();
    if (IsPhone() && !vl::Screen::IsLandscape()) {
        SetActive(interfacePositionButton, false);
        SetTerm(interfacePositionButtonLabel, "Interface/InterfaceBottom");
        return;
    }
    SetActive(interfacePositionButton, true);
    // A phone in landscape has no bottom place, so the label shows Right; NextTargetsSide counts
    // on this when it goes from Bottom to Left.
    if (IsPhone() && side == TargetsSide::Bottom) side = TargetsSide::Right;
    switch (side) {
        case TargetsSide::Bottom:
            SetTerm(interfacePositionButtonLabel, "Interface/InterfaceBottom");
            break;
        case TargetsSide::Left:
            SetTerm(interfacePositionButtonLabel, "Interface/InterfaceLeft");
            break;
        case TargetsSide::Right:
            SetTerm(interfacePositionButtonLabel, "Interface/InterfaceRight");
            break;
    }
}

void SettingsPanel::ToggleInterfaceScale() {
    CanvasHelper::ToggleBetweenReferenceResolutions();
    PlayButtonSound();
}

void SettingsPanel::ToggleControllerInput() {
    // Changed before UpdateLabels, which reads the same flag.
    ApplicationManager::SetAllowControllerInput(!ApplicationManager::allowControllerInput);
    UpdateLabels();
    PlayButtonSound();
}

void SettingsPanel::ToggleScreenRotation() {
    if (autoRotation) {
        autoRotation = false;
        // The orientation at the moment of locking is kept, because autoRotation alone does not
        // say which way the screen was held.
        autoRotationLockedLandscape = vl::Screen::IsLandscape();
    } else {
        autoRotation = true;
    }
    ApplyOrientation();
    UpdateLabels();
    PlayButtonSound();
}

void SettingsPanel::ToggleFullscreen() {
    vl::Screen::RequestFullscreen(!vl::Screen::Fullscreen());
    PlayButtonSound();
}

// ---------------------------------------------------------------- language

vl::Routine SettingsPanel::OpenLanguagePanel() {
    PlayButtonSound();
    SetTerm(changeLanguageButtonLabel, "Interface/LoadingLanguages");
    // Leaves a frame for the loading text to show before the language view is switched on. The
    // label is put back right after the wait, so it is correct when the player returns.
    co_await vl::WaitNextFrame{};
    SetTerm(changeLanguageButtonLabel, "Interface/ChangeLanguage");
    SetActive(languagePanel, true);
    SetActive(settingsContentPanel, false);
    SetSelectedLanguagePanel();
}

void SettingsPanel::SetLanguage(std::string lang) {
    Loc().SetLanguage(lang);
    CloseLanguagePanel();
    PlayButtonSound();
}

void SettingsPanel::CloseLanguagePanel() {
    SetActive(languagePanel, false);
    SetActive(settingsContentPanel, true);
    // The selection would otherwise stay on an entry of the view just hidden.
    if (Controller()) Select(selectedAfterLanguagePanel.get());
}

// A second press during an update is ignored. The flag, listener and timeout are all in place
// before Reload, so an answer that comes during that call is not missed.
void SettingsPanel::UpdateLanguage() {
    if (isUpdating) return;
    PlayButtonSound();
    isUpdating = true;
    SetTerm(updateLanguageButtonLabel, "Interface/Downloading");
    vl::Ref<SettingsPanel> self = this;
    updateListener_ = Loc().Subscribe([self] {
        if (SettingsPanel* p = self.get()) p->EndUpdate();
    });
    StartRoutine(UpdateTimeout());
    // The translators' tables are read again from the content folder.
    Loc().Reload();
}

vl::Routine SettingsPanel::UpdateTimeout() {
    co_await vl::WaitSeconds{kUpdateTimeoutSeconds};
    // The listener may have finished the update already.
    if (isUpdating) EndUpdate();
}

// Called by the listener, the timeout and OnDestroy. A repeated call does nothing, since by then
// the id is 0 and the flag is cleared. From the listener it unsubscribes while the notification is
// still running.
void SettingsPanel::EndUpdate() {
    if (updateListener_) Loc().Unsubscribe(updateListener_);
    updateListener_ = 0;
    if (!isUpdating) return;
    isUpdating = false;
    SetTerm(updateLanguageButtonLabel, "Interface/UpdateLanguage");
}

void SettingsPanel::ReportTranslationProblem() {
    const std::string url = TranslationReportURL();
    // Without a usable mailbox the reason goes to the log and the player hears the error sound.
    if (url.empty()) {
        vl::Log::Warning("The feedback mailbox \"" + Sett::FeedbackMailbox() +
                             "\" is no mail address; no report draft is opened",
                         gameObject());
        PlayErrorSound();
        return;
    }
    vl::OpenURL(url);
}

// ---------------------------------------------------------------- reset, credits, close

void SettingsPanel::ToggleResetInterface() {
    PlayButtonSound();
    // The main view stays active behind the question, so closing it only has to return the
    // selection to the reset button.
    if (resetConfirmationOpen()) {
        SetActive(resetAreYouSure, false);
        if (Controller()) Select(resetButton.get());
        return;
    }
    SetActive(resetAreYouSure, true);
    if (Controller()) Select(resetButtonNo.get());
}

// Acts at once, without asking again; the question belongs to ToggleResetInterface.
void SettingsPanel::ResetGame() {
    PlayButtonSound();
    SetActive(resetAreYouSure, false);
    if (InLevel()) {
        const std::string level = LevelManager::CurrentLevel();
        // The saved data is reset first and the level loaded afterwards, so it starts from the
        // cleared state.
        SaveGame::ResetLevel(level, SaveGame::Set::One);
        LevelManager::LoadLevel(level, 0);
    } else {
        SaveGame::ClearAllData(false);
        LevelManager::LoadFirstLevel();
    }
}

void SettingsPanel::LoadCredits() {
    PlayButtonSound();
    LevelManager::LoadCredits();
}

void SettingsPanel::CloseSettings() {
    PlayButtonSound();
    // The level selection is asked to toggle its panel, so this must be called only while the
    // panel is open, or it would open it.
    const bool closed = InLevel()
                            ? InterfaceCalls::Call(kInGameInterface, "CloseSettings")
                            : InterfaceCalls::Call(kLevelSelectionInterface, "ToggleSettingsPanel");
    // A screen without a host for the panel (a demo) still closes it.
    if (!closed) gameObject()->SetActive(false);
}

VL_REGISTER_TYPE(SettingsPanel)

}  // namespace game
