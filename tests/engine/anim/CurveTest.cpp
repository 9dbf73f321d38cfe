/*
 * Checks AnimationCurve by itself and then as a component field. Curves are built from keys or by
 * the Linear and EaseInOut helpers, evaluated inside and outside their key range, and read from
 * and written to their JSON notation. The last test loads curves from scene objects and copies one
 * of them, which needs the scene fixture; the others run without a world.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/anim/AnimFixture.h"

namespace vl::test {
namespace {

struct CurveCase {
    const char* what;
    AnimationCurve curve;
    float t;
    float expected;
};

// The base curve returns its own time between 0 and 1, so the expected value shows directly where
// a wrap mode maps the time: looping takes 1.25 to 0.25, ping-pong takes it to 0.75.
AnimationCurve Wrapped(WrapMode m) {
    AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);
    c.SetWrapMode(m);
    return c;
}

TEST(AnimationCurve, EvaluatesConstructorsWrapModesAndTangents) {
    const float inf = INFINITY;
    // An empty curve gives 0 and a single key gives its value at any time. An ease follows 3s² -
    // 2s³, which is 0.1875 - 0.03125 = 0.15625 at a quarter. An infinite tangent holds the earlier
    // value until the next key.
    const CurveCase cases[] = {
        {"empty", AnimationCurve(), 0.3f, 0},
        {"one key", AnimationCurve({{2, 7, 0, 0}}), -5, 7},
        {"linear mid", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1},
        {"ease start", AnimationCurve::EaseInOut(0, 0, 1, 1), 0, 0},
        {"ease quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease half", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease end", AnimationCurve::EaseInOut(0, 0, 1, 1), 1, 1},
        {"ease offset times", AnimationCurve::EaseInOut(1, 2, 3, 6), 2, 4},
        {"clamp after", Wrapped(WrapMode::Clamp), 1.5f, 1},
        {"clamp before", Wrapped(WrapMode::Clamp), -0.5f, 0},
        {"loop after", Wrapped(WrapMode::Loop), 1.25f, 0.25f},
        {"loop before", Wrapped(WrapMode::Loop), -0.25f, 0.75f},
        {"loop far", Wrapped(WrapMode::Loop), 10.5f, 0.5f},
        {"ping-pong back", Wrapped(WrapMode::PingPong), 1.25f, 0.75f},
        {"ping-pong forth again", Wrapped(WrapMode::PingPong), 2.25f, 0.25f},
        {"ping-pong before", Wrapped(WrapMode::PingPong), -0.25f, 0.25f},
        // Out slope 2 at the start, flat arrival: h10·2 + h01·1 at s = 0.5.
        {"tangents", AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 0}}), 0.5f, 0.75f},
        {"step tangent holds", AnimationCurve({{0, 3, 0, inf}, {1, 9, 0, 0}}), 0.99f, 3},
        {"three keys second segment", AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 5, 4, 4}}),
         1.5f, 2.625f},
    };
    // The three-key case at 1.5 uses the second segment alone: 0.5·1 + 0.125·1 + 0.5·5 - 0.125·4 =
    // 2.625.
    for (const auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.what;
}

// AddKey returns the index the key landed on, or -1 when it is refused. The key at 0 goes in front
// of the one at 1, so both calls return 0.
TEST(AnimationCurve, KeysStaySortedAndUnique) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 10), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 99), -1);  // the time is taken
    EXPECT_EQ(c.AddKey(NAN, 1), -1);
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c.keys()[1].value, 10);
    // The constructor sorts its keys and drops the one whose time is not finite, leaving two of
    // three.
    AnimationCurve unsorted({{2, 2, 0, 0}, {0, 0, 0, 0}, {INFINITY, 5, 0, 0}});
    ASSERT_EQ(unsorted.length(), 2);
    EXPECT_EQ(unsorted.FirstTime(), 0);
    EXPECT_EQ(unsorted.LastTime(), 2);
}

TEST(AnimationCurve, NotationReadsEveryFormAndWritesBack) {
    struct Form {
        const char* json;
        float t;
        float expected;
    } forms[] = {
        {R"({"easeInOut": [0, 0, 1, 1]})", 0.25f, 0.15625f},
        {R"({"linear": [0, 1, 2, 3]})", 1, 2},
        {R"([[0, 0], [1, 10]])", 0.5f, 5},  // flat tangents: an ease
        {R"({"keys": [[0, 0, 0, 2], [1, 1, 0, 0]]})", 0.5f, 0.75f},
        {R"({"keys": [[0, 0, 0, "inf"], [1, 1]]})", 0.5f, 0},
        {R"({"linear": [0, 0, 1, 1], "wrap": "loop"})", 1.25f, 0.25f},
        {R"({"linear": [0, 0, 1, 1], "postWrap": "pingPong"})", 1.25f, 0.75f},
        {R"({"linear": [0, 0, 1, 1], "preWrap": "loop"})", 1.25f, 1},
    };
    // Infinity is spelled as the string "inf", since JSON has no number for it. With preWrap alone
    // set to loop, the far end still clamps, so 1.25 gives 1.
    for (const auto& f : forms) {
        AnimationCurve c;
        std::string error;
        ASSERT_TRUE(ReadAnimationCurve(Json::parse(f.json), c, &error)) << f.json << error;
        EXPECT_NEAR(c.Evaluate(f.t), f.expected, 1e-5f) << f.json;
        AnimationCurve back;
        // Writing and reading back must give an equal curve, tangents and wrap modes included. The
        // error argument may be left out.
        ASSERT_TRUE(ReadAnimationCurve(WriteAnimationCurve(c), back)) << f.json;
        EXPECT_EQ(back, c) << f.json;
    }
    const char* bad[] = {R"("ease")",
                         R"({"keys": 3})",
                         R"({"keys": [[0]]})",
                         R"({"easeInOut": [0, 0, 1]})",
                         R"({"linear": [0, 0, 1, 1], "wrap": "bounce"})",
                         R"({"keys": [[0, "x"]]})",
                         R"({})"};
    for (const char* b : bad) {
        // Starts from a flat curve at 5, so that a reader which changed the curve before finding
        // the fault would show up in the value.
        AnimationCurve c = AnimationCurve::Linear(0, 5, 1, 5);
        std::string error;
        EXPECT_FALSE(ReadAnimationCurve(Json::parse(b), c, &error)) << b;
        EXPECT_FALSE(error.empty()) << b;
        EXPECT_EQ(c.Evaluate(0.5f), 5) << b << ": a refused curve leaves the field alone";
    }
}

// A suite of its own, because GoogleTest does not allow TEST and TEST_F in one suite.
class CurveField : public AnimFixture {};

// A's ease reaches 1 after two seconds, so time 1 gives 0.5, and time 3 folds back to 1. B's bad
// curve costs one warning: the component still loads, with its curve empty.
TEST_F(CurveField, SceneFilesCarryCurvesAndCopiesKeepThem) {
    LoadObjects(R"({"name": "A", "components": [{"type": "AnimProbe",
        "curve": {"easeInOut": [0, 0, 2, 1], "wrap": "pingPong"}}]},
       {"name": "B", "components": [{"type": "AnimProbe", "curve": {"keys": "nope"}}]})");
    auto* a = Get<AnimProbe>("A");
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->curve.Evaluate(1), 0.5f, 1e-5f);
    EXPECT_NEAR(a->curve.Evaluate(3), 0.5f, 1e-5f);  // on the way back
    EXPECT_EQ(log->Count(LogLevel::Warning, "curve keys must be a list"), 1) << log->Dump();
    EXPECT_EQ(Get<AnimProbe>("B")->curve.length(), 0);
    GameObject* copy = world->Instantiate(Find("A"));
    EXPECT_EQ(copy->GetComponent<AnimProbe>()->curve, a->curve);
}

}  // namespace
}  // namespace vl::test
