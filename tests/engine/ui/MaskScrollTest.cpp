// Rectangle masks (drawing and hit tests), the scroll rect (drag, inertia, elastic edges,
// wheel, normalised position) and nested canvases, through scenes and scripted input.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/SpriteBatcher.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "tests/testkit/SceneFixture.h"

namespace vl {
namespace {

class MaskScroll : public test::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        static bool once = [] {
            Graphics::RegisterTypes();
            RegisterUiTypes();
            Graphics::SetContentRoot(VL_CONTENT_DIR);
            UiText::Get().Load(VL_CONTENT_DIR);
            return true;
        }();
        (void)once;
        Screen::SetSize(1000, 500);
        Input::Reset();
        Input::Actions().LoadFile(VL_CONTENT_DIR "/input/bindings.json");
        world->AddSystem(Phase::Input, [this] {
            InputState& in = Input::State();
            in.BeginFrame();
            if (feed) feed(in);
            feed = nullptr;
            in.EndEventPump();
        });
        world->AddSystem(Phase::Render, [] {
            Graphics::SyncRenderers();
            UiSystem::Sync();
        });
    }
    void Frame(std::function<void(InputState&)> f) {
        feed = std::move(f);
        Step();
    }
    // A press at `from` and a drag in `steps` frames to `to`, still held.
    void DragTo(Vec2 from, Vec2 to, int steps) {
        Frame([=](InputState& in) { in.FeedMouseButton(0, true, from); });
        for (int i = 1; i <= steps; ++i) {
            const Vec2 p = from + (to - from) * (static_cast<float>(i) / steps);
            Frame([=](InputState& in) { in.FeedMouseMove(p); });
        }
    }
    const Rect2* ClipOf(const std::string& path) {
        auto* g = Get<Image>(path);
        const SpriteItem* it = g ? Graphics::Sprites().Get(g->item()) : nullptr;
        return it ? Graphics::Sprites().Clips().Get(it->clip) : nullptr;
    }
    std::function<void(InputState&)> feed;
};

// 1000 x 500 screen, canvas units = pixels, origin at the screen centre (500, 250), y up.
// The viewport spans screen x 400..600, y 150..350. The list is 1000 units tall, ten items
// of 100, its top at the viewport's top: item i covers screen y 150 + 100 i .. 250 + 100 i.
std::string ListScene(const std::string& movement = "Elastic", bool mask = true) {
    std::string items;
    for (int i = 0; i < 10; ++i) {
        items += std::string(i ? "," : "") + R"({"name": "Item)" + std::to_string(i) +
                 R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 1],
              "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, )" +
                 std::to_string(-100 * i) + R"(], "sizeDelta": [0, 100]},
              {"type": "Image"}, {"type": "Button"}])";
        if (i == 0)
            items += R"(, "children": [{"name": "Badge", "components": [
              {"type": "RectTransform", "anchoredPosition": [100, 0], "sizeDelta": [100, 60]},
              {"type": "RectMask"}, {"type": "Image"}], "children": [
                {"name": "Star", "components": [{"type": "RectTransform", "sizeDelta": [300, 300]},
                  {"type": "Image"}, {"type": "SpriteRenderer", "sprite": "art/demo.png#White"}]}]}])";
        items += "}";
    }
    return R"({"objects": [
      {"id": 1, "name": "ES", "components": [{"type": "EventSystem"}]},
      {"id": 2, "name": "C", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"id": 3, "name": "View", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
          {"type": "Image"}, )" +
           std::string(mask ? R"({"type": "RectMask"}, )" : "") +
           R"({"type": "ScrollRect", "horizontal": false, "vertical": true,
           "movementType": ")" +
           movement + R"(", "content": {"ref": 4}}], "children": [
          {"id": 4, "name": "List", "components": [{"type": "RectTransform", "anchorMin": [0, 1],
            "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 1000]}], "children": [)" +
           items + R"(]}]},
        {"name": "Outside", "components": [{"type": "RectTransform", "anchoredPosition": [0, 200],
          "sizeDelta": [100, 50]}, {"type": "Image"}, {"type": "Button"}]}]}]})";
}

