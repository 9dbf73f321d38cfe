// Interface widgets in real pixels (Mesa's software rasteriser under SDL's offscreen video
// driver): a rectangle mask clips, a hovered button is seen to change.
#include <gtest/gtest.h>

#include "engine/render/GlLeakRules.h"

#include <cmath>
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

// Relative luminance of an RGBA pixel (sRGB decoded, Rec. 709 weights).
double Luminance(std::uint32_t rgba) {
    auto lin = [](std::uint32_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(rgba >> 24) + 0.7152 * lin((rgba >> 16) & 0xff) +
           0.0722 * lin((rgba >> 8) & 0xff);
}

// A hover (and a selection, what a pad shows) must be seen at a glance: at least a tenth of
// the luminance, on a white button and on a coloured one, with the default transition colours.
TEST_F(MaskPixels, AHoveredOrSelectedButtonChangesItsLuminanceByATenthOrMore) {
    Load(R"({"objects": [{"name": "ES", "components": [{"type": "EventSystem"}]},
      {"name": "C", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "White", "components": [{"type": "RectTransform", "anchoredPosition": [-50, 0],
           "sizeDelta": [60, 60]}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Blue", "components": [{"type": "RectTransform", "anchoredPosition": [50, 0],
           "sizeDelta": [60, 60]}, {"type": "Image", "color": "#3a6ea5"}, {"type": "Button"}]}]}]})");
    Step();
    Render();
    const double white = Luminance(target_->ReadPixel(50, 50));
    const double blue = Luminance(target_->ReadPixel(150, 50));
    ASSERT_GT(white, 0.9);
    PointerEvent e;
    Find("C/White")->GetComponent<Button>()->OnPointerEnter(e);
    Find("C/Blue")->GetComponent<Button>()->OnPointerEnter(e);
    Render();
    EXPECT_LE(Luminance(target_->ReadPixel(50, 50)), white * 0.9);
    EXPECT_LE(Luminance(target_->ReadPixel(150, 50)), blue * 0.9);

    Find("C/White")->GetComponent<Button>()->OnPointerExit(e);
    Render();
    EXPECT_NEAR(Luminance(target_->ReadPixel(50, 50)), white, 1e-6) << "the hover ends";
    EventSystem::current->SetSelectedGameObject(Find("C/White"));
    Render();
    EXPECT_LE(Luminance(target_->ReadPixel(50, 50)), white * 0.9) << "a pad's selection shows";
}

}  // namespace
}  // namespace vl
