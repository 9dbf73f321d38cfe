/*
 * Checks the opening of web and mail addresses, vibration patterns and locally stored
 * achievements, without a browser or a controller. Two fixtures put a recorder at the outward end:
 * launches arrive as argument lists and rumble commands as a list in sending order. Tests move
 * vibration time forward by hand through Update, which takes seconds while patterns are in
 * milliseconds, so each timeline can be worked out exactly. Achievements live in a temporary
 * folder and are read back through a second service.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/AchievementService.h"
#include "engine/platform/Files.h"
#include "engine/platform/OpenURL.h"
#include "engine/platform/Vibration.h"
#include "tests/engine/platform/TempDir.h"

namespace vl {
namespace {

using test::TempDir;

class OpenURLTest : public ::testing::Test {
  protected:
    // The recorder returns launcherResult at the time of the call, so a test can change the
    // outcome after set-up.
    void SetUp() override {
        SetURLLauncher([this](const std::vector<std::string>& argv) {
            spawned.push_back(argv);
            return launcherResult;
        });
    }
    // The installed function captures this and would outlive the fixture, so it has to be removed
    // before the object is destroyed.
    void TearDown() override { SetURLLauncher({}); }

    std::vector<std::vector<std::string>> spawned;
    bool launcherResult = true;
};

TEST_F(OpenURLTest, AcceptedAndRefusedAddresses) {
    struct Case {
        std::string url;
        URLCheck expected;
    };
    // Schemes match in either case, and https needs its "//" while mailto does not. The address
    // with a leading space is reported as ForbiddenCharacter and not BadScheme, so characters are
    // judged before the scheme. The NUL case passes its length, 20 + 2 = 22, because a plain C
    // string would end at the NUL. Bytes outside ASCII are refused too.
    const Case cases[] = {
        {"https://example.org/newsletter", URLCheck::Ok},
        {"HTTPS://EXAMPLE.ORG/", URLCheck::Ok},
        {"mailto:feedback@example.org?Subject=Feedback%20on%20Vorrelund&Body=%0A%0A--",
         URLCheck::Ok},
        {"MailTo:someone@example.org", URLCheck::Ok},
        {"https://example.org/a;b$(reboot)`x`'\"|&", URLCheck::Ok},  // harmless without a shell
        {"", URLCheck::Empty},
        {"http://example.org/", URLCheck::BadScheme},
        {"file:///etc/passwd", URLCheck::BadScheme},
        {"javascript:alert(1)", URLCheck::BadScheme},
        {"-https://example.org", URLCheck::BadScheme},  // would read as an option
        {"https:example.org", URLCheck::BadScheme},
        {"/usr/bin/xterm", URLCheck::BadScheme},
        {"https://", URLCheck::NothingAfterScheme},
        {"mailto:", URLCheck::NothingAfterScheme},
        {"https://example.org/a b", URLCheck::ForbiddenCharacter},
        {"https://example.org/\tx", URLCheck::ForbiddenCharacter},
        {"https://example.org/\nx", URLCheck::ForbiddenCharacter},
        {std::string("https://example.org/\0x", 22), URLCheck::ForbiddenCharacter},
        {"https://example.org/\x7f", URLCheck::ForbiddenCharacter},
        {"https://exämple.org/", URLCheck::ForbiddenCharacter},
        {" https://example.org/", URLCheck::ForbiddenCharacter},
    };
    for (const Case& c : cases) {
        // One fixture serves the whole table, so launches from the previous case must be dropped.
        spawned.clear();
        LogCapture log;
        EXPECT_EQ(CheckURL(c.url), c.expected) << c.url;
        bool accepted = c.expected == URLCheck::Ok;
        EXPECT_EQ(OpenURL(c.url), accepted) << c.url;
        if (accepted) {
            ASSERT_EQ(spawned.size(), 1u) << c.url;
            // The address travels as a single argument, exactly as given; even the upper-case one
            // is not rewritten.
            EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", c.url}));
            EXPECT_EQ(log.Lines().size(), 0u) << log.Dump();
        } else {
            EXPECT_TRUE(spawned.empty()) << c.url;
            EXPECT_EQ(log.Count(LogLevel::Warning, "Refusing to open URL"), 1) << log.Dump();
        }
    }
}

TEST_F(OpenURLTest, RefusalNamesTheAddressOnOneLine) {
    LogCapture log;
    EXPECT_FALSE(OpenURL("file:///secret\nINFO: forged"));
    ASSERT_EQ(log.Lines().size(), 1u);
    // The newline, byte 0x0A, must appear as the four visible characters \x0A. Written raw, it
    // would begin a new line that reads like a genuine log entry.
    EXPECT_NE(log.Lines()[0].text.find("file:///secret\\x0AINFO: forged"), std::string::npos)
        << log.Dump();
}

TEST_F(OpenURLTest, LauncherFailureIsReported) {
    launcherResult = false;
    LogCapture log;
    // The address itself is accepted, so this is an error from the launch and not the warning used
    // for a refusal.
    EXPECT_FALSE(OpenURL("https://example.org/"));
    EXPECT_EQ(log.Count(LogLevel::Error, "https://example.org/"), 1);
}

TEST(OpenURL, EncodeComponentMakesAnyTextAcceptable) {
    // Encoding works byte by byte: ê is two bytes in UTF-8 and becomes %C3%AA. A space becomes %20
    // and not a plus sign.
    EXPECT_EQ(EncodeURLComponent("Version: 1.0\nLanguage: Português (BR)"),
              "Version%3A%201.0%0ALanguage%3A%20Portugu%C3%AAs%20%28BR%29");
    EXPECT_EQ(EncodeURLComponent("a-b.c_d~E9"), "a-b.c_d~E9");
    // The raw tab, space, ü and 0x01 would each be refused by CheckURL; once encoded they pass.
    EXPECT_EQ(CheckURL("mailto:x@example.org?Body=" + EncodeURLComponent("any \t text ü\x01")),
              URLCheck::Ok);
}

TEST(OpenURL, SpawnReportsAMissingProgram) {
    LogCapture log;
    // This goes past the replaceable launcher and really tries to start a process. That the
    // program does not exist must be known before the call returns, since the result reports it.
    EXPECT_FALSE(SpawnDetached({"vl-no-such-program-anywhere", "https://example.org/"}));
    EXPECT_EQ(log.Count(LogLevel::Error, "vl-no-such-program-anywhere"), 1) << log.Dump();
    EXPECT_TRUE(SpawnDetached({"true"}));  // really started, reaped in the background
}

class VibrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No TearDown is needed here, as the sink belongs to the fixture's own Vibration object.
        vib.SetRumbleSink([this](const RumbleCommand& c) { rumbles.push_back(c); });
    }
    Vibration vib;
    std::vector<RumbleCommand> rumbles;
};

TEST_F(VibrationTest, AlternatingPatternRumblesOnTheVibrationSegments) {
    // 1 ms pause, 20 on, 300 pause, 20 on.
    vib.Vibrate({1, 20, 300, 20});
    EXPECT_TRUE(rumbles.empty());  // still in the first pause
    vib.Update(0.016);
    ASSERT_EQ(rumbles.size(), 1u);
    // The segment began at 1 ms and is noticed at 16 ms, but it is sent with its full 20 ms, not
    // the 5 that remain.
    EXPECT_EQ(rumbles[0].durationMs, 20u);
    EXPECT_GT(rumbles[0].low, 0);
    vib.Update(0.016);  // t = 32: in the long pause
    vib.Update(0.250);  // t = 282
    EXPECT_EQ(rumbles.size(), 1u);
    // The start at 321 is 1 + 20 + 300. The segment runs until 341, so it is still under way at
    // 332.
    vib.Update(0.050);  // t = 332: second vibration began at 321
    ASSERT_EQ(rumbles.size(), 2u);
    EXPECT_EQ(rumbles[1].durationMs, 20u);
    vib.Update(0.050);
    EXPECT_FALSE(vib.IsPlaying());
    // The request is recorded as given: no amplitudes, and -1 for no repeat.
    EXPECT_EQ(vib.Recorded(), (std::vector<VibrationRequest>{{{1, 20, 300, 20}, {}, -1}}));
}

TEST_F(VibrationTest, AmplitudesSingleShotAndHitches) {
    vib.Vibrate(20);  // starts at once, at the default strength
    ASSERT_EQ(rumbles.size(), 1u);
    // Multiplying by 257 stretches 0..255 over the full 16-bit range, as 255 * 257 = 65535. The
    // default strength of 192 becomes 49344.
    EXPECT_EQ(rumbles[0], (RumbleCommand{192 * 257, 192 * 257, 20}));

    rumbles.clear();
    // With amplitudes given, segments no longer alternate between pause and buzz. The first one
    // buzzes at once, and the amplitude of 0 makes the second a pause.
    vib.Vibrate({30, 40, 50}, {255, 0, 1});
    ASSERT_EQ(rumbles.size(), 1u);
    EXPECT_EQ(rumbles[0], (RumbleCommand{65535, 65535, 30}));
    // A long frame crosses the pause and the last segment: the last still plays in full.
    vib.Update(1.0);
    ASSERT_EQ(rumbles.size(), 2u);
    EXPECT_EQ(rumbles[1], (RumbleCommand{257, 257, 50}));
    // The pattern lasts 30 + 40 + 50 = 120 ms and the clock is at 1000, so it counts as finished
    // even though the last command has only just been sent.
    EXPECT_FALSE(vib.IsPlaying());
}

TEST_F(VibrationTest, RepeatLoopsUntilCancelled) {
    vib.Vibrate({0, 10, 10}, {}, 1);  // buzz 10, pause 10, back to the buzz
    vib.Update(0.0);
    // Five steps reach 50 ms. One round takes 20 ms, so that time falls in the pause after the
    // third buzz.
    for (int i = 0; i < 5; ++i) vib.Update(0.010);
    EXPECT_TRUE(vib.IsPlaying());
    EXPECT_EQ(rumbles.size(), 3u);  // at 0, 20 and 40 ms
    // That is 10^12 ms, or 5 * 10^10 rounds, far too many to step through one at a time.
    vib.Update(1e9);                // a debugger pause must not hang the loop
    EXPECT_TRUE(vib.IsPlaying());
    vib.Cancel();
    EXPECT_FALSE(vib.IsPlaying());
    // Cancelling sends a zero command, so that a rumble already under way is stopped as well.
    EXPECT_EQ(rumbles.back(), (RumbleCommand{0, 0, 0}));
    size_t count = rumbles.size();
    vib.Update(1.0);
    EXPECT_EQ(rumbles.size(), count);
    EXPECT_EQ(vib.CancelCount(), 1);

    // A loop of zero length plays once instead of spinning.
    vib.Vibrate({5, 0}, {}, 1);
    vib.Update(0.1);
    EXPECT_FALSE(vib.IsPlaying());
}

TEST_F(VibrationTest, InvalidPatternsAreRefusedAndNotRecorded) {
    LogCapture log;
    // The vector type is spelled out because a bare {} could also be taken as the single-duration
    // call.
    vib.Vibrate(std::vector<int>{});
    vib.Vibrate({10, -1});
    vib.Vibrate({10, 20}, {255});
    vib.Vibrate({10, 20}, {256, 0});
    vib.Vibrate({10, 20}, {-2, 0});
    vib.Vibrate({10, 20}, {}, 2);
    vib.Vibrate({10, 20}, {}, -2);
    vib.Vibrate(0);
    vib.Vibrate(-5);
    // Seven of the nine calls warn: an empty pattern, a negative duration, amplitudes that do not
    // match in number, two amplitudes out of range and two bad repeat indexes. The single
    // durations 0 and -5 are dropped without this warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Vibration pattern refused"), 7) << log.Dump();
    EXPECT_TRUE(vib.Recorded().empty());
    EXPECT_TRUE(rumbles.empty());
    EXPECT_FALSE(vib.IsPlaying());
}

TEST(Vibration, HasVibratorNeedsARumbleController) {
    Vibration vib;
    EXPECT_FALSE(vib.HasVibrator());  // no controllers given
    // A null entry in the list must not count as a controller.
    vib.SetControllerSource([] { return std::vector<SDL_GameController*>{nullptr}; });
    EXPECT_FALSE(vib.HasVibrator());
    vib.Vibrate(20);  // no controller to rumble: still recorded, nothing crashes
    EXPECT_EQ(vib.Recorded().size(), 1u);
    vib.SetHasVibratorOverride(true);
    EXPECT_TRUE(vib.HasVibrator());
}

TEST(AchievementService, UnlocksAreLoggedOnceAndSurviveARestart) {
    TempDir dir;
    {
        AchievementService service(dir.Path());
        LogCapture log;
        EXPECT_TRUE(service.Unlock("drylandsthemecompleted"));
        EXPECT_FALSE(service.Unlock("drylandsthemecompleted"));
        EXPECT_TRUE(service.Unlock("alltargetsfound"));
        EXPECT_FALSE(service.Unlock(""));
        EXPECT_EQ(log.Count(LogLevel::Info, "Achievement unlocked: drylandsthemecompleted"), 1);
        EXPECT_EQ(log.Count(LogLevel::Info, "Achievement unlocked: alltargetsfound"), 1);
    }
    // Nothing called a save, so each unlock must have written the file itself.
    AchievementService again(dir.Path());
    EXPECT_TRUE(again.IsUnlocked("drylandsthemecompleted"));
    EXPECT_FALSE(again.IsUnlocked("forestthemecompleted"));
    // The order is that of unlocking; sorted by name, "alltargetsfound" would come first.
    EXPECT_EQ(again.Unlocked(),
              (std::vector<std::string>{"drylandsthemecompleted", "alltargetsfound"}));
    again.ResetAll();
    EXPECT_FALSE(AchievementService(dir.Path()).IsUnlocked("alltargetsfound"));
}

TEST(AchievementService, DamagedFileIsSetAside) {
    TempDir dir;
    AchievementService service(dir.Path());
    // Valid JSON with the wrong type for the list is treated as damage. The name asked for below
    // is the stored text itself, which must not pass for an unlocked achievement.
    ASSERT_TRUE(WriteFileAtomic(service.FilePath(), R"({"unlocked": "not a list"})"));
    LogCapture log;
    EXPECT_FALSE(service.IsUnlocked("not a list"));
    EXPECT_EQ(log.Count(LogLevel::Error, service.FilePath() + ".corrupt"), 1) << log.Dump();
    EXPECT_TRUE(service.Unlock("citythemecompleted"));
    // The service stays usable after setting the file aside, and the new unlock reaches a fresh
    // file.
    EXPECT_TRUE(AchievementService(dir.Path()).IsUnlocked("citythemecompleted"));
}

}  // namespace
}  // namespace vl
