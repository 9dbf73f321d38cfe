// The colour pass's choice, brightness and levels correction, through the preference store
// and the camera's pass material (no GL context: materials keep their properties).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/platform/Prefs.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Shader.h"
#include "game/camera/CameraPostProcessing.h"
#include "game/save/GamePrefs.h"
#include "tests/testkit/SceneFixture.h"

namespace game {
namespace {

using Effect = CameraPostProcessing::PostProcessingEffect;

// The reference to id 2 wires the effect component in directly, so these tests do not go through
// the search for a camera that MissingEffectComponentIsPutOnTheMainCamera covers.
constexpr const char* kCameraScene = R"({"objects":[
  {"id":1,"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],"components":[
    {"type":"Camera"},{"type":"OnRenderImageEffect","id":2},
    {"type":"CameraPostProcessing","onRenderImageEffect":{"ref":2}}]}]})";

// Runs the component against a preference store in the test's own temporary folder. Tests that
// need stored values write them to prefs before calling Load, since creation is when they are
// read.
class PostProcessing : public vl::test::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        prefs = std::make_unique<vl::Prefs>(TempDir() + "/config");
        GamePrefs::UseStore(prefs.get());
        CameraPostProcessing::levelsCorrection = 0;
    }
    void TearDown() override {
        SceneFixture::TearDown();
        // The pointer is withdrawn here because prefs is destroyed with the fixture, after
        // TearDown, and GamePrefs would otherwise be left pointing at a dead store.
        GamePrefs::UseStore(nullptr);
        CameraPostProcessing::levelsCorrection = 0;
    }
    // Looks the instance up on each call, so it follows a reload within a test. It gives null
    // until a scene with the component has been loaded.
    CameraPostProcessing* Pp() { return CameraPostProcessing::instance.get(); }
    vl::Camera* Cam() { return Get<vl::Camera>("Main Camera"); }
    // A missing property reads as -100, a value outside anything the tests expect, so "not set"
    // cannot pass for a real 0.
    static float F(const std::shared_ptr<vl::Material>& m, const char* name) {
        return m->GetFloat(name).value_or(-100.0f);
    }
    std::unique_ptr<vl::Prefs> prefs;
};

TEST_F(PostProcessing, CreationReadsAndRepairsTheStoredChoice) {
    prefs->SetFloat("Brightness", 1.4f);
    prefs->SetString("PostProcessingEffect", "sepia");
    CameraPostProcessing::levelsCorrection = 0.1f;  // written by the camera before creation
    Load(kCameraScene);
    ASSERT_NE(Pp(), nullptr);
    // An unknown stored text reads as no effect and is overwritten; brightness is clamped.
    EXPECT_EQ(prefs->GetString("PostProcessingEffect", ""), "none");
    // The clamped value has to be in the store as well, not just in the materials: 1.4 went in and
    // 1 must come out. The default of -1 would show up if the key were missing.
    EXPECT_EQ(prefs->GetFloat("Brightness", -1), 1.0f);
    // The pass is on in normal mode too, with the normal material.
    ASSERT_NE(Cam()->postMaterial, nullptr);
    // This compares pointers: the camera shares the component's own material, so properties set on
    // that material later reach the camera's pass.
    EXPECT_EQ(Cam()->postMaterial, Pp()->normalShaderMat);
    EXPECT_EQ(Cam()->postMaterial->Name(), "PostProcessing/NormalMode");
    EXPECT_EQ(Pp()->nightShaderMat->Name(), "PostProcessing/NightMode");
    EXPECT_EQ(Pp()->fluxShaderMat->Name(), "PostProcessing/FluxMode");
    // The two inactive materials carry the values too, so a later switch of effect starts with the
    // right brightness and correction.
    for (const auto& m : {Pp()->normalShaderMat, Pp()->nightShaderMat, Pp()->fluxShaderMat}) {
        EXPECT_EQ(F(m, "_Brightness"), 1.0f) << m->Name();
        EXPECT_EQ(F(m, "_LevelsCorrection"), 0.1f) << m->Name();
    }
    const auto flux = Pp()->fluxShaderMat->GetColor("_FluxColor");
    ASSERT_TRUE(flux.has_value());
    // Colour channels are held from 0 to 1, so 249 is stored as about 0.976. Multiplying by 255
    // brings back the original to within float rounding, hence the small tolerance.
    EXPECT_NEAR(flux->r * 255, 249, 1e-3);
    EXPECT_NEAR(flux->g * 255, 211, 1e-3);
    EXPECT_NEAR(flux->b * 255, 171, 1e-3);
    EXPECT_EQ(flux->a, 1.0f);
    EXPECT_FALSE(Pp()->normalShaderMat->GetColor("_FluxColor").has_value());
}

