// Screenshots: the key chord and its single owner, the file name and folder, unsafe names,
// the mobile target and the failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderComponents.h"
#include "game/device/ScreenshotHelper.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t kWhen = 1584452702;  // 2020-03-17 13:45:02 UTC

// Fixes everything a screenshot name depends on, the clock and the time zone, so tests can compare
// whole paths, and turns capturing on so that a shot leaves a request to be read back with
// TakeCaptureRequest. The settings involved are process-wide, so SetUp and TearDown must stay
// mirror images: a setting added to one needs its undoing in the other.
class Screenshots : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The value is copied before setenv runs, because the pointer from getenv may not survive
        // a change to the environment. hadTz_ keeps a variable that was unset apart from one that
        // was set but empty.
        const char* tz = std::getenv("TZ");
        if (tz) oldTz_ = tz;
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        // Makes the C library read the new TZ now; localtime_r is not obliged to notice a changed
        // variable by itself.
        tzset();
        ScreenshotHelper::nowOverride = kWhen;
        vl::Graphics::SetCanCapture(true);
        // A request left by an earlier test would otherwise be taken for this test's own.
        Drain();
    }
    void TearDown() override {
        Drain();
        vl::Graphics::SetCanCapture(false);
        ScreenshotHelper::nowOverride.reset();
        vl::Platform::ClearOverride();
        vl::Input::Reset();
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        GameFixture::TearDown();
    }
    // Takes requests until none is left and throws away the path and factor.
    static void Drain() {
        std::string p;
        int f;
        while (vl::Graphics::TakeCaptureRequest(p, f)) {
        }
    }
    // One frame on the process-wide input with `down` going down while `held` are held.
    void Press(std::vector<SDL_Keycode> down, std::vector<SDL_Keycode> held) {
        // The modifiers are fed before the keys in `down`, all within one frame. The second frame
        // releases everything, so the next call starts with no key held and its presses count as
        // new.
        vl::InputState& in = vl::Input::State();
        in.BeginFrame();
        for (auto k : held) in.FeedKey(k, true);
        for (auto k : down) in.FeedKey(k, true);
        in.EndEventPump();
        Step();
        in.BeginFrame();
        for (auto k : down) in.FeedKey(k, false);
        for (auto k : held) in.FeedKey(k, false);
        in.EndEventPump();
        Step();
    }
    // The scene name goes in unchanged, so a caller testing unsafe names must pass the form with
    // the replacements already made. The date and time are kWhen written out in UTC; change both
    // together.
    std::string Expected(const std::string& scene) const {
        return dataDir + "/Screenshots/Vorrelund-v" + std::string(vl::Platform::Version()) + "-" +
               scene + "-2020-03-17-at-13.45.02.png";
    }
    static constexpr const char* kTwoHelpers =
        R"({"objects":[{"name":"A","components":[{"type":"ScreenshotHelper"}]},)"
        R"({"name":"B","components":[{"type":"ScreenshotHelper"}]}]})";

  private:
    std::string oldTz_;
    bool hadTz_ = false;
};

