#pragma once
// A catalogue level with targets, under the in-game interface's own templates (the progress
// entry, the popup, the found circles) on a canvas, tapped through the real input state.
#include <string>

#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "game/core/SaveGame.h"
#include "game/ui/CanvasHelper.h"
#include "tests/game/interaction/TapFixture.h"

namespace game::test {

class ProgressFixture : public TapFixture {
  protected:
    void SetUp() override {
        TapFixture::SetUp();
        // The 3072 interface whatever the machine's screen.
        CanvasHelper::ResetStatics();
        GamePrefs::SetInt(PrefKeys::WantedInterfaceSize, 1);
        vl::UiText::Get().Load(VL_CONTENT_DIR);
        vl::UiText::Get().localization().SetLanguage("en");
        // The canvases are laid out every frame before drawing, as the front end does.
        world->AddSystem(vl::Phase::Render, [] { vl::UiSystem::Sync(); });
    }
    void TearDown() override {
        vl::UiText::Get().localization().SetLanguage("en");
        TapFixture::TearDown();
        CanvasHelper::ResetStatics();
    }

    static constexpr const char* kVoices =
        R"("audio/sounds/Tap.wav","audio/sounds/Pop.wav","audio/sounds/Pling.wav",)"
        R"("audio/sounds/PrePling.wav")";

    // The level `level` with `targets` boxes Target0.. in a row from x = -4, 2 units apart, y = 0,
    // the camera at the origin, and the interface templates in `ui` under one canvas.
    void Level(const std::string& level, int targets, const std::string& ui,
               const std::string& extra = "", const std::string& sounds = kVoices) {
        std::string objs;
        for (int i = 0; i < targets; ++i)
            objs += Box("Target" + std::to_string(i), -4.0f + 2.0f * static_cast<float>(i), 0,
                        R"({"type":"Findable","foundSound":{"name":"Pop"}})");
        Load(R"({"objects":[
          {"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],
           "components":[{"type":"Camera","orthographicSize":5}]},
          {"name":"Manager","components":[{"type":"InteractionManager"}]},
          {"name":"Sounds","components":[{"type":"SoundResource","mixer":"audio/mixer.json",
             "sounds":[)" +
                 sounds + "]}]}" + objs + extra +
                 R"(,{"name":"Canvas","components":[{"type":"RectTransform"},{"type":"Canvas"},
             {"type":"CanvasScaler","referenceSize":3072},{"type":"CanvasHelper"}],
             "children":[)" +
                 ui + "]}]}",
             level);
        // A level the player could open, marked visited as the level manager does.
        if (LevelManager::HasLevel(level)) {
            if (!SaveGame::HasLevelSessionData(level)) SaveGame::AddLevelSessionData(level);
            SaveGame::SetLevelUnlocked(level, true);
            SaveGame::SetLevelVisited(level, true);
        }
    }
    static std::string Place(const char* name, const char* templ) {
        return std::string(R"({"template":"templates/)") + templ + R"(","name":")" + name + "\"}";
    }

    // Marks a whole level complete in the save data (unlocked, visited, its one target found).
    static void CompleteLevel(const std::string& level) {
        if (!SaveGame::HasLevelSessionData(level)) SaveGame::AddLevelSessionData(level);
        SaveGame::SetLevelUnlocked(level, true);
        SaveGame::SetLevelVisited(level, true);
        SaveGame::AddFindableData(level, "Done", Findable::Set::One);
        SaveGame::SetFindableFound(level, "Done", true);
    }

    void FindTarget(int i) { Get<Findable>("Target" + std::to_string(i))->TriggerQuickTap(); }
    std::string TextOf(const std::string& path) { return Get<vl::Text>(path)->text(); }
    std::string TermOf(const std::string& path) { return Get<vl::Text>(path)->term(); }
    std::string Shows(const std::string& path) { return Get<vl::Text>(path)->shownText(); }
};

}  // namespace game::test
