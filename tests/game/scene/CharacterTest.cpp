// Characters on the shipped figure template and clips: the animation table, playing and
// freezing animations, the randomizer's weighted dealing and part pools, and the helpers.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Reflection.h"
#include "game/scene/AnimationTools.h"
#include "game/scene/Character.h"
#include "game/scene/CharacterFakeWalk.h"
#include "game/scene/CharacterRandomizer.h"
#include "tests/testkit/SceneFixture.h"

namespace game {
namespace {

using Curve = Character::ArmCurve;

// Shared ground for the character tests: Crowd loads a level of template figures, Randomizer
// writes the text of an object to add to it, and C finds a figure by its number. Each Crowd call
// loads a new level, so pointers from an earlier one must not be used afterwards.
class Characters : public vl::test::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        world->SetContentRoot(VL_CONTENT_DIR);
        vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
        // The fixed seed makes the random dealing repeat from run to run, so the share and count
        // checks below do not fail by chance now and then.
        world->random.Seed(16);
    }
    // `n` figures from the shipped template, named C0.., then `more` objects.
    void Crowd(int n, const std::string& more = "", const std::string& characterFields = "") {
        std::string objs;
        // Figures stand one unit apart in rows of ten: i = 12 gets id 1012, name C12 and position
        // (2,1). Tests rely on this for references such as 1000 and for distances.
        for (int i = 0; i < n; ++i) {
            objs +=
                (i ? "," : "") + std::string(R"({"template":"templates/Character.json","id":)") +
                std::to_string(1000 + i) + R"(,"name":"C)" + std::to_string(i) +
                R"(","position":[)" + std::to_string(i % 10) + "," + std::to_string(i / 10) + ",0]";
            // The same fields go to each figure, as an override on the component that has id 4
            // inside the template.
            if (!characterFields.empty())
                objs += R"(,"overrides":[{"target":4,"fields":{)" + characterFields + "}}]";
            objs += "}";
        }
        // The extra objects are appended straight after the figures, so `more` must begin with its
        // own comma and needs at least one figure before it.
        Load(R"({"objects":[)" + objs + more + "]}");
    }
    Character* C(int i) { return Get<Character>("C" + std::to_string(i)); }
    static std::string Pool(const std::string& prefix, int n) {
        std::string s;
        // Builds a JSON array of sprite names: Pool("leg", 2) lists leg_00 and leg_01. The zero is
        // written as fixed text, so the names have two digits only for n up to 10.
        for (int i = 0; i < n; ++i)
            s += std::string(i ? "," : "") + "\"art/characters/figure-parts.svg#" + prefix + "_0" +
                 std::to_string(i) + "\"";
        return "[" + s + "]";
    }
    // A randomizer object with the shipped pools and these fields.
    static std::string Randomizer(const std::string& type, const std::string& fields) {
        // Starts with a comma to fit behind the figures in Crowd. The given fields come last in
        // the component, after the five pools of six sprites each.
        return R"(,{"name":"R","components":[{"type":")" + type + R"(","heads":)" +
               Pool("head", 6) + R"(,"bodies":)" + Pool("body", 6) + R"(,"armsCurvedUp":)" +
               Pool("armUp", 6) + R"(,"armsCurvedDown":)" + Pool("armDown", 6) + R"(,"legs":)" +
               Pool("leg", 6) + (fields.empty() ? "" : "," + fields) + "}]}";
    }
};

