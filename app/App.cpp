#include "app/App.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/ContentDir.h"
#include "app/Frontend.h"
#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Colliders2D.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Vibration.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Widgets.h"

namespace vl {

std::string TypeListJson() {
    GameObject::StaticType();  // its operations (SetActive, ...) are callable from events
    Json types = Json::object();
    for (const TypeInfo* t : TypeRegistry::All()) {
        Json fields = Json::array();
        for (const FieldInfo& f : t->fields) fields.push_back(f.name);
        Json methods = Json::array();
        for (const auto& [name, info] : t->methods) methods.push_back(name);
        std::sort(methods.begin(), methods.end());
        types[t->name] = {{"base", t->base ? Json(t->base->name) : Json(nullptr)},
                          {"component", t->isComponent},
                          {"fields", fields},
                          {"methods", methods}};
    }
    return types.dump(1) + "\n";
}

namespace {

// SIGINT, SIGTERM and SIGHUP end a run as closing the window does: the frame loop stops and
// every component's quit moment runs, so the progress is saved. A second signal while that
// quit is under way ends the process at once, in case the quit itself is stuck.
static_assert(std::atomic<bool>::is_always_lock_free, "the quit flag is set from a handler");
volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void OnQuitSignal(int sig) {
    if (g_quitSignal != 0) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_quitSignal = sig;
    Platform::RequestQuit();
}

class QuitSignals {
  public:
    QuitSignals() {
        g_quitSignal = 0;
        for (size_t i = 0; i < kCount; ++i) {
            struct sigaction now {};
            ::sigaction(kSignals[i], nullptr, &now);
            // A signal ignored by whoever started us (nohup, a background job) stays ignored.
            installed_[i] = now.sa_handler != SIG_IGN;
            if (!installed_[i]) continue;
            struct sigaction sa {};
            sa.sa_handler = OnQuitSignal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART;
            ::sigaction(kSignals[i], &sa, &previous_[i]);
        }
    }
    ~QuitSignals() {
        for (size_t i = 0; i < kCount; ++i)
            if (installed_[i]) ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    static int Received() { return g_quitSignal; }
    static const char* Name(int sig) {
        switch (sig) {
            case SIGINT:
                return "SIGINT";
            case SIGTERM:
                return "SIGTERM";
            case SIGHUP:
                return "SIGHUP";
            default:
                return "a signal";
        }
    }

  private:
    static constexpr size_t kCount = 3;
    static constexpr int kSignals[kCount] = {SIGINT, SIGTERM, SIGHUP};
    bool installed_[kCount] = {};
    struct sigaction previous_[kCount] = {};
};

}  // namespace

int RunApp(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    if (!ParseOptions(args, o, error)) {
        std::fprintf(stderr, "vorrelund: %s\n%s", error.c_str(), Usage().c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("vorrelund %.*s\n", static_cast<int>(Platform::Version().size()),
                    Platform::Version().data());
        return 0;
    }
    return RunApp(o);
}

int RunApp(const Options& o) {
    // Installed before SDL starts: SDL then leaves these signals to us.
    QuitSignals quitSignals;
    if (!o.logFile.empty()) Log::SetFile(o.logFile);
    if (!o.dataDir.empty()) Paths::SetDataDir(o.dataDir);
    if (!o.configDir.empty()) Paths::SetConfigDir(o.configDir);
    if (!o.cacheDir.empty()) Paths::SetCacheDir(o.cacheDir);
    if (!o.platform.empty()) {
        auto family = Platform::FromIdentifier(o.platform);
        if (!family) {
            std::fprintf(stderr, "vorrelund: unknown platform %s\n", o.platform.c_str());
            return 2;
        }
        Platform::SetOverride(*family);
    }
    // Saves killed half-way leave their temporaries; nothing else ever removes them.
    RemoveStaleTemporaries(Paths::DataDir());
    RemoveStaleTemporaries(Paths::ConfigDir());
    Screen::SetSize(o.screenWidth, o.screenHeight);
    if (o.dpi) Screen::SetDpi(*o.dpi);
    if (o.touch) Screen::SetTouchSupported(*o.touch);

    World world;
    // Engine component types that scene files name.
    Physics2D::RegisterTypes();
    RegisterAudioTypes();
    Graphics::RegisterTypes();
    RegisterUiTypes();
    AnimationSystem::RegisterTypes();
    // Two types under one name would leave scenes loading whichever came first.
    if (!TypeRegistry::ReportNameClashes()) return 1;
    if (o.listTypes) {
        std::fputs(TypeListJson().c_str(), stdout);
        return 0;
    }
    if (o.seed) world.random.Seed(*o.seed);
    const ContentSearch own = FindGameContent();
    if (own.found.empty() && o.contentDir.empty()) {
        std::string where;
        for (const std::string& t : own.tried) where += (where.empty() ? "" : ", ") + t;
        Log::Write(LogLevel::Error,
                   "no game content folder with a scenes.json (looked in " + where +
                       "); give one with --content-dir",
                   "vorrelund");
        return 1;
    }
    // Without a content folder of its own an outside one still runs on our engine assets,
    // when they can be found.
    const std::string gameContent = own.found.empty() ? o.contentDir : own.found;
    std::string content = o.contentDir.empty() ? gameContent : o.contentDir;
    if (o.contentDir.empty()) Log::Write(LogLevel::Info, "content from " + content, "vorrelund");
    world.SetContentRoot(content);
    if (!world.LoadSceneList()) return 1;
    const std::string first = o.scene.empty() ? world.openingScene() : o.scene;
    if (!world.CanLoad(first)) {
        std::fprintf(stderr, "vorrelund: scene %s is not in the scene list of %s\n", first.c_str(),
                     content.c_str());
        return 2;
    }

    InputScript script;
    if (!o.inputScript.empty() && !script.LoadFile(o.inputScript)) {
        std::fprintf(stderr, "vorrelund: cannot read the input script %s\n", o.inputScript.c_str());
        return 2;
    }

    Graphics::SetContentRoot(content, gameContent);
    UiText::Get().Load(std::filesystem::exists(content + "/l10n") ? content : gameContent);
    Options withContent = o;
    withContent.contentDir = content;
    withContent.gameContentDir = gameContent;
    std::unique_ptr<Frontend> frontend =
        o.headless ? MakeHeadlessFrontend(withContent) : MakeWindowFrontend(withContent);
    if (!frontend) return 1;

    InputState& input = Input::State();
    InputMap& actions = Input::Actions();
    input.SetScreenSize(Screen::Width(), Screen::Height());
    input.SetTouchSupported(Screen::TouchSupported());
    // An outside content folder brings its own scenes; engine assets it lacks come from ours.
    auto contentFile = [&](const std::string& rel) {
        const std::string own = content + "/" + rel;
        if (std::filesystem::exists(own)) return own;
        return gameContent + "/" + rel;
    };
    actions.LoadFile(contentFile("input/bindings.json"));
    AudioMixer& mixer = Audio::Mixer();
    mixer.LoadMixerFile(contentFile("audio/mixer.json"));
    mixer.Open(o.headless ? AudioOutput::Recording : AudioOutput::Device);

    // Devices are sampled first in every frame, before any component reads them.
    world.AddSystem(Phase::Input, [&] {
        input.BeginFrame();
        frontend->PumpEvents(world, input);
        if (!o.inputScript.empty()) script.Apply(input, world.time.time);
        input.EndEventPump();
        frontend->HandleWindowKeys(world, input);
        actions.Update(input, world.time.time);
        // Nothing in the binary reads the records of sounds played and vibrations started
        // (tests in the same process do); kept, they would grow with every tap of a long run.
        mixer.ClearRecords();
        Vibration::Instance().ClearRecorded();
        mixer.SetGameTime(world.time.time);
        Vibration::Instance().Update(world.time.deltaTime);
    });
    world.AddSystem(Phase::Render, [&] { frontend->Render(world); });

    world.LoadSceneImmediate(first);

    const double dt = o.fixedDt.value_or(1.0 / 60.0);
    long frameLimit = -1;
    if (o.frames) frameLimit = *o.frames;
    double timeLimit = -1;
    if (o.seconds) timeLimit = *o.seconds;
    if (o.headless && frameLimit < 0 && timeLimit < 0)
        // Without a limit a headless run plays its input script to the end, plus one second.
        timeLimit = o.inputScript.empty() ? 0 : script.EndTime() + 1.0;

    const bool fixedStep = o.headless || o.fixedDt.has_value();
    auto last = std::chrono::steady_clock::now();
    long frames = 0;
    while (!world.quitRequested && !Platform::QuitRequested() && !frontend->CloseRequested()) {
        if (frameLimit >= 0 && frames >= frameLimit) break;
        if (timeLimit >= 0 && frames > 0 && world.time.time + dt > timeLimit + 1e-9) break;
        double step = dt;
        if (!fixedStep) {
            const auto now = std::chrono::steady_clock::now();
            step = std::chrono::duration<double>(now - last).count();
            last = now;
            // A dragged window or a debugger stop must not make game time jump by seconds.
            if (step > 0.1) step = 0.1;
        }
        world.Step(step);
        frontend->EndFrame();
        ++frames;
    }
    if (const int sig = QuitSignals::Received())
        Log::Write(LogLevel::Info,
                   std::string("quit on ") + QuitSignals::Name(sig) + ": saving and ending the run",
                   "vorrelund");
    if (!o.capture.empty()) frontend->Capture(o.capture);
    world.Quit();
    Prefs::Instance().Save();
    frontend->Shutdown(world);
    mixer.Close();
    Log::SetFile("");
    return 0;
}

}  // namespace vl
