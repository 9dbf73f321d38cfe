#pragma once
// The white cover over every scene: each scene opens covered and clears, and every scene
// change covers the screen before the scene is replaced. The game's sound follows it. The
// cover is a screen-space quad on the top sorting layer with the opacity `CoverAlpha()`;
// the sound manager's volume follows `volumeMultiplier`.
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/render/SpriteWorld.h"
#include "game/core/SceneCover.h"

namespace game {

class ScreenFade : public SceneCover {
    VL_TYPE(ScreenFade, SceneCover)
  public:
    static inline vl::Ref<ScreenFade> instance;
    // 1 − cover opacity, handed to the sound manager every time the fade moves and then
    // published.
    static inline float volumeMultiplier = 1;
    static inline vl::Event<float> onVolumeMultiplier;

    double fadeStartTime = 0;
    float fadeInDuration = 0.25f;
    float fadeOutDuration = 0.5f;
    int frameWait = 3;
    int currentFrame = 0;
    vl::Color white = vl::Color::White();
    float currentAlpha = 1;
    bool isFading = false;
    bool fadeIn = false;
    std::string levelToLoad;
    bool exitGame = false;
    vl::Ref<vl::GameObject> loadingText;
    // Whether the cover is drawn at all.
    bool coverEnabled = false;

    static void Reflect(vl::TypeBuilder<ScreenFade>& b);
    ~ScreenFade() override;
    void Awake() override;
    void Update() override;
    // Draws the cover over the whole screen at its opacity.
    void LateUpdate() override;
    void OnDisable() override;

    // The cover's opacity now: the ease-in-out curve of `currentAlpha`, 0 when disabled.
    float CoverAlpha() const;
    static float FadeCurve(float t);

    static void FadeInAndLoadLevel(std::string_view levelToLoad, float delay);
    static void FadeInAndQuitGame();
    static void FadeIn();
    static void FadeOut();
    static void MakeWhite();
    static void RedoFadeOut();
    void QuitGame();

    // Hands the volume multiplier to the sound manager and publishes it.
    static void SetVolumeMultiplier(float m);

  protected:
    void StartCoverAndLoad(std::string_view scene, float delay) override;
    void StartCoverNow() override;

  private:
    void StartFade(bool covering, double startTime);
    void ApplyCover();
    bool countedFrames_ = false;
    vl::SpriteHandle cover_;
};

}  // namespace game
