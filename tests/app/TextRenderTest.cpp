// Shaped text through the renderer: an Arabic sentence with a Latin word drawn in real
// pixels (Mesa's software GL under SDL's offscreen driver), words in display order.
#include <gtest/gtest.h>

#include "engine/render/GlLeakRules.h"

#include <algorithm>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/l10n/FontLibrary.h"
#include "engine/l10n/GlyphAtlas.h"
#include "engine/l10n/TextShaper.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteWorld.h"
#include "engine/render/Window.h"

namespace vl {
namespace {

constexpr int kW = 640, kH = 96;

TEST(TextRender, ArabicSentenceWithALatinWordDrawsInDisplayOrder) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    KeepGlDriverResident();
    WindowDesc d;
    d.width = kW;
    d.height = kH;
    d.hidden = true;
    d.vsync = false;
    auto window = Window::Create(d);
    if (!window) GTEST_SKIP() << "no OpenGL context on this machine";
    auto renderer = Renderer::Create(VL_CONTENT_DIR "/shaders");
    ASSERT_NE(renderer, nullptr);

    FontLibrary fonts;
    ASSERT_TRUE(fonts.Load(VL_CONTENT_DIR "/l10n/fonts.json"));
    GlyphAtlas atlas;
    TextShaper shaper(fonts, atlas);
    // "Hello Vorrelund world": the first Arabic word reads first, so it stands rightmost.
    const std::string first = "مرحبا";
    const std::string latin = "Vorrelund";
    const std::string text = first + " " + latin + " عالم";
    TextStyle style;
    style.font = fonts.Find("Arabic");
    style.size = 40;
    TextLayout layout;
    shaper.Layout(text, style, LayoutOptions{}, layout);
    ASSERT_FALSE(layout.quads.empty());
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_TRUE(layout.lines[0].rightToLeft);

    // Ink extents of the three words, by the byte offset each glyph came from.
    const uint32_t latinBegin = static_cast<uint32_t>(first.size() + 1);
    const uint32_t latinEnd = latinBegin + static_cast<uint32_t>(latin.size());
    float firstMin = 1e9f, latinMin = 1e9f, latinMax = -1e9f, lastMax = -1e9f;
    float vX = 0, dX = 0;
    for (const ShapedGlyph& q : layout.quads) {
        if (q.cluster < first.size())
            firstMin = std::min(firstMin, q.min.x);
        else if (q.cluster >= latinBegin && q.cluster < latinEnd) {
            latinMin = std::min(latinMin, q.min.x);
            latinMax = std::max(latinMax, q.max.x);
            if (q.cluster == latinBegin) vX = q.min.x;
            if (q.cluster == latinEnd - 1) dX = q.min.x;
        } else if (q.cluster >= latinEnd) {
            lastMax = std::max(lastMax, q.max.x);
        }
    }
    EXPECT_GT(firstMin, latinMax);  // the first Arabic word right of the Latin one
    EXPECT_LT(lastMax, latinMin);   // the last Arabic word left of it
    EXPECT_LT(vX, dX);              // the Latin word itself reads left to right

    // Draw it: white text on black, 20 px from the left and 20 px from the top.
    auto tex = Texture::FromPixels("glyphs", atlas.Width(), atlas.Height(), TextureFormat::R8,
                                   atlas.Pixels());
    auto run = std::make_shared<GlyphRun>();
    run->atlas = tex;
    for (const ShapedGlyph& q : layout.quads) run->quads.push_back(q);
    SpriteWorld world;
    SpriteItem item;
    item.glyphs = run;
    item.space = DrawSpace::Screen;
    item.world = glm::translate(glm::mat4(1.0f), glm::vec3(20, 20, 0));
    world.Create(item);
    auto target = RenderTarget::Create(kW, kH);
    ASSERT_NE(target, nullptr);
    Camera2D camera;
    camera.background = {0, 0, 0, 1};
    renderer->Render(world, camera, {kW, kH}, target.get());
    std::vector<uint8_t> px;
    ASSERT_TRUE(target->ReadPixels(px));
    // Columns with ink: each word's span has some, the margins have none.
    auto inkIn = [&](float x0, float x1) {
        int hits = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = std::max(0, int(x0) + 20); x < std::min(kW, int(x1) + 20); ++x)
                if (px[static_cast<size_t>((y * kW + x) * 4)] > 128) ++hits;
        return hits;
    };
    EXPECT_GT(inkIn(latinMin, latinMax), 50);
    EXPECT_GT(inkIn(firstMin, layout.width), 50);
    EXPECT_GT(inkIn(0, lastMax), 50);
    EXPECT_EQ(inkIn(layout.width + 10, kW), 0);
}

}  // namespace
}  // namespace vl
