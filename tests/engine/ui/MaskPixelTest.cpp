// A rectangle mask clips in real pixels: Mesa's software rasteriser under SDL's offscreen
// video driver.
#include <gtest/gtest.h>

#include "engine/render/GlLeakRules.h"

#include <cstdlib>

#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/EventSystem.h"
#include "tests/testkit/SceneFixture.h"

namespace vl {
namespace {

constexpr int kW = 200, kH = 100;

class MaskPixels : public test::SceneFixture {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        KeepGlDriverResident();
        WindowDesc d;
        d.width = 64;
        d.height = 64;
        d.hidden = true;
        d.vsync = false;
        window_ = Window::Create(d);
        if (window_) renderer_ = Renderer::Create(VL_CONTENT_DIR "/shaders");
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        window_.reset();
    }
    void SetUp() override {
        SceneFixture::SetUp();
        if (!renderer_) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        Graphics::RegisterTypes();
        RegisterUiTypes();
        Graphics::SetContentRoot(VL_CONTENT_DIR);
        Screen::SetSize(kW, kH);
        target_ = RenderTarget::Create(kW, kH);
        ASSERT_NE(target_, nullptr);
        camera_.background = {0, 0, 0, 1};
    }
    void Render() {
        Graphics::SyncRenderers();
        UiSystem::Sync();
        renderer_->Render(Graphics::Sprites(), camera_, {kW, kH}, target_.get());
    }
    bool White(int x, int y) const { return target_->ReadPixel(x, y) == 0xFFFFFFFFu; }
    bool Black(int x, int y) const { return target_->ReadPixel(x, y) == 0x000000FFu; }

    static std::unique_ptr<Window> window_;
    static std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<RenderTarget> target_;
    Camera2D camera_;
};
std::unique_ptr<Window> MaskPixels::window_;
std::unique_ptr<Renderer> MaskPixels::renderer_;

// The mask spans screen x 70..130, y 30..70; the image under it x 25..175, y 10..90, and
// an inner mask on its right part cuts it further to x 110..130 within y 40..60.
TEST_F(MaskPixels, MaskClipsItsChildrenAndNestedMasksIntersect) {
    Load(R"({"objects": [
      {"name": "C", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Mask", "components": [{"type": "RectTransform", "sizeDelta": [60, 40]},
           {"type": "RectMask"}], "children": [
          {"name": "Picture", "components": [{"type": "RectTransform", "sizeDelta": [150, 80]},
             {"type": "Image"}]},
          {"name": "Leaf", "position": [-20, -20, 0], "scale": [40, 40, 1], "components": [
             {"type": "SpriteRenderer", "sprite": "art/demo.png#White", "color": [0, 1, 0, 1]}]},
          {"name": "Inner", "components": [{"type": "RectTransform", "anchoredPosition": [40, 0],
             "sizeDelta": [60, 20]}, {"type": "RectMask"}], "children": [
            {"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]},
               {"type": "Image", "color": [1, 0, 0, 1]}]}]}]}]}]})");
    Step();
    Render();
    EXPECT_TRUE(White(100, 50));
    EXPECT_TRUE(White(71, 31));  // just inside the mask's corner
    EXPECT_TRUE(Black(69, 50));  // the picture goes on here, the mask does not
    EXPECT_TRUE(Black(131, 50));
    EXPECT_TRUE(Black(100, 29));
    EXPECT_TRUE(Black(100, 71));
    EXPECT_TRUE(Black(30, 15));
    // The inner mask: red only where both masks overlap.
    EXPECT_EQ(target_->ReadPixel(120, 50), 0xFF0000FFu);
    EXPECT_EQ(target_->ReadPixel(129, 41), 0xFF0000FFu);
    EXPECT_TRUE(White(108, 50)) << "left of the inner mask the picture shows";
    EXPECT_TRUE(Black(140, 50)) << "the inner mask's rectangle reaches x 150; the outer cuts";
    EXPECT_TRUE(White(120, 38)) << "above the inner mask";
    // A level sprite under the mask (half a unit at 40 times: screen x 70..90, y 60..80) is
    // cut at the mask's bottom.
    EXPECT_EQ(target_->ReadPixel(80, 65), 0x00FF00FFu);
    EXPECT_TRUE(Black(80, 75));

    // The mask switched off: the picture shows whole, the bar only to the screen.
    Find("C/Mask")->GetComponent<RectMask>()->SetEnabled(false);
    Render();
    EXPECT_TRUE(White(30, 15));
    EXPECT_TRUE(White(69, 50));
    EXPECT_EQ(target_->ReadPixel(80, 75), 0x00FF00FFu) << "the whole level sprite shows";
}

}  // namespace
}  // namespace vl
