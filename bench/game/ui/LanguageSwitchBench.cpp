// Switching language with the settings panel open: every text of the panel (and the language
// list) is translated, shaped and laid out again, and the canvas laid out anew, before the
// next frame is drawn. Cycles through all shipped languages, so each step changes script,
// font and direction (Latin, CJK, Arabic).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "game/ui/SettingsPanel.h"

namespace {

void BM_LanguageSwitchWithSettingsOpen(benchmark::State& state) {
    vl::Screen::SetSize(1280, 720);
    vl::World w;
    w.SetContentRoot(VL_CONTENT_DIR);
    vl::UiText::Get().Load(VL_CONTENT_DIR);
    vl::Localization& loc = vl::UiText::Get().localization();
    if (!w.LoadSceneList() || !w.LoadSceneImmediate("Demo-Settings")) {
        state.SkipWithError("Demo-Settings did not load");
        return;
    }
    // The language list open too: its eleven names are laid out as well.
    if (game::SettingsPanel* p = game::SettingsPanel::instance.get())
        if (vl::GameObject* list = p->languagePanel.get()) list->SetActive(true);
    w.Step(1.0 / 60.0);
    std::vector<std::string> codes;
    for (const vl::Language& l : loc.Languages()) codes.push_back(l.code);
    // Warm: every language's glyphs are in the atlas once, as after a first visit.
    for (const std::string& c : codes) {
        loc.SetLanguage(c);
        vl::UiSystem::Sync();
    }
    // A text of the panel, to see that each switch lays it out anew.
    std::vector<vl::Text*> texts;
    if (game::SettingsPanel* p = game::SettingsPanel::instance.get())
        p->gameObject()->GetComponentsInChildren(texts);
    auto layouts = [] {
        std::uint64_t n = 0;
        for (vl::Canvas* c : vl::UiSystem::Canvases()) n += c->layoutCount();
        return n;
    };
    const std::uint64_t before = layouts();
    size_t i = 0, glyphs = 0;
    for (auto _ : state) {
        loc.SetLanguage(codes[i++ % codes.size()]);
        vl::UiSystem::Sync();
        for (vl::Text* t : texts) glyphs += t->glyphCount();
    }
    benchmark::DoNotOptimize(glyphs);
    state.counters["canvas layouts per switch"] =
        static_cast<double>(layouts() - before) / static_cast<double>(state.iterations());
    state.counters["texts"] = static_cast<double>(texts.size());
    state.counters["glyphs per switch"] =
        static_cast<double>(glyphs) / static_cast<double>(state.iterations());
    loc.SetLanguage("en");
}
BENCHMARK(BM_LanguageSwitchWithSettingsOpen)->Unit(benchmark::kMillisecond);

// The first switch to a language in a run: its glyphs are rasterised as well.
void BM_LanguageSwitchCold(benchmark::State& state) {
    vl::Screen::SetSize(1280, 720);
    vl::World w;
    w.SetContentRoot(VL_CONTENT_DIR);
    vl::Localization& loc = vl::UiText::Get().localization();
    if (!w.LoadSceneList() || !w.LoadSceneImmediate("Demo-Settings")) {
        state.SkipWithError("Demo-Settings did not load");
        return;
    }
    w.Step(1.0 / 60.0);
    bool toJapanese = true;
    for (auto _ : state) {
        state.PauseTiming();
        vl::UiText::Get().atlas().Reset();
        state.ResumeTiming();
        loc.SetLanguage(toJapanese ? "ja" : "ar");
        toJapanese = !toJapanese;
        vl::UiSystem::Sync();
    }
    loc.SetLanguage("en");
}
BENCHMARK(BM_LanguageSwitchCold)->Unit(benchmark::kMillisecond);

}  // namespace
