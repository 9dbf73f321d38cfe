/*
 * Runs the level selection screen: scrolling, layout for both orientations, controller focus,
 * logo, settings panel and sounds. Awake lays out the cards and reads the last played version,
 * which the level buttons compare with in their Start. Start then picks the level to continue with
 * and scrolls to it. preferredSelectedLevel ties the parts together: scrolling and selecting write
 * it, and switching to a controller or closing the settings brings the focus back to it.
 */
#include "game/ui/LevelSelectionInterface.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/OpenURL.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Widgets.h"
#include "game/audio/Sound.h"
#include "game/core/ApplicationManager.h"
#include "game/core/KeyInput.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveGame.h"
#include "game/core/Sett.h"
#include "game/save/GamePrefs.h"
#include "game/tools/FrameTools.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/LevelSelectionButton.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/WebPages.h"

namespace game {

// lastPlayedVersion and preferredSelectedLevel are absent because they are worked out while the
// screen runs.
void LevelSelectionInterface::Reflect(vl::TypeBuilder<LevelSelectionInterface>& b) {
    b.Field("levelLock", &LevelSelectionInterface::levelLock)
        .Field("levelAvailable", &LevelSelectionInterface::levelAvailable)
        .Field("levelInProgress", &LevelSelectionInterface::levelInProgress)
        .Field("levelDone", &LevelSelectionInterface::levelDone)
        .Field("labelTemplate", &LevelSelectionInterface::labelTemplate)
        .Field("levelButtonNormalHover", &LevelSelectionInterface::levelButtonNormalHover)
        .Field("levelButtonControllerHover", &LevelSelectionInterface::levelButtonControllerHover)
        .Field("levelSelectionFirstSelected", &LevelSelectionInterface::levelSelectionFirstSelected)
        .Field("settingsPanel", &LevelSelectionInterface::settingsPanel)
        .Field("header", &LevelSelectionInterface::header)
        .Field("footer", &LevelSelectionInterface::footer)
        .Field("bottomCanvas", &LevelSelectionInterface::bottomCanvas)
        .Field("scroller", &LevelSelectionInterface::scroller)
        .Field("englishLogo", &LevelSelectionInterface::englishLogo)
        .Field("chineseLogo", &LevelSelectionInterface::chineseLogo);
    b.Method("SetScrollToLevelSet", &LevelSelectionInterface::SetScrollToLevelSet);
    b.Method("SetPreferredSelectedLevelToFirstInLevelSet",
             &LevelSelectionInterface::SetPreferredSelectedLevelToFirstInLevelSet);
    b.Method("ToggleSettingsPanel", &LevelSelectionInterface::ToggleSettingsPanel);
    b.Method("OpenSubscribeForm", &LevelSelectionInterface::OpenSubscribeForm);
    b.Method("PlayButtonSound", &LevelSelectionInterface::PlayButtonSound);
    b.Method("PlayScrollTick", &LevelSelectionInterface::PlayScrollTick);
    b.Method("PlayLevelStillLockedSound", &LevelSelectionInterface::PlayLevelStillLockedSound);
    b.Method("QuitGame", &LevelSelectionInterface::QuitGame);
    b.Method("OpenCredits", &LevelSelectionInterface::OpenCredits);
}

// Accepts the text only if all of it is one finite number: "1.4" gives 1.4, while "1.4.2", "1.4b"
// and an empty text give 100. That high fallback exceeds ordinary version numbers, so an
// unreadable version marks no level as new. from_chars ignores the locale, so the decimal point is
// a dot in every language.
float LevelSelectionInterface::ParseVersion(const std::string& text) {
    float v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || text.empty() || !std::isfinite(v)) return 100.0f;
    return v;
}

