#include "game/ui/ScreenFade.h"

#include <algorithm>

#include "engine/platform/Platform.h"
#include "game/core/LevelManager.h"

namespace game {
namespace {

double Now() {
    vl::World* w = vl::World::Current();
    return w ? w->time.time : 0.0;
}

}  // namespace

void ScreenFade::Reflect(vl::TypeBuilder<ScreenFade>& b) {
    b.Field("fadeInDuration", &ScreenFade::fadeInDuration)
        .Field("fadeOutDuration", &ScreenFade::fadeOutDuration)
        .Field("frameWait", &ScreenFade::frameWait)
        .Field("white", &ScreenFade::white)
        .Field("loadingText", &ScreenFade::loadingText);
    b.Method("QuitGame", &ScreenFade::QuitGame);
}

float ScreenFade::FadeCurve(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float ScreenFade::CoverAlpha() const {
    return coverEnabled ? FadeCurve(currentAlpha) * white.a : 0.0f;
}

void ScreenFade::SetVolumeMultiplier(float m) {
    volumeMultiplier = m;
    if (volumeMultiplierHook) volumeMultiplierHook(m);
}

void ScreenFade::Awake() {
    instance = this;
    coverEnabled = true;
    currentAlpha = 1;
    SetVolumeMultiplier(0);
    FadeOut();
}

void ScreenFade::StartFade(bool covering, double startTime) {
    isFading = true;
    fadeIn = covering;
    fadeStartTime = startTime;
    coverEnabled = true;
}

void ScreenFade::ApplyCover() {
    SetVolumeMultiplier(1.0f - FadeCurve(currentAlpha));
}

void ScreenFade::Update() {
    if (!isFading) return;
    vl::World* w = vl::World::Current();
    if (w->time.time < fadeStartTime) return;
    if (!countedFrames_) {
        if (currentFrame < frameWait) {
            ++currentFrame;
            return;
        }
        countedFrames_ = true;
    }
    const float dt = static_cast<float>(w->time.deltaTime);
    if (fadeIn)
        currentAlpha = fadeInDuration > 0 ? currentAlpha + dt / fadeInDuration : 1.0f;
    else
        currentAlpha = fadeOutDuration > 0 ? currentAlpha - dt / fadeOutDuration : 0.0f;

    if (currentAlpha >= 1.0f && fadeIn) {
        currentAlpha = 1;
        isFading = false;
        ApplyCover();
        const auto family = vl::Platform::Family();
        if (loadingText &&
            (family == vl::PlatformFamily::Android || family == vl::PlatformFamily::Handheld))
            loadingText->SetActive(true);
        if (exitGame)
            QuitGame();
        else
            LevelManager::LoadScene(levelToLoad);
        return;
    }
    if (currentAlpha <= 0.0f && !fadeIn) {
        currentAlpha = 0;
        isFading = false;
        coverEnabled = false;
        ApplyCover();
        return;
    }
    currentAlpha = std::clamp(currentAlpha, 0.0f, 1.0f);
    ApplyCover();
}

void ScreenFade::FadeInAndLoadLevel(std::string_view level, float delay) {
    ScreenFade* f = instance.get();
    if (!f) {
        // A scene without a fade has nothing to cover: replace it at once.
        LevelManager::LoadScene(level);
        return;
    }
    f->levelToLoad = std::string(level);
    f->StartFade(true, Now() + std::max(0.0f, delay));
}

void ScreenFade::FadeInAndQuitGame() {
    ScreenFade* f = instance.get();
    if (!f) {
        vl::Platform::RequestQuit();
        return;
    }
    f->exitGame = true;
    f->StartFade(true, Now());
}

void ScreenFade::FadeIn() {
    if (ScreenFade* f = instance.get()) f->StartFade(true, Now());
}

void ScreenFade::FadeOut() {
    ScreenFade* f = instance.get();
    if (!f) return;
    if (f->loadingText) f->loadingText->SetActive(false);
    f->StartFade(false, Now());
}

void ScreenFade::MakeWhite() {
    ScreenFade* f = instance.get();
    if (!f) return;
    f->currentAlpha = 1;
    f->coverEnabled = true;
    f->ApplyCover();
}

void ScreenFade::RedoFadeOut() {
    ScreenFade* f = instance.get();
    if (!f) return;
    MakeWhite();
    FadeOut();
}

void ScreenFade::QuitGame() {
    if (vl::World* w = vl::World::Current()) w->quitRequested = true;
    vl::Platform::RequestQuit();
}

VL_REGISTER_TYPE(ScreenFade)

}  // namespace game
