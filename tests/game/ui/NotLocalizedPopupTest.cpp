// The translation notice: once per installation, two seconds after a level opens in a
// language that lacks one of the level's texts.
#include <gtest/gtest.h>

#include "tests/game/ui/SettingsFixture.h"

namespace game::test {
namespace {

class NotLocalized : public SettingsFixture {
  protected:
    // Tables where German lacks only the description of Farm's fifth target, and Desert (no
    // targets) has its hint in English alone.
    void WriteTables() {
        std::string en = "{", de = "{";
        for (int i = 0; i < 6; ++i) {
            const std::string key = "\"Targets/farm-target" + std::to_string(i) + "-description\"";
            en += key + ":\"Behind the barn\",";
            de += key + (i == 4 ? ":\"\"," : ":\"Hinter der Scheune\",");
        }
        en += R"("Interface/NoTargetsHint-Desert":"Open every box"})";
        de += R"("Interface/Play":"Spielen"})";
        WriteFile("l10n/languages.json",
                  R"({"default":"en","languages":[{"name":"English","code":"en","font":"Latin"},)"
                  R"({"name":"Deutsch","code":"de","font":"Latin"}]})");
        WriteFile("l10n/en.json", en);
        WriteFile("l10n/de.json", de);
        ASSERT_TRUE(Loc().Load(TempDir() + "/l10n"));
    }
    void TearDown() override {
        vl::UiText::Get().Load(VL_CONTENT_DIR);
        SettingsFixture::TearDown();
    }
    bool PopupShown() const {
        NotLocalizedPopup* p = NotLocalizedPopup::instance.get();
        return p && p->panel.get() && p->panel->gameObject()->activeSelf();
    }
    float PopupPosition() const { return NotLocalizedPopup::instance->panel->animatablePosition; }
    void Visit(const std::string& level) {
        SaveGame::SetLevelUnlocked(level, true);
        LevelManager::LoadLevel(level, 0);
        ASSERT_TRUE(StepUntilScene(level)) << log->Dump();
        Step(2);
    }
};

TEST_F(NotLocalized, AMissingTermShowsTheNoticeOnTheFirstLevelOnceAndNeverAgain) {
    targetsIn["Farm"] = 6;
    WriteSettingsContent();
    Boot();
    WriteTables();
    Loc().SetLanguage("de");
    Visit("Farm");
    EXPECT_EQ(GamePrefs::GetInt(PrefKeys::NotLocalizedPopupShown, 0), 1);  // stored first
    EXPECT_TRUE(PopupShown());
    EXPECT_TRUE(log->Contains("Targets/farm-target4-description")) << log->Dump();
    // Hidden below the screen for two seconds, then it slides in.
    EXPECT_LT(NotLocalizedPopup::instance->panel->hiddenPosition().y, -400);
    Step(110);
    EXPECT_EQ(PopupPosition(), 0);
    Step(40);
    EXPECT_EQ(PopupPosition(), 1);
    NotLocalizedPopup::instance->Close();
    Step(40);
    EXPECT_FALSE(PopupShown());

    Visit("Desert");
    Visit("Farm");
    Step(130);
    EXPECT_FALSE(PopupShown());
    Restart();
    Visit("Farm");
    Step(130);
    EXPECT_FALSE(PopupShown());
}

TEST_F(NotLocalized, ACompleteLanguageOrATextNoLanguageHasShowsNothing) {
    targetsIn["Farm"] = 6;
    targetsIn.erase("Desert");
    WriteSettingsContent();
    Boot();
    WriteTables();
    Visit("Farm");    // English has every description
    Visit("Jungle");  // no targets and a hint no table has
    Step(130);
    EXPECT_FALSE(PopupShown());
    EXPECT_FALSE(GamePrefs::HasKey(PrefKeys::NotLocalizedPopupShown));
    // Desert's hint exists in English only: German lacks it.
    Loc().SetLanguage("de");
    Visit("Desert");
    EXPECT_TRUE(PopupShown());
}

TEST_F(NotLocalized, HelpTranslateOpensTheMakersPageOnlyOverHttps) {
    targetsIn["Farm"] = 6;
    WriteSettingsContent();
    Boot();
    WriteTables();
    Loc().SetLanguage("de");
    Visit("Farm");
    ASSERT_TRUE(PopupShown());
    Step(150);
    NotLocalizedPopup::instance->HelpTranslate();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], Sett::WebPagesBase() + "/translating");
    Step(40);
    EXPECT_FALSE(PopupShown());
    for (const char* base : {"http://vorrelund.org", "file:///etc", "https://a b", ""}) {
        Sett::ings->webPagesBase = base;
        NotLocalizedPopup::instance->HelpTranslate();
    }
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace game::test