// Any one of the three signs is enough, so a Chinese system shows the Chinese logo even when the
// game runs in another language.
bool LevelSelectionInterface::UsesChineseLogo(const std::string& languageName,
                                              const std::string& languageCode,
                                              const std::string& systemLocale) {
    auto lower = [](std::string s) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which bytes above 127 can have.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // The language code may contain "zh" anywhere, but the locale must begin with it: rfind with
    // position 0 is a prefix test, so "zh_CN" passes.
    return languageName.find("Chinese") != std::string::npos ||
           lower(languageCode).find("zh") != std::string::npos ||
           lower(systemLocale).rfind("zh", 0) == 0;
}

void LevelSelectionInterface::Awake() {
    instance = this;
    // With nothing stored yet, the running version stands in, so a first start shows no level of
    // this version or an earlier one as new.
    const std::string stored =
        GamePrefs::GetString(PrefKeys::LastPlayedVersion, vl::Platform::Version());
    lastPlayedVersion = ParseVersion(stored);
    if (settingsPanel) settingsPanel->gameObject()->SetActive(false);
    UpdateOrientation();
    CanvasHelper::OnResolutionOrOrientationChanged.Subscribe(*this,
                                                             [this] { UpdateOrientation(); });
    if (scroller)
        scroller->onRectCentered.Subscribe(*this, [this](vl::RectTransform*) { PlayScrollTick(); });
    // Sets the logo for the current language; the subscription that follows covers later changes.
    OnLanguageChanged();
    vl::Localization& loc = vl::UiText::Get().localization();
    languageListener_ = loc.Subscribe([self = vl::Ref<LevelSelectionInterface>(this)] {
        if (self) self->OnLanguageChanged();
    });
}

void LevelSelectionInterface::Start() {
    // Must come before OnInputTypeChanged, which selects the preferredSelectedLevel found here.
    // The cards were already laid out in Awake.
    ScrollToCorrectLevel();
    OnInputTypeChanged();
    inputTypeListener_ = ApplicationManager::onInputTypeChange.AddListener(
        [self = vl::Ref<LevelSelectionInterface>(this)] {
            if (self) self->OnInputTypeChanged();
        });
}

void LevelSelectionInterface::OnDestroy() {
    vl::UiText::Get().localization().Unsubscribe(languageListener_);
    if (inputTypeListener_)
        ApplicationManager::onInputTypeChange.RemoveListener(inputTypeListener_);
    // Storing the running version on leaving ends the New labels: once 1.5 is stored, a level new
    // in 1.5 is no longer greater than the last version played.
    GamePrefs::SetString(PrefKeys::LastPlayedVersion, vl::Platform::Version());
    GamePrefs::Save();
    // An interface that has already been replaced leaves the newer one registered.
    if (instance.get() == this) instance = nullptr;
}

SettingsPanel* LevelSelectionInterface::Panel() const {
    // A scene that does not name its panel uses the one it has.
    return settingsPanel ? settingsPanel.get() : SettingsPanel::instance.get();
}

// Read from the panel object itself, so there is no separate flag to keep in step. A scene without
// a panel counts as closed.
bool LevelSelectionInterface::settingsOpen() const {
    SettingsPanel* p = Panel();
    return p && p->gameObject()->activeSelf();
}

void LevelSelectionInterface::Update() {
    // The back key sends the game to the background on Android; elsewhere it does nothing,
    // so a stray Escape never ends a run.
    if ((KeyInput::GetKeyDown(SDLK_ESCAPE) || KeyInput::GetKeyDown(SDLK_AC_BACK)) &&
        !settingsOpen() && vl::Platform::Family() == vl::PlatformFamily::Android)
        vl::Log::Info("Back key: moving the game's task to the back", gameObject());
}

// ---------------------------------------------------------------- scrolling
bool LevelSelectionInterface::IsCardOfContent(vl::RectTransform* card) const {
    // Only a direct child of the scroller's content passes. Both scroll methods below rely on this
    // test, so null, a nested rect or a missing scroller makes them do nothing.
    if (!card || !scroller || !scroller->content) return false;
    return card->transform()->parent() == scroller->content->transform();
}

