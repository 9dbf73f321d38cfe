// Targets in a level: the registry, the find and its order of effects, the unlock amounts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Vibration.h"
#include "game/audio/SoundManager.h"
#include "game/core/LevelResources.h"
#include "game/device/MobileVibrate.h"
#include "game/interaction/Findable.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {
namespace {

// Builds small level scenes from a list of names and records what a find sets off, so each test
// can state its targets in one line and compare the effects as a list.
class Findables : public GameFixture {
  protected:
    // A level scene named `level` with these targets ("name" or "name:Two" for set Two).
    void Level(const std::vector<std::string>& targets, const std::string& level = "Farm",
               const std::string& extra = "") {
        // Each object is written with a comma in front because it follows the camera in the array.
        // Text passed as `extra` must begin with a comma too.
        std::string objs;
        for (const std::string& t : targets) {
            const auto colon = t.find(':');
            // "Owl:Two" splits into Owl and Two. Without a colon the position is npos, which makes
            // substr take the whole string, and the set is One.
            const std::string name = t.substr(0, colon);
            const std::string set = colon == std::string::npos ? "One" : t.substr(colon + 1);
            objs += R"(,{"name":")" + name +
                    R"(","components":[{"type":"BoxCollider2D","offset":[0.25,0.5]},)"
                    R"({"type":"Findable","targetSet":")" +
                    set + R"("}]})";
        }
        Load(R"({"objects":[{"name":"Main Camera"})" + objs + extra + "]}", level);
        Step();
    }
    // What a find did, in order: the interface events it published, then whether the voice
    // went to the sound manager and the success vibration to the vibration layer.
    std::vector<std::string> hooks;
    // Kept as a member so the handlers stay subscribed for the whole test. Declared after `hooks`,
    // it is destroyed first, so the list the handlers write to outlives them.
    std::vector<vl::Subscription> subscriptions;
    void Hooks() {
        subscriptions.push_back(Findable::onShowFoundFeedback.Subscribe(
            [this](Findable& f) { hooks.push_back("circle " + f.ObjectName()); }));
        subscriptions.push_back(Findable::onScrollTargetsPanelTo.Subscribe(
            [this](Findable& f) { hooks.push_back("scroll " + f.ObjectName()); }));
        vl::Vibration::Instance().ClearRecorded();
    }
    // The voice and the vibration come before the interface events.
    std::vector<std::string> Effects() {
        std::vector<std::string> out;
        // The voice is read from the sound manager's existence, so it counts as played until that
        // object is destroyed. A test that expects silence has to remove the manager first.
        if (SoundManager::_instance) out.push_back("voice");
        for (auto& r : vl::Vibration::Instance().Recorded())
            if (r.patternMs == MobileVibrate::SuccessPattern()) out.push_back("vibrate");
        out.insert(out.end(), hooks.begin(), hooks.end());
        return out;
    }
};

TEST(FindableUnlock, AmountsByTargetCount) {
    // Up to four targets, all are needed. From five to seven the amount stays at four, then it
    // grows again: 8 needs 5, 13 needs 7 and 20 needs 14.
    const std::pair<int, int> cases[] = {{0, 0},  {1, 1},  {4, 4},  {5, 4},  {7, 4},  {8, 5},
                                         {10, 5}, {11, 6}, {12, 6}, {13, 7}, {20, 14}};
    for (auto [count, needed] : cases)
        EXPECT_EQ(Findable::GetUnlockAmountForTargetCount(count), needed) << count;
}

TEST_F(Findables, RegistryCountsOnlyThePlayedSetAndEmptiesWithTheLevel) {
    Level({});
    // With no targets at all, everything counts as found. LevelHasTargets is what tells such a
    // level from a finished one.
    EXPECT_TRUE(Findable::AllFound());
    EXPECT_EQ(Findable::FoundCount(), 0);
    EXPECT_EQ(Findable::TargetsLeft(), 0);
    EXPECT_FALSE(Findable::LevelHasTargets());

    Level({"Dog", "Cat", "Owl:Two", "Hen"});
    // Owl belongs to set Two, so three of the four targets are listed.
    ASSERT_EQ(Targets().size(), 3u);
    EXPECT_EQ(Targets()[1]->ObjectName(), "Cat");  // creation order
    EXPECT_EQ(Findable::TargetsLeftForUnlock(), 3);
    Get<Findable>("Dog")->TriggerQuickTap();
    Get<Findable>("Owl")->TriggerQuickTap();  // another set: found all the same, not counted
    EXPECT_TRUE(Get<Findable>("Owl")->wasFound());
    EXPECT_EQ(Findable::FoundCount(), 1);
    EXPECT_EQ(Findable::TargetsLeft(), 2);
    EXPECT_FALSE(Findable::AllFound());
    EXPECT_EQ(Get<Findable>("Dog")->GetCurrentValue(), 1.0f);
    EXPECT_EQ(Get<Findable>("Cat")->GetCurrentValue(), 0.0f);
    // The tap area's centre, relative to the target.
    EXPECT_EQ(Get<Findable>("Dog")->localCenter(), vl::Vec3(0.25f, 0.5f, 0));

    world->Destroy(Find("Cat"));
    // The destroyed target leaves the registry once the world has stepped.
    Step();
    EXPECT_EQ(Targets().size(), 2u);
    Level({}, "Desert");
    EXPECT_EQ(Findable::RegisteredCount(), 0);
}

