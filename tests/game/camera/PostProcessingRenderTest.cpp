// The three colour passes drawing real pixels through Mesa's software rasteriser under SDL's
// offscreen video driver, with the camera's pass material set by the component.
#include <gtest/gtest.h>

#include "engine/render/GlLeakRules.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Prefs.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "game/camera/CameraPostProcessing.h"
#include "game/save/GamePrefs.h"
#include "tests/testkit/SceneFixture.h"

namespace game {
namespace {

using Effect = CameraPostProcessing::PostProcessingEffect;

// Channels are plain ints, so differences between two readings can go below zero without wrapping.
// The Luma weights add up to 1, which keeps the result on the same 0 to 255 scale as the channels:
// a grey of 128 has a luma of 128.
struct Rgb {
    int r, g, b;
    float Luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};
// Red sits in the top byte, then green and blue, and the lowest byte is dropped. For example
// 0xD99959FF gives 217, 153, 89.
Rgb ToRgb(std::uint32_t px) {
    return {static_cast<int>(px >> 24), static_cast<int>((px >> 16) & 0xFF),
            static_cast<int>((px >> 8) & 0xFF)};
}

// The target is square on purpose for Read: an orthographic size of 5 makes the view 10 units
// high, and equal sides make it 10 units wide too.
constexpr int kW = 64, kH = 64;

class PostProcessingRender : public vl::test::SceneFixture {
  protected:
    // The window and renderer are made once and shared by the tests of this suite. The driver
    // variable has to be set before the window is created, and the final 0 keeps a value already
    // present in the environment. If no window comes up, renderer_ stays null and SetUp skips the
    // test.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        vl::KeepGlDriverResident();
        vl::WindowDesc d;
        d.width = kW;
        d.height = kH;
        d.hidden = true;
        d.vsync = false;
        window_ = vl::Window::Create(d);
        if (window_) renderer_ = vl::Renderer::Create(VL_CONTENT_DIR "/shaders");
    }
    static void TearDownTestSuite() {
        // The renderer goes first, while the window that it was created after still exists.
        renderer_.reset();
        window_.reset();
    }
    void SetUp() override {
        SceneFixture::SetUp();
        // A skip leaves SetUp here, but TearDown still runs, so it has to cope with prefs being
        // null and configDir_ being empty.
        if (!renderer_) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        world->SetContentRoot(VL_CONTENT_DIR);
        vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
        configDir_ = std::filesystem::temp_directory_path() / "vl-pp-render-prefs";
        prefs = std::make_unique<vl::Prefs>(configDir_.string());
        // The store must be in place before a test loads its scene, because the component reads
        // its effect and brightness from it on creation.
        GamePrefs::UseStore(prefs.get());
        // This static outlives the scene, so it is zeroed before and after each test to keep one
        // test's correction out of the next.
        CameraPostProcessing::levelsCorrection = 0;
    }
    void TearDown() override {
        SceneFixture::TearDown();
        // The order matters: the scene is torn down while the store is still set, then GamePrefs
        // lets go of the pointer, and after that the store and its folder are removed.
        GamePrefs::UseStore(nullptr);
        prefs.reset();
        std::filesystem::remove_all(configDir_);
        CameraPostProcessing::levelsCorrection = 0;
    }

    // Renders the loaded scene as the main camera sees it, through its pass (or none).
    std::unique_ptr<vl::RenderTarget> Render(bool withPass = true, int w = kW, int h = kH) {
        vl::Graphics::SyncRenderers();
        auto target = vl::RenderTarget::Create(w, h);
        vl::Camera* cam = vl::Camera::main();
        // This is an EXPECT because a fatal assertion cannot be used in a function that returns a
        // value. The early return below then hands back the target undrawn.
        EXPECT_NE(cam, nullptr);
        if (!target || !cam) return target;
        // A null material draws the scene without a pass, which gives the raw picture the passes
        // are compared with. The material is read from the camera on each call, so a SetEffect
        // just before takes effect here without another Step.
        renderer_->Render(vl::Graphics::Sprites(), cam->Math(), {w, h}, target.get(),
                          withPass ? cam->postMaterial.get() : nullptr);
        return target;
    }