void LevelSelectionInterface::SetScrollToLevelSet(vl::RectTransform* rectToScrollTo) {
    if (!IsCardOfContent(rectToScrollTo)) return;
    // UpdateOrientation only marks the layout dirty, so the canvas is rebuilt here first;
    // otherwise the jump could aim at the card's old position.
    if (auto* c = rectToScrollTo->canvas()) vl::UiSystem::RebuildCanvas(*c);
    scroller->SetTo(rectToScrollTo);
}

void LevelSelectionInterface::AnimateScrollToLevelSet(vl::RectTransform* rectToScrollTo) {
    if (IsCardOfContent(rectToScrollTo)) scroller->AnimateTo(rectToScrollTo);
}

// ---------------------------------------------------------------- selection
void LevelSelectionInterface::Select(vl::GameObject* go) {
    // A null object clears the selection.
    if (vl::EventSystem* es = vl::EventSystem::current.get()) es->SetSelectedGameObject(go);
}

void LevelSelectionInterface::SetPreferredSelectedLevelToFirstInLevelSet(
    vl::RectTransform* levelSet) {
    LevelSelectionButton* first =
        levelSet ? levelSet->gameObject()->GetComponentInChildren<LevelSelectionButton>(true)
                 : nullptr;
    // A card without level buttons is reported and the previous preference stays in place.
    if (!first) {
        vl::Log::Error(std::string("Couldn't find a level to select under ") +
                           (levelSet ? levelSet->gameObject()->name() : std::string("(none)")),
                       gameObject());
        return;
    }
    // Only remembered, not selected: the focus moves there when a controller takes over or the
    // settings close.
    preferredSelectedLevel = first->gameObject();
}

void LevelSelectionInterface::OnLevelButtonSelected(LevelSelectionButton* button) {
    if (!button) return;
    // Remembered for every input type, so a later switch to a controller starts from the last
    // button used.
    preferredSelectedLevel = button->gameObject();
    // Only a controller can move the focus to a card out of view, so only then does the list
    // follow.
    if (ApplicationManager::currentInputType == InputType::Controller)
        AnimateScrollToLevelSet(button->parentThemeRect.get());
}

// Leaving the controller clears the focus. While the settings are open the level is not selected,
// since the focus belongs to the panel; ToggleSettingsPanel restores it on closing.
void LevelSelectionInterface::OnInputTypeChanged() {
    if (ApplicationManager::currentInputType != InputType::Controller)
        Select(nullptr);
    else if (!settingsOpen())
        Select(preferredSelectedLevel.get());
}

void LevelSelectionInterface::ScrollToCorrectLevel() {
    // The first level is the target if no other qualifies; front() needs a sequence that is not
    // empty.
    std::string target(LevelManager::levelSequence.front());
    // Takes the earliest level that is open but not completed in set One. With the first level
    // completed and the second and third open and unfinished, it is the second.
    for (std::string_view l : LevelManager::levelSequence) {
        if (SaveGame::HasLevelSessionData(l) && SaveGame::GetLevelUnlocked(l) &&
            !SaveGame::GetLevelCompleted(l, TargetSet::One)) {
            target = std::string(l);
            break;
        }
    }
    vl::GameObject* found = nullptr;
    if (vl::World* w = vl::World::Current())
        for (LevelSelectionButton* b : w->FindObjectsOfType<LevelSelectionButton>(true))
            if (b->gameObject()->name() == target) {
                found = b->gameObject();
                break;
            }
    if (!found) {
        vl::Log::Warning("Couldn't find a level button for " + target + " so can't scroll there...",
                         gameObject());
        // Without a button of that name the assigned first selection is used. It may be null, in
        // which case there is no scrolling.
        found = levelSelectionFirstSelected.get();
    }
    preferredSelectedLevel = found;
    if (found) {
        LevelSelectionButton* b = found->GetComponent<LevelSelectionButton>();
        // The card is the one the button names. A fallback object that is not a level button uses
        // its parent's rect instead; a null card is ignored by SetScrollToLevelSet.
        vl::RectTransform* card =
            b ? b->parentThemeRect.get()
            : found->transform()->parent()
                ? found->transform()->parent()->gameObject()->GetComponent<vl::RectTransform>()
                : nullptr;
        SetScrollToLevelSet(card);
    }
    if (ApplicationManager::currentInputType == InputType::Controller) Select(found);
}

