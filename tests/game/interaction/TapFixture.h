/*
 * Builds a small JSON level and drives it with a simulated finger, so that tests can follow a tap
 * from the touch input through to the recorded sounds. SetUp clears the static state (input,
 * screen, audio, clips, manager instances) and TearDown clears it again, because these statics
 * outlive a single test. A test calls Level first, then Tap or its parts, which queue a touch in
 * input_ and step the world frame by frame. Screen and Tap need the main camera, so they work only
 * once a level with one is loaded.
 */
#pragma once
// A level with a camera, the interaction manager and the sound registry, pressed and tapped
// through the real input state; the recording mixer keeps every sound played.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioComponents.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "game/core/ApplicationManager.h"
#include "game/input/Inp.h"
#include "game/interaction/InteractionManager.h"
#include "tests/game/core/GameFixture.h"
#include "tests/testkit/InputFeed.h"

namespace game::test {

class TapFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        vl::Input::Reset();
        vl::Screen::Reset();
        vl::Screen::SetSize(1280, 720);
        vl::Input::State().SetScreenSize(1280, 720);
        vl::Platform::ClearOverride();
        vl::Audio::Reset();
        vl::Audio::Mixer().Open(vl::AudioOutput::Recording);
        vl::AudioClips::Clear();
        ApplicationManager::currentInputType = InputType::Touch;
        Inp::instance = {};
        InteractionManager::instance = {};
        world->SetContentRoot(VL_CONTENT_DIR);
        vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
        vl::Input::Actions().LoadFile(VL_CONTENT_DIR "/input/bindings.json");
        // Install and AddSystem need the world that GameFixture::SetUp has made, so the base call
        // must stay first.
        input_.Install(*world);
        // The mixer learns the time each frame, as the application's loop tells it.
        vl::World* w = world.get();
        world->AddSystem(vl::Phase::Input, [w] { vl::Audio::Mixer().SetGameTime(w->time.time); });
    }
    void TearDown() override {
        GameFixture::TearDown();
        ApplicationManager::currentInputType = InputType::Touch;
        ApplicationManager::onInputTypeChange.RemoveAllListeners();
        InteractionManager::instance = {};
        Inp::instance = {};
        vl::Screen::Reset();
        vl::Input::Reset();
        vl::AudioClips::Clear();
        vl::Audio::Reset();
    }

    // The sounds the families of these tests play, besides the generic tap.
    static constexpr const char* kSounds = R"("audio/sounds/Tap.wav","audio/sounds/Pop.wav")";

    // A level with a camera, the manager, the sounds and `objects` (JSON, comma-led).
    void Level(const std::string& objects, const std::string& sounds = kSounds) {
        // `objects` is pasted straight after the Sounds object, which is why each entry has to
        // bring its own leading comma. `sounds` is the inside of a JSON array: quoted paths parted
        // by commas.
        Load(R"({"objects":[
          {"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],
           "components":[{"type":"Camera","orthographicSize":5}]},
          {"name":"Manager","components":[{"type":"InteractionManager","tapSmoke":"templates/TapSmoke.json"}]},
          {"name":"Sounds","components":[{"type":"SoundResource","mixer":"audio/mixer.json",
             "sounds":[)" +
             sounds + "]}]}" + objects + "]}");
        Step();
        manager = InteractionManager::instance.get();
        ASSERT_NE(manager, nullptr);
    }

  public:
    // A tappable square of side 2 at (x, y) with these components (JSON) and children.
    static std::string Box(const std::string& name, float x, float y, const std::string& components,
                           const std::string& children = "", int id = 0) {
        std::string s = R"(,{"name":")" + name + R"(",)";
        // Id 0 stands for "no id", so the field is left out. Box("Gate", 4, 0, c) gives an object
        // at [4.000000,0.000000,0] whose components are the collider and then c.
        if (id) s += R"("id":)" + std::to_string(id) + ",";
        s += R"("position":[)" + std::to_string(x) + "," + std::to_string(y) +
             R"(,0],"components":[{"type":"BoxCollider2D","size":[2,2]})";
        if (!components.empty()) s += "," + components;
        s += "]";
        if (!children.empty()) s += R"(,"children":[)" + children + "]";
        return s + "}";
    }

  protected:
    vl::Vec2 Screen(float x, float y) { return vl::Camera::main()->WorldToScreenPoint({x, y, 0}); }
    void Frame(std::function<void(vl::InputState&)> feed = {}, double dt = 1.0 / 60.0) {
        input_.Add(std::move(feed));
        Step(1, dt);
    }
    void Down(vl::Vec2 p) {
        Frame([p](vl::InputState& s) { s.FeedTouch(vl::TouchPhase::Began, 1, 0, p, 0); });
    }
    void MoveTo(vl::Vec2 p) {
        Frame([p](vl::InputState& s) { s.FeedTouch(vl::TouchPhase::Moved, 1, 0, p, 0); });
    }
    // The whole wait passes as one long frame: Hold(p, 0.5) steps once with a dt of 0.5, not
    // thirty times.
    void Hold(vl::Vec2 p, double seconds) {
        Frame([p](vl::InputState& s) { s.FeedTouch(vl::TouchPhase::Stationary, 1, 0, p, 0); },
              seconds);
    }
    // An empty frame follows the release, so a Tap takes three frames in all: one down, one up,
    // one without a touch. Tests that count frames have to add them.
    void Up(vl::Vec2 p) {
        Frame([p](vl::InputState& s) { s.FeedTouch(vl::TouchPhase::Ended, 1, 0, p, 0); });
        Frame();
    }
    void Tap(float x, float y) {
        const vl::Vec2 p = Screen(x, y);
        Down(p);
        Up(p);
    }
    // How many times a clip of this name was started.
    static int Sounds(std::string_view name) {
        int n = 0;
        // Records pile up until they are cleared, so a test that loads several levels counts the
        // sounds of all of them unless it calls ClearRecords in between.
        for (const vl::PlayRecord& r : vl::Audio::Mixer().Records())
            if (r.ClipName() == name) ++n;
        return n;
    }
    std::string Shown(const char* path) { return Get<vl::SpriteRenderer>(path)->sprite; }
    bool Active(const char* path) { return Find(path)->activeSelf(); }

    InteractionManager* manager = nullptr;

  private:
    vl::test::InputFeed input_;
};

}  // namespace game::test
