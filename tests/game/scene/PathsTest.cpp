// Line paths, Bézier paths and the path selector, stepped in a scene.
#include <gtest/gtest.h>

#include "game/scene/BezierPath.h"
#include "game/scene/LinePath.h"
#include "game/scene/LinePathSelector.h"
#include "tests/game/scene/SceneLifeFixture.h"

namespace game::test {
namespace {

// A walker as the selector sees one: it walks its path and reports its ends to its selector
// unless the selector already handled that end.
class TestWalker : public vl::Behaviour, public RedirectableWalker {
    VL_TYPE(TestWalker, vl::Behaviour)
  public:
    bool walking = true;
    int ends = 0;
    vl::Component* walkerComponent() override { return this; }
    void StartWalking() override { walking = true; }
    void StopWalking() override { walking = false; }
    static void Reflect(vl::TypeBuilder<TestWalker>& b) { ReflectWalkerFields(b); }
    void Update() override {
        LinePath* p = path.get();
        if (!walking || !p) return;
        vl::Vec3 pos = transform()->position();
        const bool end = p->GetNextPosition(pos, speed);
        transform()->SetPosition(pos);
        if (!end) return;
        if (walkAfterEndInvoke) {
            walkAfterEndInvoke = false;
            return;
        }
        ++ends;
        if (LinePathSelector* s = currentSelector.get()) s->ArrivedAtEnd(*this);
    }
};
const bool kWalkerRegistered = (TestWalker::StaticType(), true);

using Paths = SceneLife;

TEST_F(Paths, LinePathStepsAndAnswersAtTheEndItHeadsFor) {
    Start(R"({"objects":[
      {"name":"P","position":[1,2,5],"components":[{"type":"LinePath","id":1,
        "lowerPoint":[0,0],"higherPoint":[2,0],"speedMultiplier":2}]},
      {"name":"Z","components":[{"type":"LinePath","lowerPoint":[1,1],"higherPoint":[1,1]}]},
      {"name":"D","components":[{"type":"LinePath","lowerPoint":[0,0],"higherPoint":[1,1]}]}]})");
    auto* p = Get<LinePath>("P");
    EXPECT_EQ(p->lowerPointWorldSpace(), vl::Vec2(1, 2));
    EXPECT_EQ(p->higherPointWorldSpace(), vl::Vec2(3, 2));
    EXPECT_TRUE(p->isHorizontal);
    EXPECT_FALSE(Get<LinePath>("D")->isHorizontal);  // exactly 45 degrees counts as vertical
    // Later moves of the object leave the path where it was placed.
    Find("P")->transform()->SetPosition({50, 50, 0});
    EXPECT_EQ(p->higherPointWorldSpace(), vl::Vec2(3, 2));

    Step(1, 0.25);  // every GetNextPosition below uses this frame's 0.25 s
    struct Case {
        vl::Vec3 from;
        float speed;
        vl::Vec3 to;
        bool end;
    } cases[] = {
        {{1.5f, 2, 4}, 1, {2.0f, 2, 0}, false},  // 2 x 1 x 0.25 along +x, z dropped
        {{2.6f, 2, 0}, 1, {3.1f, 2, 0}, true},   // overshoots the end: true, beyond it
        {{1.5f, 2, 0}, -1, {1.0f, 2, 0}, true},  // reaches the lower end exactly
        {{2.0f, 2, 3}, 0, {2.0f, 2, 0}, false},  // standing still in the middle
        {{0.0f, 2, 0}, 0, {0.0f, 2, 0}, true},   // standing beyond the lower end
        {{2.0f, 5, 0}, 1, {2.5f, 5, 0}, false},  // beside the segment: moves parallel
    };
    for (const Case& c : cases) {
        vl::Vec3 pos = c.from;
        EXPECT_EQ(p->GetNextPosition(pos, c.speed), c.end) << c.from.x << " " << c.speed;
        EXPECT_NEAR(pos.x, c.to.x, 1e-5f);
        EXPECT_NEAR(pos.y, c.to.y, 1e-5f);
        EXPECT_EQ(pos.z, 0.0f);
    }
    // Zero length: no direction, movers stay put.
    auto* z = Get<LinePath>("Z");
    EXPECT_TRUE(z->HasNoLength());
    vl::Vec3 pos{3, 3, 0};
    z->GetNextPosition(pos, 5);
    EXPECT_EQ(pos, vl::Vec3(3, 3, 0));
    // Multipliers: set, reset, and a non-finite one refused.
    p->SetSpeedMultiplier(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(p->speedMultiplier, 2.0f);
    p->SetSpeedMultiplier(3);
    p->ResetSpeedMultiplier();
    EXPECT_EQ(p->speedMultiplier, 2.0f);
}

TEST_F(Paths, MultiLinePathSetsEveryPath) {
    Start(R"({"objects":[
      {"name":"A","components":[{"type":"LinePath","id":1}]},
      {"name":"B","components":[{"type":"LinePath","id":2,"speedMultiplier":4}]},
      {"name":"M","components":[{"type":"MultiLinePath","linePaths":[{"ref":1},{"ref":2}]}]}]})");
    auto* m = Get<MultiLinePath>("M");
    m->SetSpeedMultiplier(0.5f);
    EXPECT_EQ(Get<LinePath>("A")->speedMultiplier, 0.5f);
    EXPECT_EQ(Get<LinePath>("B")->speedMultiplier, 0.5f);
    m->ResetSpeedMultiplier();
    EXPECT_EQ(Get<LinePath>("B")->speedMultiplier, 4.0f);
}