// ---------------------------------------------------------------- layout
void LevelSelectionInterface::UpdateOrientation() {
    if (!scroller || !scroller->content) return;
    // Taken before anything moves, so the same card can be centred again afterwards. On the first
    // call there is no layout to remember, and Start does the scrolling.
    vl::RectTransform* remembered = laidOut_ ? scroller->GetRectClosestToCenter() : nullptr;
    // A square screen counts as landscape.
    landscape_ = vl::Screen::Width() >= vl::Screen::Height();
    laidOut_ = true;
    scroller->scrollHorizontally = landscape_;

    vl::GameObject* content = scroller->content->gameObject();
    vl::HorizontalOrVerticalLayoutGroup* group = nullptr;
    if (landscape_) {
        // The content keeps a layout group for one direction at a time. The other one is disabled
        // before it is destroyed, so that it stops arranging the cards straight away. A group that
        // already fits is reused, so a change of size within one orientation adds nothing.
        if (auto* v = content->GetComponent<vl::VerticalLayoutGroup>()) {
            v->SetEnabled(false);
            vl::World::Current()->Destroy(v);
        }
        group = content->GetComponent<vl::HorizontalLayoutGroup>();
        if (!group) group = content->AddComponent<vl::HorizontalLayoutGroup>();
    } else {
        if (auto* hz = content->GetComponent<vl::HorizontalLayoutGroup>()) {
            hz->SetEnabled(false);
            vl::World::Current()->Destroy(hz);
        }
        group = content->GetComponent<vl::VerticalLayoutGroup>();
        if (!group) group = content->AddComponent<vl::VerticalLayoutGroup>();
    }
    group->spacing = landscape_ ? 100.0f : 50.0f;
    group->childAlignment = vl::TextAnchor::MiddleCenter;
    // The group sets the cards' sizes but does not stretch them to fill spare room.
    group->childControlWidth = group->childControlHeight = true;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    // Across the scroll axis the content spans the view, so the cards lay out in its size.
    vl::RectTransform* contentRect = scroller->content.get();
    // The length along the scroll axis is kept and the other is set to zero. With anchors from 0
    // to 1, zero means exactly the view's extent: a size of (3000, 900) becomes (3000, 0) in
    // landscape, as tall as the view.
    const vl::Vec2 size = contentRect->sizeDelta();
    if (landscape_) {
        contentRect->SetAnchorMin({0.5f, 0.0f});
        contentRect->SetAnchorMax({0.5f, 1.0f});
        contentRect->SetSizeDelta({size.x, 0.0f});
    } else {
        contentRect->SetAnchorMin({0.0f, 0.5f});
        contentRect->SetAnchorMax({1.0f, 0.5f});
        contentRect->SetSizeDelta({0.0f, size.y});
    }
    // Along the scroll axis the content grows with its cards; across it the anchors set the size,
    // so the fitter must leave that direction alone.
    if (auto* fit = content->GetComponent<vl::ContentSizeFitter>()) {
        fit->horizontalFit = landscape_ ? vl::FitMode::PreferredSize : vl::FitMode::Unconstrained;
        fit->verticalFit = landscape_ ? vl::FitMode::Unconstrained : vl::FitMode::PreferredSize;
    }
    // In landscape the header's lower edge sits 250 above the middle of its parent; in portrait
    // its upper edge meets the parent's top.
    if (header) {
        header->SetAnchorMin(landscape_ ? vl::Vec2(0.5f, 0.5f) : vl::Vec2(0.5f, 1.0f));
        // Copying the minimum makes the anchor a single point, so the header keeps its own size.
        header->SetAnchorMax(header->anchorMin());
        header->SetPivot(landscape_ ? vl::Vec2(0.5f, 0.0f) : vl::Vec2(0.5f, 1.0f));
        header->SetAnchoredPosition(landscape_ ? vl::Vec2(0, 250) : vl::Vec2(0, 0));
    }
    // Mirrors the header: the upper edge is 200 below the middle in landscape, and the lower edge
    // is at the bottom in portrait.
    if (footer) {
        footer->SetAnchorMin(landscape_ ? vl::Vec2(0.5f, 0.5f) : vl::Vec2(0.5f, 0.0f));
        footer->SetAnchorMax(footer->anchorMin());
        footer->SetPivot(landscape_ ? vl::Vec2(0.5f, 1.0f) : vl::Vec2(0.5f, 0.0f));
        footer->SetAnchoredPosition(landscape_ ? vl::Vec2(0, -200) : vl::Vec2(0, 0));
    }
    content->GetComponent<vl::RectTransform>()->MarkLayoutDirty();
    // Comes last because it rebuilds the canvas, which has to include all the changes above.
    if (remembered) SetScrollToLevelSet(remembered);
}

