/*
 * Checks the UI from bare rectangle arithmetic up to a full scene. The first tests call the layout
 * functions directly on tables of numbers; the rest use a fixture that loads a scene from JSON and
 * advances the world frame by frame. Input takes one path: a test hands Frame a function, the
 * fixture's input system runs it inside the open input frame, and the event system turns the
 * result into hits, clicks or selection. Layout is brought up to date by a render-phase system, so
 * geometry is read after a Step. Screen size, input state and the current event system are global.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "tests/testkit/SceneFixture.h"

namespace vl {
namespace {

// PlaceRect answers in two spaces: the rectangle is relative to its own pivot, and the pivot's
// place is in the parent's coordinates. In the second row the anchor is the parent's corner (-50,
// -50), so position (5, 5) puts the pivot at (-45, -45). Where the anchors are apart, size is
// added to the span between them: the third row gives 100 - 20 = 80 a side.
TEST(RectMath, AnchorPivotTable) {
    const Rect2 parent{{-50, -50}, {50, 50}};
    struct Case {
        Vec2 aMin, aMax, pivot, pos, size;
        Rect2 rect;
        Vec2 at;
    } cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 10}, {{-10, -5}, {10, 5}}, {0, 0}},
        {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {20, 10}, {{0, 0}, {20, 10}}, {-45, -45}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {{-40, -40}, {40, 40}}, {0, 0}},
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 30}, {{-50, -30}, {50, 0}}, {0, 40}},
        {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {10, 10}, {{-10, 0}, {0, 10}}, {50, -50}},
    };
    for (const Case& c : cases) {
        const RectPlacement p = PlaceRect(parent, c.aMin, c.aMax, c.pivot, c.pos, c.size);
        EXPECT_EQ(p.rect.min, c.rect.min);
        EXPECT_EQ(p.rect.max, c.rect.max);
        EXPECT_EQ(p.pivotInParent, c.at);
    }
}

// The factor is the longer side divided by the reference, whichever way the screen is turned: 1280
// / 2048 = 0.625. An empty screen or a zero reference yields 1, so the scale is never zero or a
// division by zero.
TEST(RectMath, ScalerLongerSideIsReference) {
    struct Case {
        int w, h;
        float n, factor;
    } cases[] = {{2048, 1536, 2048, 1}, {1280, 720, 2048, 0.625f}, {720, 1280, 4096, 0.3125f},
                 {3072, 3072, 3072, 1}, {0, 0, 2048, 1},           {100, 50, 0, 1}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(CanvasScaleFactor(c.w, c.h, c.n), c.factor);
}

TEST(RectMath, AxisForceExpandAndShrink) {
    // Each item holds minimum, preferred and flexible size. Both flexible sizes are zero, so the
    // growth in the first solve comes from forceExpand alone, which shares the spare 30 equally.
    AxisItem it[2] = {{10, 40, 0}, {10, 20, 0}};
    AxisParams p{
        .available = 100, .spacing = 10, .alignment = 0, .control = true, .forceExpand = true};
    SolveAxis(it, p);
    EXPECT_FLOAT_EQ(it[0].size, 55);  // 40 + 30/2
    EXPECT_FLOAT_EQ(it[1].size, 35);
    EXPECT_FLOAT_EQ(it[1].position, 65);
    p.available = 40;  // between min (30) and preferred (70)
    p.forceExpand = false;
    SolveAxis(it, p);
    // The space above the minimum is dealt out in proportion: (40 - 30) / (70 - 30) = 0.25 of the
    // way from minimum to preferred. Spacing counts in both totals.
    EXPECT_FLOAT_EQ(it[0].size, 10 + 30 * 0.25f);
}

class Ui : public test::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // A function-local static runs its initialiser once per process, so types and content are
        // registered for the first test and kept for the others. Screen, input and systems below
        // are set for each test.
        static bool once = [] {
            Graphics::RegisterTypes();
            RegisterUiTypes();
            Graphics::SetContentRoot(VL_CONTENT_DIR);
            UiText::Get().Load(VL_CONTENT_DIR);
            Input::Actions().LoadFile(VL_CONTENT_DIR "/input/bindings.json");
            return true;
        }();
        (void)once;
        Screen::SetSize(1000, 500);
        Input::Reset();
        Input::Actions().LoadFile(VL_CONTENT_DIR "/input/bindings.json");
        // The order matters: events must arrive after BeginFrame opens the frame and before
        // EndEventPump closes it, and the actions are evaluated last so that they see this frame's
        // events.
        world->AddSystem(Phase::Input, [this] {
            InputState& in = Input::State();
            in.BeginFrame();
            if (feed) feed(in);
            // Cleared after use, so a plain Step that follows brings no events and a press is not
            // fed twice.
            feed = nullptr;
            in.EndEventPump();
            Input::Actions().Update(in, world->time.time);
        });
        // What the front end does before drawing a frame.
        world->AddSystem(Phase::Render, [] {
            Graphics::SyncRenderers();
            UiSystem::Sync();
        });
    }
    // The function runs inside Step, not here, and is gone when Frame returns; captures by
    // reference therefore need to last just for this call.
    void Frame(std::function<void(InputState&)> f) {
        feed = std::move(f);
        Step();
    }
    std::function<void(InputState&)> feed;
};

// Canvas units equal pixels (no scaler) on a 1000×500 screen: origin at (500, 250), y up.
const char* kButtons = R"({"objects": [
  {"id": 1, "name": "ES", "components": [{"type": "EventSystem"}]},
  {"id": 2, "name": "Back", "components": [{"type": "Canvas", "sortingOrder": 0}, {"type": "RectTransform"}],
   "children": [
     {"id": 3, "name": "Under", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
        {"type": "Image"}, {"type": "Button"}]}]},
  {"id": 4, "name": "Front", "components": [{"type": "Canvas", "sortingOrder": 5}, {"type": "RectTransform"}],
   "children": [
     {"id": 5, "name": "Over", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
        {"type": "Image"}, {"type": "Button", "onClick": [{"target": {"ref": 6}, "method": "SetActive", "arg": false}]}]},
     {"id": 7, "name": "Glass", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]},
        {"type": "Image", "raycastTarget": false}]},
     {"id": 6, "name": "Flag", "components": [{"type": "RectTransform", "anchoredPosition": [400, 0],
        "sizeDelta": [50, 50]}, {"type": "Image"}, {"type": "Button"}]}]}
]})";

TEST_F(Ui, RaycastFollowsCanvasOrderAndSkipsNonTargets) {
    Load(kButtons);
    Step();
    auto* es = EventSystem::current.get();
    ASSERT_NE(es, nullptr);
    std::vector<RaycastResult> hits;
    // Positions are screen pixels, and the hits come back front to back. Glass is on the front
    // canvas and covers the point too, yet its raycastTarget is false.
    es->RaycastAll({500, 250}, hits);
    ASSERT_EQ(hits.size(), 2u);  // Glass is no raycast target
    EXPECT_EQ(hits[0].gameObject->name(), "Over");
    EXPECT_EQ(hits[1].gameObject->name(), "Under");
    // The same vector is passed again. A size of 1 shows that RaycastAll replaces the old hits and
    // does not append to them.
    es->RaycastAll({500 + 80, 250}, hits);  // outside Over, inside Under
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name(), "Under");
    // Reordering the canvases reverses the answer.
    Find("Back")->GetComponent<Canvas>()->sortingOrder = 10;
    // No Step in between: the new sortingOrder counts at the next raycast.
    es->RaycastAll({500, 250}, hits);
    EXPECT_EQ(hits[0].gameObject->name(), "Under");
}

TEST_F(Ui, MouseAndTouchPressClickButtons) {
    Load(kButtons);
    Step();
    GameObject* flag = Find("Front/Flag");
    Frame([](InputState& in) { in.FeedMouseMove({500, 250}); });
    // The mouse is asked about as pointer -1; touches use their own ids, as further down.
    EXPECT_TRUE(EventSystem::current->IsPointerOverGameObject(-1));
    Frame([](InputState& in) { in.FeedMouseButton(0, true, {500, 250}); });
    // The press alone does nothing yet. The authored onClick, which calls SetActive(false) on
    // Flag, runs with the release on the same button.
    EXPECT_TRUE(flag->activeSelf());
    Frame([](InputState& in) { in.FeedMouseButton(0, false, {500, 250}); });
    EXPECT_FALSE(flag->activeSelf());

    // A press that leaves the button before the release is no click.
    flag->SetActive(true);
    int clicks = 0;
    Find("Front/Over")->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Frame([](InputState& in) { in.FeedMouseButton(0, true, {500, 250}); });
    // The release at (50, 50) is 450 units left of the canvas origin, clear of all the buttons, so
    // it also ends the hover checked below.
    Frame([](InputState& in) { in.FeedMouseButton(0, false, {50, 50}); });
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(EventSystem::current->IsPointerOverGameObject(-1));

    // With the mouse gone, the touch is the one pointer left to make the next click.
    Input::State().SetMousePresent(false);
    Frame([](InputState& in) { in.FeedTouch(TouchPhase::Began, 1, 7, {510, 240}, 3); });
    // The query takes the last argument of the Began event, 3, and not the 1 or 7 that the Ended
    // event repeats.
    EXPECT_TRUE(EventSystem::current->IsPointerOverGameObject(3));
    Frame([](InputState& in) { in.FeedTouch(TouchPhase::Ended, 1, 7, {510, 240}); });
    EXPECT_EQ(clicks, 1);
}

TEST_F(Ui, HorizontalGroupSpacingPaddingAlignmentAndExpand) {
    Load(R"({"objects": [
      {"name": "C", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Row", "components": [{"type": "RectTransform", "sizeDelta": [300, 100]},
           {"type": "HorizontalLayoutGroup", "spacing": 10, "padding": [5, 15, 10, 20],
            "childAlignment": "MiddleRight", "childControlWidth": true, "childControlHeight": false,
            "childForceExpandWidth": false, "childForceExpandHeight": false}], "children": [
          {"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [0, 30]},
             {"type": "LayoutElement", "preferredWidth": 50}]},
          {"name": "B", "components": [{"type": "RectTransform", "sizeDelta": [0, 40]},
             {"type": "LayoutElement", "preferredWidth": 70}]},
          {"name": "Skip", "components": [{"type": "RectTransform"}, {"type": "LayoutElement", "ignoreLayout": true}]}]}]}]})");
    Step();
    auto* a = Get<RectTransform>("C/Row/A");
    auto* b = Get<RectTransform>("C/Row/B");
    // Row: x -150..150, y -50..50. Inner width 280, used 130: right aligned ends at 135.
    auto edges = [](RectTransform* r) {
        const Vec3 p = r->transform()->localPosition();
        return Rect2{Vec2(p) + r->rect().min, Vec2(p) + r->rect().max};
    };
    EXPECT_FLOAT_EQ(edges(b).max.x, 135);
    // B is 70 wide and ends at 150 - 15 = 135. A ends one spacing before it, at 55. Skip ignores
    // layout and takes neither width nor spacing, or both would stand further left.
    EXPECT_FLOAT_EQ(edges(b).min.x, 65);
    EXPECT_FLOAT_EQ(edges(a).max.x, 55);
    EXPECT_FLOAT_EQ(edges(a).Size().y, 30);  // height kept
    // Middle of the inner height: top 40, bottom -30 → centre 5.
    EXPECT_FLOAT_EQ(edges(a).Center().y, 5);
    EXPECT_FLOAT_EQ(edges(b).Center().y, 5);

    // Clean canvases do not lay out again; a change does, and so does swapping the direction.
    Canvas* c = Find("C")->GetComponent<Canvas>();
    // The count is a baseline: three idle frames must leave it alone, and replacing the layout
    // group must raise it.
    const auto n = c->layoutCount();
    Step(3);
    EXPECT_EQ(c->layoutCount(), n);
    GameObject* row = Find("C/Row");
    world->Destroy(row->GetComponent<HorizontalLayoutGroup>());
    auto* v = row->AddComponent<VerticalLayoutGroup>();
    v->childForceExpandHeight = false;
    v->childForceExpandWidth = true;
    Step(2);
    EXPECT_GT(c->layoutCount(), n);
    EXPECT_FLOAT_EQ(edges(a).Size().x, 300);  // control + expand width
    // With y up, the first child is the upper one. The tolerance lets the two touch.
    EXPECT_GT(edges(a).min.y, edges(b).max.y - 1e-3f);
}

TEST_F(Ui, SliderWholeNumbersAndKeyNavigation) {
    Load(R"({"objects": [
      {"id": 1, "name": "ES", "components": [{"type": "EventSystem", "firstSelected": {"ref": 3}}]},
      {"name": "C", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"id": 3, "name": "Left", "components": [{"type": "RectTransform", "anchoredPosition": [-200, 0]},
           {"type": "Image"}, {"type": "Button"}]},
        {"name": "Right", "components": [{"type": "RectTransform", "anchoredPosition": [200, 0]},
           {"type": "Image"}, {"type": "Button"}]},
        {"name": "Below", "components": [{"type": "RectTransform", "anchoredPosition": [-200, -150],
           "sizeDelta": [200, 20]}, {"type": "Image"},
           {"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 3.4}]}]}]})");
    Step();
    auto* slider = Get<Slider>("C/Below");
    // The authored 3.4 is rounded on loading, just as later values are.
    EXPECT_FLOAT_EQ(slider->value(), 3);
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    slider->SetValue(7.6f);
    slider->SetValue(8.2f);  // rounds to the same value: no event
    // Clamped to maxValue, so the event carries 10 and not 99.
    slider->SetValue(99);
    EXPECT_EQ(seen, (std::vector<float>{8, 10}));

    // Down and up take a frame each, so the next call is a fresh press even for the same key.
    auto key = [&](const char* name) {
        Frame([=](InputState& in) { in.FeedKey(InputState::KeyFromName(name), true); });
        Frame([=](InputState& in) { in.FeedKey(InputState::KeyFromName(name), false); });
    };
    auto selected = [] {
        GameObject* g = EventSystem::current->currentSelectedGameObject();
        return g ? g->name() : std::string("none");
    };
    key("Right");  // first move picks the authored control
    EXPECT_EQ(selected(), "Left");
    key("Right");
    EXPECT_EQ(selected(), "Right");
    key("Down");
    EXPECT_EQ(selected(), "Below");
    key("Left");  // the slider takes sideways moves
    EXPECT_EQ(selected(), "Below");
    // One sideways move is a step of 1 down from 10, and the selection stays.
    EXPECT_FLOAT_EQ(slider->value(), 9);
    key("Up");
    EXPECT_EQ(selected(), "Left");

    // Pointer on the slider's rectangle sets the value from the press point.
    Frame([](InputState& in) { in.FeedMouseButton(0, true, {500 - 200 - 100 + 50, 250 + 150}); });
    EXPECT_FLOAT_EQ(slider->value(), 3);  // a quarter of 10, rounded
}

}  // namespace
}  // namespace vl

namespace vl {
namespace {

TEST_F(Ui, DemoSceneLoadsCleanAndAButtonChangesTheScale) {
    std::ifstream f(VL_CONTENT_DIR "/scenes/demo-ui.json");
    std::stringstream text;
    text << f.rdbuf();
    Load(text.str(), "Demo-UI");
    Step(2);
    // The whole log is printed on failure, so the offending line can be read there.
    EXPECT_EQ(log->Dump().find("WARNING"), std::string::npos) << log->Dump();
    auto* canvas = Get<Canvas>("Canvas");
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1000.0f / 2048);
    // Press calls the button without a pointer. The reference goes from 2048 to 4096, which halves
    // the scale of the 1000 pixel wide screen once a frame has run.
    Get<Button>("Canvas/Buttons/Small")->Press();
    Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1000.0f / 4096);
    EXPECT_GT(Get<Text>("Canvas/Paragraph")->glyphCount(), 20u);
}

}  // namespace
}  // namespace vl