// Two helpers see the same key press, yet only one shot may result.
TEST_F(Screenshots, TheChordCapturesOnceAtNormalSizeWhateverTheNumberOfHelpers) {
    Load(kTwoHelpers, "Menu-LevelSelection");
    struct Case {
        std::vector<SDL_Keycode> down, held;
        bool captures;
    };
    // Left Alt is needed together with either left Control or the left GUI key. The last two rows
    // swap in a right-hand modifier and must not capture.
    const Case cases[] = {
        {{SDLK_s}, {SDLK_LCTRL, SDLK_LALT}, true},
        {{SDLK_s}, {SDLK_LGUI, SDLK_LALT}, true},
        {{SDLK_s}, {SDLK_LALT}, false},
        {{SDLK_s}, {SDLK_LCTRL}, false},
        {{SDLK_s}, {SDLK_RCTRL, SDLK_LALT}, false},
        {{SDLK_s}, {SDLK_LCTRL, SDLK_RALT}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        log->Clear();
        Press(cases[i].down, cases[i].held);
        std::string path;
        int factor = 0;
        EXPECT_EQ(vl::Graphics::TakeCaptureRequest(path, factor), cases[i].captures) << i;
        // The log count is what exposes a second helper acting as well: both would ask for the
        // same path, so a single request taken here looks the same either way.
        EXPECT_EQ(log->Count(vl::LogLevel::Info, "Saving screenshot to: "),
                  cases[i].captures ? 1 : 0)
            << i;
        if (!cases[i].captures) continue;
        EXPECT_EQ(path, Expected("Menu-LevelSelection"));
        EXPECT_EQ(factor, 1);
    }

    // S went down before Alt: holding all three is no press.
    log->Clear();
    // Press cannot play this case, since it feeds S last and in the same frame as the modifiers.
    // Here Control and S go down in one frame and Alt joins in the next, when S is held but no
    // longer newly pressed.
    vl::InputState& in = vl::Input::State();
    in.BeginFrame();
    in.FeedKey(SDLK_LCTRL, true);
    in.FeedKey(SDLK_s, true);
    in.EndEventPump();
    Step();
    in.BeginFrame();
    in.FeedKey(SDLK_LALT, true);
    in.EndEventPump();
    Step();
    // Shows that the whole chord really is held, so the zero below comes from the missing press
    // and not from lost input. The keys stay down until TearDown resets the input.
    EXPECT_TRUE(in.GetKey(SDLK_s) && in.GetKey(SDLK_LALT) && in.GetKey(SDLK_LCTRL));
    EXPECT_EQ(log->Count(vl::LogLevel::Info, "Saving screenshot to: "), 0);
}

TEST_F(Screenshots, NameCarriesVersionSceneAndTimeAndTheFolderIsMadeWhenMissing) {
    Load(R"({"objects":[{"name":"Shooter","components":[{"type":"ScreenshotHelper"}]}]})",
         "Menu-LevelSelection");
    auto* helper = Get<ScreenshotHelper>("Shooter");
    // Without this precondition, the directory check further down would not prove that the helper
    // made the folder.
    ASSERT_FALSE(fs::exists(dataDir + "/Screenshots"));
    const std::string first = helper->MakeAndStoreScreenshot();
    EXPECT_EQ(first, Expected("Menu-LevelSelection"));
    EXPECT_TRUE(fs::is_directory(dataDir + "/Screenshots"));
    EXPECT_EQ(log->Count(vl::LogLevel::Info, "Saving screenshot to: " + first), 1);
    // Within the same second the second capture takes the same name, replacing the first.
    EXPECT_EQ(helper->MakeAndStoreScreenshot(), first);
    std::string path;
    int factor = 0;
    ASSERT_TRUE(vl::Graphics::TakeCaptureRequest(path, factor));
    EXPECT_EQ(path, first);

    // Callable by name, as script events do.
    Drain();
    // The request has to come from this call alone, hence the Drain before it; the Step gives the
    // call a frame to run in.
    helper->Invoke("MakeAndStoreScreenshot", 0);
    Step();
    EXPECT_TRUE(vl::Graphics::TakeCaptureRequest(path, factor));
}

TEST_F(Screenshots, UnsafeCharactersInTheSceneNameCannotLeaveTheFolder) {
    Load(R"({"objects":[{"name":"Shooter","components":[{"type":"ScreenshotHelper"}]}]})",
         "../../up/and away:\\x");
    const std::string path = Get<ScreenshotHelper>("Shooter")->MakeAndStoreScreenshot();
    // Each slash, space, colon and backslash turns into one underscore while dots stay, so
    // "away:\x" ends as "away__x". With no separator left, the dots cannot climb out of the
    // folder.
    EXPECT_EQ(path, Expected(".._.._up_and_away__x"));
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(dataDir + "/Screenshots"));
    // tm_year counts from 1900, so 120 is 2020, and a zero month is January. Days start at 1, so
    // tm_mday must be set. The version text gets the same replacements as the scene name.
    std::tm t{};
    t.tm_year = 120;
    t.tm_mday = 1;
    EXPECT_EQ(ScreenshotHelper::FileName("1.2 beta/3", "Farm", t),
              "Vorrelund-v1.2_beta_3-Farm-2020-01-01-at-00.00.00.png");
}

TEST_F(Screenshots, OnAPhoneTheBareNameIsLoggedAndHandedOver) {
    vl::Platform::SetOverride(vl::PlatformFamily::Android);
    Load(R"({"objects":[{"name":"Shooter","components":[{"type":"ScreenshotHelper"}]}]})", "Farm");
    const std::string target = Get<ScreenshotHelper>("Shooter")->MakeAndStoreScreenshot();
    // Only the last part of the path is expected here, unlike on desktop, where the full path is
    // returned; the folder is still created.
    EXPECT_EQ(target, fs::path(Expected("Farm")).filename().string());
    EXPECT_TRUE(log->Contains("INFO: Saving screenshot to: " + target));
    EXPECT_TRUE(fs::is_directory(dataDir + "/Screenshots"));
}

TEST_F(Screenshots, FailuresAreLoggedAsErrors) {
    Load(R"({"objects":[{"name":"Shooter","components":[{"type":"ScreenshotHelper"}]}]})", "Farm");
    auto* helper = Get<ScreenshotHelper>("Shooter");
    // Nothing renders in a headless run.
    vl::Graphics::SetCanCapture(false);
    // An empty string is how the caller learns of a failure; the log names the full path that was
    // meant.
    EXPECT_EQ(helper->MakeAndStoreScreenshot(), "");
    EXPECT_EQ(log->Count(vl::LogLevel::Error, "cannot capture " + Expected("Farm")), 1);

    // The folder cannot be made: a file is in its way.
    vl::Graphics::SetCanCapture(true);
    fs::remove_all(dataDir + "/Screenshots");
    // The temporary stream closes at the end of the statement, leaving a regular file where the
    // folder should go. remove_all comes first because a folder of that name would stop the file
    // from being made.
    std::ofstream(dataDir + "/Screenshots") << "in the way";
    EXPECT_EQ(helper->MakeAndStoreScreenshot(), "");
    EXPECT_EQ(log->Count(vl::LogLevel::Error, "Couldn't create the screenshot folder"), 1);
    std::string path;
    int factor = 0;
    // Checked after both failures, so it covers them together: neither may leave a request behind.
    EXPECT_FALSE(vl::Graphics::TakeCaptureRequest(path, factor));
}

}  // namespace
}  // namespace game::test
