/*
 * Times layout, syncing, hit-testing and scrolling of the UI on two scenes built in code: a grid
 * of rows and a masked scroll list. Each scene owns its World and keeps raw pointers into it, and
 * its constructor ends with one step and one sync so that the first layout is over before timing
 * starts. The benchmarks then repeat one kind of work: a forced layout, a sync with nothing
 * changed, a pointer query, or a whole scrolling frame. Type registration, content root and screen
 * size are set globally, before the scene's objects are created.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/SpriteBatcher.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"

namespace vl {
namespace {

// A canvas of 500 widgets: 50 rows of 10 images in horizontal groups inside a vertical one.
struct Scene500 {
    // Owns the objects behind the pointers below, which are valid only as long as this world
    // lives.
    std::unique_ptr<World> world = std::make_unique<World>();
    Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
    EventSystem* es = nullptr;
    Scene500() {
        Graphics::RegisterTypes();
        RegisterUiTypes();
        Graphics::SetContentRoot(VL_CONTENT_DIR);
        Screen::SetSize(1920, 1080);
        GameObject* c = world->CreateGameObject("Canvas");
        c->AddComponent<RectTransform>();
        canvas = c->AddComponent<Canvas>();
        c->AddComponent<CanvasScaler>();
        es = world->CreateGameObject("ES")->AddComponent<EventSystem>();
        GameObject* col = world->CreateGameObject("Column");
        col->transform()->SetParent(c->transform(), false);
        root = col->AddComponent<RectTransform>();
        root->SetAnchorMin({0, 0});
        root->SetAnchorMax({1, 1});
        root->SetSizeDelta({0, 0});
        col->AddComponent<VerticalLayoutGroup>()->spacing = 2;
        // Each row is one group object with nine images, so 50 x 10 = 500 objects sit below the
        // column.
        for (int r = 0; r < 50; ++r) {
            GameObject* row = world->CreateGameObject("Row");
            row->transform()->SetParent(col->transform(), false);
            row->AddComponent<RectTransform>();
            row->AddComponent<HorizontalLayoutGroup>()->spacing = 4;
            for (int i = 0; i < 9; ++i) {
                GameObject* w = world->CreateGameObject("W");
                w->transform()->SetParent(row->transform(), false);
                w->AddComponent<RectTransform>();
                w->AddComponent<Image>();
                w->AddComponent<LayoutElement>()->preferredWidth = 40;
            }
        }
        world->Step(1.0 / 60);
        UiSystem::Sync();
    }
};

void BM_LayoutDirty(benchmark::State& st) {
    Scene500 s;
    for (auto _ : st) {
        // Set again in each iteration so that every rebuild has a dirty canvas to work on.
        s.canvas->MarkLayoutDirty();
        UiSystem::RebuildCanvas(*s.canvas);
    }
}
BENCHMARK(BM_LayoutDirty)->Unit(benchmark::kMicrosecond);

void BM_SyncClean(benchmark::State& st) {
    Scene500 s;
    // Taken after the constructor's own layout, so a difference means that Sync laid out an
    // unchanged canvas.
    const auto before = s.canvas->layoutCount();
    for (auto _ : st) UiSystem::Sync();
    if (s.canvas->layoutCount() != before) st.SkipWithError("a clean canvas laid out again");
}
BENCHMARK(BM_SyncClean)->Unit(benchmark::kMicrosecond);

void BM_PointerOverWidget(benchmark::State& st) {
    Scene500 s;
    std::vector<RaycastResult> hits;
    // Room for 16 hits up front keeps growth of the vector out of the timed loop, as long as a
    // query finds no more.
    hits.reserve(16);
    for (auto _ : st) {
        s.es->RaycastAll({5, 1075}, hits);  // bottom-left: the last rows are walked through
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_PointerOverWidget)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl

namespace vl {
namespace {

// A masked vertical scroll list of 200 items (an image and a button each) in a 600 x 800
// viewport, as the level selection and the targets strip use.
struct ScrollList200 {
    std::unique_ptr<World> world = std::make_unique<World>();
    Canvas* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    EventSystem* es = nullptr;
    ScrollList200() {
        Graphics::RegisterTypes();
        RegisterUiTypes();
        Graphics::SetContentRoot(VL_CONTENT_DIR);
        Screen::SetSize(1920, 1080);
        GameObject* c = world->CreateGameObject("Canvas");
        c->AddComponent<RectTransform>();
        canvas = c->AddComponent<Canvas>();
        es = world->CreateGameObject("ES")->AddComponent<EventSystem>();
        GameObject* view = world->CreateGameObject("View");
        view->transform()->SetParent(c->transform(), false);
        view->AddComponent<RectTransform>()->SetSizeDelta({600, 800});
        view->AddComponent<Image>();
        view->AddComponent<RectMask>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        GameObject* list = world->CreateGameObject("List");
        list->transform()->SetParent(view->transform(), false);
        auto* content = list->AddComponent<RectTransform>();
        // Anchors and pivot all sit at y = 1, so the list hangs from the top edge of the viewport
        // and its height extends downwards.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        // 200 items of 90 make 18000, of which the 800 high viewport shows about nine items; 17200
        // remain to scroll.
        content->SetSizeDelta({0, 200 * 90});
        auto* group = list->AddComponent<VerticalLayoutGroup>();
        // Items keep their preferred height of 90 instead of being stretched to share leftover
        // space.
        group->childForceExpandHeight = false;
        scroll->content = content;
        for (int i = 0; i < 200; ++i) {
            GameObject* item = world->CreateGameObject("Item");
            item->transform()->SetParent(list->transform(), false);
            item->AddComponent<RectTransform>();
            item->AddComponent<LayoutElement>()->preferredHeight = 90;
            item->AddComponent<Image>();
            item->AddComponent<Button>();
            GameObject* icon = world->CreateGameObject("Icon");
            icon->transform()->SetParent(item->transform(), false);
            icon->AddComponent<RectTransform>()->SetSizeDelta({80, 80});
            icon->AddComponent<Image>();
        }
        world->Step(1.0 / 60);
        UiSystem::Sync();
    }
};

// One scrolling frame: the content moves, the canvas walks its items (clip rectangles and
// screen matrices), the batcher culls against the mask, and a pointer is hit-tested.
void BM_MaskedScrollFrame(benchmark::State& st) {
    ScrollList200 s;
    SpriteBatcher batcher;
    Camera2D camera;
    std::vector<RaycastResult> hits;
    hits.reserve(16);
    float t = 0;
    for (auto _ : st) {
        t += 0.01f;
        // sin stays within -1 and 1, so the position swings between 0 and 1; with t growing by
        // 0.01 a full swing takes about 628 frames.
        s.scroll->SetVerticalNormalizedPosition(0.5f + 0.5f * std::sin(t));
        // Runs after the scroll and before the batcher and the pointer query, so both work on this
        // frame's positions.
        UiSystem::Sync();
        batcher.Build(Graphics::Sprites(), camera, {1920, 1080});
        s.es->RaycastAll({960, 540}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    // Figures of the last frame only, so they depend on where the scroll stopped.
    st.counters["drawn"] = batcher.Stats().itemsDrawn;
    st.counters["culled"] = batcher.Stats().itemsCulled;
}
BENCHMARK(BM_MaskedScrollFrame)->Unit(benchmark::kMicrosecond);

// The same with the list laid out again every frame (items added or resized).
void BM_MaskedScrollFrameWithLayout(benchmark::State& st) {
    ScrollList200 s;
    SpriteBatcher batcher;
    Camera2D camera;
    std::vector<RaycastResult> hits;
    hits.reserve(16);
    float t = 0;
    for (auto _ : st) {
        t += 0.01f;
        s.scroll->SetVerticalNormalizedPosition(0.5f + 0.5f * std::sin(t));
        // Must come before Sync, which does not lay out a clean canvas again.
        s.canvas->MarkLayoutDirty();
        UiSystem::Sync();
        batcher.Build(Graphics::Sprites(), camera, {1920, 1080});
        s.es->RaycastAll({960, 540}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_MaskedScrollFrameWithLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl
