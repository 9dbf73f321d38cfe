// The in-between screen: the game-completed thanks after the last level, the rate request,
// arriving with nothing to show, the feedback mail and the addresses the menus open.
#include <gtest/gtest.h>

#include "engine/platform/OpenURL.h"
#include "engine/platform/Platform.h"
#include "game/core/LoadLevelHelper.h"
#include "game/ui/InBetweenInterface.h"
#include "game/ui/WebPages.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {
namespace {

// Drives the in-between menu through real scene loads, using a small scene whose two panels start
// inactive. The tests set or provoke the static `screenToShow`, load their way into
// `Menu-InBetween`, and check which panel woke up and which scene follows. Outgoing links end up
// in `opened` instead of a browser or mail program.
class InBetween : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The last launcher argument is the address. Returning true reports a successful launch,
        // so the calling code carries on as if the link had opened.
        vl::SetURLLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
        WriteContent();
        // Both panels are saved inactive and wired by id (1 for rating, 2 for completion), so an
        // active panel in a test was switched on by the interface itself.
        WriteFile("scenes/Menu-InBetween.json",
                  R"({"objects":[{"name":"Fade","components":[{"type":"ScreenFade"}]},)"
                  R"({"id":1,"name":"Rate","active":false},{"id":2,"name":"Done","active":false},)"
                  R"({"name":"InBetween","components":[{"type":"InBetweenInterface",)"
                  R"("rateGamePanel":{"ref":1},"gameCompletedPanel":{"ref":2}}]}]})");
    }
    void TearDown() override {
        // The launcher lambda captures this fixture, so it has to be dropped before the fixture is
        // destroyed.
        vl::SetURLLauncher({});
        GameFixture::TearDown();
    }
    InBetweenInterface* Screen() { return Get<InBetweenInterface>("InBetween"); }
    std::vector<std::string> opened;
};

// Covers the whole route from a finished last level: the saved game resumes in `FactoryPuzzle`,
// finishing it selects the thanks, and loading the next level lands here instead.
TEST_F(InBetween, AfterTheLastLevelThanksThePlayerAndContinuesOnce) {
    SaveGame::ForceAllFoundUntilLevel("Factory");
    SaveGame::SetLastLevel("FactoryPuzzle");
    SaveGame::SaveAllData();
    // Saved first, then dropped, so that `Boot` has to start from the stored progress rather than
    // the instance in memory.
    SaveGame::DropInstance();
    Boot();
    ASSERT_TRUE(StepUntilScene("FactoryPuzzle"));
    world->CreateGameObject("Helper")->AddComponent<LoadLevelHelper>()->FinishChallenge();
    ASSERT_EQ(InBetweenInterface::screenToShow, InBetweenScreen::GameCompleted);
    LevelManager::LoadNextLevel(0);
    ASSERT_TRUE(StepUntilScene("Menu-InBetween"));
    EXPECT_TRUE(Find("Done")->activeSelf());
    EXPECT_FALSE(Find("Rate")->activeSelf());
    EXPECT_EQ(InBetweenInterface::screenToShow, InBetweenScreen::None) << "cleared once built";
    Step(30);
    EXPECT_EQ(Active(), "Menu-InBetween") << "the thanks stay until the player goes on";

    // Counting starts after the in-between scene has loaded, so the total covers just what the two
    // presses cause.
    int loads = 0;
    world->AddSceneLoadedListener([&](vl::Scene&, vl::LoadSceneMode) { ++loads; });
    Screen()->Continue();
    Screen()->Continue();  // a second press while the cover comes does nothing
    EXPECT_TRUE(LevelManager::levelToLoadAfterInBetween.empty());
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    // Extra frames give a wrongly queued second load time to show up in the count.
    Step(10);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 0) << log->Dump();
}

TEST_F(InBetween, TheRateRequestIsRememberedForThisVersion) {
    Boot();
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    InBetweenInterface::screenToShow = InBetweenScreen::Rate;
    LevelManager::LoadLevel("FarmTutorial", 0);
    // The requested level is parked while the rate screen takes its place; `Continue` picks it up
    // again below.
    EXPECT_EQ(LevelManager::levelToLoadAfterInBetween, "FarmTutorial");
    ASSERT_TRUE(StepUntilScene("Menu-InBetween"));
    EXPECT_TRUE(Find("Rate")->activeSelf());
    EXPECT_FALSE(Find("Done")->activeSelf());
    // The version is stored as soon as the panel is shown, before the player presses anything.
    EXPECT_EQ(GamePrefs::GetString(PrefKeys::RatedGame, ""), vl::Platform::Version());
    Screen()->Continue();
    EXPECT_TRUE(StepUntilScene("FarmTutorial"));
}

