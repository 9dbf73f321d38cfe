// The build settings and the components that act on them at creation: platform and
// translation-build enablers, the version label, the statement screen, the debug chord.
#include <string>

#include "engine/platform/Platform.h"
#include "engine/ui/Widgets.h"
#include "game/core/AntiAddictionStatementImplementation.h"
#include "game/core/ApplicationManager.h"
#include "game/core/PlatformDependentEnabler.h"
#include "game/core/Sett.h"
#include "game/core/VersionNumberUpdater.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {

using vl::PlatformFamily;

class Enablers : public GameFixture {
  protected:
    // The override is cleared after the base teardown, so the scene goes down on the platform the
    // test chose and the next test starts on the real one.
    void TearDown() override {
        GameFixture::TearDown();
        vl::Platform::ClearOverride();
    }
    // One scene: build settings with `sett` fields, then one object per enabler set-up.
    void LoadWith(const std::string& sett, const std::string& objects) {
        // A non-empty `sett` gets its comma here, so pass fields without one: "buildNumber":12
        // ends up right after the type. `objects` always follows a comma and so must hold at least
        // one object.
        Load(R"({"objects":[{"name":"Settings","components":[{"type":"Sett")" +
             (sett.empty() ? "" : "," + sett) + "}]}," + objects + "]}");
    }
    // Find also returns objects that are switched off, which is what makes a false answer
    // possible. The name must exist, as the result is used without a null check.
    bool IsOn(const char* name) { return Find(name)->activeSelf(); }
};

// Each object carries one combination of flags, and the same list is loaded three times: as a
// plain build, as a translation build and in the editor.
TEST_F(Enablers, PlatformListsDecideWhichObjectsStay) {
    const std::string objects = R"(
        {"name":"OnlyLinux","components":[{"type":"PlatformDependentEnabler",
            "enableForSpecificPlatforms":true,"platforms":["linux","windows"]}]},
        {"name":"OnlyPhones","components":[{"type":"PlatformDependentEnabler",
            "enableForSpecificPlatforms":true,"platforms":["android","ios"]}]},
        {"name":"NotOnLinux","components":[{"type":"PlatformDependentEnabler",
            "disableForSpecificPlatforms":true,"platforms":["linux"]}]},
        {"name":"NotOnTv","components":[{"type":"PlatformDependentEnabler",
            "disableForSpecificPlatforms":true,"platforms":["tvos"]}]},
        {"name":"Both","components":[{"type":"PlatformDependentEnabler",
            "enableForSpecificPlatforms":true,"disableForSpecificPlatforms":true,
            "platforms":["android"]}]},
        {"name":"Neither","components":[{"type":"PlatformDependentEnabler"}]},
        {"name":"PhonesAndTranslators","components":[{"type":"PlatformDependentEnabler",
            "enableForSpecificPlatforms":true,"platforms":["android"],
            "enableInTranslationBuild":true}]})";
    // Fixes the platform for all three loads, so the results do not depend on the machine running
    // the test.
    vl::ScopedPlatformOverride linux(PlatformFamily::LinuxDesktop);
    LoadWith("", objects);
    EXPECT_TRUE(IsOn("OnlyLinux"));
    EXPECT_FALSE(IsOn("OnlyPhones"));
    EXPECT_FALSE(IsOn("NotOnLinux"));
    EXPECT_TRUE(IsOn("NotOnTv"));
    // Linux is not in this object's list. Read as an enable list that switches it off, read as a
    // disable list it would stay on, so the result shows which one is followed.
    EXPECT_FALSE(IsOn("Both")) << "both flags: the enable list is followed";
    EXPECT_TRUE(IsOn("Neither"));
    EXPECT_FALSE(IsOn("PhonesAndTranslators"));
    EXPECT_EQ(log->Count(vl::LogLevel::Error,
                         "Both enableForSpecificPlatforms and disableForSpecificPlatforms are "
                         "enabled, and this won't work for the PlatformDependentEnabler."),
              1);

    // In a translation build the translators' object stays; in the editor every object
    // that asks for it stays.
    Sett::ings = {};
    LoadWith(R"("translationBuild":true)", objects);
    EXPECT_TRUE(IsOn("PhonesAndTranslators"));
    // Being a translation build is not enough by itself; without enableInTranslationBuild the
    // platform list still decides.
    EXPECT_FALSE(IsOn("OnlyPhones"));
    Sett::ings = {};
    // ResetStatics puts this back to false in the teardown, so the editor state does not reach
    // later tests.
    Sett::inEditor = true;
    LoadWith("", objects);
    EXPECT_TRUE(IsOn("OnlyPhones"));
    EXPECT_TRUE(IsOn("NotOnLinux"));
}

