// The snapping scroller through scripted drags, taps, the wheel and a pad's stick, on a canvas
// whose units are the screen's pixels (1280 x 720, origin at the centre).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "tests/game/ui/UiFixture.h"

namespace game::test {
namespace {

using vl::Vec2;

// The viewport is 400 x 200 at the screen's centre (screen x 440..840). The content holds
// 200-wide cards side by side in a 1000-wide row (cards at content x -400, -200, 0, 200, 400
// when all five are shown); the window lets the content's edges come 100 units either side
// of the centre, so that the first and last cards can be centred and no further.
std::string Strip(int cards = 5, int inactive = -1, const std::string& extra = "") {
    std::string items;
    for (int i = 0; i < cards; ++i)
        items += std::string(i ? "," : "") + R"({"name":"Card)" + std::to_string(i) +
                 R"(","active":)" + (i == inactive ? "false" : "true") +
                 R"(,"components":[{"type":"RectTransform","sizeDelta":[200,200]},
                   {"type":"Image"},{"type":"Button"}]})";
    return R"({"objects":[
      {"name":"ES","components":[{"type":"EventSystem"}]},
      {"name":"C","components":[{"type":"RectTransform"},{"type":"Canvas"}],"children":[
        {"id":1,"name":"View","components":[{"type":"RectTransform","sizeDelta":[400,200]},
          {"type":"Image"},{"type":"ScrollViewSnappable","content":{"ref":2},
           "window":{"ref":3})" +
           extra + R"(}],"children":[
          {"id":3,"name":"Window","components":[{"type":"RectTransform","sizeDelta":[200,200]}]},
          {"id":2,"name":"Content","components":[{"type":"RectTransform","sizeDelta":[1000,200]},
            {"type":"HorizontalLayoutGroup","childAlignment":"MiddleCenter",
             "childControlWidth":false,"childControlHeight":false,
             "childForceExpandWidth":false,"childForceExpandHeight":false}],"children":[)" +
           items + "]}]}]}]}";
}

class ScrollViewSnappableTest : public UiFixture {
  protected:
    ScrollViewSnappable* Open(int cards = 5, int inactive = -1, const std::string& extra = "") {
        Load(Strip(cards, inactive, extra));
        Frame();
        auto* s = Get<ScrollViewSnappable>("C/View");
        s->onRectCentered.Subscribe(*s, [this](vl::RectTransform* r) { centred.push_back(r); });
        s->onRectQuickTap.Subscribe(*s, [this](vl::RectTransform* r) { tapped.push_back(r); });
        return s;
    }
    vl::RectTransform* Card(int i) {
        return Get<vl::RectTransform>("C/View/Content/Card" + std::to_string(i));
    }
    float ContentX() { return Get<vl::RectTransform>("C/View/Content")->anchoredPosition().x; }
    void Press(Vec2 p) {
        Frame([=](vl::InputState& s) { s.FeedMouseButton(0, true, p); });
    }
    void Release(Vec2 p) {
        Frame([=](vl::InputState& s) { s.FeedMouseButton(0, false, p); });
    }
    // A press at `from`, then a move of one pixel a frame along x by `dx`, still held.
    void SlowDrag(Vec2 from, float dx) {
        Press(from);
        const int n = static_cast<int>(std::fabs(dx));
        for (int i = 1; i <= n; ++i) {
            const Vec2 p{from.x + (dx > 0 ? i : -i), from.y};
            Frame([=](vl::InputState& s) { s.FeedMouseMove(p); });
        }
    }
    void Wheel(float notches) {
        Frame([=](vl::InputState& s) {
            s.FeedScroll({0, notches}, {0, static_cast<int>(notches)});
        });
    }

    std::vector<vl::RectTransform*> centred, tapped;
    const Vec2 centre{640, 360};
};

// 30 units past the first card's limit in a 400-wide viewport shows about 15 of them
// (H = 200, x = 16.5, H x / (H + x) = 15.24); on release the content glides back in 0.3 s.
TEST_F(ScrollViewSnappableTest, DragPastTheEndGivesWayLikeARubberBandAndGlidesBack) {
    ScrollViewSnappable* s = Open();
    s->SetTo(0);
    EXPECT_FLOAT_EQ(ContentX(), 400);
    SlowDrag(centre, 30);
    EXPECT_TRUE(s->isDragging);
    EXPECT_FLOAT_EQ(s->overshot, 30);
    EXPECT_NEAR(ContentX(), 400 + 200 * 16.5f / 216.5f, 1e-3);
    // Further out the band gives ever less.
    Frame([c = centre](vl::InputState& in) { in.FeedMouseMove({c.x + 300, c.y}); });
    EXPECT_NEAR(ContentX() - 400, 200 * 165.0f / 365.0f, 1e-3);

    Release({centre.x + 300, centre.y});
    EXPECT_FALSE(s->isDragging);
    EXPECT_TRUE(s->snapping);
    for (int i = 0; i < 9; ++i) Frame();
    EXPECT_GT(ContentX(), 400);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(ContentX(), 400);
    EXPECT_FALSE(s->snapping);
    EXPECT_TRUE(centred.empty()) << "the first card stayed the nearest";
}

// A quick tap on a card centres it in 0.3 s and reports it as chosen; a drag reports the
// nearest card only when another one becomes the nearest.
TEST_F(ScrollViewSnappableTest, QuickTapCentresAndReportsADragReportsOnlyChanges) {
    ScrollViewSnappable* s = Open();
    s->SetTo(1);
    EXPECT_FLOAT_EQ(ContentX(), 200);
    Press({800, 360});  // card 2 spans screen x 740..940, the viewport ends at 840
    Release({800, 360});
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0], Card(2));
    EXPECT_TRUE(centred.empty());
    for (int i = 0; i < 19; ++i) Frame();
    EXPECT_EQ(ContentX(), 0);

    // From card 2, 150 units left: card 3 becomes the nearest after 100, reported once.
    s->SetTo(2);
    SlowDrag(centre, -150);
    ASSERT_EQ(centred.size(), 1u);
    EXPECT_EQ(centred[0], Card(3));
    EXPECT_EQ(s->GetRectClosestToCenter(), Card(3));
    Release({centre.x - 150, centre.y});
    for (int i = 0; i < 19; ++i) Frame();
    EXPECT_EQ(ContentX(), -200);
    EXPECT_EQ(tapped.size(), 1u);

    // A tap beside the viewport starts nothing.
    Press({400, 360});
    Release({400, 360});
    EXPECT_EQ(tapped.size(), 1u);
    EXPECT_FALSE(s->snapping);
}

// The cards' buttons stop reacting as soon as a press becomes a drag and react again after
// the release; the drag's release clicks nothing.
TEST_F(ScrollViewSnappableTest, ButtonsOnCardsIgnoreADragAndReactAfterIt) {
    ScrollViewSnappable* s = Open();
    s->SetTo(2);
    int clicks = 0;
    auto* button = Find("C/View/Content/Card2")->GetComponent<vl::Button>();
    button->onClick.AddListener([&] { ++clicks; });
    EXPECT_EQ(s->buttonsInScrollView.size(), 5u);
    SlowDrag(centre, 10);
    EXPECT_TRUE(button->interactable) << "still within a quick tap's reach";
    for (int i = 0; i < 25; ++i)
        Frame([c = centre](vl::InputState& in) { in.FeedMouseMove({c.x + 10, c.y}); });
    Frame([c = centre](vl::InputState& in) { in.FeedMouseMove({c.x + 40, c.y}); });
    EXPECT_FALSE(button->interactable);
    Release({centre.x + 40, centre.y});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(button->interactable);
    for (int i = 0; i < 20; ++i) Frame();
    Press(centre);
    Release(centre);
    EXPECT_EQ(clicks, 1);
}

// Holding the stick right steps once at once, again after 0.75 s, then every 0.15 s with
// 0.1-s glides; letting go restores 0.3-s glides.
TEST_F(ScrollViewSnappableTest, HeldStickStepsThenRepeatsQuicker) {
    ScrollViewSnappable* s = Open(5, -1, R"(,"enableSecondaryControls":true)");
    s->SetTo(0);
    ApplicationManager::currentInputType = InputType::Controller;
    const vl::ControllerId pad = vl::Input::State().Controllers().AttachVirtualPad("pad");
    std::vector<double> at;
    s->onRectQuickTap.Subscribe(*s, [&](vl::RectTransform*) { at.push_back(world->time.time); });
    const double start = world->time.time;
    Frame([=](vl::InputState& in) { in.FeedPadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 1.0f); });
    for (int i = 0; i < 80; ++i) Frame();
    ASSERT_EQ(at.size(), 4u);  // four cards to the right of the first
    EXPECT_EQ(tapped, (std::vector<vl::RectTransform*>{Card(1), Card(2), Card(3), Card(4)}));
    EXPECT_NEAR(at[0] - start, 1.0 / 60, 1e-9);
    EXPECT_GT(at[1] - at[0], 0.75);
    EXPECT_LT(at[1] - at[0], 0.75 + 2.0 / 60);
    EXPECT_GT(at[2] - at[1], 0.15);
    EXPECT_LT(at[2] - at[1], 0.15 + 2.0 / 60);
    EXPECT_FLOAT_EQ(s->retreatSpeed, 0.1f);
    EXPECT_EQ(ContentX(), -400);

    Frame([=](vl::InputState& in) { in.FeedPadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0.0f); });
    EXPECT_FLOAT_EQ(s->retreatSpeed, 0.3f);
    EXPECT_EQ(s->controllerStartSnapTime, -1);
    Frame([=](vl::InputState& in) { in.FeedPadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, -1.0f); });
    EXPECT_EQ(tapped.back(), Card(3));
}