    static std::unique_ptr<vl::Window> window_;
    static std::unique_ptr<vl::Renderer> renderer_;
    std::unique_ptr<vl::Prefs> prefs;
    std::filesystem::path configDir_;
};
std::unique_ptr<vl::Window> PostProcessingRender::window_;
std::unique_ptr<vl::Renderer> PostProcessingRender::renderer_;

// Three patches side by side on a grey ground: warm, cool and dark.
constexpr const char* kPatches = R"({"objects":[
  {"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],"components":[
    {"type":"Camera","orthographicSize":5,"backgroundColor":[0.5,0.5,0.5,1]},
    {"type":"CameraPostProcessing"}]},
  {"name":"Warm","position":[-3,0,0],"scale":[2,10,1],"components":[
    {"type":"SpriteRenderer","sprite":"art/demo.png#White","color":[0.85,0.6,0.35,1]}]},
  {"name":"Cool","position":[0,0,0],"scale":[2,10,1],"components":[
    {"type":"SpriteRenderer","sprite":"art/demo.png#White","color":[0.3,0.55,0.8,1]}]},
  {"name":"Dark","position":[3,0,0],"scale":[2,10,1],"components":[
    {"type":"SpriteRenderer","sprite":"art/demo.png#White","color":[0.15,0.18,0.12,1]}]}]})";

struct Patches {
    Rgb warm, cool, dark, ground;
};
// With 64 pixels over 10 units there are 6.4 pixels per unit around column 32. World x = -3 falls
// at 32 - 19.2 = 12.8, read as column 13, and x = 3 at 51.2, read as column 51. Row 32 is the
// middle, so it makes no difference whether rows count from the top or the bottom.
Patches Read(const vl::RenderTarget& t) {
    // World x = -3, 0, 3 on a 10-unit-wide view of 64 pixels; the ground at the far left.
    return {ToRgb(t.ReadPixel(13, 32)), ToRgb(t.ReadPixel(32, 32)), ToRgb(t.ReadPixel(51, 32)),
            ToRgb(t.ReadPixel(2, 32))};
}

