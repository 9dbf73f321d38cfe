#pragma once
// A menu scene as shipped: the real content folder and its translations, the scene list and
// the input bindings as the application loads them, a 1280x720 screen, and a save and
// preference store of the test's own. Scripted input goes through `feed`.
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Widgets.h"
#include "game/core/ApplicationManager.h"
#include "tests/game/core/GameFixture.h"
#include "tests/testkit/InputFeed.h"

namespace game::test {

class ShippedMenuFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        vl::Screen::SetSize(1280, 720);
        world->SetContentRoot(VL_CONTENT_DIR);
        ASSERT_TRUE(vl::UiText::Get().Load(VL_CONTENT_DIR));
        ASSERT_TRUE(world->LoadSceneList());
        vl::Input::Reset();
        vl::Input::Actions().LoadFile(VL_CONTENT_DIR "/input/bindings.json");
        feed.Install(*world);
        ApplicationManager::currentInputType = InputType::MouseAndKeyboard;
    }
    void TearDown() override {
        vl::Input::Reset();
        ApplicationManager::currentInputType = InputType::Touch;
        GameFixture::TearDown();
    }
    vl::test::InputFeed feed;
};

}  // namespace game::test