TEST_F(Characters, TableMatchesTheShippedClipsAndEachClipFitsItsArmCurve) {
    const auto& table = Character::characterAnimations();
    ASSERT_EQ(table.size(), 47u);
    std::ifstream f(std::string(VL_CONTENT_DIR) + "/anim/character/table.json");
    const vl::Json content = vl::Json::parse(f);
    ASSERT_EQ(content.size(), 47u);
    // Compared row by row, so the order of the table counts as well as its names. A row inserted
    // in the code without the same row in table.json makes all the later ones differ.
    for (size_t i = 0; i < 47; ++i) {
        EXPECT_EQ(table[i].stateName, content[i]["name"].get<std::string>()) << i;
        EXPECT_EQ(table[i].armCurve == Curve::Up ? "Up" : "Down",
                  content[i]["armCurve"].get<std::string>())
            << table[i].stateName;
    }
    EXPECT_EQ(table[17].stateName, "HandStand");
    EXPECT_EQ(table[46].stateName, "DanceSplit");
    EXPECT_EQ(table[46].armCurve, Curve::Up);
    EXPECT_EQ(table[40].armCurve, Curve::Down);

    // Every row but "None" has a clip; arms raised above the shoulder (relative to the body)
    // at some moment in the up-curve clips, never above the horizontal in the others.
    for (size_t i = 1; i < 47; ++i) {
        auto clip = vl::ClipLibrary::Get(content[i]["clip"].get<std::string>());
        ASSERT_TRUE(clip) << table[i].stateName;
        EXPECT_EQ(clip->name, table[i].stateName);
        if (i == 1) continue;  // the reset pose
        // Rotation tracks by the path of the part they turn. The pointers lead into the clip's own
        // track list, so they are good only while this clip is held, that is, within one pass of
        // the loop.
        std::map<std::string, const vl::AnimationTrack*> rot;
        for (const auto& t : clip->tracks)
            if (t.property == vl::TrackProperty::Rotation) rot[t.path] = &t;
        // This must come before the lookups below: operator[] on the map would add a null pointer
        // for a missing path, and the loop would then read through it.
        ASSERT_TRUE(rot.count("ArmL") && rot.count("ArmR") && rot.count("Body"));
        // The largest angle between an arm and the body at the same key. An arm at 170 with the
        // body at 20 gives 150, which fits Up. The body is read with the arm's key index, so its
        // track needs at least as many keys. A clip that peaks between 90 and 100 fits neither
        // curve.
        float most = 0;
        for (const char* arm : {"ArmL", "ArmR"})
            for (int k = 0; k < rot[arm]->keyCount(); ++k)
                most = std::max(most, std::abs(rot[arm]->values[static_cast<size_t>(k)] -
                                               rot["Body"]->values[static_cast<size_t>(k)]));
        if (table[i].armCurve == Curve::Up)
            EXPECT_GT(most, 100.0f) << table[i].stateName;
        else
            EXPECT_LE(most, 90.0f) << table[i].stateName;
    }
}

TEST_F(Characters, NameLookupsAreOrdinalAndUnknownNamesFallToRowZero) {
    EXPECT_EQ(Character::GetAnimationForName("WalkLeft").stateName, "WalkLeft");
    // One letter in the wrong case is enough to miss, and the result is row 0, "None".
    EXPECT_EQ(Character::GetAnimationForName("Walkleft").stateName, "None");
    EXPECT_EQ(Character::GetArmCurveForAnimationName("Wave"), Curve::Up);
    // The failed lookup above logged nothing: GetAnimationForName falls back silently.
    // GetArmCurveForAnimationName, called next with an unknown name, returns Down and does log it.
    EXPECT_FALSE(log->Contains("Couldn't find"));
    EXPECT_EQ(Character::GetArmCurveForAnimationName("Moonwalk"), Curve::Down);
    EXPECT_TRUE(log->Contains("Couldn't find a character animation named: Moonwalk"));
}

