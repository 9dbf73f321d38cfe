/*
 * Checks where the per-user folders end up and how preference values are stored, reloaded and
 * recovered after damage. The Prefs tests work on a temporary folder and often read back through a
 * second Prefs on the same folder, so that a value must have passed through the file and not just
 * through memory. The folder overrides and the two shared service instances are process-wide, so
 * tests that change a folder set it back to the empty string at the end. Captured log lines are
 * counted to check what a failure reports.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/AchievementService.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Prefs.h"
#include "tests/engine/platform/TempDir.h"

namespace vl {
namespace {

using test::TempDir;

TEST(Paths, ResolveFollowsTheXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // The XDG value wins only when it is an absolute path. A relative, empty or null one falls
    // back to the home folder plus the third argument, and with no home either the result is
    // relative to the current directory. Slashes at the end must not double up: "/home/p/" gives
    // "/home/p/.local/share/vorrelund", and a home of "/" gives "/.local/share/vorrelund".
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/vorrelund"},
        {"/xdg/data/", "/home/p", "/xdg/data/vorrelund"},
        {"relative/data", "/home/p", "/home/p/.local/share/vorrelund"},  // must be ignored
        {"", "/home/p/", "/home/p/.local/share/vorrelund"},
        {nullptr, "/home/p", "/home/p/.local/share/vorrelund"},
        {nullptr, "/", "/.local/share/vorrelund"},
        {nullptr, nullptr, "./vorrelund"},
    };
    for (const Case& c : cases) {
        // The message swaps a null pointer for readable text, because streaming a null const char*
        // is undefined behaviour.
        EXPECT_EQ(Paths::Resolve(c.xdg, c.home, ".local/share"), c.expected)
            << (c.xdg ? c.xdg : "(null)") << " / " << (c.home ? c.home : "(null)");
    }
}

TEST(Paths, OverridesAreCreatedOnFirstUse) {
    TempDir dir;
    Paths::SetDataDir(dir / "data/");
    Paths::SetConfigDir(dir / "cfg");
    Paths::SetCacheDir(dir / "cache");
    // Setting an override touches no disk. The folder is made when its path is first asked for,
    // and the slash at the end of "data/" is gone from the answer.
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
    EXPECT_EQ(Paths::DataDir(), dir / "data");
    EXPECT_EQ(Paths::DataFile("targets.data"), dir / "data/targets.data");
    EXPECT_EQ(Paths::ConfigFile("prefs.json"), dir / "cfg/prefs.json");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "cfg"));
    EXPECT_EQ(Paths::CacheFile("art"), dir / "cache/art");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "cache"));
    // An empty override returns to the XDG rule, so later tests in this process do not inherit
    // these folders.
    Paths::SetDataDir("");
    Paths::SetConfigDir("");
    Paths::SetCacheDir("");
}

TEST(Paths, CacheFolderFollowsXdgCacheHome) {
    TempDir dir;
    const char* saved = std::getenv("XDG_CACHE_HOME");
    // The text is copied because the setenv below may invalidate the pointer from getenv. After
    // that, the pointer serves only as a flag for whether the variable was set.
    const std::string keep = saved ? saved : "";
    setenv("XDG_CACHE_HOME", (dir / "xdg-cache").c_str(), 1);
    Paths::SetCacheDir("");  // back to the XDG rule, resolved again on next use
    EXPECT_EQ(Paths::CacheDir(), dir / "xdg-cache/vorrelund");
    EXPECT_EQ(Paths::Resolve(nullptr, "/home/p", ".cache"), "/home/p/.cache/vorrelund");
    if (saved) {
        setenv("XDG_CACHE_HOME", keep.c_str(), 1);
    } else {
        // An unset variable has to be removed again; setting it to "" would leave it defined.
        unsetenv("XDG_CACHE_HOME");
    }
    // Comes after the environment is back, so that the next use resolves the cache folder from the
    // restored value.
    Paths::SetCacheDir("");
}

// The process-wide services pick their folder on first use, after the command line ran.
TEST(Paths, SharedServicesUseTheFoldersChosenBeforeFirstUse) {
    TempDir dir;
    // Both folders must be set before either Instance() call. If something earlier in the process
    // had already used an instance, it would hold another folder and the file checks below would
    // fail.
    Paths::SetConfigDir(dir / "cfg");
    Paths::SetDataDir(dir / "data");
    Prefs::Instance().SetInt("Subscribed", 1);
    ASSERT_TRUE(Prefs::Instance().Save());
    EXPECT_TRUE(FileExists(dir / "cfg/prefs.json"));
    EXPECT_TRUE(AchievementService::Instance().Unlock("forestthemecompleted"));
    EXPECT_TRUE(FileExists(dir / "data/achievements-local.json"));
    Paths::SetDataDir("");
    Paths::SetConfigDir("");
}

TEST(Prefs, ValuesSurviveARestart) {
    TempDir dir;
    {
        // This object lives only inside the block, so the second Prefs can learn the values from
        // the file alone.
        Prefs prefs(dir.Path());
        prefs.SetInt("AllowControllerInput", 0);
        // The lowest int checks that the sign and the full range survive the trip through text.
        prefs.SetInt("Big", std::numeric_limits<int>::min());
        // Neither 0.2f nor 1e-30f is a short decimal in binary, so the equality checks after the
        // reload hold only if the written digits convert back to the same float.
        prefs.SetFloat("ScrollSensitivity", 0.2f);
        prefs.SetFloat("Tiny", 1e-30f);
        prefs.SetString("PostProcessingEffect", "flux");
        prefs.SetString("Text", "quote \" slash \\ newline \n ümlaut");
        prefs.SetInt("Gone", 5);
        prefs.DeleteKey("Gone");
        ASSERT_TRUE(prefs.Save());
    }
    Prefs again(dir.Path());
    EXPECT_EQ(again.GetInt("AllowControllerInput", 1), 0);
    EXPECT_EQ(again.GetInt("Big"), std::numeric_limits<int>::min());
    EXPECT_EQ(again.GetFloat("ScrollSensitivity"), 0.2f);  // exact, not just close
    EXPECT_EQ(again.GetFloat("Tiny"), 1e-30f);
    EXPECT_EQ(again.GetString("PostProcessingEffect", "none"), "flux");
    EXPECT_EQ(again.GetString("Text"), "quote \" slash \\ newline \n ümlaut");
    EXPECT_FALSE(again.HasKey("Gone"));
    // A missing key answers the default and is not created by the read.
    EXPECT_EQ(again.GetInt("VibrationsEnabled", 1), 1);
    EXPECT_FALSE(again.HasKey("VibrationsEnabled"));

    again.DeleteAll();
    ASSERT_TRUE(again.Save());
    // Yet another Prefs reads the file, which shows that the clearing reached the disk.
    EXPECT_FALSE(Prefs(dir.Path()).HasKey("AllowControllerInput"));
}

TEST(Prefs, NothingIsReadOrWrittenUntilUsed) {
    TempDir dir;
    Prefs prefs(dir.Path());
    EXPECT_TRUE(prefs.Save());  // nothing changed: no file
    EXPECT_FALSE(FileExists(prefs.FilePath()));
    // The file appearing after construction but before first use is still read.
    ASSERT_TRUE(WriteFileAtomic(prefs.FilePath(), R"({"int":{"Subscribed":1}})"));
    // The file was written after both the constructor and the idle Save, so a 1 here proves that
    // neither of them had already fixed an empty set of values.
    EXPECT_EQ(prefs.GetInt("Subscribed"), 1);
}

TEST(Prefs, TypeMismatchAnswersTheDefault) {
    TempDir dir;
    Prefs prefs(dir.Path());
    prefs.SetString("Brightness", "bright");
    EXPECT_EQ(prefs.GetInt("Brightness", 7), 7);
    EXPECT_EQ(prefs.GetFloat("Brightness", 0.5f), 0.5f);
    prefs.SetInt("RatedGame", 3);
    EXPECT_EQ(prefs.GetString("RatedGame", "1.0"), "1.0");
    EXPECT_EQ(prefs.GetFloat("RatedGame", 2.5f), 2.5f);  // an int is not silently a float
    // Setting another type replaces the value, and the new type survives a restart.
    prefs.SetFloat("RatedGame", 4.0f);
    ASSERT_TRUE(prefs.Save());
    Prefs again(dir.Path());
    EXPECT_EQ(again.GetFloat("RatedGame"), 4.0f);
    // The earlier int 3 must be gone from the file, not kept beside the float; otherwise this
    // would answer 3 instead of the default.
    EXPECT_EQ(again.GetInt("RatedGame", -1), -1);
}

// JSON has no notation for NaN or infinity, so such values are turned away when set instead of
// causing trouble at save time.
TEST(Prefs, NonFiniteFloatsAreRefused) {
    TempDir dir;
    Prefs prefs(dir.Path());
    prefs.SetFloat("masterVolume", 0.5f);
    LogCapture log;
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        prefs.SetFloat("masterVolume", bad);
        prefs.SetFloat("Fresh", bad);
    }
    // Three bad values for two keys give six warnings. An existing value stays as it was, and a
    // new key is not created.
    EXPECT_EQ(log.Count(LogLevel::Warning, "non-finite"), 6);
    EXPECT_EQ(prefs.GetFloat("masterVolume"), 0.5f);
    EXPECT_FALSE(prefs.HasKey("Fresh"));
}

TEST(Prefs, DamagedFileIsSetAsideAndDefaultsUsed) {
    // An empty file, an object cut short, two valid JSON texts whose top level is not an object,
    // and bytes that are no JSON at all. The valid ones show that parsing without error is not
    // enough.
    const char* damaged[] = {"", "{\"int\":{\"a\":1", "[1,2,3]", "\"text\"", "\xff\xfe garbage"};
    for (const char* text : damaged) {
        TempDir dir;
        Prefs prefs(dir.Path());
        ASSERT_TRUE(WriteFileAtomic(prefs.FilePath(), text));
        LogCapture log;
        // This first read triggers the load, so the log capture has to be in place before it.
        EXPECT_EQ(prefs.GetInt("AllowControllerInput", 1), 1) << text;
        EXPECT_EQ(log.Count(LogLevel::Error, prefs.FilePath() + ".corrupt"), 1) << log.Dump();
        std::string kept;
        EXPECT_TRUE(ReadFile(prefs.FilePath() + ".corrupt", kept));
        EXPECT_EQ(kept, text);
        EXPECT_FALSE(FileExists(prefs.FilePath()));
        // Saving afterwards writes a good file and leaves the evidence alone.
        prefs.SetInt("AllowControllerInput", 0);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(Prefs(dir.Path()).GetInt("AllowControllerInput", 1), 0);
        EXPECT_TRUE(FileExists(prefs.FilePath() + ".corrupt"));
    }
}

TEST(Prefs, AFifoOrDeepNestingNeverHangsOrOverflows) {
    {
        TempDir dir;
        Prefs prefs(dir.Path());
        ASSERT_EQ(::mkfifo(prefs.FilePath().c_str(), 0600), 0);
        LogCapture log;
        EXPECT_EQ(prefs.GetInt("AllowControllerInput", 1), 1);  // returns: no writer is waited for
        EXPECT_TRUE(log.Contains("not a regular file")) << log.Dump();
    }
    TempDir dir;
    Prefs prefs(dir.Path());
    // The brackets balance, so this is well-formed JSON, but a parser that recurses once per level
    // could exhaust the stack on 100000 levels. The whole file is set aside, unlike one with a
    // mere wrong type in an entry.
    ASSERT_TRUE(WriteFileAtomic(prefs.FilePath(), "{\"int\":{\"a\":" + std::string(100000, '[') +
                                                      std::string(100000, ']') + "}}"));
    LogCapture log;
    EXPECT_EQ(prefs.GetInt("a", 4), 4);
    EXPECT_EQ(log.Count(LogLevel::Error, prefs.FilePath() + ".corrupt"), 1) << log.Dump();
}

TEST(Prefs, BadEntriesInAGoodFileAreSkippedOneByOne) {
    TempDir dir;
    Prefs prefs(dir.Path());
    // Six entries are bad: 1.5 is no whole number, 99999999999 exceeds an int, 1e300 exceeds a
    // float, and "text", "flag" and "number" have the wrong type. The whole number 2 is fine as a
    // float, and the unknown section adds no "ignoring" warning.
    ASSERT_TRUE(WriteFileAtomic(prefs.FilePath(), R"({
        "int": {"ok": 3, "fraction": 1.5, "huge": 99999999999, "text": "x"},
        "float": {"ok": 0.25, "whole": 2, "overflow": 1e300, "flag": true},
        "string": {"ok": "yes", "number": 4},
        "unknown": 12})"));
    LogCapture log;
    EXPECT_EQ(prefs.GetInt("ok"), 0);  // "ok" is last a string; its int value was replaced
    EXPECT_EQ(prefs.GetString("ok"), "yes");
    EXPECT_EQ(prefs.GetFloat("whole"), 2.0f);
    for (const char* key : {"fraction", "huge", "text", "overflow", "flag", "number"}) {
        EXPECT_FALSE(prefs.HasKey(key)) << key;
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "ignoring"), 6) << log.Dump();
    EXPECT_FALSE(FileExists(prefs.FilePath() + ".corrupt"));
}

TEST(Prefs, InvalidUtf8StillSaves) {
    TempDir dir;
    Prefs prefs(dir.Path());
    // 0xC3 opens a two-byte UTF-8 sequence, but a space follows. Only the key is checked after the
    // reload, so the stored text may differ from the given one; what matters is that one bad
    // string does not stop the other values from being saved.
    prefs.SetString("Name", "bad \xc3 byte");
    prefs.SetInt("Other", 9);
    ASSERT_TRUE(prefs.Save());
    Prefs again(dir.Path());
    EXPECT_TRUE(again.HasKey("Name"));
    EXPECT_EQ(again.GetInt("Other"), 9);
}

TEST(Prefs, FailedSaveKeepsValuesAndReportsTheFile) {
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomic(dir / "blocker", "x"));
    Prefs prefs(dir / "blocker/cfg");  // a regular file where a folder must be
    prefs.SetInt("Subscribed", 1);
    LogCapture log;
    EXPECT_FALSE(prefs.Save());
    // At least one error, since the number of lines a failed save logs is not part of the rule.
    EXPECT_GE(log.Count(LogLevel::Error, dir / "blocker"), 1);
    EXPECT_EQ(prefs.GetInt("Subscribed"), 1);
}

}  // namespace
}  // namespace vl