void LevelSelectionInterface::OnLanguageChanged() {
    const vl::Language& lang = vl::UiText::Get().localization().CurrentLanguage();
    const bool chinese = UsesChineseLogo(lang.name, lang.code, vl::Localization::SystemLocale());
    // The two logos get opposite values, so one replaces the other.
    if (chineseLogo) chineseLogo->SetActive(chinese);
    if (englishLogo) englishLogo->SetActive(!chinese);
}

// ---------------------------------------------------------------- buttons
void LevelSelectionInterface::SetActiveAllLevelButtons(bool active) {
    if (!scroller) return;
    std::vector<vl::Button*> buttons;
    scroller->gameObject()->GetComponentsInChildren(buttons, true);
    // Only the response to input changes; the buttons stay in view.
    for (vl::Button* b : buttons) b->SetInteractable(active);
}

void LevelSelectionInterface::ToggleSettingsPanel() {
    // Closing undoes the opening steps: level buttons, then footer, then panel. A controller gets
    // its focus back on the remembered level.
    if (settingsOpen()) {
        SetActiveAllLevelButtons(true);
        if (footer) footer->gameObject()->SetActive(true);
        Panel()->gameObject()->SetActive(false);
        if (ApplicationManager::currentInputType == InputType::Controller)
            Select(preferredSelectedLevel.get());
        return;
    }
    // Keeps taps and controller moves from reaching the levels behind the panel.
    SetActiveAllLevelButtons(false);
    if (footer) footer->gameObject()->SetActive(false);
    if (SettingsPanel* panel = Panel()) {
        // Activated before its first entry is selected, so the focus goes to an object that is
        // active.
        panel->gameObject()->SetActive(true);
        panel->SetSelectedSettings();
    }
}

void LevelSelectionInterface::OpenSubscribeForm() {
    vl::OpenURL(WebPages::Page(Sett::WebPagesBase(), subscribePath, gameObject()));
    // Set as soon as the page is requested, whatever the player does there. From then on a tap on
    // a future level plays the locked sound instead of opening the form again.
    GamePrefs::SetInt(PrefKeys::Subscribed, 1);
}

void LevelSelectionInterface::PlayButtonSound() {
    Sound("Toot", true).PlayInInterface();
}

// Runs each time the scroller reports a newly centred card, through the subscription made in
// Awake.
void LevelSelectionInterface::PlayScrollTick() {
    Sound("TickTi", true).PlayInInterface();
}

// Called by a level button whose tap can neither start a level nor offer the newsletter.
void LevelSelectionInterface::PlayLevelStillLockedSound() {
    Sound("Error", true).PlayInInterface();
}

void LevelSelectionInterface::OpenCredits() {
    // Started before the load that leaves this screen.
    PlayButtonSound();
    LevelManager::LoadCredits();
}

void LevelSelectionInterface::QuitGame() {
    // The quit is handed to the screen fade, so the game does not end inside this call's own code.
    ScreenFade::FadeInAndQuitGame();
}

VL_REGISTER_TYPE(LevelSelectionInterface)

}  // namespace game
