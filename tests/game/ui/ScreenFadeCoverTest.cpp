// The fade's white cover as drawn: a screen-wide quad on top whose opacity follows the fade.
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "game/ui/ScreenFade.h"
#include "tests/testkit/SceneFixture.h"

namespace game {
namespace {

using ScreenFadeCover = vl::test::SceneFixture;

TEST_F(ScreenFadeCover, CoversTheWholeScreenAndClearsWithTheFade) {
    world->SetContentRoot(VL_CONTENT_DIR);
    vl::Screen::SetSize(800, 600);
    Load(R"({"objects":[{"name":"Fade","components":[{"type":"ScreenFade"}]}]})");
    Step();
    vl::SpriteWorld& sprites = vl::Graphics::Sprites();
    const vl::SpriteItem* cover = nullptr;
    for (uint32_t slot : (sprites.UpdateOrder(), sprites.DrawOrder()))
        if (sprites.ItemAtSlot(slot).space == vl::DrawSpace::Screen)
            cover = &sprites.ItemAtSlot(slot);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->enabled);
    EXPECT_FLOAT_EQ(cover->color.a, 1.0f);  // every scene opens white
    const vl::Bounds3 b = vl::WorldBounds(*cover);
    EXPECT_NEAR(b.min.x, 0, 1e-3);
    EXPECT_NEAR(b.min.y, 0, 1e-3);
    EXPECT_NEAR(b.max.x, 800, 1e-3);
    EXPECT_NEAR(b.max.y, 600, 1e-3);
    Step(50);  // three waiting frames, then half a second
    EXPECT_FLOAT_EQ(cover->color.a, 0.0f);
    EXPECT_FALSE(cover->enabled);
}

}  // namespace
}  // namespace game