TEST_F(Characters, EveryRowPlaysOnTheTemplateAndTargetsAlwaysAnimateAtSpeedOne) {
    Crowd(2);
    Step();
    Character* c = C(0);
    vl::Animator* a = c->animator.get();
    ASSERT_NE(a, nullptr);
    // Starts at 1, since row 0 is "None" and has nothing to play. The Step after each call lets
    // the animator take up the state before it is asked for it.
    for (size_t i = 1; i < 47; ++i) {
        const std::string& name = Character::characterAnimations()[i].stateName;
        c->PlayAnimation(name, 0.25f);
        Step();
        EXPECT_TRUE(a->IsInState(name)) << name;
        // An ordinary figure may run a little slower or faster than its clip, from 0.9 to 1.2. The
        // findable target further down has to run at exactly 1.
        EXPECT_GE(a->speed, 0.9f);
        EXPECT_LE(a->speed, 1.2f);
    }
    EXPECT_FALSE(log->Contains("No animation clip"));
    EXPECT_FALSE(log->Contains("Warning"));

    Character* target = C(1);
    target->isFindable = true;
    // Set to the opposite of what is expected, so the check after the loop shows that
    // PlayAnimation changed it. Playing five times keeps one lucky random speed of 1 from hiding a
    // missing rule.
    target->animator->cullingMode = vl::AnimatorCullingMode::CullCompletely;
    for (int k = 0; k < 5; ++k) {
        target->PlayAnimation("Dance");
        EXPECT_EQ(target->animator->speed, 1.0f);
    }
    EXPECT_EQ(target->animator->cullingMode, vl::AnimatorCullingMode::AlwaysAnimate);

    // Row 0 or a name that is none: a warning and the still "LookLeft" pose.
    c->PlayAnimation("Nonesuch");
    EXPECT_TRUE(log->Contains("Tried to play an empty animation on C0"));
    // The still pose is reached by switching the animator off, so code that looks for a moving
    // figure must check enabled and not only the state name.
    EXPECT_FALSE(a->enabled());
    EXPECT_EQ(c->currentAnimation.stateName, "LookLeft");
    // Re-enabling restarts it at a random moment.
    c->gameObject()->SetActive(false);
    c->gameObject()->SetActive(true);
    EXPECT_TRUE(a->enabled());
    EXPECT_TRUE(a->IsInState("LookLeft"));
}

TEST_F(Characters, RandomizerDealsByWeightWithTheCumulativeThresholds) {
    Crowd(20, Randomizer("CharacterRandomizer", R"("noAnimationChance":0.3,"animationSwaps":[
        {"animationStateName":"Sit","swapWeight":0.25},{"animationStateName":"Idle","swapWeight":0.75}])"));
    Step();
    auto* r = Get<CharacterRandomizer>("R");
    ASSERT_EQ(r->animationSwaps.size(), 2u);
    // The first 0.3 of the range belongs to the still poses and the swaps share the remaining 0.7
    // by weight. Sit ends at 0.3 + 0.7 * 0.25 = 0.475 and Idle at 0.475 + 0.7 * 0.75 = 1. The last
    // threshold has to reach 1, or some draws would match nothing.
    EXPECT_FLOAT_EQ(r->animationSwaps[0].distributedSwapMin, 0.475f);
    EXPECT_FLOAT_EQ(r->animationSwaps[1].distributedSwapMin, 1.0f);
    EXPECT_FLOAT_EQ(r->animationSwaps[1].distributedSwapMinForArmCurve, 1.0f);
    EXPECT_EQ(CharacterRandomizer::instance.get(), r);

    std::map<std::string, int> dealt;
    const int rounds = 100;
    for (int k = 0; k < rounds; ++k) {
        // Deals all 20 figures anew without a Step, since currentAnimation is set within the call.
        // 100 rounds give 2000 deals, enough for the narrow tolerances below.
        r->RandomizeAllCharacters();
        for (int i = 0; i < 20; ++i) ++dealt[C(i)->currentAnimation.stateName];
    }
    const double n = 20.0 * rounds;
    // Still poses take their 0.3, Sit 0.7 * 0.25 = 0.175 and Idle 0.7 * 0.75 = 0.525. LookLeft
    // alone gets half of the still share, 0.15.
    EXPECT_NEAR((dealt["LookLeft"] + dealt["LookRight"]) / n, 0.3, 0.03);
    EXPECT_NEAR(dealt["Sit"] / n, 0.175, 0.025);
    EXPECT_NEAR(dealt["Idle"] / n, 0.525, 0.03);
    EXPECT_NEAR(dealt["LookLeft"] / n, 0.15, 0.025);  // the still pose faces either way
}

