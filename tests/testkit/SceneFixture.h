#pragma once
// Test fixture: a world, a scene built from a few lines of JSON, frames stepped at a fixed
// time step, and the log captured.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace vl::test {

class SceneFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the scene (replacing what is loaded); fails the test on a refused load.
    Scene* Load(const std::string& json, const std::string& name = "Test");
    void Step(int frames = 1, double dt = 1.0 / 60.0);
    GameObject* Find(const std::string& path) const;
    template <class T>
    T* Get(const std::string& path) const {
        GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // A content folder of its own with files written by the test.
    std::string TempDir();
    void WriteFile(const std::string& relPath, const std::string& text);

    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;

  private:
    std::string tempDir_;
};

}  // namespace vl::test
