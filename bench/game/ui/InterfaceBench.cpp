// Interface frames. A snapping scroller of 40 cards (each an image, a button and an icon's
// image) under a finger that keeps dragging it back and forth, and a frame of its glide: the
// scroller's update, the input sampling it reads and the canvas sync that draws it. A canvas
// holding living copies of 20 figures (six parts each, in step with the level's figures):
// the animation of both, the renderers' sync and the canvas sync that draws the copies in
// their own inner order. A steady frame allocates nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Ui.h"
#include "game/core/TargetRegistry.h"
#include "game/interaction/Findable.h"
#include "game/scene/Character.h"
#include "game/ui/InterfaceTools.h"
#include "game/ui/ScrollViewSnappable.h"
#include "tests/game/scene/CharacterScene.h"
#include "tests/testkit/AllocationCounter.h"

namespace {

// Builds the scroller's scene as JSON text. The view finds its parts by id, content 2 and window
// 3, so those numbers must match the objects below. Commas go before every card but the first,
// since JSON allows none at the end.
std::string Scene(int cards) {
    std::string items;
    for (int i = 0; i < cards; ++i)
        items += std::string(i ? "," : "") + R"({"name":"Card)" + std::to_string(i) +
                 R"(","components":[{"type":"RectTransform","sizeDelta":[180,180]},
                   {"type":"Image"},{"type":"Button"}],"children":[
                   {"name":"Icon","components":[{"type":"RectTransform","sizeDelta":[90,90]},
                     {"type":"Image","raycastTarget":false}]}]})";
    // The content's width is fixed at 8000 and fits exactly 40 cards: 40 * 180 wide, 39 gaps of 20
    // and 20 of padding. Another card count needs another width here. The window's 200 is one card
    // and one gap.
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

// Frames stepped with their allocations counted.
struct FrameCounter {
    long allocs = 0, frames = 0;
    void Step(vl::World& world) {
        // Starts counting just before the step and is read straight after it, so only the frame's
        // own work is counted.
        vl::test::CountAllocations count;
        world.Step(1.0 / 60);
        allocs += count.Count();
        ++frames;
    }
    // Needs at least one Step before it, as the frame count is the divisor.
    void Report(benchmark::State& state, const char* fault) const {
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocs) / static_cast<double>(frames);
        // Tests the total and not the average: a single allocation in 10000 frames shows as 0.0001
        // per frame, yet still fails the run.
        if (allocs != 0) state.SkipWithError(fault);
    }
};

// The scroller's world, driven by a simulated mouse. A benchmark sets pointer and press, and the
// next step feeds them to the input before the scroller reads it. The input system holds a pointer
// to this object, so a Strip must stay where it was built.
struct Strip {
    vl::World world;
    vl::Vec2 pointer{640, 360};
    // Requests for one frame: the input system clears both once fed, so the button stays down
    // after a press until a release is asked for.
    bool press = false, release = false;
    game::ScrollViewSnappable* scroller = nullptr;

    Strip() {
        vl::Log::SetEcho(false);
        vl::Graphics::RegisterTypes();
        vl::RegisterUiTypes();
        vl::Screen::SetSize(1280, 720);
        // Input state is shared by the whole program, so what an earlier benchmark left held or
        // bound is dropped first.
        vl::Input::Reset();
        vl::Input::State().SetScreenSize(1280, 720);
        vl::Input::Actions().LoadFile(VL_CONTENT_DIR "/input/bindings.json");
        world.AddSystem(vl::Phase::Input, [this] {
            vl::InputState& in = vl::Input::State();
            in.BeginFrame();
            if (press) in.FeedMouseButton(0, true, pointer);
            if (release) in.FeedMouseButton(0, false, pointer);
            // A button event carries the pointer's position itself, so a move is fed only in
            // frames without one.
            if (!press && !release) in.FeedMouseMove(pointer);
            press = release = false;
            in.EndEventPump();
            vl::Input::Actions().Update(in, world.time.time);
        });
        // Runs inside the world's step, so the timed and counted frames include drawing the canvas
        // as well as updating it.
        world.AddSystem(vl::Phase::Render, [] {
            vl::Graphics::SyncRenderers();
            vl::UiSystem::Sync();
        });
        world.LoadSceneFromText("Strip", Scene(40), vl::LoadSceneMode::Single, "strip.json");
        world.Step(1.0 / 60);
        scroller = world.Find("C/View")->GetComponent<game::ScrollViewSnappable>();
        // Starts at card 20 of 40, which leaves cards on both sides for the drag to reach.
        scroller->SetTo(20);
        world.Step(1.0 / 60);
    }
    void CountedStep() { counter.Step(world); }
    void Report(benchmark::State& state, const char* fault) const { counter.Report(state, fault); }
    FrameCounter counter;
};