TEST_F(Characters, ArmsAlwaysMatchTheCurveOfTheDealtAnimation) {
    Crowd(30, Randomizer("CharacterRandomizer", R"("noAnimationChance":0.2,"armSwapChance":0.3,
        "differentArmsChance":0.5,"animationSwaps":[{"animationStateName":"Wave","swapWeight":1},
        {"animationStateName":"DanceHip","swapWeight":1},{"animationStateName":"Jump","swapWeight":1}])"));
    Step();
    auto* r = Get<CharacterRandomizer>("R");
    // Sets of the sprite names in each pool, so that an arm can be checked for belonging to the
    // right curve whichever of the six it was dealt.
    const std::set<std::string> up(r->armsCurvedUp.begin(), r->armsCurvedUp.end());
    const std::set<std::string> down(r->armsCurvedDown.begin(), r->armsCurvedDown.end());
    int ups = 0, mixed = 0;
    for (int k = 0; k < 20; ++k) {
        r->RandomizeAllCharacters();
        for (int i = 0; i < 30; ++i) {
            Character* c = C(i);
            // The rule under test: both arms come from the pool of the current animation's curve.
            // It must hold even when armSwapChance 0.3 does not ask for a new arm, because the
            // animation may have changed curve since the last round.
            const auto& pool = c->currentAnimation.armCurve == Curve::Up ? up : down;
            ups += c->currentAnimation.armCurve == Curve::Up;
            EXPECT_TRUE(pool.count(c->armL->sprite)) << c->currentAnimation.stateName;
            EXPECT_TRUE(pool.count(c->armR->sprite)) << c->currentAnimation.stateName;
            EXPECT_EQ(c->currentArmCurve, c->currentAnimation.armCurve);
            mixed += c->armL->sprite != c->armR->sprite;
        }
    }
    // Of 600 deals more than 100 must be up and at least one pair must differ. Without these two
    // counts the loop could pass on down arms and equal pairs alone.
    EXPECT_GT(ups, 100);
    EXPECT_GT(mixed, 0);
}

TEST_F(Characters, OneSpritePoolsNeverMismatchAndCustomCharactersAreSpared) {
    // All swap chances are 1, so arms and legs are dealt every time, and differing pairs are
    // always asked for. With one sprite in a pool there is no second to choose, so left and right
    // must come out equal and the search must still end.
    const std::string one =
        R"("armsCurvedDown":["art/characters/figure-parts.svg#armDown_03"],)"
        R"("armsCurvedUp":["art/characters/figure-parts.svg#armUp_03"],)"
        R"("legs":["art/characters/figure-parts.svg#leg_04"],"armSwapChance":1,)"
        R"("differentArmsChance":1,"legSwapChance":1,"differentLegsChance":1,)"
        R"("noAnimationChance":0,"animationSwaps":[{"animationStateName":"Sit","swapWeight":1}])";
    Crowd(10, R"(,{"name":"R","components":[{"type":"CharacterRandomizer",)" + one + "}]}");
    Step();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(C(i)->armL->sprite, "art/characters/figure-parts.svg#armDown_03");
        EXPECT_EQ(C(i)->armR->sprite, C(i)->armL->sprite);
        EXPECT_EQ(C(i)->legL->sprite, "art/characters/figure-parts.svg#leg_04");
        EXPECT_EQ(C(i)->legR->sprite, C(i)->legL->sprite);
        EXPECT_EQ(C(i)->currentAnimation.stateName, "Sit");
    }

    // Custom visuals with up arms while every swap is down: nothing qualifies, the
    // animation stays and the parts are left alone.
    Crowd(3, R"(,{"name":"R","components":[{"type":"CharacterRandomizer",)" + one + "}]}",
          R"("hasCustomVisuals":true,"customVisualsArmCurve":"Up")");
    Step();
    for (int i = 0; i < 3; ++i) {
        // Sit is the only swap and needs down arms, while these figures have fixed up arms. The
        // state name stays "None", but the curve recorded with it is the custom Up.
        EXPECT_EQ(C(i)->currentAnimation.stateName, "None");
        EXPECT_EQ(C(i)->currentAnimation.armCurve, Curve::Up);
        // Still the template's own sprite, although armSwapChance is 1 and the pool holds only
        // armDown_03: custom visuals come before the chances.
        EXPECT_EQ(C(i)->armL->sprite, "art/characters/figure-parts.svg#armDown_00");
    }
}

TEST_F(Characters, EmptySwapListsAndTheVariants) {
    // The main randomizer without swaps: still poses for all.
    Crowd(4, Randomizer("CharacterRandomizer", R"("noAnimationChance":0)"));
    Step();
    // Even with noAnimationChance 0 there is no swap to deal, so the still pose is the fallback,
    // left or right, with the animator switched off.
    for (int i = 0; i < 4; ++i) {
        const std::string& n = C(i)->currentAnimation.stateName;
        EXPECT_TRUE(n == "LookLeft" || n == "LookRight") << n;
        EXPECT_FALSE(C(i)->animator->enabled());
    }

    // A variant without swaps deals parts only; it never becomes the main randomizer.
    Crowd(
        4,
        R"(,{"id":1,"name":"Main","components":[{"type":"CharacterRandomizer","noAnimationChance":0,)"
        R"("animationSwaps":[{"animationStateName":"Dance","swapWeight":1}]}]})" +
            Randomizer(
                "CharacterRandomizerSelect",
                R"("noAnimationChance":0,"headSwapChance":1,"selectedCharacters":[{"ref":1000},{"ref":1001}])"));
    Step();
    auto* main = Get<CharacterRandomizer>("Main");
    // The variant is also in the level, but only the plain randomizer registers as the instance.
    EXPECT_EQ(CharacterRandomizer::instance.get(), main);
    // This holds for C0 and C1 too: the variant has no swaps of its own and so leaves the Dance
    // dealt by Main in place, without falling back to still poses.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(C(i)->currentAnimation.stateName, "Dance");
    // Only C0 and C1 are selected, ids 1000 and 1001. The pool contains head_00 itself, so a swap
    // could deal the same head again; the check therefore asks for one changed head out of two.
    int newHeads = 0;
    for (int i = 0; i < 2; ++i)
        newHeads += C(i)->head->sprite != "art/characters/figure-parts.svg#head_00";
    EXPECT_GE(newHeads, 1);

    // An empty entry in a variant's list: an information line and no dealing.
    Crowd(
        2,
        Randomizer(
            "CharacterRandomizerSelect",
            R"("selectedCharacters":[{"ref":1000},null],"animationSwaps":[{"animationStateName":"Dance"}])"));
    Step();
    EXPECT_TRUE(log->Contains("This Randomizer has empty characters! Not executing."));
    // A single null entry stops the whole variant: it switches itself off, and C0, which is a
    // valid entry, is not dealt either.
    EXPECT_FALSE(Get<CharacterRandomizerSelect>("R")->enabled());
    EXPECT_NE(C(0)->currentAnimation.stateName, "Dance");

    // In range: rebuilt at run time with a warning; only the near ones are dealt.
    Crowd(
        10,
        Randomizer(
            "CharacterRandomizerInRange",
            R"("range":2.5,"noAnimationChance":0,"animationSwaps":[{"animationStateName":"Dance","swapWeight":1}])"));
    Step();
    EXPECT_TRUE(log->Contains("This CharacterRandomizerInRange named R needs to be refreshed!"));
    // R has no position of its own and the ten figures stand at x = 0 to 9. With range 2.5 the one
    // at 2 is inside and the one at 3 is outside.
    EXPECT_EQ(Get<CharacterRandomizerInRange>("R")->charactersInRange.size(), 3u);  // x = 0, 1, 2
    EXPECT_EQ(C(2)->currentAnimation.stateName, "Dance");
    EXPECT_NE(C(3)->currentAnimation.stateName, "Dance");

    // A second main randomizer.
    Crowd(
        1,
        R"(,{"name":"A","components":[{"type":"CharacterRandomizer"}]},{"name":"B","components":[{"type":"CharacterRandomizer"}]})");
    EXPECT_TRUE(log->Contains("A scene shouldn't have two CharacterRandomizers!"));
    // The later one takes over as the instance. The warning is all that happens, and both
    // components stay in the level.
    EXPECT_EQ(CharacterRandomizer::instance.get(), Get<CharacterRandomizer>("B"));
}

