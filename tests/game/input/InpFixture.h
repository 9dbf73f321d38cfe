#pragma once
// A scene on a controlled clock with the process-wide input state fed in each frame's input
// phase, the way the application's frame loop pumps it.
#include <functional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Ui.h"
#include "game/input/Inp.h"
#include "tests/testkit/InputFeed.h"
#include "tests/testkit/SceneFixture.h"

namespace game::test {

class InpFixture : public vl::test::SceneFixture {
  protected:
    using Feed = std::function<void(vl::InputState&)>;

    void SetUp() override {
        SceneFixture::SetUp();
        vl::Input::Reset();
        vl::Screen::Reset();
        vl::Screen::SetSize(1280, 720);
        vl::Input::State().SetScreenSize(1280, 720);
        vl::Platform::ClearOverride();
        Inp::instance = {};
        input_.Install(*world);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        Inp::instance = {};
        vl::Platform::ClearOverride();
        vl::Screen::Reset();
        vl::Input::Reset();
    }

    // One frame `dt` seconds after the last, with these events arriving before it.
    void Frame(Feed feed = {}, double dt = 1.0 / 60.0) {
        input_.Add(std::move(feed));
        Step(1, dt);
    }
    // Interface widgets in the scenes, synced before each frame is drawn as the front end does.
    void UseInterface() {
        static const bool once = [] {
            vl::Graphics::RegisterTypes();
            vl::RegisterUiTypes();
            return true;
        }();
        (void)once;
        world->AddSystem(vl::Phase::Render, [] {
            vl::Graphics::SyncRenderers();
            vl::UiSystem::Sync();
        });
    }
    static void Finger(vl::InputState& s, vl::TouchPhase phase, int id, vl::Vec2 position) {
        s.FeedTouch(phase, 1, id, position, id);
    }

  private:
    vl::test::InputFeed input_;
};

}  // namespace game::test