TEST_F(PostProcessing, StoredTextsAndEffectsMapBothWays) {
    struct Stored {
        const char* text;
        Effect effect;
    };
    // This loop runs before any scene is loaded: GetActiveEffect works from the store alone. The
    // match is case-sensitive, so "Night" counts as unknown and gives None, as does an empty text.
    for (Stored s :
         {Stored{"night", Effect::NightMode}, Stored{"flux", Effect::FluxMode},
          Stored{"none", Effect::None}, Stored{"Night", Effect::None}, Stored{"", Effect::None}}) {
        prefs->SetString("PostProcessingEffect", s.text);
        EXPECT_EQ(CameraPostProcessing::GetActiveEffect(), s.effect) << s.text;
    }
    Load(kCameraScene);
    struct Chosen {
        Effect effect;
        const char* text;
        // A pointer to member, because the materials belong to an instance; it is applied to Pp()
        // inside the loop.
        std::shared_ptr<vl::Material> CameraPostProcessing::*mat;
    };
    // None comes last so that it has to replace another effect. The scene starts with no effect,
    // and putting None first would prove nothing about switching back.
    for (Chosen c : {Chosen{Effect::NightMode, "night", &CameraPostProcessing::nightShaderMat},
                     Chosen{Effect::FluxMode, "flux", &CameraPostProcessing::fluxShaderMat},
                     Chosen{Effect::None, "none", &CameraPostProcessing::normalShaderMat}}) {
        CameraPostProcessing::SetEffect(c.effect);
        EXPECT_EQ(prefs->GetString("PostProcessingEffect", ""), c.text);
        EXPECT_EQ(CameraPostProcessing::GetActiveEffect(), c.effect);
        EXPECT_EQ(Cam()->postMaterial, Pp()->*c.mat) << c.text;
    }
}

TEST_F(PostProcessing, BrightnessIsClampedStoredAndReappliesTheEffect) {
    Load(kCameraScene);
    CameraPostProcessing::SetEffect(Effect::NightMode);
    // Someone switched the pass off: setting the brightness brings the chosen one back.
    auto* effect = Get<OnRenderImageEffect>("Main Camera");
    // Disabling the component takes the material off the camera at once, with no frame in between.
    effect->SetEnabled(false);
    EXPECT_EQ(Cam()->postMaterial, nullptr);
    struct Case {
        float in, stored;
    };
    // Values outside 0 to 1 go to the nearer end: 1.4 is stored as 1 and -1 as 0. NaN needs its
    // own rule, since comparisons with it are false and a plain clamp would let it through; it
    // becomes full brightness.
    for (Case c : {Case{1.4f, 1}, Case{-1, 0}, Case{0.3f, 0.3f},
                   Case{std::numeric_limits<float>::quiet_NaN(), 1}}) {
        CameraPostProcessing::SetBrightness(c.in);
        EXPECT_EQ(prefs->GetFloat("Brightness", -1), c.stored) << c.in;
        for (const auto& m : {Pp()->normalShaderMat, Pp()->nightShaderMat, Pp()->fluxShaderMat})
            EXPECT_EQ(F(m, "_Brightness"), c.stored) << m->Name();
    }
    // Setting the brightness switched the pass on again, and with the night material chosen
    // earlier, not the normal one.
    EXPECT_TRUE(effect->enabled());
    EXPECT_EQ(Cam()->postMaterial, Pp()->nightShaderMat);
    // The value survives a frame's refresh of the properties.
    CameraPostProcessing::SetBrightness(0.5f);
    Step();
    EXPECT_EQ(F(Pp()->fluxShaderMat, "_Brightness"), 0.5f);
}

