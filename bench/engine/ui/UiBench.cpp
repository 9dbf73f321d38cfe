#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"

namespace vl {
namespace {

// A canvas of 500 widgets: 50 rows of 10 images in horizontal groups inside a vertical one.
struct Scene500 {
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
        s.canvas->MarkLayoutDirty();
        UiSystem::RebuildCanvas(*s.canvas);
    }
}
BENCHMARK(BM_LayoutDirty)->Unit(benchmark::kMicrosecond);

void BM_SyncClean(benchmark::State& st) {
    Scene500 s;
    const auto before = s.canvas->layoutCount();
    for (auto _ : st) UiSystem::Sync();
    if (s.canvas->layoutCount() != before) st.SkipWithError("a clean canvas laid out again");
}
BENCHMARK(BM_SyncClean)->Unit(benchmark::kMicrosecond);

void BM_PointerOverWidget(benchmark::State& st) {
    Scene500 s;
    std::vector<RaycastResult> hits;
    hits.reserve(16);
    for (auto _ : st) {
        s.es->RaycastAll({5, 1075}, hits);  // bottom-left: the last rows are walked through
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_PointerOverWidget)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl
