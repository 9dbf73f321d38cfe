/*
 * Hides or shows the sprites of the scene, either all at once or in batches spread over frames.
 * Each request first takes a new snapshot of the sprites that are not interface; the gradual ones
 * then sort it by distance from a point and start a routine that walks through it. The routines
 * share that one list, so a running one has to be stopped before the list is rebuilt, as the
 * shortcuts do.
 */
#include "game/ui/FakeSpriteLoader.h"

#include <algorithm>
#include <utility>

#include <SDL_keycode.h>

#include "engine/render/RenderComponents.h"
#include "game/core/KeyInput.h"
#include "game/core/LevelManager.h"
#include "game/core/Sett.h"

namespace game {

void FakeSpriteLoader::Reflect(vl::TypeBuilder<FakeSpriteLoader>& b) {
    b.Field("levelToLoad", &FakeSpriteLoader::levelToLoad);
    b.Method("HideSprites",
             static_cast<void (FakeSpriteLoader::*)()>(&FakeSpriteLoader::HideSprites));
}

void FakeSpriteLoader::Awake() {
    instance = this;
}

void FakeSpriteLoader::GetAllSprites() {
    allSprites.clear();
    vl::World* w = vl::World::Current();
    if (!w) return;
    for (vl::SpriteRenderer* s : w->FindObjectsOfType<vl::SpriteRenderer>(true)) {
        if (s->gameObject()->layer() == interfaceLayer) continue;
        if (s->sortingLayerID() >= firstInterfaceSortingLayer) continue;
        allSprites.emplace_back(s);
    }
}

void FakeSpriteLoader::SortByDistance(vl::Vec2 point) {
    auto distance = [point](const vl::Ref<vl::SpriteRenderer>& r) {
        // Squared distances give the same order as real ones without a root. A sprite that no
        // longer exists counts as distance 0, and the stable sort keeps equal ones in their found
        // order.
        const vl::SpriteRenderer* s = r.get();
        if (!s) return 0.0f;
        const vl::Vec3 p = s->transform()->position();
        const vl::Vec2 d{p.x - point.x, p.y - point.y};
        return d.x * d.x + d.y * d.y;
    };
    std::stable_sort(allSprites.begin(), allSprites.end(),
                     [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
}

void FakeSpriteLoader::StopReveal() {
    StopAllRoutines();
    // The routines clear this flag only when they reach their end, so stopping them early has to
    // clear it too.
    revealing_ = false;
}

void FakeSpriteLoader::HideSprites() {
    GetAllSprites();
    for (const auto& r : allSprites)
        if (vl::SpriteRenderer* s = r.get()) s->SetEnabled(false);
}

void FakeSpriteLoader::HideSprites(vl::Vec2 endPoint, const std::string& level) {
    GetAllSprites();
    SortByDistance(endPoint);
    // Farthest first, so the hiding closes in on the end point.
    std::reverse(allSprites.begin(), allSprites.end());
    levelToLoad = level;
    revealing_ = true;
    StartRoutine(HideGradually());
}

void FakeSpriteLoader::ShowSprites(vl::Vec2 startingPoint) {
    GetAllSprites();
    SortByDistance(startingPoint);
    revealing_ = true;
    StartRoutine(ShowGradually());
}

vl::Routine FakeSpriteLoader::HideGradually() {
    size_t index = 0;
    while (index < allSprites.size()) {
        co_await vl::WaitEndOfFrame{};
        // With 50 sprites the batches are 20, 20 and 10, one per frame. Sprites destroyed in the
        // meantime are skipped but still count towards the batch.
        const size_t end = std::min(allSprites.size(), index + hidePerFrame);
        for (; index < end; ++index)
            if (vl::SpriteRenderer* s = allSprites[index].get()) s->SetEnabled(false);
    }
    revealing_ = false;
    if (!levelToLoad.empty()) {
        // The name is taken out before the load, so one request loads one scene. With an empty
        // name the sprites just stay hidden.
        const std::string level = std::exchange(levelToLoad, std::string());
        LevelManager::LoadScene(level);
    }
}

vl::Routine FakeSpriteLoader::ShowGradually() {
    size_t index = 0;
    while (true) {
        // The first batch appears before any wait, and the loop ends right after the last one: 25
        // sprites come as 10, 10 and 5 with two waits between them.
        const size_t end = std::min(allSprites.size(), index + showPerFrame);
        for (; index < end; ++index)
            if (vl::SpriteRenderer* s = allSprites[index].get()) s->SetEnabled(true);
        if (index >= allSprites.size()) break;
        co_await vl::WaitNextFrame{};
    }
    revealing_ = false;
}

void FakeSpriteLoader::Update() {
    if (!Sett::ings || !Sett::ings->enableDebugShortkeys || !KeyInput::GetKey(SDLK_LCTRL)) return;
    if (KeyInput::GetKeyDown(SDLK_h)) {
        StopReveal();
        HideSprites();
    } else if (KeyInput::GetKeyDown(SDLK_j)) {
        StopReveal();
        const vl::Camera* cam = vl::Camera::main();
        const vl::Vec3 p = cam ? cam->transform()->position() : vl::Vec3{0, 0, 0};
        ShowSprites({p.x, p.y});
    }
}

VL_REGISTER_TYPE(FakeSpriteLoader)

}  // namespace game
