// The engine's component types that scenes name are registered wherever the game is linked.
#include <gtest/gtest.h>

#include "engine/core/Reflection.h"

namespace game::test {
namespace {

TEST(Wiring, SceneFilesCanNameTheEngineComponentTypes) {
    for (const char* name :
         {"SpriteRenderer", "Camera", "BoxCollider2D", "AudioSource", "Canvas", "Text", "Button"})
        EXPECT_NE(vl::TypeRegistry::Find(name), nullptr) << name;
    EXPECT_TRUE(vl::TypeRegistry::NameClashes().empty());
}

}  // namespace
}  // namespace game::test