TEST_F(Findables, LookUpByNameIgnoresAsciiCaseOnly) {
    Level({"parrot", "McDuck", "\xC3\x84pfel"});  // the last is "Äpfel" in UTF-8
    EXPECT_TRUE(Findable::HasFindableById("PARROT"));
    EXPECT_EQ(Findable::GetFindableById("mcduck"), Get<Findable>("McDuck"));
    EXPECT_TRUE(Findable::HasFindableById("\xC3\x84PFEL"));
    // Bytes beyond ASCII are compared as they are, whatever the locale would fold.
    EXPECT_FALSE(Findable::HasFindableById("\xC3\xA4pfel"));
    EXPECT_EQ(Findable::GetFindableById("Dog"), nullptr);
    EXPECT_EQ(log->Count(vl::LogLevel::Error, "Findable with name 'Dog' doesn't exist!"), 1);
    // Level and target name are put in lower case, as is the field "Name", and joined with dashes.
    EXPECT_EQ(Get<Findable>("McDuck")->GetLocalisationKey("Name"), "Targets/farm-mcduck-name");
}

TEST_F(Findables, TwoTargetsUnderOneNameAreReportedWhenTheySignUp) {
    Level({"Dog", "Cat"});
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "has the name of another target"), 0);
    // The second Dog is the one that finds its name taken, so there is one warning for the pair,
    // and it names the level.
    Level({"Dog", "Cat", "Dog"}, "Desert");
    EXPECT_EQ(log->Count(vl::LogLevel::Warning,
                         "Target Dog of level Desert has the name of another target"),
              1)
        << log->Dump();
}

TEST_F(Findables, CopiesAreNeverRegistered) {
    Level({"Dog"});
    vl::GameObject* copy = world->Instantiate(Find("Dog"));
    ASSERT_NE(copy->GetComponent<Findable>(), nullptr);
    EXPECT_NE(copy->name().find("(Clone)"), std::string::npos);
    Step();
    // The copy carries the component, yet neither the list nor the unlock amount grows. Otherwise
    // a cloned target would make a level harder to finish.
    EXPECT_EQ(Targets().size(), 1u);
    EXPECT_EQ(Findable::TargetsLeftForUnlock(), 1);
}

TEST_F(Findables, FindInOrderAndASecondTapRecordsNothingNew) {
    Hooks();
    Level({"Dog", "Cat"});
    Findable* dog = Get<Findable>("Dog");
    EXPECT_TRUE(dog->TriggerQuickTap());
    // The first tap publishes the circle and then the scroll. A second tap, below, brings the
    // voice and the vibration instead of the circle and scrolls again.
    EXPECT_EQ(Effects(), (std::vector<std::string>{"circle Dog", "scroll Dog"}));
    EXPECT_TRUE(dog->wasFound());
    EXPECT_EQ(FoundOnDisk("Farm"), 1);  // the level was told and saved
    hooks.clear();
    EXPECT_TRUE(dog->TriggerQuickTap());
    EXPECT_EQ(Effects(), (std::vector<std::string>{"voice", "vibrate", "scroll Dog"}));
    EXPECT_EQ(Findable::FoundCount(), 1);
    EXPECT_EQ(SaveGame::GetFindablesFoundCount("Farm", Findable::Set::One), 1);
    // With a silent voice a second tap only scrolls.
    dog->foundSound.name.clear();
    hooks.clear();
    vl::Vibration::Instance().ClearRecorded();
    // The manager from the earlier tap would still read as a voice in Effects, so it is removed,
    // and the step carries out the removal.
    world->Destroy(SoundManager::_instance->gameObject());
    Step();
    dog->TriggerQuickTap();
    EXPECT_EQ(Effects(), (std::vector<std::string>{"scroll Dog"}));
    // A hidden interface records nothing.
    Sett* settings = world->CreateGameObject("Settings")->AddComponent<Sett>();
    settings->hideInterface = true;
    hooks.clear();
    // The tap is reported as handled although the target stays unfound, so the return value alone
    // does not mean a find.
    EXPECT_TRUE(Get<Findable>("Cat")->TriggerQuickTap());
    EXPECT_FALSE(Get<Findable>("Cat")->wasFound());
    EXPECT_TRUE(hooks.empty());
}

TEST_F(Findables, TheLevelOverrideReplacesTheTable) {
    std::vector<std::string> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back("T" + std::to_string(i));
    Level(twelve, "Farm",
          R"(,{"name":"Resources","components":[{"type":"LevelResources",)"
          R"("overrideTargetsToBeFound":true,"targetsToBeFound":3}]})");
    // The table would ask for 6 of twelve targets; the override asks for 3.
    EXPECT_EQ(Findable::TargetsLeftForUnlock(), 3);
    for (int i = 0; i < 4; ++i) Get<Findable>("T" + std::to_string(i))->SetWasFound(true);
    // Four found against three needed gives -1: the result is not held at zero, so callers have to
    // expect negative values.
    EXPECT_EQ(Findable::TargetsLeftForUnlock(), -1);
    LevelResources::instance->overrideTargetsToBeFound = false;
    // The flag is read at each call, so clearing it brings the table's 6 back without reloading
    // the level.
    EXPECT_EQ(Findable::TargetsLeftForUnlock(), 6 - 4);
}

}  // namespace
}  // namespace game::test