TEST_F(MaskScroll, MasksClipHitTestsAndDrawingAndNestedMasksIntersect) {
    Load(ListScene());
    Step();
    EventSystem* es = EventSystem::current.get();
    ASSERT_NE(es, nullptr);
    // Item 2 lies below the viewport: masked, so the point finds nothing.
    EXPECT_EQ(es->RaycastTop({500, 400}), nullptr);
    EXPECT_EQ(es->RaycastTop({500, 300}), Find("C/View/List/Item1"));
    EXPECT_EQ(es->RaycastTop({500, 50}), Find("C/Outside")) << "unmasked widgets are hit";

    const Rect2* view = ClipOf("C/View/List/Item5");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->min, Vec2(400, 150));
    EXPECT_EQ(view->max, Vec2(600, 350));
    EXPECT_EQ(ClipOf("C/Outside"), nullptr);
    // The badge sticks out right of the viewport (x 550..650, y 170..230): its mask is the
    // intersection, and so is what its children are cut to, a level sprite included.
    const Rect2* badge = ClipOf("C/View/List/Item0/Badge/Star");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->min, Vec2(550, 170));
    EXPECT_EQ(badge->max, Vec2(600, 230));
    auto* star = Get<SpriteRenderer>("C/View/List/Item0/Badge/Star");
    const SpriteItem* sprite = Graphics::Sprites().Get(star->item());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(Graphics::Sprites().Clips().Get(sprite->clip), badge);
    EXPECT_EQ(es->RaycastTop({620, 200}), nullptr) << "outside the viewport part of the badge";
    EXPECT_EQ(es->RaycastTop({560, 200}), Find("C/View/List/Item0/Badge/Star"));

    // Drawing: masked-away items are culled, the clipped ones batch under their clip id.
    SpriteBatcher batcher;
    Camera2D cam;
    batcher.Build(Graphics::Sprites(), cam, {1000, 500});
    auto* item7 = Get<Image>("C/View/List/Item7");
    EXPECT_FALSE(Graphics::Sprites().Get(item7->item())->visible);
    EXPECT_TRUE(Graphics::Sprites().Get(Get<Image>("C/View/List/Item1")->item())->visible);
    bool clippedBatch = false;
    for (const SpriteBatch& b : batcher.Batches()) clippedBatch |= b.clip != 0;
    EXPECT_TRUE(clippedBatch);

    // Without the mask the item is hit again and nothing is clipped.
    Find("C/View")->GetComponent<RectMask>()->SetEnabled(false);
    Step();
    EXPECT_EQ(es->RaycastTop({500, 400}), Find("C/View/List/Item2"));
    EXPECT_EQ(ClipOf("C/View/List/Item5"), nullptr);
}

TEST_F(MaskScroll, DragMovesTheContentWithInertiaAndPressesNoButton) {
    Load(ListScene());
    Step();
    auto* scroll = Get<ScrollRect>("C/View");
    auto* list = Get<RectTransform>("C/View/List");
    int clicks = 0, changes = 0;
    float lastValue = -1;
    Get<Button>("C/View/List/Item0")->onClick.AddListener([&] { ++clicks; });
    scroll->onValueChanged.AddListener([&](float v) {
        ++changes;
        lastValue = v;
    });
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "top";
    // Upwards by 150 pixels in 6 frames: the list follows the finger.
    DragTo({500, 240}, {500, 90}, 6);
    EXPECT_NEAR(list->anchoredPosition().y, 150.0f, 1e-3f) << "the list stays under the finger";
    Frame([](InputState& in) { in.FeedMouseButton(0, false, {500, 90}); });
    EXPECT_EQ(clicks, 0) << "a drag is no press of the item's button";
    const float released = list->anchoredPosition().y;
    EXPECT_GT(scroll->velocity().y, 100.0f);
    EXPECT_GT(changes, 0);
    // Inertia carries it on and dies down.
    Step(30);
    const float later = list->anchoredPosition().y;
    EXPECT_GT(later, released + 20.0f);
    Step(300);
    EXPECT_EQ(scroll->velocity().y, 0.0f);
    const float rest = list->anchoredPosition().y;
    Step(10);
    EXPECT_EQ(list->anchoredPosition().y, rest);
    EXPECT_NEAR(lastValue, scroll->verticalNormalizedPosition(), 1e-5f);
    EXPECT_LT(scroll->verticalNormalizedPosition(), 1.0f);
    // The hit tests follow the moved content (laid out without a new layout pass).
    const int shownItem = static_cast<int>((rest + 50.0f) / 100.0f);  // at screen y 200
    EXPECT_EQ(EventSystem::current->RaycastTop({500, 200}),
              Find("C/View/List/Item" + std::to_string(shownItem)));
    // A plain click on an item still presses it.
    Frame([](InputState& in) { in.FeedMouseButton(0, true, {500, 200}); });
    Frame([](InputState& in) { in.FeedMouseButton(0, false, {500, 200}); });
    EXPECT_EQ(clicks, shownItem == 0 ? 1 : 0);
}

