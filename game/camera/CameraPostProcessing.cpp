#include "game/camera/CameraPostProcessing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Shader.h"
#include "game/save/GamePrefs.h"

namespace game {

// ---- OnRenderImageEffect ----

void OnRenderImageEffect::Reflect(vl::TypeBuilder<OnRenderImageEffect>&) {}

vl::Camera* OnRenderImageEffect::TargetCamera() const {
    if (vl::Camera* own = GetComponent<vl::Camera>()) return own;
    return vl::Camera::main();
}

void OnRenderImageEffect::Apply() {
    if (vl::Camera* cam = TargetCamera()) {
        if (cam->postMaterial != material) cam->postMaterial = material;
    }
}

void OnRenderImageEffect::SetMaterial(std::shared_ptr<vl::Material> m) {
    material = std::move(m);
    if (isActiveAndEnabled()) Apply();
}

void OnRenderImageEffect::OnEnable() {
    Apply();
}

void OnRenderImageEffect::OnDisable() {
    // Only take back what this component gave: another effect may own the pass by now.
    if (vl::Camera* cam = TargetCamera(); cam && cam->postMaterial == material)
        cam->postMaterial = nullptr;
}

void OnRenderImageEffect::LateUpdate() {
    // The main camera can change (a scene added on top); the pass follows it.
    Apply();
}

// ---- CameraPostProcessing ----

namespace {

const char* StoredName(CameraPostProcessing::PostProcessingEffect e) {
    switch (e) {
        case CameraPostProcessing::PostProcessingEffect::NightMode:
            return "night";
        case CameraPostProcessing::PostProcessingEffect::FluxMode:
            return "flux";
        case CameraPostProcessing::PostProcessingEffect::None:
            break;
    }
    return "none";
}

}  // namespace

void CameraPostProcessing::Reflect(vl::TypeBuilder<CameraPostProcessing>& b) {
    b.Field("onRenderImageEffect", &CameraPostProcessing::onRenderImageEffect);
}

std::shared_ptr<vl::Material> CameraPostProcessing::CreateMaterial(const std::string& dir,
                                                                   const char* shaderName) {
    // Without a GL context (headless runs, tests) the material still keeps its properties;
    // it simply has no program to draw with.
    std::shared_ptr<vl::Shader> shader;
    if (vl::gl::Loaded()) shader = vl::Shader::Load(dir, shaderName, vl::ShaderRole::FullScreen);
    return std::make_shared<vl::Material>(std::move(shader), shaderName);
}

void CameraPostProcessing::Awake() {
    instance = this;
    std::string dir = shaderDirectory;
    if (dir.empty()) {
        vl::World* w = vl::World::Current();
        dir = (w ? w->contentRoot() : std::string("content")) + "/shaders";
    }
    nightShaderMat = CreateMaterial(dir, kNightShader);
    fluxShaderMat = CreateMaterial(dir, kFluxShader);
    normalShaderMat = CreateMaterial(dir, kNormalShader);
    fluxShaderMat->SetColor("_FluxColor", kFluxColor);

    creating_ = true;
    SetLevelsCorrection(levelsCorrection);
    SetBrightness(GamePrefs::GetFloat(PrefKeys::Brightness, 1));
    // The camera may come later in the scene file than this object: not finding it yet is
    // no fault, the first frame looks again.
    SetEffect(GetActiveEffect());
    creating_ = false;
}

void CameraPostProcessing::LateUpdate() {
    // The camera controller may write the static directly; the pass must see this frame's.
    PushProperties();
    // A camera that arrived after creation (or a destroyed effect) gets the pass now.
    if (!onRenderImageEffect.get()) ApplyEffect(activeEffect_);
}

void CameraPostProcessing::PushProperties() {
    const float lc = std::isfinite(levelsCorrection) ? levelsCorrection : 0.0f;
    for (const auto* m : {&nightShaderMat, &fluxShaderMat, &normalShaderMat}) {
        if (!*m) continue;
        (*m)->SetFloat("_LevelsCorrection", lc);
        (*m)->SetFloat("_Brightness", brightness_);
    }
}

const std::shared_ptr<vl::Material>& CameraPostProcessing::MaterialFor(
    PostProcessingEffect effect) const {
    switch (effect) {
        case PostProcessingEffect::NightMode:
            return nightShaderMat;
        case PostProcessingEffect::FluxMode:
            return fluxShaderMat;
        case PostProcessingEffect::None:
            break;
    }
    return normalShaderMat;
}

OnRenderImageEffect* CameraPostProcessing::ResolveEffectComponent() {
    if (OnRenderImageEffect* e = onRenderImageEffect.get()) return e;
    // Not authored: use the one on this object or on the main camera, or put one there, so
    // that the pass is never left off.
    OnRenderImageEffect* e = GetComponent<OnRenderImageEffect>();
    if (!e) {
        vl::Camera* cam = GetComponent<vl::Camera>();
        if (!cam) cam = vl::Camera::main();
        if (!cam) {
            if (!creating_ && !warnedNoCamera_) {
                vl::Log::Warning(
                    "CameraPostProcessing has no OnRenderImageEffect and finds no camera to add "
                    "one to",
                    gameObject());
                warnedNoCamera_ = true;
            }
            return nullptr;
        }
        e = cam->GetComponent<OnRenderImageEffect>();
        if (!e) e = cam->gameObject()->AddComponent<OnRenderImageEffect>();
    }
    onRenderImageEffect = e;
    return e;
}

void CameraPostProcessing::ApplyEffect(PostProcessingEffect effect) {
    activeEffect_ = effect;
    OnRenderImageEffect* e = ResolveEffectComponent();
    if (!e) return;
    e->SetEnabled(true);
    e->SetMaterial(MaterialFor(effect));
}

CameraPostProcessing::PostProcessingEffect CameraPostProcessing::GetActiveEffect() {
    const std::string e = GamePrefs::GetString(PrefKeys::PostProcessingEffect, "none");
    if (e == "night") return PostProcessingEffect::NightMode;
    if (e == "flux") return PostProcessingEffect::FluxMode;
    return PostProcessingEffect::None;
}

void CameraPostProcessing::SetEffect(PostProcessingEffect effect) {
    GamePrefs::SetString(PrefKeys::PostProcessingEffect, StoredName(effect));
    if (CameraPostProcessing* self = instance.get()) self->ApplyEffect(effect);
}

void CameraPostProcessing::SetBrightness(float brightness) {
    // A non-finite value (a broken slider, a hand-edited store) counts as full brightness.
    const float b = std::isfinite(brightness) ? std::clamp(brightness, 0.0f, 1.0f) : 1.0f;
    GamePrefs::SetFloat(PrefKeys::Brightness, b);
    if (CameraPostProcessing* self = instance.get()) {
        self->brightness_ = b;
        self->PushProperties();
    }
    SetEffect(GetActiveEffect());
}

void CameraPostProcessing::SetLevelsCorrection(float correction) {
    levelsCorrection = std::isfinite(correction) ? correction : 0.0f;
    if (CameraPostProcessing* self = instance.get()) self->PushProperties();
}

VL_REGISTER_TYPE(OnRenderImageEffect)
VL_REGISTER_TYPE(CameraPostProcessing)

}  // namespace game
