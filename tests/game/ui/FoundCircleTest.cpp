// The found circle: the first find's sounds in order, the circle over the target while the
// camera pans and zooms, the last known place of a target that went away, independent
// circles, and the living copy inside.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ui/CanvasHelper.h"
#include "game/ui/FoundFeedback.h"
#include "game/ui/TargetsPanel.h"
#include "tests/game/ui/ProgressFixture.h"

namespace game::test {
namespace {

class FoundCircles : public ProgressFixture {
  protected:
    void Level(int targets, const std::string& extra = "", const std::string& sounds = kVoices) {
        ProgressFixture::Level("Farm", targets, Place("FoundFeedback", "FoundFeedback.json"), extra,
                               sounds);
        Step();
    }
    std::vector<FoundCircle*> Circles() {
        std::vector<FoundCircle*> out;
        vl::Transform* t = FoundFeedback::instance->transform();
        for (int i = 0; i < t->childCount(); ++i)
            if (auto* c = t->GetChild(i)->gameObject()->GetComponent<FoundCircle>();
                c && !c->gameObject()->IsDestroyed())
                out.push_back(c);
        return out;
    }
    // The start time of the first sound of that name, or -1.
    static double StartOf(std::string_view name) {
        for (const vl::PlayRecord& r : vl::Audio::Mixer().Records())
            if (r.ClipName() == name) return r.time;
        return -1;
    }
    // Screen pixel of a rectangle's pivot, as the interface laid it out this frame.
    static vl::Vec2 ScreenOf(vl::RectTransform* r) {
        vl::UiSystem::Sync();
        const vl::Vec4 p = r->screenMatrix() * vl::Vec4(0, 0, 0, 1);
        return {p.x, p.y};
    }
    static float ScreenWidthOf(vl::RectTransform* r) {
        vl::UiSystem::Sync();
        const vl::Vec4 a = r->screenMatrix() * vl::Vec4(-0.5f * r->rect().Size().x, 0, 0, 1);
        const vl::Vec4 b = r->screenMatrix() * vl::Vec4(0.5f * r->rect().Size().x, 0, 0, 1);
        return std::abs(b.x - a.x);
    }
};

// The first find: "PrePling", one frame, the circle (0.3 s), the plate (0.3 s), the voice,
// then the check mark with "Pling" 0.7 s after a short voice and the voice's length + 0.2 s
// after a long one; 2.5 s later the circle shuts and is gone 0.5 s after that.
TEST_F(FoundCircles, TheFirstFindPlaysTheVoiceAndThenPling) {
    struct Case {
        const char* voice;
        double checkAfterVoice;
    };
    for (const Case c : {Case{"Pop", 0.7}, Case{"Engine", 1.8}}) {
        SCOPED_TRACE(c.voice);
        vl::Audio::Mixer().ClearRecords();
        SaveGame::ResetLevel("Farm", Findable::Set::One);
        Level(2, "", std::string(kVoices) + R"(,"audio/sounds/Engine.wav")");
        Get<Findable>("Target0")->foundSound.name = c.voice;
        // The target's strip entry gets its found mark with the check mark.
        vl::GameObject* entry = world->CreateGameObject("Entry");
        vl::GameObject* mark = world->CreateGameObject("Mark");
        mark->transform()->SetParent(entry->transform());
        mark->SetActive(false);
        auto* preview = entry->AddComponent<TargetPreview>();
        preview->foundImage = mark;
        Get<Findable>("Target0")->interfacePreview = preview;
        const double tapAt = world->time.time;
        Tap(-4, 0);
        ASSERT_EQ(Circles().size(), 1u);
        EXPECT_EQ(Sounds("PrePling"), 1);
        FoundCircle* circle = Circles()[0];
        for (int i = 0; i < 60 && StartOf(c.voice) < 0; ++i) Step();
        EXPECT_EQ(Sounds(c.voice), 1) << "the first find plays the voice";
        const double voiceAt = StartOf(c.voice);
        EXPECT_NEAR(voiceAt - StartOf("PrePling"), 0.6 + 1.0 / 60, 0.04);
        EXPECT_FALSE(circle->checkmarkShown());
        EXPECT_FALSE(mark->activeSelf());
        for (int i = 0; i < 200 && StartOf("Pling") < 0; ++i) Step();
        EXPECT_EQ(Sounds("Pling"), 1);
        EXPECT_NEAR(StartOf("Pling") - voiceAt, c.checkAfterVoice, 0.04);
        EXPECT_TRUE(circle->checkmarkShown());
        EXPECT_TRUE(mark->activeSelf());
        const vl::Ref<FoundCircle> alive = circle;
        Step(150);  // 2.5 s
        EXPECT_TRUE(alive);
        Step(40);
        EXPECT_FALSE(alive) << "gone " << world->time.time - tapAt << " s after the tap";
        EXPECT_EQ(Sounds(c.voice), 1);
    }
}

TEST_F(FoundCircles, WithoutAnInterfaceTheFirstFindStillSpeaks) {
    ProgressFixture::Level("Farm", 1, "");
    Step();
    Tap(-4, 0);
    EXPECT_TRUE(Get<Findable>("Target0")->wasFound());
    EXPECT_EQ(Sounds("Pop"), 1);
}

// Also when the circles sit in a safe area that is not centred on the screen.
TEST_F(FoundCircles, StaysOverTheTargetWhileTheCameraPansAndZooms) {
    ProgressFixture::Level(
        "Farm", 3,
        R"({"name":"SafeArea","components":[{"type":"RectTransform","anchorMin":[0,0],)"
        R"("anchorMax":[1,1],"anchoredPosition":[150,-40],"sizeDelta":[-300,-80]}],)"
        R"("children":[)" +
            Place("FoundFeedback", "FoundFeedback.json") + "]}");
    Step();
    Tap(-2, 0);
    ASSERT_EQ(Circles().size(), 1u);
    FoundCircle* circle = Circles()[0];
    vl::Camera* cam = vl::Camera::main();
    for (int f = 0; f < 40; ++f) {
        cam->transform()->SetPosition({-0.1f * static_cast<float>(f), 0.05f * f, -10});
        cam->orthographicSize = 5.0f - 0.08f * static_cast<float>(f);
        Step();
        const vl::Vec2 target = cam->WorldToScreenPoint({-2, 0, 0});
        const vl::Vec2 shown = ScreenOf(circle->panelToPosition.get());
        ASSERT_NEAR(shown.x, target.x, 1.0f) << "frame " << f;
        ASSERT_NEAR(shown.y, target.y, 1.0f) << "frame " << f;
        // One world unit across at every zoom.
        const float unit = 720.0f / (2.0f * cam->orthographicSize);
        ASSERT_NEAR(ScreenWidthOf(circle->circleTransform.get()), unit, 1.0f) << "frame " << f;
    }
}

TEST_F(FoundCircles, AHiddenTargetLeavesTheCircleWhereItWasLastSeen) {
    Level(3);
    Tap(0, 0);
    FoundCircle* circle = Circles()[0];
    vl::GameObject* target = Find("Target2");
    target->transform()->SetPosition({-4, 1, 0});
    Step();
    target->SetActive(false);
    target->transform()->SetPosition({4, -2, 0});
    vl::Camera* cam = vl::Camera::main();
    cam->transform()->SetPosition({1, 0, -10});
    Step();
    EXPECT_TRUE(circle->revertToLastKnownPosition);
    EXPECT_EQ(circle->lastKnownPosition, vl::Vec3(-4, 1, 0));
    const vl::Vec2 expected = cam->WorldToScreenPoint({-4, 1, 0});
    const vl::Vec2 shown = ScreenOf(circle->panelToPosition.get());
    EXPECT_NEAR(shown.x, expected.x, 1.0f);
    EXPECT_NEAR(shown.y, expected.y, 1.0f);
    // Back in view: it follows again.
    target->SetActive(true);
    Step();
    EXPECT_FALSE(circle->revertToLastKnownPosition);
    EXPECT_EQ(circle->lastKnownPosition, vl::Vec3(4, -2, 0));
}

TEST_F(FoundCircles, TwoFindsASecondApartShowTwoCircles) {
    Level(3);
    Tap(-4, 0);
    Step(58);
    Tap(-2, 0);
    auto circles = Circles();
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0]->connectedFindable.get(), Get<Findable>("Target0"));
    EXPECT_EQ(circles[1]->connectedFindable.get(), Get<Findable>("Target1"));
    EXPECT_NE(circles[0]->panelToPosition->anchoredPosition(),
              circles[1]->panelToPosition->anchoredPosition());
    const vl::Ref<FoundCircle> first = circles[0], second = circles[1];
    for (int i = 0; i < 600 && first; ++i) Step();
    EXPECT_TRUE(second) << "each circle ends on its own time";
    Step(75);
    EXPECT_FALSE(second);
    EXPECT_EQ(Sounds("Pling"), 2);
}

TEST_F(FoundCircles, TheCopyCoversTheTargetAndAMirroredOneStaysMirrored) {
    Level(2);
    vl::GameObject* target = Find("Target1");
    target->transform()->SetLocalScale({-1.5f, 1.5f, 1});
    Tap(-2, 0);
    FoundCircle* circle = Circles()[0];
    vl::GameObject* copy = circle->findableInInterface.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Findable>(), nullptr) << "a copy can never be found";
    EXPECT_EQ(copy->transform()->parent(), circle->findableLocator->transform());
    const float ks = circle->InterfaceUnitsPerWorldUnit();
    EXPECT_NEAR(copy->transform()->localScale().x, -1.5f * ks, 1e-3f);
    EXPECT_NEAR(copy->transform()->localScale().y, 1.5f * ks, 1e-3f);
    EXPECT_EQ(Findable::RegisteredCount(), 2);
}

}  // namespace
}  // namespace game::test