TEST_F(PostProcessingRender, ThreeModesChangeThePictureAsDesigned) {
    Load(kPatches);
    Step();
    auto* pp = CameraPostProcessing::instance.get();
    ASSERT_NE(pp, nullptr);
    // A fallback shader could still draw something, so the three programs are checked before any
    // pixel is compared.
    for (const auto& m : {pp->normalShaderMat, pp->nightShaderMat, pp->fluxShaderMat}) {
        ASSERT_NE(m->GetShader(), nullptr);
        EXPECT_FALSE(m->GetShader()->IsFallback()) << m->Name();
    }
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 0) << log->Dump();

    const Patches raw = Read(*Render(false));
    // The warm patch has a red of 0.85, and 0.85 * 255 = 216.75. The assertion is fatal because
    // the comparisons below mean nothing if the scene did not draw.
    ASSERT_NEAR(raw.warm.r, 217, 3);  // the scene itself drew

    const Patches normal = Read(*Render());
    // Normal mode at full brightness and no correction leaves the picture as it is.
    for (auto [a, b] : {std::pair{raw.warm, normal.warm}, std::pair{raw.cool, normal.cool},
                        std::pair{raw.dark, normal.dark}, std::pair{raw.ground, normal.ground}}) {
        EXPECT_NEAR(a.r, b.r, 2);
        EXPECT_NEAR(a.g, b.g, 2);
        EXPECT_NEAR(a.b, b.b, 2);
    }

    CameraPostProcessing::SetEffect(Effect::FluxMode);
    const Patches warm = Read(*Render());
    // A gentle warm tint: red almost kept, blue taken down a little, the picture not dimmed much.
    for (auto [n, w] : {std::pair{normal.warm, warm.warm}, std::pair{normal.cool, warm.cool},
                        std::pair{normal.ground, warm.ground}}) {
        // For the warm patch, with a raw red of 217 and blue of 89, red must stay at 206 or more
        // and blue must land between about 62 and 80.
        EXPECT_GE(w.r, n.r * 0.95f);
        EXPECT_LT(w.b, n.b * 0.9f);
        EXPECT_GT(w.b, n.b * 0.7f);
        // The cast prevents integer division, which would turn 217 / 89 into 2 and hide a small
        // shift in the ratio.
        EXPECT_GT(static_cast<float>(w.r) / w.b, static_cast<float>(n.r) / n.b);
        EXPECT_GT(w.Luma(), n.Luma() * 0.8f);
    }

    CameraPostProcessing::SetEffect(Effect::NightMode);
    const Patches night = Read(*Render());
    // Dark but readable: everything dimmer, nothing black, the patches still apart, cooler.
    for (auto [n, d] :
         {std::pair{normal.warm, night.warm}, std::pair{normal.cool, night.cool},
          std::pair{normal.dark, night.dark}, std::pair{normal.ground, night.ground}}) {
        // The grey ground has a luma near 128, so in night mode it has to land between 12 and 96.
        EXPECT_LT(d.Luma(), n.Luma() * 0.75f);
        EXPECT_GT(d.Luma(), 12.0f);
    }
    EXPECT_GT(night.warm.Luma() - night.dark.Luma(), 40.0f);
    // The ground starts with equal channels, so any lead of blue over red here comes from the pass
    // and not from the scene.
    EXPECT_GE(night.ground.b, night.ground.r);

    // The brightness and the zoom-in levels correction reach the shader.
    CameraPostProcessing::SetEffect(Effect::None);
    CameraPostProcessing::SetBrightness(0);
    const Patches dim = Read(*Render());
    EXPECT_LT(dim.warm.Luma(), normal.warm.Luma() * 0.7f);
    EXPECT_GT(dim.dark.Luma(), 5.0f);
    // Brightness goes back to full first, so that the difference from the normal picture below is
    // due to the levels correction alone.
    CameraPostProcessing::SetBrightness(1);
    CameraPostProcessing::SetLevelsCorrection(0.2f);
    const Patches close = Read(*Render());
    EXPECT_GT(close.warm.r, normal.warm.r);  // brights brighter,
    EXPECT_LT(close.dark.g, normal.dark.g);  // darks darker
}

// A file that cannot be opened gives an empty string, not an exception, which the caller turns
// into a failure with its emptiness check.
std::string ReadText(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Pictures of the demo drawing through each mode, for looking at while tuning the passes.
TEST_F(PostProcessingRender, DemoDrawingScreenshotsInEachMode) {
    const std::string scene = ReadText(VL_CONTENT_DIR "/scenes/demo-drawing.json");
    ASSERT_FALSE(scene.empty());
    ASSERT_NE(world->LoadSceneFromText("demo-drawing", scene, vl::LoadSceneMode::Single,
                                       "demo-drawing.json"),
              nullptr);
    vl::Camera* cam = vl::Camera::main();
    ASSERT_NE(cam, nullptr);
    // The pass is added in code, and the Step after it runs a frame before cam->postMaterial is
    // handed to Capture.
    cam->gameObject()->AddComponent<CameraPostProcessing>();
    Step();
    vl::Graphics::SyncRenderers();
    for (auto [effect, path] : {std::pair{Effect::None, "/tmp/pp-normal.png"},
                                std::pair{Effect::FluxMode, "/tmp/pp-warm.png"},
                                std::pair{Effect::NightMode, "/tmp/pp-night.png"}}) {
        CameraPostProcessing::SetEffect(effect);
        // An old picture is deleted first, so the size check below cannot pass on the output of an
        // earlier run.
        std::filesystem::remove(path);
        EXPECT_TRUE(renderer_->Capture(vl::Graphics::Sprites(), cam->Math(), {480, 270}, 1,
                                       cam->postMaterial.get(), path));
        EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
    }
}

}  // namespace
}  // namespace game
