/*
 * Gives each test a fresh world and a captured log, and feeds that world JSON scenes and files
 * from a temporary folder. The folder is made on first request, becomes the world's content root
 * and is deleted at tear-down. SetUp must run first, since the other methods use the world it
 * creates.
 */
#include "tests/testkit/SceneFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vl::test {

void SceneFixture::SetUp() {
    Log::SetEcho(false);
    log = std::make_unique<LogCapture>();
    world = std::make_unique<World>();
}

void SceneFixture::TearDown() {
    // The world goes first, so messages from its destruction still reach the captured log before
    // the dump.
    world.reset();
    if (HasFailure() && log) std::fprintf(stderr, "---- log ----\n%s", log->Dump().c_str());
    log.reset();
    Log::SetEcho(true);
    if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_);
}

Scene* SceneFixture::Load(const std::string& json, const std::string& name) {
    Scene* s = world->LoadSceneFromText(name, json, LoadSceneMode::Single, name + ".json");
    EXPECT_NE(s, nullptr) << log->Dump();
    return s;
}

void SceneFixture::Step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) world->Step(dt);
}

GameObject* SceneFixture::Find(const std::string& path) const {
    return world->Find(path);
}

std::string SceneFixture::TempDir() {
    if (tempDir_.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vl-test-XXXXXX").string();
        char* d = mkdtemp(tmpl.data());
        tempDir_ = d ? d : "";
        world->SetContentRoot(tempDir_);
    }
    return tempDir_;
}

void SceneFixture::WriteFile(const std::string& relPath, const std::string& text) {
    const auto p = std::filesystem::path(TempDir()) / relPath;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

}  // namespace vl::test