TEST_F(Paths, BezierPointsShareTheParameterEquallyAndFollowTheTransform) {
    Start(R"({"objects":[{"name":"B","position":[10,0,0],"scale":2,"components":[
      {"type":"BezierPath","points":[[0,0,0],[1,0,0],[2,0,0],[3,0,0],[3,1,0],[3,2,0],[3,3,0]]}]}]})");
    auto* b = Get<BezierPath>("B");
    EXPECT_EQ(b->CurveCount(), 2);
    EXPECT_EQ(b->GetPoint(0), vl::Vec3(10, 0, 0));
    EXPECT_EQ(b->GetPoint(-3), vl::Vec3(10, 0, 0));
    EXPECT_EQ(b->GetPoint(0.5f), vl::Vec3(16, 0, 0));  // start of the second curve, scaled
    EXPECT_EQ(b->GetPoint(1), vl::Vec3(16, 6, 0));
    EXPECT_EQ(b->GetPoint(7), vl::Vec3(16, 6, 0));
    // Velocity takes scale (not position); the direction is its unit vector.
    EXPECT_NEAR(b->GetVelocity(0.25f).x, 2 * 3, 1e-4f);
    EXPECT_NEAR(b->GetDirection(0.75f).y, 1, 1e-5f);
}

TEST_F(Paths, BezierEditingKeepsTheJunctionModes) {
    Start(R"({"objects":[{"name":"B","components":[{"type":"BezierPath"}]}]})");
    auto* b = Get<BezierPath>("B");
    b->Reset();
    EXPECT_EQ(b->gameObject()->name(), "BezierPath");
    b->AddCurvePart();
    ASSERT_EQ(b->ControlPointCount(), 7);
    EXPECT_NEAR(b->GetControlPoint(6).x, 2.0f, 1e-5f);
    EXPECT_NEAR(b->GetControlPoint(6).y, 0.0f, 1e-5f);
    // Mirrored: the tangent after the junction mirrors the one before it.
    b->SetControlPointMode(3, BezierControlPointMode::Mirrored);
    EXPECT_NEAR(b->GetControlPoint(4).x, 1.4f, 1e-5f);
    EXPECT_NEAR(b->GetControlPoint(4).y, -0.5f, 1e-5f);
    // Moving the junction drags both tangents along.
    b->SetControlPoint(3, {1, 1, 0});
    EXPECT_NEAR(b->GetControlPoint(2).y, 1.5f, 1e-5f);
    EXPECT_NEAR(b->GetControlPoint(4).y, 0.5f, 1e-5f);
    // Aligned keeps the enforced point's distance and flips its direction.
    b->SetControlPointMode(3, BezierControlPointMode::Aligned);
    b->SetControlPoint(4, {1, 3, 0});  // the index after the junction is the fixed one now
    const vl::Vec3 t = b->GetControlPoint(2) - b->GetControlPoint(3);
    EXPECT_NEAR(t.x, 0, 1e-5f);
    EXPECT_LT(t.y, 0);
    b->RemoveCurvePart();
    EXPECT_EQ(b->ControlPointCount(), 4);
    b->RemoveCurvePart();
    EXPECT_EQ(b->ControlPointCount(), 4);
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "can't delete the first part of the bezier, yo!"),
              1);
}

