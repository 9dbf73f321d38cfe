#pragma once
// Interface scenes on a controlled clock: scripted input, canvases synced each frame as the
// front end does, a preference store of the test's own and the interface statics reset.
#include <memory>
#include <string>

#include "engine/platform/Paths.h"
#include "engine/platform/Prefs.h"
#include "game/core/ApplicationManager.h"
#include "game/core/SaveGame.h"
#include "game/core/TargetRegistry.h"
#include "game/save/GamePrefs.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/ScrollViewSnappable.h"
#include "tests/game/input/InpFixture.h"

namespace game::test {

class UiFixture : public InpFixture {
  protected:
    void SetUp() override {
        InpFixture::SetUp();
        UseInterface();
        const std::string root = TempDir();
        vl::Paths::SetDataDir(root + "/data");
        prefs_ = std::make_unique<vl::Prefs>(root + "/config");
        GamePrefs::UseStore(prefs_.get());
        ASSERT_TRUE(
            vl::Input::Actions().LoadFile(std::string(VL_CONTENT_DIR) + "/input/bindings.json"));
        ResetStatics();
    }
    void TearDown() override {
        GamePrefs::UseStore(nullptr);
        prefs_.reset();
        vl::Paths::SetDataDir("");
        InpFixture::TearDown();
        ResetStatics();
    }
    static void ResetStatics() {
        CanvasHelper::ResetStatics();
        SaveGame::DropInstance();
        TargetRegistry::Clear();
        ScrollViewSnappable::instance = {};
        ApplicationManager::currentInputType = InputType::MouseAndKeyboard;
        ApplicationManager::isLandscape = true;
    }

    std::unique_ptr<vl::Prefs> prefs_;
};

}  // namespace game::test