// The press lands at the screen's centre and is never released. The pointer then swings between x
// = 40 and 1240, one swing taking about 126 frames (2 pi / 0.05). The timed loop goes on with the
// same t, so the pointer doesn't jump when timing starts.
void BM_ScrollerDragFrame40(benchmark::State& state) {
    Strip s;
    s.press = true;
    s.world.Step(1.0 / 60);
    int t = 0;
    // Warm: a full swing of the drag, so every card has been the nearest once.
    for (int i = 0; i < 240; ++i) {
        s.pointer.x = 640 + 600 * std::sin(static_cast<float>(t++) * 0.05f);
        s.world.Step(1.0 / 60);
    }
    for (auto _ : state) {
        s.pointer.x = 640 + 600 * std::sin(static_cast<float>(t++) * 0.05f);
        s.CountedStep();
    }
    s.Report(state, "a steady frame allocated");
    // Had the drag ended, the frames would have measured a scroller at rest, so the result is
    // rejected.
    if (!s.scroller->isDragging) state.SkipWithError("the drag ended");
}
BENCHMARK(BM_ScrollerDragFrame40)->Unit(benchmark::kMicrosecond);

void BM_ScrollerGlideFrame40(benchmark::State& state) {
    Strip s;
    int target = 0;
    for (auto _ : state) {
        // A new glide starts only when the last has settled, outside both the timing and the
        // allocation count. Targets run 0, 7, 14, 21, 28, 35, 2 and so on; as 7 and 40 share no
        // factor, all 40 cards get a turn.
        if (!s.scroller->snapping) {
            state.PauseTiming();
            s.scroller->AnimateTo(target);
            target = (target + 7) % 40;
            state.ResumeTiming();
        }
        s.CountedStep();
    }
    s.Report(state, "a gliding frame allocated");
}
BENCHMARK(BM_ScrollerGlideFrame40)->Unit(benchmark::kMicrosecond);

constexpr int kFigures = 20;

// Figures stand in rows of five, 2 units apart: figure 7 is at x = 4, y = 2. Each is followed by a
// comma because the UI object comes after the last. Slots are 120 wide at a pitch of 140, from
// -1400 to 1260.
std::string Scene() {
    const std::string states = R"({"name":"Idle","clip":"anim/character/idle.json"},)"
                               R"({"name":"Wave","clip":"anim/character/wave.json"})";
    std::string s = R"({"objects":[
      {"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera"}]},)";
    for (int i = 0; i < kFigures; ++i)
        s += game::test::CharacterJson(100 + 20 * i, "Guy" + std::to_string(i),
                                       static_cast<float>(i % 5) * 2.0f,
                                       static_cast<float>(i / 5) * 2.0f, "",
                                       R"({"type":"BoxCollider2D","size":[1,2],"offset":[0,1]},)"
                                       R"({"type":"Findable"})",
                                       states) +
             ",";
    s += R"({"name":"UI","components":[{"type":"RectTransform"},{"type":"Canvas"},
          {"type":"CanvasScaler","referenceSize":3072}],"children":[)";
    for (int i = 0; i < kFigures; ++i)
        s += std::string(i ? "," : "") + R"({"name":"Slot)" + std::to_string(i) +
             R"(","components":[{"type":"RectTransform","anchoredPosition":[)" +
             std::to_string(-1400 + 140 * i) + R"(,-700],"sizeDelta":[120,120]}]})";
    return s + "]}]}";
}

void BM_CanvasWith20LivingCopiesFrame(benchmark::State& state) {
    vl::Log::SetEcho(false);
    vl::Graphics::RegisterTypes();
    vl::RegisterUiTypes();
    vl::Screen::SetSize(1920, 1080);
    vl::World w;
    w.SetContentRoot(VL_CONTENT_DIR);
    w.AddSystem(vl::Phase::Render, [] {
        vl::Graphics::SyncRenderers();
        vl::UiSystem::Sync();
    });
    // The registry is static and outlives a world, so it is emptied before this scene loads and
    // again at the end, leaving no targets for the next benchmark.
    game::TargetRegistry::Clear();
    w.LoadSceneFromText("Copies", Scene(), vl::LoadSceneMode::Single, "copies.json");
    w.Step(1.0 / 60);
    for (int i = 0; i < kFigures; ++i) {
        vl::GameObject* guy = w.Find("Guy" + std::to_string(i));
        // Odd figures wave and even ones idle, each with its own offset: figure 7 gets Wave and
        // 0.7.
        guy->GetComponent<game::Character>()->PlayAnimation(i % 2 ? "Wave" : "Idle", 0.1f * i);
        auto* slot = w.Find("UI/Slot" + std::to_string(i))->GetComponent<vl::RectTransform>();
        game::InterfaceTools::CreateInterfaceFindable(slot, guy->GetComponent<game::Findable>(),
                                                      false);
    }
    // Two seconds of frames go by uncounted, so allocations from making the copies and from their
    // first frames don't fail the steady-frame check.
    for (int i = 0; i < 120; ++i) w.Step(1.0 / 60);
    FrameCounter counter;
    for (auto _ : state) counter.Step(w);
    counter.Report(state, "a steady frame allocated");
    game::TargetRegistry::Clear();
}
BENCHMARK(BM_CanvasWith20LivingCopiesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