TEST_F(Characters, ToolsOverridesAndStartState) {
    // Keeper refers to id 77, the ArmR below Solo, so the object that guards the rotation is not
    // part of the animated figure. Solo carries just two states, which is why asking for Sit below
    // finds nothing.
    Crowd(
        1,
        R"(,{"name":"Keeper","components":[{"type":"OverrideAnimatedTransforms","transformsToKeepItsRotation":[{"ref":77}]}]},)"
        R"({"name":"Solo","components":[{"type":"Animator","states":[{"name":"Idle","clip":"anim/character/idle.json"},)"
        R"({"name":"Wave","clip":"anim/character/wave.json"}]},{"type":"PlayAnimatorState","animationState":"Wave"}],)"
        R"("children":[{"id":77,"name":"ArmR","components":[{"type":"SpriteRenderer","flipX":true}]}]})");
    Step();
    auto* solo = Find("Solo")->GetComponent<vl::Animator>();
    EXPECT_TRUE(solo->IsInState("Wave"));
    EXPECT_FLOAT_EQ(AnimationTools::GetAnimationLength(solo, "Wave"), 1.0f);
    // A missing clip gives length 0 and a log line. Callers that divide by the length or wait for
    // it have to allow for 0.
    EXPECT_EQ(AnimationTools::GetAnimationLength(solo, "Sit"), 0.0f);
    EXPECT_TRUE(log->Contains("No animation clip named Sit was found in this animator."));
    // The wave turns the right arm; the keeper holds it as it was, flip included.
    Step(10);
    vl::Transform* arm = Find("Solo/ArmR")->transform();
    EXPECT_NEAR(arm->eulerAngles().z, 0.0f, 1e-3);
    EXPECT_TRUE(Find("Solo/ArmR")->GetComponent<vl::SpriteRenderer>()->flipX);
    // Started at 2.25 loops. The helper returns only the fraction within the current loop, 0.25,
    // and for a disabled animator it returns 0.
    solo->Play("Idle", -1, 2.25f);
    EXPECT_NEAR(AnimationTools::GetNormalizedTimeInState(solo), 0.25f, 1e-4);
    solo->SetEnabled(false);
    EXPECT_EQ(AnimationTools::GetNormalizedTimeInState(solo), 0.0f);

    // Reset pose samples the figure back to rest.
    Character* c = C(0);
    c->PlayAnimation("HandStand", 0.3f);
    // Lets the hand stand turn the parts first, since otherwise the figure would be at rest
    // anyway. ResetTransformations takes effect at once, with no Step before the checks.
    Step(3);
    c->ResetTransformations();
    EXPECT_NEAR(c->head->transform()->localEulerAngles().z, 0.0f, 1e-3);
    EXPECT_NEAR(c->legL->transform()->localPosition().y, 0.42f, 1e-4);
}

TEST_F(Characters, FakeWalkPlaysTheWalkOnTheSpot) {
    Crowd(2);
    Step();
    // Added to a figure already in the level, as a trigger would.
    vl::GameObject* go = C(0)->gameObject();
    // The figure is inactive while the component is added, so its start-up waits until
    // SetActive(true) and sees walkingRight and speed as set here. Added to an active figure it
    // would start with the defaults, as the second one below does.
    go->SetActive(false);
    auto* walk = go->AddComponent<CharacterFakeWalk>();
    walk->walkingRight = false;
    walk->speed = 0.5f;
    go->SetActive(true);
    const vl::Vec3 at = go->transform()->position();
    Step(10);
    vl::Animator* a = C(0)->animator.get();
    EXPECT_TRUE(a->IsInState("WalkLeft"));
    EXPECT_EQ(C(0)->customAnimationName, "WalkLeft");
    EXPECT_FLOAT_EQ(a->GetFloat("walkSpeed"), 2.0f);
    // The sign is the direction: -1 for left, 1 for right, and 0 once ToggleWalking has stopped
    // it. The toggle writes the parameter straight away, without waiting for a frame.
    EXPECT_FLOAT_EQ(a->GetFloat("speedLeftRight"), -1.0f);
    walk->ToggleWalking();
    EXPECT_FLOAT_EQ(a->GetFloat("speedLeftRight"), 0.0f);
    EXPECT_FALSE(walk->walking);
    EXPECT_EQ(go->transform()->position(), at);  // never moves

    auto* still = C(1)->gameObject()->AddComponent<CharacterFakeWalk>();
    (void)still;  // added while active: created at once with the defaults
    EXPECT_TRUE(C(1)->animator->IsInState("WalkRight"));
    EXPECT_FLOAT_EQ(C(1)->animator->GetFloat("speedLeftRight"), 1.0f);
}

}  // namespace
}  // namespace game