TEST_F(PostProcessing, LevelsCorrectionReachesEveryMaterialEachFrame) {
    Load(kCameraScene);
    // The setter updates the materials immediately, so no Step is needed before they are read. A
    // direct write to the static, as further down, reaches them on the next frame.
    CameraPostProcessing::SetLevelsCorrection(0.2f);
    for (const auto& m : {Pp()->normalShaderMat, Pp()->nightShaderMat, Pp()->fluxShaderMat})
        EXPECT_EQ(F(m, "_LevelsCorrection"), 0.2f) << m->Name();
    // Written straight into the static, it reaches the materials before the frame renders.
    CameraPostProcessing::levelsCorrection = 0.05f;
    Step();
    EXPECT_EQ(F(Pp()->nightShaderMat, "_LevelsCorrection"), 0.05f);
    // A value that is not finite falls back to 0, meaning no correction, in both the static and
    // the materials.
    CameraPostProcessing::SetLevelsCorrection(std::numeric_limits<float>::infinity());
    EXPECT_EQ(CameraPostProcessing::levelsCorrection, 0.0f);
    EXPECT_EQ(F(Pp()->normalShaderMat, "_LevelsCorrection"), 0.0f);
}

TEST_F(PostProcessing, MissingEffectComponentIsPutOnTheMainCamera) {
    prefs->SetString("PostProcessingEffect", "flux");
    // The camera comes after the post-processing object in the file.
    Load(R"({"objects":[{"name":"Post","components":[{"type":"CameraPostProcessing"}]},
      {"name":"Other Camera","components":[{"type":"Camera"}]},
      {"name":"Main Camera","tag":"MainCamera","components":[{"type":"Camera"}]}]})");
    // The search for a camera must work once the whole file is loaded, as the camera is listed
    // after the component. It must also go by the tag: "Other Camera" comes earlier in the file
    // and has to stay without a pass.
    Step();
    auto* effect = Get<OnRenderImageEffect>("Main Camera");
    ASSERT_NE(effect, nullptr);
    // The effect that was added is kept in the component's own field, so later calls such as
    // SetEffect have it to work with.
    EXPECT_EQ(Pp()->onRenderImageEffect.get(), effect);
    EXPECT_EQ(Cam()->postMaterial, Pp()->fluxShaderMat);
    EXPECT_EQ(Get<vl::Camera>("Other Camera")->postMaterial, nullptr);
    // Disabling the effect gives the camera back its direct drawing.
    effect->SetEnabled(false);
    EXPECT_EQ(Cam()->postMaterial, nullptr);
    // Nothing to draw on: one warning, no crash, the choice is still stored.
    Load(R"({"objects":[{"name":"Post","components":[{"type":"CameraPostProcessing"}]}]})");
    // Several frames and a SetEffect go by without a camera, yet the count at the end must be 1:
    // the warning is not repeated on later attempts.
    Step(3);
    CameraPostProcessing::SetEffect(Effect::NightMode);
    EXPECT_EQ(prefs->GetString("PostProcessingEffect", ""), "night");
    EXPECT_EQ(log->Count(vl::LogLevel::Warning,
                         "CameraPostProcessing has no OnRenderImageEffect and finds no camera to "
                         "add one to"),
              1);
}

TEST_F(PostProcessing, HeadlessMaterialsHaveNoProgramAndLogNoError) {
    Load(kCameraScene);
    // Without a GL context a null shader is the expected state, and the materials still hold the
    // properties that the tests above read.
    EXPECT_EQ(Pp()->normalShaderMat->GetShader(), nullptr);
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 0) << log->Dump();
}

}  // namespace
}  // namespace game