// One wheel notch steps one card; a part of a notch never does; the next step waits until
// the wheel rests or 0.75 s have passed.
TEST_F(ScrollViewSnappableTest, WheelStepsOneCardPerNotch) {
    ScrollViewSnappable* s = Open(5, -1, R"(,"enableMouseScrolling":true)");
    s->SetTo(2);
    Wheel(0.4f);
    EXPECT_TRUE(tapped.empty());
    Wheel(-1);
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0], Card(1));
    Wheel(-1);  // the wheel kept turning: no step yet
    EXPECT_EQ(tapped.size(), 1u);
    Frame();  // at rest; the glide to card 1 still runs, the next notch goes on from there
    Wheel(-1);
    ASSERT_EQ(tapped.size(), 2u);
    EXPECT_EQ(tapped[1], Card(0));
    Frame();
    for (int i = 0; i < 50; ++i) Wheel(1);  // turning on for 0.83 s: a second step
    EXPECT_EQ(tapped.size(), 4u);
    EXPECT_EQ(tapped[3], Card(2));
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(ContentX(), 0);
}

// Only active cards count: stepping skips an inactive one, stepping past the last does
// nothing, and the nearest card is never an inactive one.
TEST_F(ScrollViewSnappableTest, InactiveCardsAreSkipped) {
    ScrollViewSnappable* s = Open(3, 1);
    s->SetTo(2);
    EXPECT_EQ(s->GetRectClosestToCenter(), Card(2));
    s->AnimateScrollToNeightbor(false);
    EXPECT_TRUE(tapped.empty());
    EXPECT_FALSE(s->snapping);
    s->AnimateScrollToNeightbor(true);
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0], Card(0));
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(s->GetRectClosestToCenter(), Card(0));
    EXPECT_EQ(s->GetRectActiveNeightbor(Card(0), false), Card(2));
    EXPECT_TRUE(s->HasMultipleActiveChildren());

    Card(0)->gameObject()->SetActive(false);
    Card(2)->gameObject()->SetActive(false);
    EXPECT_EQ(s->GetRectClosestToCenter(), nullptr);
    EXPECT_FALSE(s->HasMultipleActiveChildren());
}

