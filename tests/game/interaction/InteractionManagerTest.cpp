// Presses on the scene through the real input state, the collider world and the main camera:
// who is pressed, released and quick-tapped, and the generic tap feedback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioComponents.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Vibration.h"
#include "engine/render/RenderComponents.h"
#include "game/core/ApplicationManager.h"
#include "game/device/MobileVibrate.h"
#include "game/input/Inp.h"
#include "game/interaction/InteractionManager.h"
#include "game/interaction/TriggerSpawnParticle.h"
#include "game/scene/SpriteSwapAnimator.h"
#include "tests/game/interaction/TapFixture.h"

namespace game::test {
namespace {

std::vector<std::string> gCalls;

// Writes every call it gets as "<object>.<call>" and answers as authored; `action` runs
// inside the named call so a test can reach into the walk in progress.
class ProbeTrigger : public TriggerBehaviour {
    VL_TYPE(ProbeTrigger, TriggerBehaviour)
  public:
    bool reactDown = false;
    bool reactUp = false;
    bool reactTap = true;
    bool singledOut = false;
    std::string actionOn;
    std::function<void()> action;

    static void Reflect(vl::TypeBuilder<ProbeTrigger>& b) {
        b.Field("reactDown", &ProbeTrigger::reactDown)
            .Field("reactUp", &ProbeTrigger::reactUp)
            .Field("reactTap", &ProbeTrigger::reactTap)
            .Field("singledOut", &ProbeTrigger::singledOut);
    }
    bool Note(const char* what, bool answer) {
        gCalls.push_back(gameObject()->name() + "." + what);
        if (action && actionOn == what) action();
        return answer;
    }
    bool TriggerDown() override { return Note("down", reactDown); }
    bool TriggerUp() override { return Note("up", reactUp); }
    bool TriggerQuickTap() override { return Note("tap", reactTap); }
    bool ShouldBeOnlyObjectTriggered() override { return singledOut; }
};
VL_REGISTER_TYPE(ProbeTrigger)

class Interaction : public TapFixture {
  protected:
    void SetUp() override {
        TapFixture::SetUp();
        gCalls.clear();
        vl::Vibration::Instance().ClearRecorded();
        MobileVibrate::enabled = true;
    }

    // A tappable square of side 2 at (x, y, z) with probe triggers (component JSON).
    static std::string Box(const std::string& name, float x, float y, float z,
                           const std::string& triggers = R"({"type":"ProbeTrigger"})") {
        return R"(,{"name":")" + name + R"(","position":[)" + std::to_string(x) + "," +
               std::to_string(y) + "," + std::to_string(z) +
               R"(],"components":[{"type":"BoxCollider2D","size":[2,2]},)" + triggers + "]}";
    }

