// Level sessions that start or end off the beaten path: a stored last level this build cannot
// load, and a quit in a level whose camera has no camera controls.
#include <gtest/gtest.h>

#include "engine/render/RenderComponents.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {
namespace {

using SessionRecovery = GameFixture;

TEST_F(SessionRecovery, ALastLevelMissingFromTheSceneListOpensTheLevelSelection) {
    WriteContent();
    // Desert is a catalogue level, but this build's scene list lacks it.
    WriteFile("scenes.json",
              R"({"opening":"Opening","scenes":[{"name":"Opening","path":"scenes/Opening.json"},)"
              R"({"name":"Menu-LevelSelection","path":"scenes/Menu-LevelSelection.json"},)"
              R"({"name":"Farm","path":"scenes/Farm.json"}]})");
    SaveGame::AddLevelSessionData("Desert");
    SaveGame::SetLastLevel("Desert");
    SaveGame::SaveAllData();
    SaveGame::DropInstance();
    Boot();
    EXPECT_TRUE(StepUntilScene("Menu-LevelSelection", 10)) << Active();
    EXPECT_EQ(log->Count(vl::LogLevel::Warning,
                         "The last level played, Desert, is not in the scene list; opening the "
                         "level selection instead"),
              1)
        << log->Dump();
    EXPECT_EQ(SaveGame::GetLastLevel(), "Menu-LevelSelection");

    // Without a level selection either, the run stays where it is, with a warning.
    WriteFile(
        "scenes.json",
        R"({"opening":"Opening","scenes":[{"name":"Opening","path":"scenes/Opening.json"}]})");
    SaveGame::SetLastLevel("Desert");
    SaveGame::SaveAllData();
    log->Clear();
    Restart();
    Step(3);
    EXPECT_EQ(Active(), "Opening");
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "neither is the level selection"), 1)
        << log->Dump();
}

TEST_F(SessionRecovery, QuittingALevelWithoutCameraControlsStoresTheMainCamerasView) {
    WriteContent();
    WriteFile("scenes/Farm.json",
              R"({"objects":[{"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],)"
              R"("components":[{"type":"Camera","orthographicSize":5}]},)"
              R"({"name":"Fade","components":[{"type":"ScreenFade"}]}]})");
    SaveGame::AddLevelSessionData("Farm");
    SaveGame::SetLevelUnlocked("Farm", true);
    SaveGame::SetLastLevel("Farm");
    SaveGame::SaveAllData();
    SaveGame::DropInstance();
    Boot();
    ASSERT_TRUE(StepUntilScene("Farm"));
    // Something other than camera controls moves the camera (a script, an animation).
    vl::Camera* cam = vl::Camera::main();
    ASSERT_NE(cam, nullptr);
    cam->transform()->SetPosition({3, -2, -10});
    cam->SetOrthographicSize(7.5f);
    world->Quit();
    const nlohmann::json sessions = Json(SaveGame::sessionsDataPath);
    const nlohmann::json* farm = LevelRecord(sessions, "Farm");
    ASSERT_NE(farm, nullptr) << sessions.dump();
    EXPECT_EQ((*farm)["cameraPosition"]["x"], 3.0);
    EXPECT_EQ((*farm)["cameraPosition"]["y"], -2.0);
    EXPECT_EQ((*farm)["cameraOrthographicSize"], 7.5);
}

}  // namespace
}  // namespace game::test