// The TV remote's touch surface drags the strip at a third of the finger's travel (the strip
// scrolls only once switched on there); letting go snaps to the nearest card.
TEST_F(ScrollViewSnappableTest, RemoteSurfaceDragsAtAThirdAndSnapsOnLetGo) {
    vl::Platform::SetOverride(vl::PlatformFamily::TvOS);
    ScrollViewSnappable* s = Open();
    EXPECT_FALSE(s->scrollingEnabled);
    s->ToggleScrolling(true);
    s->SetTo(2);
    ApplicationManager::currentInputType = InputType::Controller;
    Frame([this](vl::InputState& in) { Finger(in, vl::TouchPhase::Began, 0, centre); });
    EXPECT_TRUE(s->isDragging);
    for (int i = 1; i <= 20; ++i)
        Frame([this, i](vl::InputState& in) {
            Finger(in, vl::TouchPhase::Moved, 0, {centre.x - 20.0f * i, centre.y});
        });
    EXPECT_NEAR(ContentX(), -120, 1e-3);  // 400 pixels of finger, 120 units of strip
    ASSERT_EQ(centred.size(), 1u);
    EXPECT_EQ(centred[0], Card(3));
    Frame([this](vl::InputState& in) {
        Finger(in, vl::TouchPhase::Ended, 0, {centre.x - 400, centre.y});
    });
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(s->isDragging);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(ContentX(), -200);
    EXPECT_TRUE(tapped.empty());
}