TEST_F(InBetween, ArrivingWithNothingToShowGoesStraightOn) {
    Boot();
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    LevelManager::levelToLoadAfterInBetween = "Desert";
    LevelManager::LoadLevel("Menu-InBetween", 0);
    ASSERT_TRUE(StepUntilScene("Menu-InBetween"));
    EXPECT_EQ(log->Count(vl::LogLevel::Error,
                         "Couldn't figure out what interface to show in the in between scene! "
                         "screenToShow = InBetweenScreen.None."),
              1);
    // No `Continue` here: the screen moves on by itself to the remembered level. That use also
    // clears the memory, which is why the second arrival falls back to the level selection.
    EXPECT_TRUE(StepUntilScene("Desert"));
    // With nothing remembered either, the level selection.
    LevelManager::LoadLevel("Menu-InBetween", 0);
    ASSERT_TRUE(StepUntilScene("Menu-InBetween"));
    EXPECT_TRUE(StepUntilScene("Menu-LevelSelection"));
}

// Placeholder values are percent-encoded byte by byte: the UTF-8 "ç" becomes %C3%A7, and "&" and
// "=" become %26 and %3D, so they stay inside the body text.
TEST_F(InBetween, FeedbackMailCarriesTheVersionAndLanguageEncoded) {
    const std::string filled = InBetweenInterface::FillFeedback(
        std::string("mailto:team@example.org") + InBetweenInterface::feedbackTemplate, "1.5.2",
        "Français");
    EXPECT_EQ(filled,
              "mailto:team@example.org?Subject=Feedback%20on%20Vorrelund&Body=%0A%0A--%0A"
              "Version%3A%201.5.2%0ALanguage%3A%20Fran%C3%A7ais");
    // A language name cannot add fields to the draft.
    EXPECT_EQ(InBetweenInterface::FillFeedback("[language]", "", "x&cc=evil@example.org"),
              "x%26cc%3Devil%40example.org");

    Boot();
    InBetweenInterface::screenToShow = InBetweenScreen::GameCompleted;
    LevelManager::LoadLevel("Menu-InBetween", 0);
    ASSERT_TRUE(StepUntilScene("Menu-InBetween"));
    Screen()->SendFeedback();
    Screen()->SendFeedback();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], opened[1]) << "the template keeps its placeholders";
    // `rfind` with position 0 can match just at the start, making this a prefix check.
    EXPECT_EQ(
        opened[0].rfind(std::string("mailto:") + Sett::kDefaultFeedbackMailbox + "?Subject=", 0),
        0u);
    EXPECT_NE(opened[0].find("Version%3A%20" + vl::EncodeURLComponent(vl::Platform::Version())),
              std::string::npos);
    Screen()->OpenWebSubscribe();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2], std::string(Sett::kDefaultWebPagesBase) + "/subscribe");
    // Opening the subscribe page also records the subscription in the preferences.
    EXPECT_EQ(GamePrefs::GetInt(PrefKeys::Subscribed, 0), 1);
}

// A trailing slash on the base is absorbed, so the joined address has a single one before the page
// name.
TEST(WebPagesTest, OnlyPlainHttpsSitesAreOpened) {
    vl::LogCapture log;
    EXPECT_EQ(WebPages::Page("https://example.org/", "/subscribe", nullptr),
              "https://example.org/subscribe");
    for (const char* bad :
         {"http://example.org", "https://", "file:///etc", "https://a b.org",
          "https://example.org/?next=evil", "https://example.org/#x", "javascript:alert(1)", ""})
        EXPECT_EQ(WebPages::Page(bad, "/subscribe", nullptr), "") << bad;
    // One warning for each of the eight refused bases; the accepted address at the top adds none.
    EXPECT_EQ(log.Count(vl::LogLevel::Warning, "not a plain https address"), 8);
}

}  // namespace
}  // namespace game::test
