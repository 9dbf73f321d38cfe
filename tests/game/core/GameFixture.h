/*
 * Runs the game without a window on top of SceneFixture, with save data, preferences and keys
 * redirected to objects that belong to one test. A test of the whole flow calls WriteContent and
 * then Boot, and moves on with StepUntilScene and Keys; a test of single components can load a
 * scene text directly. Restart swaps the world but keeps the folders, so a second run meets what
 * the first one saved. State kept in statics outlives a world, which is why ResetStatics runs at
 * set-up, at teardown and in between on a restart.
 */
#pragma once
// A headless run of the game: a content folder of the test's own with every catalogue scene
// (each with its screen fade), a temporary data folder and preference store, and the
// keyboard fed through the real input state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Prefs.h"
#include "game/core/KeyInput.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveGame.h"
#include "game/core/Sett.h"
#include "game/core/TargetRegistry.h"
#include "game/interaction/Findable.h"
#include "game/save/GamePrefs.h"
#include "game/ui/ScreenFade.h"
#include "tests/testkit/SceneFixture.h"

namespace game::test {

// mkdtemp writes the unique suffix over the six X's, so it needs the string's own writable buffer.
// If the folder cannot be made the result is an empty string.
inline std::string MakeTempDir(const char* stem) {
    std::string tmpl = (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
    char* d = mkdtemp(tmpl.data());
    return d ? d : "";
}

// A file that is missing or cannot be opened reads as an empty string; Json then throws a parse
// error on it.
inline std::string ReadText(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class GameFixture : public vl::test::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Data and config sit side by side under one root, so the teardown removes both with a
        // single call.
        dataRoot_ = MakeTempDir("vl-game-data");
        dataDir = dataRoot_ + "/data";
        vl::Paths::SetDataDir(dataDir);
        prefs = std::make_unique<vl::Prefs>(dataRoot_ + "/config");
        GamePrefs::UseStore(prefs.get());
        ResetStatics();
        KeyInput::SetSource(&input);
        // Targets per level; levels not named get none.
        targetsIn = {{"Farm", 10}, {"Desert", 3}};
    }
    // The key source and the preference store point into this fixture and are let go first. The
    // folder is removed last, after the scene and the statics are gone, so that nothing still
    // refers to it.
    void TearDown() override {
        KeyInput::SetSource(nullptr);
        GamePrefs::UseStore(nullptr);
        SceneFixture::TearDown();
        ResetStatics();
        vl::Paths::SetDataDir("");
        std::filesystem::remove_all(dataRoot_);
    }

    // Tests count on these values: with targetSet at One, for example, targets of the other set
    // stay out of the registry.
    static void ResetStatics() {
        SaveGame::DropInstance();
        TargetRegistry::Clear();
        LevelManager::screenToShow = InBetweenScreen::None;
        LevelManager::targetSet = Findable::Set::One;
        LevelManager::levelToLoadAfterInBetween.clear();
        ScreenFade::volumeMultiplier = 1;
        Sett::inEditor = false;
    }

    // The text is left open until the return closes it. For 2 targets a Targets parent gets the
    // children Target0 and Target1; for 0 the parent is left out altogether.
    static std::string LevelScene(int targets) {
        std::string s = R"({"objects":[{"name":"Main Camera","position":[0,0,-10]},)"
                        R"({"name":"Fade","components":[{"type":"ScreenFade"}]})";
        if (targets > 0) {
            s += R"(,{"name":"Targets","children":[)";
            for (int i = 0; i < targets; ++i) {
                if (i) s += ",";
                s += R"({"name":"Target)" + std::to_string(i) +
                     R"(","components":[{"type":"Findable"}]})";
            }
            s += "]}";
        }
        return s + "]}";
    }

    // Writes the scene list and every scene; `debugKeys` sets the build setting.
    void WriteContent(bool debugKeys = false) {
        // Opening must stay first: it gets its own content below, and the loop that writes the
        // other scenes starts at index 1.
        std::vector<std::string> names = {"Opening",      "Menu-LevelSelection", "Menu-InBetween",
                                          "Menu-Credits", "Additive-InGame",     "Trailer-Band"};
        for (auto l : LevelManager::levelSequence) names.emplace_back(l);
        std::string list = R"({"opening":"Opening","scenes":[)";
        for (size_t i = 0; i < names.size(); ++i) {
            if (i) list += ",";
            list += R"({"name":")" + names[i] + R"(","path":"scenes/)" + names[i] + R"(.json"})";
        }
        WriteFile("scenes.json", list + "]}");
        // The settings and the LevelManager are authored only here, so a run has to pass through
        // this scene to have them.
        WriteFile("scenes/Opening.json",
                  std::string(R"({"objects":[{"name":"Settings","components":[{"type":"Sett",)") +
                      R"("enableDebugShortkeys":)" + (debugKeys ? "true" : "false") +
                      R"(}]},{"name":"Managers","components":[{"type":"LevelManager"}]}]})");
        for (size_t i = 1; i < names.size(); ++i) {
            const std::string& n = names[i];
            if (n == "Additive-InGame") {
                WriteFile("scenes/" + n + ".json", R"({"objects":[{"name":"InGameInterface"}]})");
                continue;
            }
            // The count is read now, so a test that wants other targets changes targetsIn before
            // calling WriteContent. By default Farm gets 10 and a level not in the map gets 0.
            auto it = targetsIn.find(n);
            WriteFile("scenes/" + n + ".json", LevelScene(it == targetsIn.end() ? 0 : it->second));
        }
    }

    // Starts a run the way the application does: the scene list, then the opening scene.
    void Boot() {
        // A failed ASSERT leaves only Boot, not the test that called it, so callers follow up with
        // a check of the scene they expect.
        ASSERT_TRUE(world->LoadSceneList());
        ASSERT_TRUE(world->LoadSceneImmediate(world->openingScene()));
    }

    // A new run in the same folders: the world and every long-lived object go away.
    void Restart() {
        // The old world goes before the statics are cleared and the new one is made, so the two
        // runs never overlap. The content folder is the same, so WriteContent is not needed again.
        world.reset();
        ResetStatics();
        KeyInput::SetSource(&input);
        world = std::make_unique<vl::World>();
        world->SetContentRoot(TempDir());
        Boot();
    }

    std::string Active() const { return world->activeScene()->name(); }

    // Steps until the active scene has the name (at most `frames`); answers whether it did.
    bool StepUntilScene(const std::string& name, int frames = 240) {
        // The name is checked before each step, so no frame runs if the scene is already active.
        for (int i = 0; i < frames && Active() != name; ++i) Step();
        return Active() == name;
    }

    // One frame with these keys going down while `held` are held.
    void Keys(std::vector<SDL_Keycode> down, std::vector<SDL_Keycode> held = {SDLK_LCTRL}) {
        // Held keys go in before the pressed ones, so a chord is complete when its last key
        // arrives. The second round releases everything without stepping the world, and the next
        // call starts with no key down.
        input.BeginFrame();
        for (auto k : held) input.FeedKey(k, true);
        for (auto k : down) input.FeedKey(k, true);
        input.EndEventPump();
        Step();
        input.BeginFrame();
        for (auto k : down) input.FeedKey(k, false);
        for (auto k : held) input.FeedKey(k, false);
        input.EndEventPump();
    }

    // The path is appended as it is and needs its own leading slash.
    std::string File(const char* relative) const { return ReadText(dataDir + relative); }
    bool Exists(const char* relative) const { return std::filesystem::exists(dataDir + relative); }
    nlohmann::json Json(const char* relative) const {
        return nlohmann::json::parse(File(relative));
    }
    // The pointer leads into `sessions`, so keep that document in a variable while using it; a
    // temporary would be gone. Null means the level has no record.
    const nlohmann::json* LevelRecord(const nlohmann::json& sessions, const std::string& level) {
        for (auto& r : sessions["levelSessions"])
            if (r["level"] == level) return &r;
        return nullptr;
    }
    int FoundOnDisk(const std::string& level) {
        int n = 0;
        // Read from the file on each call, so targets found but not yet saved are not counted.
        const nlohmann::json targets = Json(SaveGame::targetsDataPath);
        for (auto& r : targets["findableData"])
            if (r["level"] == level && r["found"] == true) ++n;
        return n;
    }

    // The cast relies on every registry owner being a Findable. The pointers are plain ones and
    // must not be used after a target is destroyed or the scene changes.
    std::vector<Findable*> Targets() {
        std::vector<Findable*> out;
        for (const TargetRegistry::Entry& e : TargetRegistry::Entries())
            out.push_back(static_cast<Findable*>(e.owner.get()));
        return out;
    }

    vl::InputState input;
    std::unique_ptr<vl::Prefs> prefs;
    std::string dataDir;
    std::map<std::string, int> targetsIn;

  private:
    std::string dataRoot_;
};

}  // namespace game::test