TEST_F(MaskScroll, AFingerDragsTheListToo) {
    Load(ListScene());
    Step();
    Input::State().SetMousePresent(false);
    auto* list = Get<RectTransform>("C/View/List");
    int clicks = 0;
    Get<Button>("C/View/List/Item0")->onClick.AddListener([&] { ++clicks; });
    Frame([](InputState& in) { in.FeedTouch(TouchPhase::Began, 1, 4, {500, 240}); });
    for (int i = 1; i <= 5; ++i)
        Frame([=](InputState& in) {
            in.FeedTouch(TouchPhase::Moved, 1, 4, {500, 240.0f - 20.0f * i});
        });
    EXPECT_NEAR(list->anchoredPosition().y, 100.0f, 1e-3f);
    Frame([](InputState& in) { in.FeedTouch(TouchPhase::Ended, 1, 4, {500, 140}); });
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(list->anchoredPosition().y, 100.0f) << "inertia";
}

TEST_F(MaskScroll, ElasticEdgesGiveWayAndSpringBackClampedOnesDoNot) {
    struct Case {
        const char* movement;
        float maxShown;  // how far the top may be pulled down by a 150-pixel drag
    };
    for (const Case c :
         {Case{"Elastic", 149.0f}, Case{"Clamped", 0.0f}, Case{"Unrestricted", 150.0f}}) {
        Load(ListScene(c.movement));
        Step();
        auto* list = Get<RectTransform>("C/View/List");
        auto* scroll = Get<ScrollRect>("C/View");
        // Downwards past the top, held there before the release.
        DragTo({500, 200}, {500, 350}, 5);
        const float pulled = -list->anchoredPosition().y;
        if (std::string(c.movement) == "Elastic") {
            EXPECT_GT(pulled, 20.0f);
            EXPECT_LT(pulled, c.maxShown) << "the rubber band resists";
        } else {
            EXPECT_NEAR(pulled, c.maxShown, 0.5f) << c.movement;
        }
        Frame([](InputState& in) { in.FeedMouseButton(0, false, {500, 350}); });
        Step(60);
        if (std::string(c.movement) == "Unrestricted") {
            EXPECT_GT(-list->anchoredPosition().y, 100.0f);
        } else {
            EXPECT_NEAR(list->anchoredPosition().y, 0.0f, 0.01f) << c.movement;
            EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
        }
    }
}

TEST_F(MaskScroll, WheelScrollsWithinTheLimitsAndNormalizedPositionRoundTrips) {
    Load(ListScene());
    Step();
    auto* list = Get<RectTransform>("C/View/List");
    auto* scroll = Get<ScrollRect>("C/View");
    Frame([](InputState& in) { in.FeedMouseMove({500, 250}); });
    // Wheel up at the top: nothing to show above.
    Frame([](InputState& in) { in.FeedScroll({0, 1}, {0, 1}); });
    EXPECT_EQ(list->anchoredPosition().y, 0.0f);
    // Two notches down: 80 units further down the list.
    Frame([](InputState& in) { in.FeedScroll({0, -2}, {0, -2}); });
    EXPECT_FLOAT_EQ(list->anchoredPosition().y, 80.0f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 80.0f / 800.0f, 1e-5f);
    // Far down: stops at the bottom.
    Frame([](InputState& in) { in.FeedScroll({0, -100}, {0, -100}); });
    EXPECT_FLOAT_EQ(list->anchoredPosition().y, 800.0f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-5f);
    // The wheel outside the viewport does nothing to it.
    Frame([](InputState& in) { in.FeedMouseMove({100, 50}); });
    Frame([](InputState& in) { in.FeedScroll({0, 3}, {0, 3}); });
    EXPECT_FLOAT_EQ(list->anchoredPosition().y, 800.0f);

    for (const float n : {0.0f, 0.25f, 0.5f, 1.0f}) {
        scroll->SetVerticalNormalizedPosition(n);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), n, 1e-5f);
        EXPECT_NEAR(list->anchoredPosition().y, (1.0f - n) * 800.0f, 1e-3f);
    }
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0.0f) << "the content fits across";
    scroll->SetVerticalNormalizedPosition(std::nanf(""));  // ignored
    EXPECT_NEAR(list->anchoredPosition().y, 0.0f, 1e-3f);
}

