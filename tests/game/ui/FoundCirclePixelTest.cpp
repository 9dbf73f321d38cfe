// An open found circle in real pixels (Mesa's software rasteriser under SDL's offscreen
// video driver), in a landscape and a portrait window: the ring round the target, the name
// plate with the name below it, and the rest of the picture untouched.
#include <gtest/gtest.h>

#include "engine/render/GlLeakRules.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/ui/FoundFeedback.h"
#include "game/ui/LevelProgressPopup.h"
#include "tests/game/ui/ProgressFixture.h"

namespace game::test {
namespace {

struct Rgb {
    int r, g, b;
};
Rgb ToRgb(std::uint32_t px) {
    return {static_cast<int>(px >> 24), static_cast<int>((px >> 16) & 0xFF),
            static_cast<int>((px >> 8) & 0xFF)};
}
int Distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class FoundCirclePixels : public ProgressFixture {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        vl::KeepGlDriverResident();
        vl::WindowDesc d;
        d.width = 64;
        d.height = 64;
        d.hidden = true;
        d.vsync = false;
        window_ = vl::Window::Create(d);
        if (window_) renderer_ = vl::Renderer::Create(VL_CONTENT_DIR "/shaders");
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        window_.reset();
    }
    void SetUp() override {
        ProgressFixture::SetUp();
        if (!renderer_) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    }
    void Screen(int w, int h) {
        vl::Screen::SetSize(w, h);
        vl::Input::State().SetScreenSize(w, h);
        w_ = w;
        h_ = h;
    }
    std::unique_ptr<vl::RenderTarget> Render() {
        vl::Graphics::SyncRenderers();
        vl::UiSystem::Sync();
        auto target = vl::RenderTarget::Create(w_, h_);
        renderer_->Render(vl::Graphics::Sprites(), vl::Camera::main()->Math(), {w_, h_},
                          target.get());
        return target;
    }
    // The picture for a person to look at: kept when VL_KEEP_CAPTURES names a folder.
    void Keep(const std::string& name) {
        const char* dir = std::getenv("VL_KEEP_CAPTURES");
        if (!dir) return;
        vl::Graphics::SyncRenderers();
        vl::UiSystem::Sync();
        renderer_->Capture(vl::Graphics::Sprites(), vl::Camera::main()->Math(), {w_, h_}, 1,
                           nullptr, std::string(dir) + "/" + name);
    }

    static std::unique_ptr<vl::Window> window_;
    static std::unique_ptr<vl::Renderer> renderer_;
    int w_ = 1280, h_ = 720;
};
std::unique_ptr<vl::Window> FoundCirclePixels::window_;
std::unique_ptr<vl::Renderer> FoundCirclePixels::renderer_;

TEST_F(FoundCirclePixels, AnOpenCircleShowsTheRingAndTheNamePlate) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen(w, h);
        SaveGame::ResetLevel("JungleTutorial", Findable::Set::One);
        Level("JungleTutorial", 1, Place("FoundFeedback", "FoundFeedback.json"),
              R"(,{"name":"Ground","position":[0,0,1],"scale":[40,40,1],"components":[
                 {"type":"SpriteRenderer","sprite":"art/demo.png#White",
                  "color":[0.35,0.6,0.3,1],"sortingOrder":-10}]})");
        // A target with a name in the translation tables.
        Find("Target0")->SetName("Parrot");
        Find("Parrot")->transform()->SetPosition({1, 0.5f, 0});
        Step();
        const auto before = Render();
        const vl::Vec2 at = vl::Camera::main()->WorldToScreenPoint({1, 0.5f, 0});
        const float unit = static_cast<float>(h) / (2.0f * vl::Camera::main()->orthographicSize);
        Tap(1, 0.5f);
        Step(80);  // circle and plate open, the check mark not yet
        const auto after = Render();
        Keep("found-circle-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        auto changed = [&](float dx, float dy) {
            const int x = static_cast<int>(at.x + dx), y = static_cast<int>(at.y + dy);
            return Distance(ToRgb(before->ReadPixel(x, y)), ToRgb(after->ReadPixel(x, y)));
        };
        // The ring: on its edge, left and right of the target.
        EXPECT_GT(std::max(changed(-0.47f * unit, 0), changed(-0.45f * unit, 0)), 60);
        EXPECT_GT(std::max(changed(0.47f * unit, 0), changed(0.45f * unit, 0)), 60);
        // The name plate hangs from the circle's lower rim.
        EXPECT_GT(changed(0, 0.55f * unit), 60);
        const vl::Transform* circles = FoundFeedback::instance->transform();
        ASSERT_EQ(circles->childCount(), 1);
        EXPECT_EQ(circles->GetChild(0)
                      ->gameObject()
                      ->GetComponent<FoundCircle>()
                      ->targetName->shownText(),
                  "Parrot");
        // Far from the circle nothing changed.
        EXPECT_LT(changed(2.0f * unit, -1.2f * unit), 10);
    }
}

// The popup in the middle of the screen with the next level's picture, its name and both
// buttons, in landscape and in portrait.
TEST_F(FoundCirclePixels, TheProgressPopupShowsThePictureOfTheNextLevel) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen(w, h);
        // Outside the catalogue the next level is the first one, which has a picture.
        Level("Demo-Progress", 1, Place("ProgressPopup", "ProgressPopup.json"),
              R"(,{"name":"Ground","position":[0,0,1],"scale":[40,40,1],"components":[
                 {"type":"SpriteRenderer","sprite":"art/demo.png#White",
                  "color":[0.35,0.6,0.3,1],"sortingOrder":-10}]})");
        Step();
        const auto before = Render();
        LevelProgressPopup::instance->Open(false, false, true);
        Step(120);
        ASSERT_EQ(LevelProgressPopup::instance->panel->animatablePosition, 1.0f);
        const auto after = Render();
        Keep("progress-popup-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        auto changed = [&](int x, int y) {
            return Distance(ToRgb(before->ReadPixel(x, y)), ToRgb(after->ReadPixel(x, y)));
        };
        // The picture fills the middle; a corner of the screen stays as it was.
        EXPECT_GT(changed(w / 2, h / 2 - 10), 60);
        EXPECT_LT(changed(4, 4), 10);
        // The picture is the level, not a flat patch: its pixels differ among themselves.
        const vl::RectTransform* picture = LevelProgressPopup::instance->levelPreviewLocator.get();
        ASSERT_NE(picture, nullptr);
        int distinct = 0;
        const Rgb first = ToRgb(after->ReadPixel(w / 2, h / 2));
        for (int dx = -60; dx <= 60; dx += 20)
            distinct += Distance(ToRgb(after->ReadPixel(w / 2 + dx, h / 2 - 20)), first) > 30;
        EXPECT_GE(distinct, 2);
    }
}

}  // namespace
}  // namespace game::test
