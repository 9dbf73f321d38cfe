// The development build-up effect: the scene's sprites vanish or come back a few per frame,
// ordered by distance; the interface is left alone.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <string>

#include "engine/render/RenderComponents.h"
#include "game/core/KeyInput.h"
#include "game/core/Sett.h"
#include "game/ui/FakeSpriteLoader.h"
#include "tests/game/ui/UiFixture.h"

namespace game::test {
namespace {

// 1000 level sprites along a line (sprite i at x = i), two interface sprites (one by its
// object's layer, one by its sorting layer) and the camera at x = 600.
std::string Scene() {
    std::string s = R"({"objects":[
      {"name":"Settings","components":[{"type":"Sett","enableDebugShortkeys":true}]},
      {"name":"Cam","tag":"MainCamera","position":[600,0,-10],"components":[{"type":"Camera"}]},
      {"name":"Loader","components":[{"type":"FakeSpriteLoader"}]},
      {"name":"Badge","layer":5,"components":[{"type":"SpriteRenderer"}]},
      {"name":"Cover","components":[{"type":"SpriteRenderer","sortingLayerName":"Overlay"}]},
      {"name":"Level","children":[)";
    for (int i = 0; i < 1000; ++i)
        s += std::string(i ? "," : "") + R"({"name":"S)" + std::to_string(i) + R"(","position":[)" +
             std::to_string(i) + R"(,0],"components":[
               {"type":"SpriteRenderer"}]})";
    return s + "]}]}";
}

class FakeSpriteLoaderTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        world->SetContentRoot(VL_CONTENT_DIR);
        KeyInput::SetSource(&vl::Input::State());
        Load(Scene());
        Frame();
        loader = Get<FakeSpriteLoader>("Loader");
    }
    void TearDown() override {
        KeyInput::SetSource(nullptr);
        UiFixture::TearDown();
    }
    int Shown() {
        int n = 0;
        for (int i = 0; i < 1000; ++i)
            n += Find("Level/S" + std::to_string(i))->GetComponent<vl::SpriteRenderer>()->enabled();
        return n;
    }
    bool On(const std::string& path) { return Get<vl::SpriteRenderer>(path)->enabled(); }
    void CtrlKey(SDL_Keycode key) {
        Frame([=](vl::InputState& s) {
            s.FeedKey(SDLK_LCTRL, true);
            s.FeedKey(key, true);
        });
        Frame([=](vl::InputState& s) { s.FeedKey(key, false); });
    }
    FakeSpriteLoader* loader = nullptr;
};

TEST_F(FakeSpriteLoaderTest, HidesOverFiftyFramesShowsOverAHundredAndSparesTheInterface) {
    EXPECT_EQ(loader->allSprites.size(), 0u);
    loader->HideSprites({0, 0}, "");
    EXPECT_EQ(loader->allSprites.size(), 1000u) << "interface sprites take no part";
    for (int i = 0; i < 49; ++i) Frame();
    EXPECT_EQ(Shown(), 20);
    // Farthest first: what is left is nearest the end point.
    EXPECT_TRUE(On("Level/S0"));
    EXPECT_FALSE(On("Level/S999"));
    Frame();
    EXPECT_EQ(Shown(), 0);
    EXPECT_TRUE(On("Badge"));
    EXPECT_TRUE(On("Cover"));

    loader->ShowSprites({500, 0});
    EXPECT_EQ(Shown(), 10);  // nearest first
    EXPECT_TRUE(On("Level/S500"));
    EXPECT_TRUE(On("Level/S504"));
    EXPECT_FALSE(On("Level/S0"));
    for (int i = 0; i < 98; ++i) Frame();
    EXPECT_EQ(Shown(), 990);
    Frame();
    EXPECT_EQ(Shown(), 1000);
    EXPECT_FALSE(loader->isRevealing());
}

// Ctrl+H hides at once; Ctrl+J while a hide runs stops it and builds up from the camera.
TEST_F(FakeSpriteLoaderTest, ShortcutsHideAtOnceAndShowFromTheCamera) {
    CtrlKey(SDLK_h);
    EXPECT_EQ(Shown(), 0);
    EXPECT_TRUE(On("Badge"));

    loader->ShowSprites({0, 0});
    for (int i = 0; i < 100; ++i) Frame();
    ASSERT_EQ(Shown(), 1000);
    loader->HideSprites({0, 0}, "");
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_TRUE(loader->isRevealing());
    EXPECT_EQ(Shown(), 800);
    CtrlKey(SDLK_j);
    // The hide no longer runs: the show from x = 600 outward only adds sprites.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_GE(Shown(), 800);
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(Shown(), 1000);

    // Without the setting the keys do nothing.
    Sett::ings->enableDebugShortkeys = false;
    CtrlKey(SDLK_h);
    EXPECT_EQ(Shown(), 1000);
}

}  // namespace
}  // namespace game::test