// A horizontal strip: a 300-unit viewport over a 900-unit row of three 300-unit cards.
TEST_F(MaskScroll, HorizontalStripDragsWheelsAndReportsItsPosition) {
    Load(R"({"objects": [
      {"name": "ES", "components": [{"type": "EventSystem"}]},
      {"name": "C", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Strip", "components": [{"type": "RectTransform", "sizeDelta": [300, 100]},
          {"type": "Image"}, {"type": "RectMask"},
          {"type": "ScrollRect", "vertical": false, "movementType": "Clamped", "inertia": false,
           "content": {"ref": 5}}], "children": [
          {"id": 5, "name": "Row", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
             "anchorMax": [0, 1], "pivot": [0, 0.5], "sizeDelta": [900, 0]},
             {"type": "Image"}]}]}]}]})");
    auto* scroll = Get<ScrollRect>("C/Strip");
    auto* row = Get<RectTransform>("C/Strip/Row");
    std::vector<float> reported;
    scroll->onValueChanged.AddListener([&](float v) { reported.push_back(v); });
    Step(2);
    EXPECT_TRUE(reported.empty()) << "the first layout is no move";
    scroll->SetHorizontalNormalizedPosition(0.5f);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_FLOAT_EQ(reported[0], 0.5f);
    EXPECT_FLOAT_EQ(row->anchoredPosition().x, -300.0f);
    Step();
    EXPECT_EQ(reported.size(), 1u) << "no report without a move";
    // Wheel down over the strip: the cards move left, further along the row.
    Frame([](InputState& in) { in.FeedMouseMove({500, 250}); });
    Frame([](InputState& in) { in.FeedScroll({0, -1}, {0, -1}); });
    EXPECT_FLOAT_EQ(row->anchoredPosition().x, -340.0f);
    EXPECT_GT(scroll->horizontalNormalizedPosition(), 0.5f);
    // Dragging right by 100 moves them right; dragging far right stops at the start.
    DragTo({500, 250}, {600, 250}, 4);
    EXPECT_FLOAT_EQ(row->anchoredPosition().x, -240.0f);
    Frame([](InputState& in) { in.FeedMouseButton(0, false, {600, 250}); });
    DragTo({400, 250}, {900, 250}, 4);
    EXPECT_FLOAT_EQ(row->anchoredPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
    EXPECT_FLOAT_EQ(reported.back(), 0.0f);
    EXPECT_FLOAT_EQ(row->anchoredPosition().y, 0.0f) << "the other axis never moves";
}

TEST_F(MaskScroll, NestedCanvasesDrawInTheirParentsSortUnit) {
    Load(R"({"objects": [
      {"name": "Root", "components": [{"type": "Canvas", "sortingOrder": 3}, {"type": "RectTransform"}], "children": [
        {"name": "Before", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "Inner", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]},
           {"type": "Canvas", "sortingOrder": 99}], "children": [
          {"name": "Child", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
             "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}]},
        {"name": "After", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "Own", "components": [{"type": "RectTransform"},
           {"type": "Canvas", "overrideSorting": true, "sortingOrder": 7}], "children": [
          {"name": "Alone", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]})");
    Step();
    auto item = [&](const std::string& path) {
        return *Graphics::Sprites().Get(Get<Image>(path)->item());
    };
    Canvas* root = Get<Canvas>("Root");
    Canvas* inner = Get<Canvas>("Root/Inner");
    EXPECT_TRUE(inner->isNested());
    EXPECT_FALSE(Get<Canvas>("Root/Own")->isNested());
    const SpriteItem child = item("Root/Inner/Child");
    EXPECT_EQ(child.group, root->sortGroup()) << "drawn in the parent's sort unit";
    EXPECT_GT(child.sortingOrder, item("Root/Before").sortingOrder);
    EXPECT_LT(child.sortingOrder, item("Root/After").sortingOrder) << "in hierarchy order";
    EXPECT_EQ(item("Root/Own/Alone").group, Get<Canvas>("Root/Own")->sortGroup());
    // The nested canvas is laid out by its parent: the child fills the 400 x 200 rectangle.
    EXPECT_EQ(Get<RectTransform>("Root/Inner/Child")->rect().Size(), Vec2(400, 200));
    // A change inside it lays the parent out again.
    const auto n = root->layoutCount();
    Get<RectTransform>("Root/Inner")->SetSizeDelta({100, 100});
    Step();
    EXPECT_GT(root->layoutCount(), n);
    EXPECT_EQ(Get<RectTransform>("Root/Inner/Child")->rect().Size(), Vec2(100, 100));
    // Switched off, it shows nothing.
    inner->SetEnabled(false);
    Step();
    EXPECT_FALSE(item("Root/Inner/Child").enabled);
    EXPECT_TRUE(item("Root/After").enabled);
    inner->SetEnabled(true);
    Step();
    EXPECT_TRUE(item("Root/Inner/Child").enabled);
}

}  // namespace
}  // namespace vl
