// Every shipped level, played headless from the opening scene: the development shortcut
// "find all" (Control+E) completes it, whether it has targets or a challenge.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/input/Input.h"

#include "tests/game/core/GameFixture.h"

namespace game::test {
namespace {

using ShippedLevels = GameFixture;

TEST_F(ShippedLevels, FindAllCompletesEveryLevel) {
    world->SetContentRoot(VL_CONTENT_DIR);
    vl::Input::Actions().LoadFile(VL_CONTENT_DIR "/input/bindings.json");
    Boot();
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    ASSERT_TRUE(Sett::ings);
    Sett::ings->enableDebugShortkeys = true;
    for (auto level : LevelManager::levelSequence) {
        const std::string name(level);
        SCOPED_TRACE(name);
        LevelManager::LoadLevel(name, 0);
        ASSERT_TRUE(StepUntilScene(name));
        Step(40);  // past the opening fade
        Keys({SDLK_e});
        if (Findable::LevelHasTargets()) {
            EXPECT_TRUE(Findable::AllFound());
        }
        EXPECT_TRUE(SaveGame::GetLevelCompleted(name, Findable::Set::One));
    }
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 0) << log->Dump();
}

// The content checker's level list names the catalogue's levels, in order.
TEST_F(ShippedLevels, TheCheckersLevelListIsTheCatalogue) {
    std::ifstream f(VL_CONTENT_DIR "/levels/levels.json");
    ASSERT_TRUE(f);
    const auto list = nlohmann::json::parse(f)["levels"];
    ASSERT_EQ(list.size(), LevelManager::levelSequence.size());
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i]["name"].get<std::string>(), LevelManager::levelSequence[i]);
}

}  // namespace
}  // namespace game::test