// SettingsDependentEnabler switches its object off in a translation build unless a flag keeps it:
// enableIfTranslationBuild anywhere, alwaysEnableInEditor only while in the editor.
TEST_F(Enablers, TranslationBuildSwitchesOffWhatIsNotMeantForIt) {
    const std::string objects = R"(
        {"name":"Plain","components":[{"type":"SettingsDependentEnabler"}]},
        {"name":"ForTranslators","components":[{"type":"SettingsDependentEnabler",
            "enableIfTranslationBuild":true}]},
        {"name":"EditorToo","components":[{"type":"SettingsDependentEnabler",
            "alwaysEnableInEditor":true}]})";
    LoadWith(R"("translationBuild":true)", objects);
    EXPECT_FALSE(IsOn("Plain"));
    EXPECT_TRUE(IsOn("ForTranslators"));
    EXPECT_FALSE(IsOn("EditorToo"));
    Sett::ings = {};
    Sett::inEditor = true;
    LoadWith(R"("translationBuild":true)", objects);
    EXPECT_TRUE(IsOn("EditorToo"));
    // The editor alone does not save an object that lacks alwaysEnableInEditor.
    EXPECT_FALSE(IsOn("Plain"));
    // Without build settings every flag reads as off.
    Sett::ings = {};
    Sett::inEditor = false;
    // Load is used directly because LoadWith would add a Settings object, and this case needs
    // none.
    Load(R"({"objects":[{"name":"Plain","components":[{"type":"SettingsDependentEnabler"}]}]})");
    EXPECT_TRUE(IsOn("Plain"));
}

TEST_F(Enablers, VersionLabelNamesPlatformVersionAndBuild) {
    // The version is taken from the platform, so the expected texts need no change when it goes
    // up.
    const std::string version(vl::Platform::Version());
    // The id 5 and the ref 5 tie the updater to the text it fills in.
    LoadWith(R"("buildNumber":12)",
             R"({"name":"Label","id":5,"components":[{"type":"RectTransform"},{"type":"Text"}]},
                {"name":"Version","components":[
                 {"type":"VersionNumberUpdater","label":{"ref":5}}]})");
    EXPECT_EQ(Get<vl::Text>("Label")->text(), "Linux v" + version + " build 12");

    struct Case {
        PlatformFamily family;
        bool editor;
        const char* name;
    };
    const Case cases[] = {{PlatformFamily::LinuxDesktop, true, "Linux (Editor)"},
                          {PlatformFamily::MacOS, false, "macOS"},
                          {PlatformFamily::MacOS, true, "macOS (Editor)"},
                          {PlatformFamily::Windows, true, "Windows (Editor)"},
                          {PlatformFamily::IOS, false, "iOS"},
                          {PlatformFamily::Android, false, "Android"},
                          {PlatformFamily::TvOS, false, "tvOS"},
                          {PlatformFamily::Handheld, false, "Switch"},
                          {PlatformFamily::WebGL, false, "Unknown platform"}};
    // PlatformName takes family and editor flag as arguments, so the table needs no override. A
    // family without a name of its own gets the fallback text, as the last row shows.
    for (const Case& c : cases)
        EXPECT_EQ(VersionNumberUpdater::PlatformName(c.family, c.editor), c.name);
    // Without build settings the build number reads as 0. VersionText is static and needs no label
    // or scene for this.
    Sett::ings = {};
    vl::ScopedPlatformOverride phone(PlatformFamily::Android);
    EXPECT_EQ(VersionNumberUpdater::VersionText(), "Android v" + version + " build 0");
}

TEST_F(Enablers, StatementScreenGivesWayToTheFirstLevelAfterItsTime) {
    WriteContent();
    // Written after WriteContent, which would otherwise put its plain scene in this place.
    WriteFile("scenes/Menu-Credits.json",
              R"({"objects":[{"name":"Statement","components":[
                  {"type":"AntiAddictionStatementImplementation","TimeToShow":3}]}]})");
    Boot();
    // Boot comes first because the opening scene carries the LevelManager; only then is the
    // statement scene loaded over it.
    ASSERT_TRUE(world->LoadSceneImmediate("Menu-Credits"));
    Step(1);
    // Eleven frames of a quarter second stay below the 3 s of TimeToShow. The half second that
    // follows takes the total past it, and the first level must be active after that single step.
    Step(11, 0.25);  // 2.75 s
    EXPECT_EQ(Active(), "Menu-Credits");
    Step(1, 0.5);
    EXPECT_EQ(Active(), "JungleTutorial");
}

TEST_F(Enablers, FourKeyChordSwitchesTheDevelopmentShortcutsOn) {
    // The object does nothing; LoadWith needs one to complete its list.
    LoadWith("", R"({"name":"Nothing"})");
    Step();
    // Two of the three held, or the fourth alone, do nothing.
    Keys({SDLK_k}, {SDLK_d, SDLK_b});
    Keys({SDLK_k}, {SDLK_d, SDLK_g});
    // The empty list matters, since Keys holds left Ctrl when no second argument is given.
    Keys({SDLK_k}, {});
    EXPECT_FALSE(Sett::ings->enableDebugShortkeys);
    // Taken from the constants in Sett, so this press follows the chord if it is changed. The
    // misses above name their keys outright and have to be changed by hand.
    Keys({Sett::debugChordPress},
         {Sett::debugChordHeld[0], Sett::debugChordHeld[1], Sett::debugChordHeld[2]});
    EXPECT_TRUE(Sett::ings->enableDebugShortkeys);
}

}  // namespace game::test
