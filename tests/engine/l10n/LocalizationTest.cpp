/*
 * Exercises Localization from loading its JSON tables through term lookup, language switching,
 * listener calls and reloading. Tests built on the fixture start from small tables kept beside the
 * sources, others write their own tables under the temporary directory, and one reads the shipped
 * content. The calls follow one path: Load reads a folder, SetLanguage picks the current language,
 * and Translate or Get then answer for it, while TranslateIn names its language itself. Problems
 * are observed through LogCapture, which has to be created before the call whose messages it
 * counts.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/l10n/Localization.h"

namespace vl {
namespace {

const std::string kTables = std::string(VL_SOURCE_DIR) + "/tests/engine/l10n/fixtures/tables";

// GoogleTest builds a new fixture object for each test, so a language switch or a subscription
// made in one test can't reach the next. The fixture tables list four languages and start in
// English.
class LocalizationTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on loaded
    // tables.
    void SetUp() override { ASSERT_TRUE(loc.Load(kTables)); }
    Localization loc;
};

TEST_F(LocalizationTest, LookupTellsFoundEmptyAndMissingApart) {
    // Dutch is chosen because its table has both translated and empty entries. In English the
    // fallback to English text would not show.
    ASSERT_TRUE(loc.SetLanguage("nl"));
    std::string out;

    EXPECT_EQ(loc.Translate("Interface/Play", out), TranslateResult::Found);
    EXPECT_EQ(out, "Spelen");

    // Known but untranslated: reported as empty, while the player still reads English.
    EXPECT_EQ(loc.Translate("Interface/Settings", out), TranslateResult::Empty);
    EXPECT_EQ(out, "Settings");
    // The variable still holds "Settings" from the lookup above, so the empty string shows that
    // TranslateIn overwrites its output instead of leaving the old text there.
    EXPECT_EQ(loc.TranslateIn("nl", "Targets/jungletutorial-parrot-description", out),
              TranslateResult::Empty);
    EXPECT_EQ(out, "");

    // The missing term is looked up twice, once by Translate and once by Get, yet one warning is
    // expected: the two share the record of what was already reported. The term itself serves as
    // the visible text.
    LogCapture log;
    EXPECT_EQ(loc.Translate("Interface/NoSuchTerm", out), TranslateResult::Missing);
    EXPECT_EQ(out, "Interface/NoSuchTerm");
    EXPECT_EQ(loc.Get("Interface/NoSuchTerm"), "Interface/NoSuchTerm");
    EXPECT_EQ(log.Count(LogLevel::Warning, "Interface/NoSuchTerm"), 1) << log.Dump();
    // Another missing term gets its own single warning.
    loc.Get("Interface/Other");
    loc.Get("Interface/Other");
    EXPECT_EQ(log.Count(LogLevel::Warning, "Interface/Other"), 1) << log.Dump();
}

TEST_F(LocalizationTest, LanguagesHaveNamesCodesAndDirection) {
    ASSERT_EQ(loc.Languages().size(), 4u);
    EXPECT_EQ(loc.CurrentLanguage().code, "en");
    EXPECT_FALSE(loc.IsRightToLeft());
    // FindLanguage takes a display name as well as a code. Codes match loosely: "pt_br" finds
    // "pt-BR" despite the underscore and the lower case. The null checks are fatal because the
    // next line dereferences the result.
    ASSERT_NE(loc.FindLanguage("Nederlands"), nullptr);
    EXPECT_EQ(loc.FindLanguage("Nederlands")->code, "nl");
    ASSERT_NE(loc.FindLanguage("pt_br"), nullptr);
    EXPECT_EQ(loc.FindLanguage("pt_br")->name, "Brasileiro");
    EXPECT_EQ(loc.FindLanguage("fr"), nullptr);

    ASSERT_TRUE(loc.SetLanguage("Arabic"));
    EXPECT_TRUE(loc.IsRightToLeft());
    EXPECT_EQ(loc.CurrentLanguage().font, "Arabic");
    EXPECT_EQ(loc.Get("Interface/Play"), "العب");
}

TEST_F(LocalizationTest, InitialLanguageComesFromPreferenceThenLocaleThenEnglish) {
    struct Case {
        const char* preference;
        const char* locale;
        const char* expected;
    };
    const Case cases[] = {
        {"nl", "pt_BR.UTF-8", "nl"},        // the stored choice wins
        {"Nederlands", "", "nl"},           // stored by display name
        {"", "nl_BE.UTF-8", "nl"},          // region falls back to the bare language
        {"", "pt_BR.UTF-8@euro", "pt-BR"},  // exact region, encoding and modifier dropped
        {"", "pt_PT", "pt-BR"},             // a regional table serves its language
        {"xx", "ar_EG.UTF-8", "ar"},        // unknown stored value: next in line
        {"", "fr_FR.UTF-8", "en"},          // unknown locale: English
        {"", "C", "en"},
        {"", "", "en"},
    };
    for (const auto& c : cases) {
        // A fresh object for each row keeps the choice made in one row from influencing the next.
        Localization l;
        ASSERT_TRUE(l.Load(kTables));
        l.SetLanguage("ar");  // start elsewhere so that each choice is visible
        l.ChooseInitialLanguage(c.preference, c.locale);
        EXPECT_EQ(l.CurrentLanguage().code, c.expected)
            << "preference '" << c.preference << "', locale '" << c.locale << "'";
    }
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG. A variable set to the empty string counts as
// not set: in the second row LC_ALL is "" and the answer comes from LC_MESSAGES. With none of them
// set the result is an empty string, not a null pointer.
TEST(LocalizationSystemLocale, FollowsPosixPrecedence) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"nl_NL.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "nl_NL.UTF-8"},
        {"", "de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"},
        {nullptr, nullptr, "fr_FR.UTF-8", "fr_FR.UTF-8"},
        {nullptr, nullptr, nullptr, ""},
    };
    // The environment belongs to the whole process, so the old values are copied before the rows
    // overwrite them; the pointers from getenv may not survive a later setenv. A std::string can't
    // hold null, so "\x01" marks a variable that was unset, which keeps it apart from one that was
    // set but empty.
    std::vector<std::pair<const char*, std::string>> saved;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        saved.emplace_back(name, v ? v : "\x01");
    }
    // Null removes the variable while "" sets it to an empty value. The rows need both cases.
    auto set = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (const auto& c : cases) {
        set("LC_ALL", c.lcAll);
        set("LC_MESSAGES", c.lcMessages);
        set("LANG", c.lang);
        // A non-fatal check, so a failing row still lets the loop finish and the restoring below
        // run.
        EXPECT_EQ(Localization::SystemLocale(), c.expected);
    }
    for (const auto& [name, value] : saved) set(name, value == "\x01" ? nullptr : value.c_str());
}

// Trace of the first switch: "first" runs, then "self" removes itself and adds "late", then "last"
// still runs. A removal during the round must not make the next listener be skipped, and a
// listener added during the round waits for the next one. After "first" is removed, the second
// switch therefore calls "last" and then "late", in order of subscription.
TEST_F(LocalizationTest, SwitchingNotifiesStoresAndToleratesUnsubscribingListeners) {
    std::vector<std::string> calls;
    std::vector<std::string> stored;
    loc.SetPreferenceWriter([&](const std::string& code) { stored.push_back(code); });

    // Declared ahead of the callbacks, which capture them by reference. The id in self is assigned
    // only when Subscribe returns, so the callback reads a valid id when the switch later runs it.
    int self = 0;
    int late = 0;
    int first = loc.Subscribe([&] { calls.push_back("first:" + loc.CurrentLanguage().code); });
    self = loc.Subscribe([&] {
        calls.push_back("self");
        loc.Unsubscribe(self);  // leaves during its own notification
        late = loc.Subscribe([&] { calls.push_back("late"); });
    });
    loc.Subscribe([&] { calls.push_back("last"); });

    ASSERT_TRUE(loc.SetLanguage("nl"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first:nl", "self", "last"}));
    EXPECT_EQ(stored, std::vector<std::string>{"nl"});

    calls.clear();
    ASSERT_TRUE(loc.SetLanguage("nl"));  // already current: nothing happens
    EXPECT_TRUE(calls.empty());

    {
        LogCapture log;
        // An unknown name is refused with one warning, and the current language stays. The final
        // check of the stored codes, "nl" then "en", also shows that neither this call nor the
        // repeated "nl" wrote a preference.
        EXPECT_FALSE(loc.SetLanguage("Klingon"));
        EXPECT_EQ(log.Count(LogLevel::Warning, "Klingon"), 1);
    }
    EXPECT_EQ(loc.CurrentLanguage().code, "nl");
    EXPECT_TRUE(calls.empty());

    loc.Unsubscribe(first);
    ASSERT_TRUE(loc.SetLanguage("en"));
    EXPECT_EQ(calls, (std::vector<std::string>{"last", "late"}));
    EXPECT_EQ(stored, (std::vector<std::string>{"nl", "en"}));
    loc.Unsubscribe(late);
}

// The first listener runs before the second and removes it within the same round, so the second
// must not be called even once. The switch back to English then unsubscribes an id that is already
// gone, which has to be harmless.
TEST_F(LocalizationTest, ListenerMayUnsubscribeOthersDuringNotification) {
    int secondCalls = 0;
    // Captured by reference because the id is known only after the second Subscribe below.
    int second = 0;
    loc.Subscribe([&] { loc.Unsubscribe(second); });
    second = loc.Subscribe([&] { ++secondCalls; });
    loc.SetLanguage("nl");
    loc.SetLanguage("en");
    EXPECT_EQ(secondCalls, 0);
}

TEST(LocalizationLoad, ReportsBrokenFilesAndKeepsWhatItCanRead) {
    LogCapture log;
    Localization loc;
    // Load still succeeds although single tables are unreadable. A language whose table can't be
    // opened stays in the list, as the count of three shows.
    ASSERT_TRUE(loc.Load(std::string(VL_SOURCE_DIR) + "/tests/engine/l10n/fixtures/broken"));
    EXPECT_EQ(loc.Languages().size(), 3u);  // the entry without a code is skipped
    EXPECT_EQ(log.Count(LogLevel::Warning, "without a code"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "not valid JSON"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot open"), 1) << log.Dump();       // de.json
    EXPECT_EQ(log.Count(LogLevel::Warning, "Interface/Play"), 1) << log.Dump();  // not a text

    std::string out;
    ASSERT_TRUE(loc.SetLanguage("nl"));
    // Readable terms remain usable, while the entry whose value is not a text counts as Missing,
    // not as Empty.
    EXPECT_EQ(loc.Translate("Interface/Back", out), TranslateResult::Found);
    EXPECT_EQ(loc.Translate("Interface/Play", out), TranslateResult::Missing);

    // After a failed Load the object still answers: the current language reads as English and
    // lookups report Missing.
    Localization none;
    EXPECT_FALSE(none.Load("/nonexistent/l10n"));
    EXPECT_EQ(none.CurrentLanguage().code, "en");
    EXPECT_EQ(none.Translate("Interface/Play", out), TranslateResult::Missing);
}

TEST(LocalizationReload, ReadsEditedTablesAndKeepsTheLanguage) {
    const auto dir = std::filesystem::temp_directory_path() / "vl-l10n-reload";
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // Load or Reload reads it. Opening it again truncates the file, which is how de.json is edited
    // below.
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    write(
        "languages.json",
        R"({"languages": [{"name": "English", "code": "en"}, {"name": "Deutsch", "code": "de"}]})");
    write("en.json", R"({"Interface/Play": "Play"})");
    write("de.json", R"({"Interface/Play": ""})");
    Localization loc;
    ASSERT_TRUE(loc.Load(dir.string()));
    loc.SetLanguage("de");
    // Subscribed after the switch to German, so the count covers Reload alone. Reload must notify
    // even though the language stays the same, because the texts may have changed.
    int notified = 0;
    loc.Subscribe([&] { ++notified; });
    std::string out;
    EXPECT_EQ(loc.Translate("Interface/Play", out), TranslateResult::Empty);

    write("de.json", R"({"Interface/Play": "Spielen"})");
    ASSERT_TRUE(loc.Reload());
    EXPECT_EQ(loc.CurrentLanguage().code, "de");
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(loc.Translate("Interface/Play", out), TranslateResult::Found);
    EXPECT_EQ(out, "Spielen");
    std::filesystem::remove_all(dir);
}

// Terms may also live in area files under <code>/; a term two files give keeps the first text.
TEST(LocalizationLoad, AreaFilesAddTermsAndDuplicatesKeepTheFirst) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("vl-l10n-areas-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "en");
    auto write = [&](const std::filesystem::path& p, const char* text) {
        std::ofstream(dir / p) << text;
    };
    write("languages.json", R"({"languages": [{"name": "English", "code": "en"}]})");
    write("en.json", R"({"Interface/Play": "Play"})");
    // "Interface/Play" repeats a term from en.json. "Play" must win over "Go", so the main table
    // takes precedence over the area files, and the repeat is the one duplicate that gets a
    // warning.
    write("en/b-menus.json", R"({"Menu/Title": "Levels", "Interface/Play": "Go"})");
    write("en/a-ingame.json", R"({"InGame/Found": "Found!"})");
    // Valid JSON under another extension: the term must stay Missing, which shows that the
    // extension decides what is read.
    write("en/notes.txt", R"({"Ignored/Term": "x"})");
    LogCapture log;
    Localization loc;
    ASSERT_TRUE(loc.Load(dir.string()));
    EXPECT_EQ(loc.Get("Menu/Title"), "Levels");
    EXPECT_EQ(loc.Get("InGame/Found"), "Found!");
    EXPECT_EQ(loc.Get("Interface/Play"), "Play");
    EXPECT_EQ(log.Count(LogLevel::Warning, "given twice"), 1) << log.Dump();
    std::string out;
    EXPECT_EQ(loc.Translate("Ignored/Term", out), TranslateResult::Missing);
    std::filesystem::remove_all(dir);
}

// The shipped tables: every language translates every English term, and names a font that
// the font settings define.
TEST(LocalizationContent, EveryLanguageCoversTheEnglishTermsAndHasAFont) {
    const std::string dir = std::string(VL_CONTENT_DIR) + "/l10n";
    Localization loc;
    ASSERT_TRUE(loc.Load(dir));
    std::ifstream fontsFile(dir + "/fonts.json");
    const auto fonts = nlohmann::json::parse(fontsFile);
    // The reference terms are gathered straight from the JSON files, not through Localization, so
    // a term that the loader drops shows up as a failure below.
    nlohmann::json english = nlohmann::json::parse(std::ifstream(dir + "/en.json"));
    if (std::filesystem::is_directory(dir + "/en")) {
        for (const auto& area : std::filesystem::directory_iterator(dir + "/en")) {
            if (area.path().extension() != ".json") continue;
            english.update(nlohmann::json::parse(std::ifstream(area.path())));
        }
    }

    // The eleven languages the game ships, each complete.
    const std::set<std::string> shipped = {"en",    "de", "fr",    "es", "nl", "it",
                                           "pt-BR", "ja", "zh-CN", "ko", "ar"};
    std::set<std::string> listed;
    // Comparing sets ignores the order of the list but catches both a language too few and one too
    // many.
    for (const Language& lang : loc.Languages()) listed.insert(lang.code);
    EXPECT_EQ(listed, shipped);
    for (const Language& lang : loc.Languages()) {
        const std::string& code = lang.code;
        EXPECT_TRUE(fonts["fonts"].contains(lang.font)) << code << " font " << lang.font;
        for (auto it = english.begin(); it != english.end(); ++it) {
            std::string out;
            // Found is required, so an entry left empty fails here even though Translate would
            // show the English text for it.
            EXPECT_EQ(loc.TranslateIn(code, it.key(), out), TranslateResult::Found)
                << code << ": " << it.key();
            // Placeholders and emphasis survive translation.
            const std::string en = it.value().get<std::string>();
            // Only presence is compared, not the number of occurrences. If the English text has
            // "[" and the translation has none, the two sides are false and true, and the check
            // fails.
            for (const char* mark : {"%count%", "[", "]"})
                EXPECT_EQ(en.find(mark) == std::string::npos, out.find(mark) == std::string::npos)
                    << code << ": " << it.key() << " " << mark;
        }
    }
    EXPECT_TRUE(loc.FindLanguage("ar")->rightToLeft);
}

}  // namespace
}  // namespace vl

namespace vl {
namespace {
// The languages list holds four entries and only "en" survives. "../vl-l10n-secret" and "a/b"
// contain characters that a code may not have, which gives the two warnings, and 7 is not text at
// all. The wrong types inside the "en" entry cost only those fields: the name falls back to the
// code and rightToLeft to false.
TEST(LocalizationLoad, CodesThatAreNoPlainNamesAndWrongTypesAreSkipped) {
    const auto dir = std::filesystem::temp_directory_path() / "vl-l10n-outside";
    // Clears a file left by an interrupted run. Unlike a plain read or open, remove_all does not
    // fail when the path is absent.
    std::filesystem::remove_all(dir.parent_path() / "vl-l10n-secret.json");
    std::filesystem::create_directories(dir);
    // Takes full paths, since one of the files has to lie outside the test folder.
    auto write = [&](const std::filesystem::path& p, const char* text) {
        std::ofstream(p) << text;
    };
    // A table outside the folder, that "../vl-l10n-secret" would reach.
    write(dir.parent_path() / "vl-l10n-secret.json", R"({"Interface/Play": "leaked"})");
    write(dir / "languages.json",
          R"({"default": 5, "languages": [{"code": "../vl-l10n-secret"}, {"code": "a/b"},
              {"code": 7}, {"code": "en", "name": ["x"], "rightToLeft": "yes", "font": 3}]})");
    // The nested arrays under "Deep" are no text either, and they must not keep "Interface/Play"
    // from loading.
    write(dir / "en.json", R"({"Interface/Play": "Play", "Deep": [[[[1]]]]})");
    LogCapture log;
    Localization loc;
    ASSERT_TRUE(loc.Load(dir.string())) << log.Dump();
    ASSERT_EQ(loc.Languages().size(), 1u) << log.Dump();
    EXPECT_EQ(loc.CurrentLanguage().code, "en");
    EXPECT_EQ(loc.CurrentLanguage().name, "en");
    EXPECT_FALSE(loc.CurrentLanguage().rightToLeft);
    EXPECT_EQ(log.Count(LogLevel::Warning, "only letters, digits, '-' and '_' are allowed"), 2)
        << log.Dump();
    EXPECT_TRUE(log.Contains("\"code\" is not text")) << log.Dump();
    EXPECT_TRUE(log.Contains("\"rightToLeft\" is not true or false")) << log.Dump();
    EXPECT_TRUE(log.Contains("\"default\" is not text")) << log.Dump();
    std::string out;
    EXPECT_EQ(loc.Translate("Interface/Play", out), TranslateResult::Found);
    EXPECT_EQ(out, "Play");
    std::filesystem::remove_all(dir);
    // This file lies beside the folder, so removing the folder does not take it along.
    std::filesystem::remove(dir.parent_path() / "vl-l10n-secret.json");
}
}  // namespace
}  // namespace vl
