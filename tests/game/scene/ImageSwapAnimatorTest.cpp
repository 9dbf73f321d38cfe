// The interface image's frame animator in a scene: frames on the image, its end without a
// loop, stopping, and bad data.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/RenderComponents.h"
#include "engine/ui/Widgets.h"
#include "game/scene/ImageSwapAnimator.h"
#include "tests/testkit/SceneFixture.h"

namespace game {
namespace {

class ImageSwap : public vl::test::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        vl::RegisterUiTypes();
        world->SetContentRoot(VL_CONTENT_DIR);
    }
    ImageSwapAnimator* LoadAnimator(const std::string& fields) {
        Load(R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
            {"name":"Puff","components":[{"type":"RectTransform"},{"type":"Image"},
              {"type":"ImageSwapAnimator","randomTimeOffset":false)" +
             fields + R"(}]}]}]})");
        return Get<ImageSwapAnimator>("Canvas/Puff");
    }
    std::shared_ptr<const vl::Sprite> Frame(int i) {
        return vl::Graphics::Assets().GetSprite("art/effects.png#Puff_" + std::to_string(i));
    }
};

TEST_F(ImageSwap, PlaysOnceAndKeepsTheLastFrameWithTheValueUp) {
    auto* a = LoadAnimator(R"(,"framesPerSecond":10,"loop":false,
        "frames":["art/effects.png#Puff_0","art/effects.png#Puff_1","art/effects.png#Puff_2"])");
    ASSERT_NE(a, nullptr);
    auto* img = Get<vl::Image>("Canvas/Puff");
    EXPECT_EQ(img->currentSprite(), Frame(0));
    EXPECT_EQ(a->GetCurrentValue(), 1.0f);
    Step(60);  // one second at ten frames a second: long past the third frame
    EXPECT_FALSE(a->playing);
    EXPECT_EQ(a->currentFrame, 2);
    EXPECT_EQ(a->GetCurrentValue(), 1.0f);  // not stopped: the end keeps the value
    EXPECT_EQ(img->currentSprite(), Frame(2));
    a->Stop();
    EXPECT_EQ(a->GetCurrentValue(), 0.0f);
    EXPECT_EQ(img->currentSprite(), Frame(2));  // left as it is without emptySpriteOnStop
}

TEST_F(ImageSwap, BadDataNeverReadsOutOfRangeOrDividesByZero) {
    auto* a = LoadAnimator(R"(,"framesPerSecond":0,"frames":["art/effects.png#Puff_0"])");
    ASSERT_NE(a, nullptr);
    Step(5);
    EXPECT_TRUE(std::isfinite(a->timer));
    EXPECT_TRUE(std::isfinite(a->delay));
    a->GoToFrame(7);
    EXPECT_EQ(log->Count(vl::LogLevel::Error, "higher than the max"), 1);
    auto* empty = LoadAnimator(R"(,"frames":[])");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->enabled());
    EXPECT_EQ(log->Count(vl::LogLevel::Info, "Empty spritesheet animator here!"), 1);
}

}  // namespace
}  // namespace game
