/*
 * Drives a full-screen cover and the game's volume from one value, `currentAlpha`, where 1 is
 * covered and silent. Awake starts a scene covered and begins clearing it; the static calls reach
 * the current instance and start a fade in either direction. Update moves the value and, once a
 * covering fade is complete, loads the stored level or quits. LateUpdate then draws the result as
 * a stretched sprite.
 */
#include "game/ui/ScreenFade.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"

#include <algorithm>

#include "engine/platform/Platform.h"
#include "game/audio/SoundManager.h"
#include "game/core/LevelManager.h"
#include "game/tools/FrameTools.h"

namespace game {
namespace {}  // namespace

void ScreenFade::Reflect(vl::TypeBuilder<ScreenFade>& b) {
    b.Field("fadeInDuration", &ScreenFade::fadeInDuration)
        .Field("fadeOutDuration", &ScreenFade::fadeOutDuration)
        .Field("frameWait", &ScreenFade::frameWait)
        .Field("white", &ScreenFade::white)
        .Field("loadingText", &ScreenFade::loadingText);
    b.Method("QuitGame", &ScreenFade::QuitGame);
}

// Smoothstep: flat at both ends and steepest in the middle. For example 0.25 gives 0.0625 * 2.5 =
// 0.156, while 0.5 stays 0.5.
float ScreenFade::FadeCurve(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float ScreenFade::CoverAlpha() const {
    return coverEnabled ? FadeCurve(currentAlpha) * white.a : 0.0f;
}

void ScreenFade::SetVolumeMultiplier(float m) {
    // Stored before publishing, so a listener that reads the static value sees the new one.
    volumeMultiplier = m;
    SoundManager::SetVolumeMultiplier(m);
    onVolumeMultiplier.Publish(m);
}

void ScreenFade::OnDisable() {
    // The sprite belongs to the sprite world, not to this component, so it has to be hidden
    // separately.
    if (vl::SpriteItem* it = vl::Graphics::Sprites().Get(cover_)) it->enabled = false;
}

ScreenFade::~ScreenFade() {
    if (cover_) vl::Graphics::Sprites().Destroy(cover_);
}

void ScreenFade::LateUpdate() {
    vl::SpriteWorld& sprites = vl::Graphics::Sprites();
    // Created on first use and kept until the destructor; later frames only update it.
    if (!cover_) {
        vl::SpriteItem item;
        item.sprite = vl::Graphics::Assets().GetSprite("art/demo.png#White");
        item.space = vl::DrawSpace::Screen;
        const int overlay = vl::Graphics::Layers().IdOf("Overlay");
        item.sortingLayer = overlay < 0 ? 0 : overlay;
        item.sortingOrder = 32000;
        cover_ = sprites.Create(item);
    }
    vl::SpriteItem* it = sprites.Get(cover_);
    if (!it || !it->sprite) return;
    const float alpha = isActiveAndEnabled() ? CoverAlpha() : 0.0f;
    it->enabled = alpha > 0.0f;
    it->color = {white.r, white.g, white.b, alpha};
    // The sprite's own size in its units, stretched over the screen's pixels.
    const vl::Bounds3 local = vl::LocalBounds(*it);
    const vl::Vec3 size = local.Size();
    const float w = static_cast<float>(std::max(1, vl::Screen::Width()));
    const float h = static_cast<float>(std::max(1, vl::Screen::Height()));
    const float sx = size.x > 0 ? w / size.x : w, sy = size.y > 0 ? h / size.y : h;
    // Read right to left: the sprite's centre moves to the origin, is scaled to the screen's
    // pixels, then moves to the screen's middle. A sprite 4 units wide on a 1920 pixel screen gets
    // sx = 480.
    it->world =
        glm::scale(glm::translate(vl::Mat4(1.0f), {w * 0.5f, h * 0.5f, 0.0f}), {sx, sy, 1.0f}) *
        glm::translate(vl::Mat4(1.0f), -local.Center());
}

void ScreenFade::Awake() {
    // Must come before FadeOut, which finds its target through `instance`.
    instance = this;
    current = this;
    coverEnabled = true;
    currentAlpha = 1;
    SetVolumeMultiplier(0);
    FadeOut();
}

// Leaves `currentAlpha` alone, so a fade that reverses another carries on from the opacity reached
// instead of jumping.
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
    // Holds the first fade for `frameWait` updates once its start time has come. With 3, three
    // updates pass unchanged and the fourth moves the cover. `countedFrames_` is never reset, so
    // later fades start without this wait.
    if (!countedFrames_) {
        if (currentFrame < frameWait) {
            ++currentFrame;
            return;
        }
        countedFrames_ = true;
    }
    // A step is the frame's share of the duration: at 60 frames a second, 0.25 seconds takes about
    // 15 steps. A duration of zero or less jumps straight to the end.
    const float dt = static_cast<float>(w->time.deltaTime);
    if (fadeIn)
        currentAlpha = fadeInDuration > 0 ? currentAlpha + dt / fadeInDuration : 1.0f;
    else
        currentAlpha = fadeOutDuration > 0 ? currentAlpha - dt / fadeOutDuration : 0.0f;

    if (currentAlpha >= 1.0f && fadeIn) {
        currentAlpha = 1;
        // Cleared before the load or quit, so later updates don't request it again.
        isFading = false;
        ApplyCover();
        const auto family = vl::Platform::Family();
        if (loadingText &&
            (family == vl::PlatformFamily::Android || family == vl::PlatformFamily::Handheld))
            loadingText->SetActive(true);
        // A pending quit wins over any stored level.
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
    f->StartCoverAndLoad(level, delay);
}

void ScreenFade::StartCoverAndLoad(std::string_view level, float delay) {
    // Copied because the load happens only when the fade ends, when the caller's text may be gone.
    levelToLoad = std::string(level);
    StartFade(true, FrameTools::Now() + std::max(0.0f, delay));
}

void ScreenFade::StartCoverNow() {
    currentAlpha = 1;
    coverEnabled = true;
    ApplyCover();
}

void ScreenFade::FadeInAndQuitGame() {
    ScreenFade* f = instance.get();
    if (!f) {
        // With no cover to wait for, the quit is requested at once.
        vl::Platform::RequestQuit();
        return;
    }
    f->exitGame = true;
    f->StartFade(true, FrameTools::Now());
}

void ScreenFade::FadeIn() {
    if (ScreenFade* f = instance.get()) f->StartFade(true, FrameTools::Now());
}

void ScreenFade::FadeOut() {
    ScreenFade* f = instance.get();
    if (!f) return;
    if (f->loadingText) f->loadingText->SetActive(false);
    f->StartFade(false, FrameTools::Now());
}

void ScreenFade::MakeWhite() {
    if (ScreenFade* f = instance.get()) f->StartCoverNow();
}

// FadeOut alone would continue from the present opacity, which is zero in a cleared scene;
// covering fully first makes the whole fade play again.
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