TEST_F(Paths, SelectorQueuesASelectionUntilAWalkerWaits) {
    Start(R"({"objects":[
      {"name":"A","components":[{"type":"LinePath","id":1,"lowerPoint":[0,0],"higherPoint":[1,0]}]},
      {"name":"B","components":[{"type":"LinePath","id":2,"lowerPoint":[1,0],"higherPoint":[1,3]}]},
      {"name":"Sel","components":[{"type":"LinePathSelector","id":3,"linePathsInOrder":[{"ref":1},{"ref":2}],
        "onWait":[{"target":{"ref":9},"method":"Note","arg":"wait"}]}]},
      {"name":"Sel2","components":[{"type":"LinePathSelector","id":4,"linePathsInOrder":[{"ref":2}]}]},
      {"name":"W","position":[0.5,0,0],"components":[{"type":"TestWalker","path":{"ref":1},
        "currentSelector":{"ref":3},"speed":2}]},
      {"name":"Rec","components":[{"type":"Recorder","id":9}]}]})");
    auto* sel = Get<LinePathSelector>("Sel");
    auto* w = Get<TestWalker>("W");
    // Two selections before any walker waits: the second replaces the first.
    EXPECT_FALSE(sel->SetNextSelector(sel, Get<LinePath>("A")));
    EXPECT_FALSE(sel->SetNextSelector(Get<LinePathSelector>("Sel2"), Get<LinePath>("B")));
    Step(20);  // reaches the higher end of A after 15 frames, waits, and the queued
               // selection is applied at the selector's next update
    EXPECT_EQ(Recorder::Count("wait"), 1);
    EXPECT_TRUE(w->walking);
    EXPECT_EQ(sel->waitingWalker(), nullptr);
    EXPECT_EQ(w->path.get(), Get<LinePath>("B"));
    EXPECT_EQ(w->currentSelector.get(), Get<LinePathSelector>("Sel2"));
    EXPECT_GT(w->speed, 0);  // it stands on B's lower end: sets off towards the higher one
    Step(100);
    EXPECT_NEAR(Pos("W").y, 3, 0.1f);
    // The walker skipped its own handling of B's end once, then left it to its new selector.
    EXPECT_EQ(w->ends, 2);
    EXPECT_EQ(Get<LinePathSelector>("Sel2")->waitingWalker(), w);
}

TEST_F(Paths, SequenceSelectorWalksPathByPathAndTurnsAtTheLast) {
    Start(R"({"objects":[
      {"name":"A","components":[{"type":"LinePath","id":1,"lowerPoint":[0,0],"higherPoint":[1,0]}]},
      {"name":"B","components":[{"type":"LinePath","id":2,"lowerPoint":[1,0],"higherPoint":[2,0]}]},
      {"name":"C","components":[{"type":"LinePath","id":5}]},
      {"name":"Sel","components":[{"type":"LinePathSelector","id":3,"isLinePathSequence":true,
        "linePathsInOrder":[{"ref":1},{"ref":2}]}]},
      {"name":"W","position":[0.5,0,0],"components":[{"type":"TestWalker","path":{"ref":1},
        "currentSelector":{"ref":3},"speed":1}]}]})");
    auto* w = Get<TestWalker>("W");
    auto* sel = Get<LinePathSelector>("Sel");
    Step(31);
    EXPECT_EQ(w->path.get(), Get<LinePath>("B"));  // went on to the next of the sequence
    EXPECT_TRUE(w->walkingForward);
    sel->ArrivedAtEnd(*w);  // at the last path without waitOnEnd: it turns
    EXPECT_FALSE(w->walkingForward);
    sel->ArrivedAtEnd(*w);
    EXPECT_EQ(w->path.get(), Get<LinePath>("A"));  // walking back: the path before
    w->path = Get<LinePath>("C");
    sel->ArrivedAtEnd(*w);
    EXPECT_EQ(log->Count(vl::LogLevel::Error, "This path isn't in the list of this selector."), 1);
    Start(R"({"objects":[{"name":"E","components":[{"type":"LinePathSelector"}]}]})");
    EXPECT_TRUE(log->Contains("This selector doesn't have enough paths to select from!"));
}

}  // namespace
}  // namespace game::test
