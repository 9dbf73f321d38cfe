#pragma once
// The full-screen colour pass every frame goes through: one material per colour mode the
// player can pick (normal, a warm tint, a night mode), fed with the player's brightness and
// the levels correction the camera controller raises when zoomed in close. The choice and
// the brightness live in the preference store.
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/World.h"

namespace vl {
class Camera;
class Material;
}  // namespace vl

namespace game {

// Sits on the camera and hands its material to the camera's full-screen pass (the main
// camera when its own object has none).
class OnRenderImageEffect : public vl::Behaviour {
    VL_TYPE(OnRenderImageEffect, vl::Behaviour)
  public:
    std::shared_ptr<vl::Material> material;

    static void Reflect(vl::TypeBuilder<OnRenderImageEffect>& b);
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void SetMaterial(std::shared_ptr<vl::Material> m);
    vl::Camera* TargetCamera() const;

  private:
    void Apply();
};

class CameraPostProcessing : public vl::Behaviour {
    VL_TYPE(CameraPostProcessing, vl::Behaviour)
  public:
    enum class PostProcessingEffect { None = 0, FluxMode = 1, NightMode = 2 };

    static inline vl::Ref<CameraPostProcessing> instance;
    vl::Ref<OnRenderImageEffect> onRenderImageEffect;
    // Written by the camera controller (directly or through SetLevelsCorrection); kept in a
    // static so that a value written before this component exists is not lost.
    static inline float levelsCorrection = 0;
    std::shared_ptr<vl::Material> nightShaderMat;
    std::shared_ptr<vl::Material> fluxShaderMat;
    std::shared_ptr<vl::Material> normalShaderMat;

    // The colour 249, 211, 171 on a 0..255 scale, opaque.
    static constexpr glm::vec4 kFluxColor{0.9764706f, 0.827451f, 0.67058825f, 1.0f};
    static constexpr const char* kNormalShader = "PostProcessing/NormalMode";
    static constexpr const char* kNightShader = "PostProcessing/NightMode";
    static constexpr const char* kFluxShader = "PostProcessing/FluxMode";
    // Folder the shaders are loaded from; empty means "shaders" in the world's content root.
    static inline std::string shaderDirectory;

    static void Reflect(vl::TypeBuilder<CameraPostProcessing>& b);
    void Awake() override;
    void LateUpdate() override;

    static PostProcessingEffect GetActiveEffect();
    static void SetEffect(PostProcessingEffect effect);
    static void SetBrightness(float brightness);
    static void SetLevelsCorrection(float correction);

    float brightness() const { return brightness_; }
    // The material for a mode (null before creation).
    const std::shared_ptr<vl::Material>& MaterialFor(PostProcessingEffect effect) const;

  private:
    void ApplyEffect(PostProcessingEffect effect);
    void PushProperties();
    OnRenderImageEffect* ResolveEffectComponent();
    std::shared_ptr<vl::Material> CreateMaterial(const std::string& dir, const char* shaderName);

    float brightness_ = 1;
    PostProcessingEffect activeEffect_ = PostProcessingEffect::None;
    bool warnedNoCamera_ = false;
    bool creating_ = false;  // the camera may come later in the scene file
};

}  // namespace game