// A side strip scrolls along y: cards stacked top to bottom in a 200 x 400 viewport. The
// first card at the top centred, a drag down past it gives way like the horizontal band and
// glides back; a tap on the card below centres it.
TEST_F(ScrollViewSnappableTest, VerticalStripDragsTapsAndGivesWayAtItsEnds) {
    std::string items;
    for (int i = 0; i < 5; ++i)
        items += std::string(i ? "," : "") + R"({"name":"Card)" + std::to_string(i) +
                 R"(","components":[{"type":"RectTransform","sizeDelta":[200,200]},
                   {"type":"Image"}]})";
    Load(R"({"objects":[
      {"name":"ES","components":[{"type":"EventSystem"}]},
      {"name":"C","components":[{"type":"RectTransform"},{"type":"Canvas"}],"children":[
        {"name":"View","components":[{"type":"RectTransform","sizeDelta":[200,400]},
          {"type":"Image"},{"type":"ScrollViewSnappable","content":{"ref":2},"window":{"ref":3},
           "scrollHorizontally":false}],"children":[
          {"id":3,"name":"Window","components":[{"type":"RectTransform","sizeDelta":[200,200]}]},
          {"id":2,"name":"Content","components":[{"type":"RectTransform","sizeDelta":[200,1000]},
            {"type":"VerticalLayoutGroup","childAlignment":"UpperCenter",
             "childControlWidth":false,"childControlHeight":false,
             "childForceExpandWidth":false,"childForceExpandHeight":false}],"children":[)" +
         items + "]}]}]}]}");
    Frame();
    auto* s = Get<ScrollViewSnappable>("C/View");
    auto contentY = [this] {
        return Get<vl::RectTransform>("C/View/Content")->anchoredPosition().y;
    };
    s->SetTo(0);
    EXPECT_FLOAT_EQ(contentY(), -400);  // card 0 sits 400 above the content's centre
    // 30 pixels down the screen: the content comes 30 units down past its limit.
    Press(centre);
    for (int i = 1; i <= 30; ++i)
        Frame([this, i](vl::InputState& in) { in.FeedMouseMove({centre.x, centre.y + i}); });
    EXPECT_FLOAT_EQ(s->overshot, -30);
    EXPECT_NEAR(contentY(), -400 - 200 * 16.5f / 216.5f, 1e-3);
    Release({centre.x, centre.y + 30});
    for (int i = 0; i < 19; ++i) Frame();
    EXPECT_EQ(contentY(), -400);
    // Card 1 lies below card 0: screen y 460..660, the viewport ends at 560.
    Press({640, 520});
    Release({640, 520});
    for (int i = 0; i < 19; ++i) Frame();
    EXPECT_EQ(contentY(), -200);
    EXPECT_EQ(s->GetRectClosestToCenter()->gameObject()->name(), "Card1");
}

}  // namespace
}  // namespace game::test