    size_t Vibrations() { return vl::Vibration::Instance().Recorded().size(); }
    int PuffsPlaying() {
        int n = 0;
        for (auto& p : manager->tapParticles)
            if (p.animator && p.animator->playing) ++n;
        return n;
    }
    ProbeTrigger* Probe(const std::string& path, int index = 0) {
        std::vector<ProbeTrigger*> all;
        Find(path)->GetComponents(all);
        return all.at(static_cast<size_t>(index));
    }
};

using Calls = std::vector<std::string>;

TEST_F(Interaction, OverlappingObjectsAreAllPressedNearestFirstAndReleasedBackwards) {
    // Far is listed first but lies deeper; Near carries two triggers, pressed in component order.
    Level(Box("Far", 0.5f, 0, 2) +
          Box("Near", 0, 0, 0,
              R"({"type":"ProbeTrigger"},{"type":"ProbeTrigger","reactTap":false})"));
    Tap(0.2f, 0);
    EXPECT_EQ(gCalls, (Calls{"Near.down", "Near.down", "Far.down", "Far.up", "Far.tap", "Near.up",
                             "Near.tap", "Near.up", "Near.tap"}));
    EXPECT_EQ(manager->hitCount, 2);
    EXPECT_EQ(Vibrations(), 1u);
    EXPECT_EQ(Sounds("Tap"), 0);  // something reacted: no generic feedback
    EXPECT_EQ(PuffsPlaying(), 0);
    EXPECT_TRUE(manager->triggersOnDown.empty());

    // Only the part of Far outside Near: Far alone.
    gCalls.clear();
    Tap(1.3f, 0);
    EXPECT_EQ(gCalls, (Calls{"Far.down", "Far.up", "Far.tap"}));
}

TEST_F(Interaction, TapsOnEmptyGroundPuffAndSoundAndTheSixthReusesTheFirstPuff) {
    Level(Box("Rock", 5, 3, 0));
    ASSERT_EQ(manager->TapParticlesMade(), InteractionManager::kTapParticleCount);
    const vl::Transform* first = manager->tapParticles[0].transform.get();
    for (int i = 0; i < 6; ++i) Tap(-6.0f + static_cast<float>(i), -2);
    EXPECT_EQ(Vibrations(), 6u);
    EXPECT_EQ(Sounds("Tap"), 6);
    EXPECT_EQ(manager->tapParticleId, 1);
    // Puff 0 moved on from the first tap's spot to the sixth's, and plays again.
    EXPECT_EQ(manager->tapParticles[0].transform.get(), first);
    EXPECT_NEAR(first->position().x, -1.0f, 1e-3f);
    EXPECT_NEAR(first->position().y, -2.0f, 1e-3f);
    EXPECT_NEAR(std::abs(first->localScale().x), 1.0f, 1e-6f);
    EXPECT_TRUE(manager->tapParticles[0].animator->playing);
    EXPECT_NEAR(manager->tapParticles[1].transform->position().x, -5.0f, 1e-3f);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(Interaction, ASlowPressOnlyPressesAndReleases) {
    Level(Box("Lever", 0, 0, 0));
    const vl::Vec2 p = Screen(0, 0);
    Down(p);
    Hold(p, 0.6);
    Up(p);
    EXPECT_EQ(gCalls, (Calls{"Lever.down", "Lever.up"}));
    EXPECT_EQ(Vibrations(), 0u);
    EXPECT_EQ(Sounds("Tap"), 0);
    EXPECT_EQ(PuffsPlaying(), 0);
}

TEST_F(Interaction, ASingledOutTriggerFiresOnlyWhenNoOtherObjectReacted) {
    struct Case {
        const char* name;
        std::string others;  // objects under the tap besides the singled-out one
        std::string ownExtra;
        bool fires;
    };
    const std::string single = R"({"type":"ProbeTrigger","singledOut":true})";
    for (const Case& c : std::vector<Case>{
             {"alone", "", "", true},
             {"another object reacts", Box("Button", 0, 0, 1), "", false},
             {"another object ignores the tap",
              Box("Idle", 0, 0, 1, R"({"type":"ProbeTrigger","reactTap":false})"), "", true},
             {"its own object reacts", "", R"(,{"type":"ProbeTrigger"})", true}}) {
        gCalls.clear();
        Level(Box("Bush", 0, 0, 0, single + c.ownExtra) + c.others);
        Tap(0, 0);
        const bool fired = std::find(gCalls.begin(), gCalls.end(), "Bush.tap") != gCalls.end() &&
                           gCalls.back() == "Bush.tap";
        EXPECT_EQ(fired, c.fires) << c.name;
        // Never pressed or released itself.
        EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "Bush.down"), c.ownExtra.empty() ? 0 : 1)
            << c.name;
        EXPECT_EQ(manager->forcedSingledOutTrigger.WasSet(), false) << c.name;
        // The generic feedback stays away whenever something reacted.
        EXPECT_EQ(Sounds("Tap"), 0) << c.name;
    }
    // A slow press never fires it.
    gCalls.clear();
    Level(Box("Bush", 0, 0, 0, single));
    Down(Screen(0, 0));
    Hold(Screen(0, 0), 0.6);
    Up(Screen(0, 0));
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(Interaction, DisabledOrDestroyedMidPressGetNoRelease) {
    Level(Box("A", 0, 0, 0) + Box("B", 0, 0, 1) + Box("C", 0, 0, 2));
    const vl::Vec2 p = Screen(0, 0);
    Down(p);
    Probe("B")->SetEnabled(false);
    world->Destroy(Find("C"));
    Up(p);
    EXPECT_EQ(gCalls, (Calls{"A.down", "B.down", "C.down", "A.up", "A.tap"}));
    // The disabled one stays held until the next accepted press clears the list.
    ASSERT_EQ(manager->triggersOnDown.size(), 1u);
    Probe("B")->SetEnabled(true);
    gCalls.clear();
    Tap(0, 0);
    EXPECT_EQ(gCalls, (Calls{"A.down", "B.down", "B.up", "B.tap", "A.up", "A.tap"}));

    // A trigger that destroys the next one's object from inside its own press.
    gCalls.clear();
    Probe("A")->actionOn = "down";
    Probe("A")->action = [this] { world->Destroy(Find("B")); };
    Tap(0, 0);
    EXPECT_EQ(gCalls, (Calls{"A.down", "A.up", "A.tap"}));
}

TEST_F(Interaction, SwitchingInteractionOffReleasesAtOnceAndIgnoresPresses) {
    Level(Box("A", 0, 0, 0));
    const vl::Vec2 p = Screen(0, 0);
    Down(p);
    manager->SetInteractable(false);
    EXPECT_EQ(gCalls, (Calls{"A.down", "A.up"}));  // no quick tap
    Hold(p, 0.6);
    Up(p);
    EXPECT_EQ(gCalls.size(), 2u);
    // Presses are not accepted. Nothing reacted during the last accepted press, so a quick
    // tap now gets the generic feedback.
    gCalls.clear();
    Tap(0, 0);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(Sounds("Tap"), 1);
    manager->SetInteractable(true);
    Tap(0, 0);
    EXPECT_EQ(gCalls, (Calls{"A.down", "A.up", "A.tap"}));
    // The last accepted press reacted: an unaccepted quick tap now gets no feedback.
    manager->SetInteractable(false);
    Tap(3, 3);
    EXPECT_EQ(Sounds("Tap"), 1);
    EXPECT_EQ(Vibrations(), 3u);  // every quick tap in the world vibrates
}

TEST_F(Interaction, ReleasesStartedFromInsideACallbackCannotCorruptTheWalk) {
    Level(Box("A", 0, 0, 0) + Box("B", 0, 0, 1) + Box("C", 0, 0, 2));
    // B cuts the press off from its own release, then the input family changes too.
    Probe("B")->actionOn = "up";
    Probe("B")->action = [this] {
        manager->SetInteractable(false);
        ApplicationManager::onInputTypeChange.Invoke();
    };
    Tap(0, 0);
    EXPECT_EQ(gCalls, (Calls{"A.down", "B.down", "C.down", "C.up", "C.tap", "B.up", "B.tap", "A.up",
                             "A.tap"}));
    EXPECT_TRUE(manager->triggersOnDown.empty());

    // Cut off from inside a press: what was pressed is released, the rest is never pressed.
    manager->SetInteractable(true);
    Probe("B")->action = nullptr;
    Probe("A")->actionOn = "down";
    Probe("A")->action = [this] { manager->SetInteractable(false); };
    gCalls.clear();
    Tap(0, 0);
    EXPECT_EQ(gCalls, (Calls{"A.down", "A.up"}));
    EXPECT_TRUE(manager->triggersOnDown.empty());
}

TEST_F(Interaction, AnInputFamilyChangeReleasesWhatIsHeld) {
    Level(Box("A", 0, 0, 0));
    const vl::Vec2 p = Screen(0, 0);
    Down(p);
    ApplicationManager::onInputTypeChange.Invoke();
    EXPECT_EQ(gCalls, (Calls{"A.down", "A.up"}));
    Up(p);
    EXPECT_EQ(gCalls.size(), 2u);
    // A destroyed manager no longer listens.
    world->Destroy(manager->gameObject());
    Step();
    EXPECT_EQ(ApplicationManager::onInputTypeChange.listenerCount(), 0u);
}

TEST_F(Interaction, UnmetRequirementsKeepATriggerOut) {
    Level(
        R"(,{"id":7,"name":"Lever","components":[{"type":"ValueBehaviour"}]})" +
        Box("Door", 0, 0, 0,
            R"({"type":"ProbeTrigger"},{"type":"InteractionRequirement","valueBehaviour":{"ref":7}})"));
    Tap(0, 0);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(Sounds("Tap"), 1);
    Get<ValueBehaviour>("Lever")->SetCurrentValue(1);
    Tap(0, 0);
    EXPECT_EQ(gCalls, (Calls{"Door.down", "Door.up", "Door.tap"}));
}

TEST_F(Interaction, AParticleTriggerSpawnsItsEffectAtTheTapWithItsCooldown) {
    Level(Box("Palm", 0, 0, 0,
              R"({"type":"TriggerSpawnParticle","objectToSpawn":"templates/LeafPuff.json",)"
              R"("lifetime":1,"cooldown":1,"soundOnSpawn":{"name":"Pop","playAny":false}})") +
          Box("Parrot", 0, 1.5f, -1, R"({"type":"ProbeTrigger"})"));
    auto* palm = Get<TriggerSpawnParticle>("Palm");
    Tap(0.5f, -0.5f);
    vl::GameObject* leaf = palm->lastSpawned.get();
    ASSERT_NE(leaf, nullptr);
    EXPECT_NEAR(leaf->transform()->position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(leaf->transform()->position().y, -0.5f, 1e-3f);
    EXPECT_TRUE(leaf->GetComponent<SpriteSwapAnimator>()->playing);
    EXPECT_EQ(palm->currentValue(), 1.0f);
    EXPECT_EQ(Sounds("Pop"), 1);
    EXPECT_EQ(Sounds("Tap"), 0);  // a spawn is a reaction
    // Within the cooldown: refused, and then the tap gets the generic feedback.
    Step(10);
    Tap(0.5f, -0.5f);
    EXPECT_EQ(Sounds("Pop"), 1);
    EXPECT_EQ(Sounds("Tap"), 1);
    // The copy and the value last `lifetime` seconds.
    Step(60);
    EXPECT_FALSE(palm->lastSpawned);
    EXPECT_EQ(palm->currentValue(), 0.0f);
    // On the parrot in the crown: the parrot reacts, no leaves.
    Tap(0, 1.2f);
    EXPECT_EQ(Sounds("Pop"), 1);
    EXPECT_EQ(gCalls, (Calls{"Parrot.down", "Parrot.up", "Parrot.tap"}));
}

// The shipped first level, played headless from the opening scene.
TEST_F(Interaction, TheShippedJungleTutorialIsPlayable) {
    Boot();
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    LevelManager::LoadFirstLevel();
    ASSERT_TRUE(StepUntilScene("JungleTutorial"));
    Step(40);  // past the opening fade
    manager = InteractionManager::instance.get();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(vl::Camera::main(), nullptr);
    EXPECT_EQ(vl::Camera::main()->gameObject()->name(), "Main Camera");
    EXPECT_EQ(manager->TapParticlesMade(), 5);
    ASSERT_EQ(Targets().size(), 8u);
    EXPECT_EQ(Findable::FoundCount(), 0);

    Tap(-8.7f, 2.9f);  // the parrot in the western palm's crown
    EXPECT_TRUE(Findable::GetFindableById("Parrot")->wasFound());
    EXPECT_EQ(Findable::FoundCount(), 1);
    EXPECT_EQ(Sounds("Pop"), 0);  // the palm stays quiet: the parrot reacted
    Tap(1.7f, -3.7f);             // the snake on the log; names are found ignoring case
    EXPECT_TRUE(Findable::GetFindableById("snake")->wasFound());
    Tap(-5.0f, -3.35f);  // the frog on its rock by the water
    EXPECT_TRUE(Findable::GetFindableById("FROG")->wasFound());
    EXPECT_EQ(FoundOnDisk("JungleTutorial"), 3);
    EXPECT_EQ(Sounds("Tap"), 0);

    Tap(0, -4);  // empty ground between the river and the bank
    EXPECT_EQ(Sounds("Tap"), 1);
    EXPECT_EQ(PuffsPlaying(), 1);
    Tap(-9, 0.3f);  // the western palm's trunk: leaves
    EXPECT_EQ(Sounds("Pop"), 1);
    EXPECT_EQ(Sounds("Tap"), 1);
    EXPECT_EQ(Vibrations(), 5u);  // every quick tap in the world vibrates
    EXPECT_EQ(log->Count(vl::LogLevel::Warning) + log->Count(vl::LogLevel::Error), 0)
        << log->Dump();
}

}  // namespace
}  // namespace game::test
