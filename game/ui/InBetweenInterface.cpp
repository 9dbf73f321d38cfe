/*
 * Shows the rating or the completion panel when the in-between scene wakes, according to the
 * request left in LevelManager, and loads the stored next scene on Continue. Awake builds the
 * feedback link, picks the panel and then resets the request, so one request serves one visit.
 * Continue uses up the stored scene name and hands it to LevelManager::LoadLevel, with the level
 * selection as fallback. The other handlers registered in Reflect open links, switch the sign-up
 * panels or move the controller's selection.
 */
#include "game/ui/InBetweenInterface.h"

#include "engine/core/Log.h"
#include "engine/platform/OpenURL.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "game/audio/Sound.h"
#include "game/core/ApplicationManager.h"
#include "game/core/Sett.h"
#include "game/save/GamePrefs.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/WebPages.h"

namespace game {

void InBetweenInterface::Reflect(vl::TypeBuilder<InBetweenInterface>& b) {
    // The registered names are strings of their own: renaming a member in C++ leaves them as they
    // are, and whatever refers to the old string keeps working only while it stays.
    b.Field("rateGamePanel", &InBetweenInterface::rateGamePanel)
        .Field("gameCompletedPanel", &InBetweenInterface::gameCompletedPanel)
        .Field("signupAvailablePanel", &InBetweenInterface::signupAvailablePanel)
        .Field("signupUnavailablePanel", &InBetweenInterface::signupUnavailablePanel)
        .Field("firstSelectedRate", &InBetweenInterface::firstSelectedRate)
        .Field("firstSelectedGameCompleted", &InBetweenInterface::firstSelectedGameCompleted)
        .Field("firstSelectedSignupAvailable", &InBetweenInterface::firstSelectedSignupAvailable)
        .Field("firstSelectedSignupUnavailable",
               &InBetweenInterface::firstSelectedSignupUnavailable);
    b.Method("Continue", &InBetweenInterface::Continue);
    b.Method("SendFeedback", &InBetweenInterface::SendFeedback);
    b.Method("ShowSignupOptions", &InBetweenInterface::ShowSignupOptions);
    b.Method("OpenWebSubscribe", &InBetweenInterface::OpenWebSubscribe);
    b.Method("RateGame", &InBetweenInterface::RateGame);
    b.Method("PlaySoundButton", &InBetweenInterface::PlaySoundButton);
    b.Method("SetSelectedButton", &InBetweenInterface::SetSelectedButton);
}

namespace {
// An unassigned panel is skipped, so a scene may leave out either one.
void Show(const vl::Ref<vl::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would never end.
void ReplaceAll(std::string& s, std::string_view what, std::string_view with) {
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + with.size()))
        s.replace(p, what.size(), with);
}
}  // namespace

void InBetweenInterface::Awake() {
    const std::string mailbox = Sett::FeedbackMailbox();
    // An invalid mailbox leaves feedbackURL empty, which SendFeedback takes as feedback being off.
    if (SettingsPanel::IsValidMailbox(mailbox)) {
        feedbackURL = "mailto:" + mailbox + feedbackTemplate;
    } else {
        vl::Log::Warning("The feedback mailbox setting is not a mail address: \"" + mailbox +
                             "\"; feedback is off",
                         gameObject());
        feedbackURL.clear();
    }
    switch (screenToShow) {
        case InBetweenScreen::Rate:
            Show(rateGamePanel, true);
            Show(gameCompletedPanel, false);
            SetSelectedButton(firstSelectedRate.get());
            // Written as soon as the request is shown, whatever the player then presses; the value
            // is the running version.
            GamePrefs::SetString(PrefKeys::RatedGame, vl::Platform::Version());
            break;
        case InBetweenScreen::GameCompleted:
            Show(rateGamePanel, false);
            Show(gameCompletedPanel, true);
            SetSelectedButton(firstSelectedGameCompleted.get());
            break;
        case InBetweenScreen::None:
            vl::Log::Error(
                "Couldn't figure out what interface to show in the in between scene! "
                "screenToShow = InBetweenScreen.None.",
                gameObject());
            // Outside the editor a missing request must not strand the player here, so the scene
            // leads on by itself; in the editor it stays open with the error logged.
            if (!Sett::inEditor) {
                if (!LevelManager::levelToLoadAfterInBetween.empty())
                    Continue();
                else
                    LevelManager::LoadMenu();
            }
            break;
    }
    screenToShow = InBetweenScreen::None;
}

void InBetweenInterface::Continue() {
    PlaySoundButton();
    // The first call empties the stored name, so without this guard a second press would find it
    // empty and load the level selection instead.
    if (isLoading) return;
    isLoading = true;
    // Copied before the clear, since the stored name is gone after it.
    std::string next = LevelManager::levelToLoadAfterInBetween;
    LevelManager::levelToLoadAfterInBetween.clear();
    vl::World* w = vl::World::Current();
    // A request that names nothing loadable still leaves the screen: the level selection.
    if (next.empty() || !w || !w->CanLoad(next)) {
        vl::Log::Warning(
            "The in-between screen has no scene to lead on to; going to the level "
            "selection",
            gameObject());
        next = LevelManager::menuLevelSelection;
    }
    LevelManager::LoadLevel(next, 0);
}

std::string InBetweenInterface::FillFeedback(const std::string& templ, std::string_view version,
                                             std::string_view language) {
    std::string s = templ;
    // Works on a copy, so the version and language are read afresh at each press.
    ReplaceAll(s, "[version]", vl::EncodeURLComponent(version));
    ReplaceAll(s, "[language]", vl::EncodeURLComponent(language));
    return s;
}

void InBetweenInterface::SendFeedback() {
    if (feedbackURL.empty()) return;
    vl::OpenURL(FillFeedback(feedbackURL, vl::Platform::Version(),
                             vl::UiText::Get().localization().CurrentLanguage().name));
}

void InBetweenInterface::ShowSignupOptions() {
    Show(signupAvailablePanel, true);
    Show(signupUnavailablePanel, false);
    SetSelectedButton(firstSelectedSignupAvailable.get());
}

void InBetweenInterface::OpenWebSubscribe() {
    vl::OpenURL(WebPages::Page(Sett::WebPagesBase(), subscribePath, gameObject()));
    // Set once the page has been requested; nothing here learns whether the sign-up was finished.
    GamePrefs::SetInt(PrefKeys::Subscribed, 1);
}

// No store on this platform has a rating dialog to open.
void InBetweenInterface::RateGame() {}

void InBetweenInterface::PlaySoundButton() {
    Sound("Toot", true).PlayInInterface();
}

void InBetweenInterface::SetSelectedButton(vl::GameObject* go) {
    // Mouse and touch players get no preselected button.
    if (ApplicationManager::currentInputType != InputType::Controller) return;
    if (vl::EventSystem* es = vl::EventSystem::current.get()) es->SetSelectedGameObject(go);
}

VL_REGISTER_TYPE(InBetweenInterface)

}  // namespace game
