// A frame of a snapping scroller of 40 cards (each an image, a button and a label's image)
// under a finger that keeps dragging it back and forth, and a frame of its glide: the
// scroller's update, the input sampling it reads and the canvas sync that draws it. A steady
// frame allocates nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Ui.h"
#include "game/ui/ScrollViewSnappable.h"
#include "tests/testkit/AllocationCounter.h"

namespace {

// With 40 cards the row fills its content exactly: 40 * 180 of cards, 39 * 20 of spacing and 20 of
// padding make the 8000 written in the text. Another count needs another width there. The view
// names its content and window by id, so the ids 1, 2 and 3 must stay unique.
std::string Scene(int cards) {
    std::string items;
    for (int i = 0; i < cards; ++i)
        items += std::string(i ? "," : "") + R"({"name":"Card)" + std::to_string(i) +
                 R"(","components":[{"type":"RectTransform","sizeDelta":[180,180]},
                   {"type":"Image"},{"type":"Button"}],"children":[
                   {"name":"Icon","components":[{"type":"RectTransform","sizeDelta":[90,90]},
                     {"type":"Image","raycastTarget":false}]}]})";
    return R"({"objects":[
      {"name":"ES","components":[{"type":"EventSystem"}]},
      {"name":"C","components":[{"type":"RectTransform"},{"type":"Canvas"}],"children":[
        {"id":1,"name":"View","components":[{"type":"RectTransform","sizeDelta":[1000,200]},
          {"type":"Image"},{"type":"RectMask"},{"type":"ScrollViewSnappable",
           "content":{"ref":2},"window":{"ref":3},"enableMouseScrolling":true}],"children":[
          {"id":3,"name":"Window","components":[{"type":"RectTransform","sizeDelta":[200,200]}]},
          {"id":2,"name":"Content","components":[{"type":"RectTransform","sizeDelta":[8000,200]},
            {"type":"HorizontalLayoutGroup","spacing":20,"padding":[10,10,0,0],
             "childAlignment":"MiddleCenter","childControlWidth":false,
             "childControlHeight":false,"childForceExpandWidth":false,
             "childForceExpandHeight":false}],"children":[)" +
           items + "]}]}]}]}";
}

// A world holding the scene, with a scripted mouse. The input system captures `this`, so a Strip
// must stay where it was built. Types are registered before the scene text that names them is
// loaded.
struct Strip {
    vl::World world;
    vl::Vec2 pointer{640, 360};
    // One-shot requests: the next input phase feeds them and clears them, so setting `press` once
    // leaves the button down until `release` is set.
    bool press = false, release = false;
    game::ScrollViewSnappable* scroller = nullptr;

    Strip() {
        vl::Log::SetEcho(false);
        vl::Graphics::RegisterTypes();
        vl::RegisterUiTypes();
        vl::Screen::SetSize(1280, 720);
        vl::Input::Reset();
        vl::Input::State().SetScreenSize(1280, 720);
        vl::Input::Actions().LoadFile(VL_CONTENT_DIR "/input/bindings.json");
        world.AddSystem(vl::Phase::Input, [this] {
            vl::InputState& in = vl::Input::State();
            in.BeginFrame();
            if (press) in.FeedMouseButton(0, true, pointer);
            if (release) in.FeedMouseButton(0, false, pointer);
            // A plain move is fed only in frames without a button event, since the button events
            // carry the pointer themselves.
            if (!press && !release) in.FeedMouseMove(pointer);
            press = release = false;
            in.EndEventPump();
            vl::Input::Actions().Update(in, world.time.time);
        });
        world.AddSystem(vl::Phase::Render, [] {
            vl::Graphics::SyncRenderers();
            vl::UiSystem::Sync();
        });
        world.LoadSceneFromText("Strip", Scene(40), vl::LoadSceneMode::Single, "strip.json");
        world.Step(1.0 / 60);
        scroller = world.Find("C/View")->GetComponent<game::ScrollViewSnappable>();
        // Starts half way along the 40 cards, so the strip has cards on both sides to move to.
        scroller->SetTo(20);
        world.Step(1.0 / 60);
    }
};

void BM_ScrollerDragFrame40(benchmark::State& state) {
    Strip s;
    s.press = true;
    s.world.Step(1.0 / 60);
    long allocs = 0, frames = 0;
    // Shared by the warm-up and the timed loop, so the pointer continues its sine without a jump.
    // One swing takes about 126 frames (2 pi / 0.05) and spans x from 40 to 1240, inside the 1280
    // wide screen.
    int t = 0;
    // Warm: a full swing of the drag, so every card has been the nearest once.
    for (int i = 0; i < 240; ++i) {
        s.pointer.x = 640 + 600 * std::sin(static_cast<float>(t++) * 0.05f);
        s.world.Step(1.0 / 60);
    }
    for (auto _ : state) {
        s.pointer.x = 640 + 600 * std::sin(static_cast<float>(t++) * 0.05f);
        // Counts from here, after the pointer is set, so only what the step allocates is charged
        // to the frame.
        vl::test::CountAllocations count;
        s.world.Step(1.0 / 60);
        allocs += count.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    if (allocs != 0) state.SkipWithError("a steady frame allocated");
    // Had the drag stopped, the loop would have timed an idle scroller, so the result is refused.
    if (!s.scroller->isDragging) state.SkipWithError("the drag ended");
}
BENCHMARK(BM_ScrollerDragFrame40)->Unit(benchmark::kMicrosecond);

void BM_ScrollerGlideFrame40(benchmark::State& state) {
    Strip s;
    long allocs = 0, frames = 0;
    int target = 0;
    for (auto _ : state) {
        // A finished glide is replaced by a new one outside both the timing and the allocation
        // count, so only gliding steps are measured.
        if (!s.scroller->snapping) {
            state.PauseTiming();
            s.scroller->AnimateTo(target);
            // Targets run 0, 7, 14, 21, 28, 35, 2 and so on. As 7 and 40 share no factor, each
            // card is a target once in 40 glides.
            target = (target + 7) % 40;
            state.ResumeTiming();
        }
        vl::test::CountAllocations count;
        s.world.Step(1.0 / 60);
        allocs += count.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    if (allocs != 0) state.SkipWithError("a gliding frame allocated");
}
BENCHMARK(BM_ScrollerGlideFrame40)->Unit(benchmark::kMicrosecond);

}  // namespace
