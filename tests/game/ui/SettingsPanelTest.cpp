// The settings panel in a headless run: each control stores its choice and applies it at
// once, the controls shown per platform, input type and screen, the back key, the reset in
// the menu and in a level, and the translation report's mail draft.
#include <gtest/gtest.h>

#include "game/audio/SoundManager.h"
#include "game/camera/CameraControls.h"
#include "game/camera/CameraPostProcessing.h"
#include "game/device/MobileVibrate.h"
#include "tests/game/ui/SettingsFixture.h"

namespace game::test {
namespace {

using Settings = SettingsFixture;

TEST_F(Settings, SlidersStoreAndApplyAndOpenAtTheStoredValues) {
    // Set before OpenLevel, because that call writes the scene files and loads the level in one
    // go.
    targetsIn["Farm"] = 2;
    OpenLevel("Farm");
    // The level's camera, with its controller and colour pass.
    vl::GameObject* cam = world->CreateGameObject("Camera");
    auto* controls = cam->AddComponent<CameraControls>();
    cam->AddComponent<CameraPostProcessing>();
    Step();
    SettingsPanel* p = Panel();

    // Half way gives 0.01 + 0.39 * 0.5 = 0.205. The camera controller holds the same number
    // without a frame in between.
    p->scrollSensitivitySlider->SetValue(0.5f);  // through the slider's own event
    EXPECT_NEAR(GamePrefs::GetFloat(PrefKeys::ScrollSensitivity, 0), 0.205f, 1e-6);
    EXPECT_NEAR(controls->scrollSensitivity, 0.205f, 1e-6);
    // The lowest brightness is 0.25 and not 0, so the slider's left end still leaves a picture.
    p->brightnessSlider->SetValue(0);
    EXPECT_NEAR(GamePrefs::GetFloat(PrefKeys::Brightness, 0), 0.25f, 1e-6);
    EXPECT_NEAR(CameraPostProcessing::instance->brightness(), 0.25f, 1e-6);
    p->volumeSlider->SetValue(0.3f);
    EXPECT_NEAR(SoundManager::GetVolume(), 0.3f, 1e-6);
    EXPECT_NEAR(GamePrefs::GetFloat(PrefKeys::MasterVolume, 0), 0.3f, 1e-6);

    // Reopened, the sliders stand where the stored values put them, storing nothing anew.
    GamePrefs::SetFloat(PrefKeys::ScrollSensitivity, 0.4f);
    // The slider's scale run backwards: (0.625 - 0.25) / 0.75 = 0.5. The sensitivity of 0.4 is the
    // top of its range and gives 1.
    GamePrefs::SetFloat(PrefKeys::Brightness, 0.625f);
    // Writing to the preferences does not move an open panel's sliders in this test. Switching the
    // object off and on makes the panel read the store again.
    p->gameObject()->SetActive(false);
    p->gameObject()->SetActive(true);
    EXPECT_NEAR(p->scrollSensitivitySlider->value(), 1.0f, 1e-6);
    EXPECT_NEAR(p->brightnessSlider->value(), 0.5f, 1e-6);
    EXPECT_NEAR(p->volumeSlider->value(), 0.3f, 1e-6);
    EXPECT_NEAR(GamePrefs::GetFloat(PrefKeys::ScrollSensitivity, 0), 0.4f, 1e-6);
}

// Opening the panel has to place its sliders without their change events writing the defaults
// back. Otherwise a mere look at the settings would turn defaults into stored choices.
TEST_F(Settings, AFreshInstallReadsDefaultsAndCreatesNoKeyWhenTheMenuPanelOpens) {
    OpenMenu();
    // HasKey is asked because GetFloat and GetInt with a fallback would hide the difference
    // between a missing key and a stored default.
    for (const char* key :
         {PrefKeys::ScrollSensitivity, PrefKeys::Brightness, PrefKeys::InvertMoveDirection,
          PrefKeys::VibrationsEnabled, PrefKeys::ShowOnScreenControls})
        EXPECT_FALSE(GamePrefs::HasKey(key)) << key;
    // The default sensitivity is 0.2, which puts the slider at 0.19 / 0.39, about 0.487. Full
    // brightness is the other default.
    EXPECT_NEAR(Panel()->scrollSensitivitySlider->value(), (0.2f - 0.01f) / 0.39f, 1e-6);
    EXPECT_NEAR(Panel()->brightnessSlider->value(), 1.0f, 1e-6);
}

// Goes through the toggles one after another on one open panel, so each block starts from what the
// blocks before it left in the preferences and statics.
TEST_F(Settings, TogglesStoreTheirChoiceApplyItAndShowItOnTheirLabel) {
    OpenMenu();
    vl::GameObject* cam = world->CreateGameObject("Camera");
    auto* controls = cam->AddComponent<CameraControls>();
    Step();
    SettingsPanel* p = Panel();
    // The term names the present state and not what the next press will do: inversion is off here
    // and the label uses the Disable term. Once 1 is stored it uses the Enable term.
    EXPECT_EQ(Term(p->invertedControlsLabel), "Interface/DisableInvertControls");
    p->ToggleInvertControls();
    // The fallback of -1 is neither on nor off, so a toggle that stored nothing fails here instead
    // of passing as 0.
    EXPECT_EQ(GamePrefs::GetInt(PrefKeys::InvertMoveDirection, -1), 1);
    EXPECT_TRUE(controls->invertMoveDirection);
    EXPECT_EQ(Term(p->invertedControlsLabel), "Interface/EnableInvertControls");

    // With no key stored the on-screen controls count as shown, so the first press stores 0.
    p->ToggleOnScreenControls();
    EXPECT_EQ(GamePrefs::GetInt(PrefKeys::ShowOnScreenControls, -1), 0);
    EXPECT_EQ(Term(p->onScreenControlsLabel), "Interface/ControlHintsInvisible");

    // A stored 2 counts as off: the toggle turns it on.
    GamePrefs::SetInt(PrefKeys::VibrationsEnabled, 2);
    // Only 1 means on. A toggle that merely tested for non-zero would take the 2 for on and store
    // 0 here.
    p->ToggleVibrations();
    EXPECT_EQ(GamePrefs::GetInt(PrefKeys::VibrationsEnabled, -1), 1);
    EXPECT_TRUE(MobileVibrate::enabled);
    p->ToggleVibrations();
    EXPECT_FALSE(MobileVibrate::enabled);
    EXPECT_EQ(Term(p->vibrationsLabel), "Interface/VibrationsDisabled");
    // This flag is static and outlives the panel and its world, so it is put back by hand after
    // the last press left it off.
    MobileVibrate::enabled = true;

    p->ToggleControllerInput();
    EXPECT_FALSE(ApplicationManager::allowControllerInput);
    EXPECT_EQ(GamePrefs::GetInt(PrefKeys::AllowControllerInput, -1), 0);
    EXPECT_EQ(Term(p->controllerInputLabel), "Interface/ControllerInputIgnored");
    p->ToggleControllerInput();

    // Colour modes in order, each stored.
    for (const char* mode : {"flux", "night", "none"}) {
        // With nothing stored the mode counts as "none", so three presses go once round the cycle
        // and end where they began.
        p->TogglePostProcessingEffect();
        EXPECT_EQ(GamePrefs::GetString(PrefKeys::PostProcessingEffect, "?"), mode);
    }
    // Interface size: automatic, then small, medium, large, small.
    for (int size : {0, 1, 2, 0}) {
        // Automatic is left with the first press and does not come back: after 2 the next press
        // stores 0 again. The fallback of -9 lies outside the sizes.
        p->ToggleInterfaceScale();
        EXPECT_EQ(GamePrefs::GetInt(PrefKeys::WantedInterfaceSize, -9), size);
    }
    // The result is compared with the mode before the press, so the test does not depend on which
    // mode the screen starts in.
    const bool full = vl::Screen::Fullscreen();
    p->ToggleFullscreen();
    EXPECT_NE(vl::Screen::Fullscreen(), full);
    vl::Screen::DisplayRequest r;
    // The toggle leaves a request behind for whoever owns the window. A headless run has no such
    // owner, so the test takes the request itself.
    ASSERT_TRUE(vl::Screen::TakeDisplayRequest(r));
    EXPECT_TRUE(r.fullscreenChanged);
}

// Spells out the steps of OpenMenu because the translation flag has to be set between Boot and the
// loading of the menu scene, before the panel first decides which buttons to show.
TEST_F(Settings, TranslationBuildsReadTheTranslatorsTablesAgainFromTheUpdateButton) {
    WriteSettingsContent();
    WriteFile("l10n/languages.json",
              R"({"default":"en","languages":[{"name":"English","code":"en","font":"Latin"}]})");
    WriteFile("l10n/en.json", R"({"Interface/Settings":"Settings"})");
    ASSERT_TRUE(Loc().Load(TempDir() + "/l10n"));
    Boot();
    Sett::ings->translationBuild = true;
    ASSERT_TRUE(world->LoadSceneImmediate(LevelManager::menuLevelSelection));
    Step();
    OpenPanel();
    SettingsPanel* p = Panel();
    ASSERT_TRUE(Shown(p->updateLanguageButton));
    // The file changes while the panel is open and the old table is in memory, so the new text can
    // only come from a second read.
    WriteFile("l10n/en.json", R"({"Interface/Settings":"Options and settings"})");
    p->UpdateLanguage();
    EXPECT_EQ(Loc().Get("Interface/Settings"), "Options and settings");
    // No frame has passed since the press, so the whole update, including the label's return to
    // its resting term, is done within the call.
    EXPECT_FALSE(p->isUpdating);
    EXPECT_EQ(Term(p->updateLanguageButtonLabel), "Interface/UpdateLanguage");
    // The tables belong to the shared UiText, so the shipped ones are loaded again in place of the
    // two small files above.
    vl::UiText::Get().Load(VL_CONTENT_DIR);
}

TEST_F(Settings, ScreenRotationLocksAndFreesTheTurning) {
    // Placed before OpenMenu so that the panel already opens as on a phone. The override ends with
    // the test's scope.
    vl::ScopedPlatformOverride phone(vl::PlatformFamily::Android);
    OpenMenu();
    SettingsPanel* p = Panel();
    ASSERT_TRUE(Shown(p->screenRotationButton));
    EXPECT_EQ(Term(p->screenRotationLabel), "Interface/ScreenRotationAutomatic");
    p->ToggleScreenRotation();
    EXPECT_FALSE(SettingsPanel::autoRotation);
    // The lock keeps the orientation the screen has at the press. The fixture's 1280x720 is wider
    // than high, hence landscape.
    EXPECT_TRUE(SettingsPanel::autoRotationLockedLandscape);
    EXPECT_EQ(Term(p->screenRotationLabel), "Interface/ScreenRotationLocked");
    p->ToggleScreenRotation();
    EXPECT_TRUE(SettingsPanel::autoRotation);
    EXPECT_EQ(Term(p->screenRotationLabel), "Interface/ScreenRotationAutomatic");
}

// The stored side is 0 for bottom, 1 for left and 2 for right. Which sides a press can reach
// depends on the device and on how it is held, and the stored number may be one the present
// orientation does not offer.
TEST_F(Settings, TargetsSideFollowsTheDeviceTable) {
    OpenMenu();
    SettingsPanel* p = Panel();
    auto side = [] { return GamePrefs::GetInt(PrefKeys::TargetsPanelPosition, -1); };
    // Desktop, from the bottom: right, left, bottom.
    for (int expected : {2, 1, 0}) {
        p->ToggleInterfacePosition();
        EXPECT_EQ(side(), expected);
    }
    EXPECT_EQ(Term(p->interfacePositionButtonLabel), "Interface/InterfaceBottom");

    vl::ScopedPlatformOverride phone(vl::PlatformFamily::Android);
    // The density decides the size in inches: the diagonal of 1080x2340 is about 2577 pixels, and
    // 2577 / 420 is about 6.1.
    vl::Screen::SetDpi(420);
    vl::Screen::SetSize(1080, 2340);  // a 6-inch phone upright
    // The panel stays open through the change of platform and screen and adapts during the next
    // frame.
    Step();
    EXPECT_FALSE(Shown(p->interfacePositionButton));
    EXPECT_EQ(Term(p->interfacePositionButtonLabel), "Interface/InterfaceBottom");
    p->ToggleInterfacePosition();  // nowhere else to go: the error sound, nothing stored
    EXPECT_EQ(side(), 0);

    vl::Screen::SetSize(2340, 1080);  // turned
    Step();
    // The store still holds 0, but a phone on its side shows that as right. The next press
    // therefore moves on from right to left and stores 1, and later presses alternate between 2
    // and 1.
    EXPECT_TRUE(Shown(p->interfacePositionButton));
    EXPECT_EQ(Term(p->interfacePositionButtonLabel), "Interface/InterfaceRight");  // bottom
    for (int expected : {1, 2, 1}) {
        p->ToggleInterfacePosition();
        EXPECT_EQ(side(), expected);
    }
}

// One row of the visibility table. The flags in shown are matched to the panel's objects by
// position alone, so a new control needs the same place in every row and in the objects array of
// the test.
struct VisibilityCase {
    const char* name;
    vl::PlatformFamily platform;
    InputType input;
    bool inLevel;
    // fullscreen, resolution, interface size, rotation, scroll slider, inverted, legend, credits
    bool shown[8];
};

// Runs four complete games in one test. SetUp runs only once, so each pass sets its own platform
// and input type before the panel opens and clears up after itself.
TEST_F(Settings, ControlsShowOnlyWhereTheyApply) {
    const VisibilityCase cases[] = {
        {"desktop menu, mouse",
         vl::PlatformFamily::LinuxDesktop,
         InputType::MouseAndKeyboard,
         false,
         {true, true, true, false, true, false, false, true}},
        {"desktop level, pad",
         vl::PlatformFamily::LinuxDesktop,
         InputType::Controller,
         true,
         {true, true, true, false, false, true, true, false}},
        {"phone level, touch",
         vl::PlatformFamily::Android,
         InputType::Touch,
         true,
         {false, false, false, true, false, false, false, false}},
        {"television menu, remote",
         vl::PlatformFamily::TvOS,
         InputType::Controller,
         false,
         {false, false, true, false, false, true, true, true}},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        vl::ScopedPlatformOverride platform(c.platform);
        ApplicationManager::currentInputType = c.input;
        if (c.inLevel)
            OpenLevel("Desert");
        else
            OpenMenu();
        SettingsPanel* p = Panel();
        // In the same order as the flags in VisibilityCase::shown.
        const vl::GameObject* objects[8] = {p->fullscreenButton.get(),
                                            p->resolutionSliderObject.get(),
                                            p->interfaceScaleButton.get(),
                                            p->screenRotationButton.get(),
                                            p->scrollSensitivitySliderObject.get(),
                                            p->invertedControlsButton.get(),
                                            p->onScreenControlsButton.get(),
                                            p->creditsButton.get()};
        for (int i = 0; i < 8; ++i) {
            // A reference missing from the template must fail here. Shown() would report it as
            // hidden and let the rows that expect false pass.
            ASSERT_NE(objects[i], nullptr) << i;
            EXPECT_EQ(objects[i]->activeSelf(), c.shown[i]) << objects[i]->name();
        }
        // Off desktop, or without a pad, there is no controller switch.
        EXPECT_FALSE(Shown(p->controllerInputButton));
        EXPECT_FALSE(Shown(p->updateLanguageButton));  // translation builds only
        EXPECT_EQ(Term(p->resetButtonLabel),
                  c.inLevel ? "Interface/ResetLevelProgress" : "Interface/ResetGameProgress");
        EXPECT_EQ(Term(p->resetAreYouSureLabel),
                  c.inLevel ? "Interface/ResetLevelAreYouSure" : "Interface/ResetGameAreYouSure");
        // Stands in for TearDown and SetUp between rows: the old world goes first, then the
        // statics, then a new world is pointed at the same temporary folder. The last pass leaves
        // a fresh world for the real TearDown.
        world.reset();
        ResetStatics();
        world = std::make_unique<vl::World>();
        world->SetContentRoot(TempDir());
    }
}

TEST_F(Settings, InputTypeChangeSwapsTheControllerControlsWhileOpen) {
    OpenMenu();
    SettingsPanel* p = Panel();
    EXPECT_TRUE(Shown(p->scrollSensitivitySliderObject));
    ApplicationManager::currentInputType = InputType::Controller;
    // Setting the type alone tells nobody. The panel swaps its controls inside this call, which is
    // why the next checks need no frame.
    ApplicationManager::onInputTypeChange.Invoke();
    EXPECT_FALSE(Shown(p->scrollSensitivitySliderObject));
    EXPECT_TRUE(Shown(p->invertedControlsButton));
    Step(2);  // the back button is selected one frame later
    ASSERT_NE(vl::EventSystem::current.get(), nullptr);
    EXPECT_EQ(vl::EventSystem::current->currentSelectedGameObject(), p->backButton->gameObject());
    ApplicationManager::currentInputType = InputType::Touch;
    ApplicationManager::onInputTypeChange.Invoke();
    EXPECT_FALSE(Shown(p->scrollSensitivitySliderObject));  // touch has no scroll wheel
    EXPECT_FALSE(Shown(p->invertedControlsButton));
    // Touch has no use for a selected button, so the selection made for the controller is dropped
    // at once.
    EXPECT_EQ(vl::EventSystem::current->currentSelectedGameObject(), nullptr);
}

TEST_F(Settings, SliderPanelLaysOutAcrossInLandscapeAndDownInPortrait) {
    OpenMenu();
    vl::GameObject* sliders = Panel()->sliderPanel.get();
    EXPECT_NE(sliders->GetComponent<vl::HorizontalLayoutGroup>(), nullptr);
    // Higher than wide, so the next frame has to replace the horizontal group with a vertical one.
    vl::Screen::SetSize(800, 1280);
    Step();
    EXPECT_EQ(sliders->GetComponent<vl::HorizontalLayoutGroup>(), nullptr);
    auto* v = sliders->GetComponent<vl::VerticalLayoutGroup>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->spacing, 40);
    EXPECT_FALSE(v->childForceExpandWidth);
    // A further frame in the same orientation must not add a second group. Asking for the common
    // base class counts groups of both directions.
    Step();
    std::vector<vl::HorizontalOrVerticalLayoutGroup*> groups;
    sliders->GetComponents(groups);
    EXPECT_EQ(groups.size(), 1u);
}

TEST_F(Settings, EscapeClosesTheInnermostPartOnly) {
    OpenMenu();
    SettingsPanel* p = Panel();
    p->ToggleResetInterface();
    ASSERT_TRUE(p->resetConfirmationOpen());
    PressKey(SDLK_ESCAPE);
    EXPECT_FALSE(p->resetConfirmationOpen());
    EXPECT_TRUE(p->gameObject()->activeSelf());

    // The language list: both the list and the panel hear the key; one closing is done.
    p->StartRoutine("OpenLanguagePanel");
    // The routine sets the loading label before its first wait, so the label can be checked before
    // any frame has run. The list opens in the frames after it.
    EXPECT_EQ(Term(p->changeLanguageButtonLabel), "Interface/LoadingLanguages");
    Step(2);
    EXPECT_EQ(Term(p->changeLanguageButtonLabel), "Interface/ChangeLanguage");
    ASSERT_TRUE(p->languagePanelOpen());
    EXPECT_FALSE(Shown(p->settingsContentPanel));
    PressKey(SDLK_ESCAPE);
    EXPECT_FALSE(p->languagePanelOpen());
    EXPECT_TRUE(Shown(p->settingsContentPanel));
    EXPECT_TRUE(p->gameObject()->activeSelf());

    PressKey(SDLK_ESCAPE);
    // Asked of the hierarchy, so the panel counts as closed whether it or a parent was switched
    // off.
    EXPECT_FALSE(p->gameObject()->activeInHierarchy());
}

TEST_F(Settings, ResetInALevelClearsOnlyThatLevelsSetAndReloadsIt) {
    targetsIn["Farm"] = 4;
    OpenLevel("Farm");
    std::vector<Findable*> targets = Targets();
    ASSERT_EQ(targets.size(), 4u);
    targets[0]->SimulateTriggerQuickTap();
    targets[1]->SimulateTriggerQuickTap();
    SaveGame::AddLevelSessionData("Desert");
    SaveGame::SetLevelUnlocked("Desert", true);
    ASSERT_EQ(Findable::FoundCount(), 2);
    // A marker that lives only in the loaded copy of the scene. The level is called Farm before
    // and after the reset, so the name cannot show a reload, but the marker's disappearance does.
    world->CreateGameObject("Before the reset", world->activeScene());
    Panel()->ToggleResetInterface();
    Panel()->ResetGame();
    EXPECT_FALSE(Panel()->resetConfirmationOpen());
    // The found count is cleared by the reset itself, before the level has loaded again. The later
    // check shows that loading does not bring it back.
    EXPECT_EQ(Findable::FoundCount(), 0);
    // Stops as soon as the marker is gone and gives up after 240 frames, so a missing reload fails
    // instead of hanging.
    for (int i = 0; i < 240 && world->Find("Before the reset"); ++i) Step();
    EXPECT_EQ(world->Find("Before the reset"), nullptr) << "the level was not loaded again";
    EXPECT_EQ(Active(), "Farm");
    EXPECT_EQ(Targets().size(), 4u);
    EXPECT_EQ(Findable::FoundCount(), 0);
    EXPECT_TRUE(SaveGame::GetLevelUnlocked("Desert"));  // the rest of the progress stays
}

TEST_F(Settings, ResetFromTheMenuClearsEverythingAndStartsTheFirstLevel) {
    OpenMenu();
    SaveGame::AddLevelSessionData("Desert");
    SaveGame::SetLevelUnlocked("Desert", true);
    // Makes sure the unlock took effect. Without this the final check could pass on a level that
    // was never unlocked.
    ASSERT_TRUE(SaveGame::GetLevelUnlocked("Desert"));
    Panel()->ToggleResetInterface();
    Panel()->ResetGame();
    ASSERT_TRUE(StepUntilScene(std::string(LevelManager::levelSequence.front()))) << log->Dump();
    EXPECT_FALSE(SaveGame::GetLevelUnlocked("Desert"));
}

TEST_F(Settings, ResetWhileTheTranslationNoticeWaitsReloadsCleanlyAndNeverShowsItAgain) {
    Loc().SetLanguage("de");
    targetsIn.erase("Desert");
    OpenLevel("Desert");  // no targets, and a hint no table has: no gap of German
    EXPECT_FALSE(GamePrefs::HasKey(PrefKeys::NotLocalizedPopupShown));
    // A language that lacks a text English has: the notice is due.
    WriteFile("l10n/languages.json",
              R"({"default":"en","languages":[{"name":"English","code":"en","font":"Latin"},)"
              R"({"name":"Deutsch","code":"de","font":"Latin"}]})");
    // English has a text for this hint and German an empty one, and the empty entry counts as a
    // gap in the translation.
    WriteFile("l10n/en.json", R"({"Interface/NoTargetsHint-Desert":"Open every box"})");
    WriteFile("l10n/de.json", R"({"Interface/NoTargetsHint-Desert":""})");
    ASSERT_TRUE(Loc().Load(TempDir() + "/l10n"));
    Loc().SetLanguage("de");
    LevelManager::LoadLevel("Desert", 0);
    ASSERT_TRUE(StepUntilScene("Desert"));
    Step(3);
    ASSERT_NE(NotLocalizedPopup::instance.get(), nullptr);
    // The key is stored as soon as the notice is due, not when the player closes it, so it is
    // already set when the reset interrupts the wait.
    EXPECT_EQ(GamePrefs::GetInt(PrefKeys::NotLocalizedPopupShown, 0), 1);
    EXPECT_TRUE(NotLocalizedPopup::instance->panel->gameObject()->activeSelf());
    // Reset within the two seconds: the level comes back without the notice.
    world->CreateGameObject("Before the reset", world->activeScene());
    Panel()->ResetGame();
    for (int i = 0; i < 240 && world->Find("Before the reset"); ++i) Step();
    ASSERT_EQ(world->Find("Before the reset"), nullptr);
    // Gives a notice left over from before the reset plenty of frames to appear.
    Step(200);
    // Fetched anew, because the reload replaced the scene that held the earlier popup.
    ASSERT_NE(NotLocalizedPopup::instance.get(), nullptr);
    EXPECT_FALSE(NotLocalizedPopup::instance->panel->gameObject()->activeSelf());
    vl::UiText::Get().Load(VL_CONTENT_DIR);
}

TEST_F(Settings, TranslationReportCarriesTheCurrentLanguageEncoded) {
    OpenMenu();
    SettingsPanel* p = Panel();
    // Kept to show that each report fills in a copy. If the template itself were filled, the
    // second report would still name English.
    const std::string templ = p->translationFeedbackURL;
    p->ReportTranslationProblem();
    Loc().SetLanguage("ja");
    p->ReportTranslationProblem();
    ASSERT_EQ(opened.size(), 2u);
    const std::string version = vl::EncodeURLComponent(vl::Platform::Version());
    EXPECT_EQ(opened[0], "mailto:" + Sett::FeedbackMailbox() +
                             "?Subject=Feedback%20on%20Vorrelund&Body=%0A%0A--%0AVersion%3A%20" +
                             version + "%0ALanguage%3A%20English");
    // The language's own name is used, and its non-ASCII characters travel as percent-encoded
    // UTF-8 bytes, as a URL needs.
    EXPECT_NE(opened[1].find("Language%3A%20%E6%97%A5%E6%9C%AC%E8%AA%9E"), std::string::npos)
        << opened[1];
    EXPECT_EQ(p->translationFeedbackURL, templ);
}

TEST_F(Settings, AMailboxSettingThatIsNoAddressOpensNoDraft) {
    OpenMenu();
    ASSERT_NE(Sett::ings.get(), nullptr);
    // Each entry breaks one rule: empty, no @, no dot in the domain, a space, a domain part that
    // starts with a hyphen, an empty part, an underscore. The ones with ? and & would otherwise
    // add fields of their own to the draft, such as a further recipient.
    for (const char* bad :
         {"", "nobody", "a@b", "x@example.org?cc=all@example.org", "x@example.org&Body=hi",
          "x y@example.org", "x@-example.org", "x@example..org", "x@exa_mple.org"}) {
        Sett::ings->feedbackMailbox = bad;
        Panel()->ReportTranslationProblem();
        // The list is not cleared between entries, so it must stay empty through the whole loop.
        EXPECT_TRUE(opened.empty()) << bad;
    }
    EXPECT_TRUE(log->Contains("is no mail address")) << log->Dump();
    // Dots and a plus sign before the @ and a subdomain after it are all accepted, and the plus
    // reaches the link unescaped.
    Sett::ings->feedbackMailbox = "help.desk+vl@mail.vorrelund.org";
    Panel()->ReportTranslationProblem();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("mailto:help.desk+vl@mail.vorrelund.org?Subject=", 0), 0u);
}

TEST_F(Settings, LanguageChosenInTheListIsAppliedRememberedAndClosesTheList) {
    OpenMenu();
    SettingsPanel* p = Panel();
    p->StartRoutine("OpenLanguagePanel");
    Step(2);
    ASSERT_TRUE(p->languagePanelOpen());
    auto* picker = p->languagePanel->GetComponent<LanguagePickerPanel>();
    ASSERT_NE(picker, nullptr);
    picker->SetLanguage("ar");
    EXPECT_EQ(Loc().CurrentLanguage().code, "ar");
    EXPECT_EQ(vl::Prefs::Instance().GetString(vl::Localization::kPreferenceKey), "ar");
    // Choosing a language closes the list within the same call and brings the settings content
    // back, with no frame in between.
    EXPECT_FALSE(p->languagePanelOpen());
    EXPECT_TRUE(Shown(p->settingsContentPanel));
}

TEST_F(Settings, LanguageSwitchDuringTheLoadingRoutineShowsTheNewSceneInTheNewLanguage) {
    OpenMenu();
    Step(60);  // the menu's opening cover has cleared
    LevelManager::LoadLevel("Desert", 0);
    Step(3);  // the fade is covering the screen
    // Proves that the switch falls into the loading: the level has been asked for, but the menu is
    // still the active scene.
    ASSERT_EQ(Active(), LevelManager::menuLevelSelection);
    Panel()->SetLanguage("fr");
    ASSERT_TRUE(StepUntilScene("Desert")) << log->Dump();
    Step(2);
    ASSERT_NE(Panel(), nullptr);
    // Panel() is asked again because the new scene brought its own panel. The title is the first
    // child of the content panel, so this depends on the order in the shipped template.
    vl::GameObject* title = Panel()->settingsContentPanel->transform()->GetChild(0)->gameObject();
    auto* text = title->GetComponent<vl::Text>();
    ASSERT_NE(text, nullptr);
    // Compares the text on screen and not the term, so a label filled in the old language during
    // loading would be caught.
    EXPECT_EQ(text->shownText(), "Paramètres");
    EXPECT_EQ(Loc().CurrentLanguage().code, "fr");
}

TEST_F(Settings, LanguageGridHasSidePaddingOnlyWhenThreeCellsFit) {
    OpenMenu();
    LanguagePickerPanel* picker = Panel()->languagePanel->GetComponent<LanguagePickerPanel>();
    Panel()->languagePanel->SetActive(true);
    Step();
    EXPECT_EQ(picker->grid->padding.x, LanguagePickerPanel::kSidePadding);
    EXPECT_EQ(picker->grid->padding.y, LanguagePickerPanel::kSidePadding);
    // Just under and just over three cells of the safe area's width.
    const float width = CanvasHelper::SafeAreaSize().x;
    ASSERT_GT(width, 0);
    // With W as the width, cells of W / 3 + 1 need W + 3 in all and do not fit, so the padding
    // goes. Cells of W / 3 - 1 need W - 3, fit, and get it back.
    for (auto [cell, padding] : {std::pair{width / 3 + 1, 0.0f},
                                 std::pair{width / 3 - 1, LanguagePickerPanel::kSidePadding}}) {
        picker->grid->cellSize.x = cell;
        picker->ApplyPadding();
        EXPECT_EQ(picker->grid->padding.x, padding) << cell;
        EXPECT_EQ(picker->grid->padding.y, padding) << cell;
    }
}

}  // namespace
}  // namespace game::test
