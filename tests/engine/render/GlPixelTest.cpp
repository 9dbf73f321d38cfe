// Real pixels through Mesa's software rasteriser under SDL's offscreen video driver.
#include <gtest/gtest.h>

#include "engine/render/GlLeakRules.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/VectorArt.h"
#include "engine/render/Window.h"

namespace vl {
namespace {

// With a view 10 units high this gives 6.4 pixels per unit, so world (x, y) lands near pixel (32 +
// 6.4x, 32 - 6.4y) while the camera is at the origin.
constexpr int kW = 64, kH = 64;

// Draws small scenes into an offscreen target and compares pixels packed as 0xRRGGBBAA. The window
// and renderer are static and shared by the suite, since they are costly to build; the target,
// world, camera and white sprite are new for each test, so sprites from one test cannot show up in
// another.
class GlPixels : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The final 0 keeps a video driver that is already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        KeepGlDriverResident();
        WindowDesc d;
        d.width = kW;
        d.height = kH;
        d.hidden = true;
        d.vsync = false;
        window_ = Window::Create(d);
        // The renderer needs the window's GL context, so it comes second. If either step fails,
        // renderer_ stays null and SetUp skips the tests.
        if (window_) renderer_ = Renderer::Create(VL_CONTENT_DIR "/shaders");
    }
    static void TearDownTestSuite() {
        // The renderer goes first, while the context that owns its GL objects still exists.
        renderer_.reset();
        window_.reset();
    }
    void SetUp() override {
        if (!renderer_) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        target_ = RenderTarget::Create(kW, kH);
        ASSERT_NE(target_, nullptr);
        camera_.background = {0, 0, 0, 1};
        camera_.SetOrthographicSize(5.0f);  // 10 x 10 units on 64 x 64 pixels
        white_ = std::make_shared<Sprite>();
        white_->texture = Texture::FromPixels("white", 2, 2, TextureFormat::RGBA8,
                                              std::vector<std::uint8_t>(16, 255).data());
        white_->rect = {0, 0, 2, 2};
        white_->pixelsPerUnit = 1.0f;  // 2 x 2 units
    }

    SpriteHandle Quad(glm::vec4 color, int order, glm::vec2 at = {0, 0}, float scale = 1.0f) {
        SpriteItem it;
        it.sprite = white_;
        it.color = color;
        it.sortingOrder = order;
        // The matrix scales first and moves afterwards, so the position stays in world units
        // whatever the scale.
        it.world = glm::scale(glm::translate(glm::mat4(1.0f), {at, 0.0f}), {scale, scale, 1.0f});
        return world_.Create(it);
    }
    // Renders the whole world again on each call, so changes made through a handle show in the
    // next result. The pixel's y counts down from the top, and the default is the centre of the
    // target.
    std::uint32_t Draw(int x = kW / 2, int y = kH / 2, Material* pass = nullptr) {
        renderer_->Render(world_, camera_, {kW, kH}, target_.get(), pass);
        return target_->ReadPixel(x, y);
    }

    static std::unique_ptr<Window> window_;
    static std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<RenderTarget> target_;
    SpriteWorld world_;
    Camera2D camera_;
    std::shared_ptr<Sprite> white_;
};
std::unique_ptr<Window> GlPixels::window_;
std::unique_ptr<Renderer> GlPixels::renderer_;

constexpr glm::vec4 kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

TEST_F(GlPixels, FrontSpriteWinsAndReSortingSwapsIt) {
    Quad(kRed, 1);
    const SpriteHandle blue = Quad(kBlue, 2);
    Quad(kGreen, 100, {3.0f, 3.0f});  // elsewhere
    EXPECT_EQ(Draw(), 0x0000FFFFu);
    // Three units are 3 * 6.4 = 19.2 pixels, to the right and upwards, so y is reduced.
    EXPECT_EQ(Draw(kW / 2 + 19, kH / 2 - 19), 0x00FF00FFu);  // world (3, 3)
    EXPECT_EQ(Draw(2, kH - 2), 0x000000FFu);                 // background
    world_.Get(blue)->sortingOrder = 0;
    EXPECT_EQ(Draw(), 0xFF0000FFu);
    EXPECT_EQ(renderer_->LastFrame().drawCalls, 1);  // one texture, one material
    // Half-transparent blue over red blends.
    world_.Get(blue)->sortingOrder = 5;
    world_.Get(blue)->color = {0, 0, 1, 0.5f};
    const std::uint32_t mix = Draw();
    // Half of 255 is 127.5, and the tolerance allows for rounding either way. Red is the top byte
    // and blue is the one above alpha.
    EXPECT_NEAR(static_cast<int>(mix >> 24), 128, 2);
    EXPECT_NEAR(static_cast<int>((mix >> 8) & 0xFF), 128, 2);
}

TEST_F(GlPixels, OpaqueArtDrawnFrontToBackGivesThePaintersPicture) {
    // The copy shares the texture and differs only in the opaque flag, so swapping the two sprites
    // later changes how an item is drawn and not what it looks like.
    auto solid = std::make_shared<Sprite>(*white_);
    solid->opaque = true;
    auto put = [&](std::shared_ptr<const Sprite> sp, glm::vec4 color, int order, glm::vec2 at) {
        SpriteItem it;
        it.sprite = std::move(sp);
        it.color = color;
        it.sortingOrder = order;
        it.world = glm::translate(glm::mat4(1.0f), {at, 0.0f});
        return world_.Create(it);
    };
    // Back to front: an opaque green, a half-transparent blue over it, an opaque red over
    // part of both, a half-transparent white in front of everything, and an opaque sprite
    // drawn tinted half-transparent (so it must blend).
    const SpriteHandle items[] = {
        put(solid, kGreen, 0, {0, 0}), put(white_, {0, 0, 1, 0.5f}, 1, {0.5f, 0}),
        put(solid, kRed, 2, {1.5f, 0}), put(white_, {1, 1, 1, 0.5f}, 3, {1.0f, 0.5f}),
        put(solid, {0, 1, 1, 0.5f}, 4, {-1.5f, -1.0f})};
    // These columns and rows give 7 * 6 = 42 samples, spread over the area where the squares
    // overlap.
    const int xs[] = {26, 31, 36, 40, 45, 22, 28}, ys[] = {32, 29, 34, 26, 38, 41};
    auto picture = [&] {
        renderer_->Render(world_, camera_, {kW, kH}, target_.get());
        std::vector<std::uint32_t> px;
        for (int x : xs)
            for (int y : ys) px.push_back(target_->ReadPixel(x, y));
        return px;
    };
    const auto withDepth = picture();
    EXPECT_EQ(renderer_->Batcher().OpaqueBatches().size(), 1u);
    // Three items use the opaque sprite, but the one tinted to half alpha has to blend and so
    // stays out of this batch.
    EXPECT_EQ(renderer_->Batcher().OpaqueBatches()[0].quadCount, 2u);  // green and red
    // Position, order and colour stay as they were, so a difference between the two pictures can
    // only come from the opaque path.
    for (SpriteHandle h : items) {
        SpriteItem* it = world_.Get(h);
        if (it->sprite == solid) it->sprite = white_;
    }
    const auto painted = picture();
    // Without this check the test could compare the opaque path with itself and pass for no
    // reason.
    EXPECT_TRUE(renderer_->Batcher().OpaqueBatches().empty());
    // The match has to be exact: drawing order may change the cost but not a single sampled value.
    EXPECT_EQ(withDepth, painted);
}

// A 32 x 32 image: a transparent margin of 3 texels, a half-transparent ring of 3, and a
// solid middle whose colour changes across it (so a core drawn from the wrong texels shows).
std::shared_ptr<Texture> RingedImage(const char* name) {
    std::vector<std::uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Distance to the nearest border, with 0 on the outermost texels: (4, 10) gives 4 and
            // alpha 128, while (6, 6) gives 6 and is solid.
            const int edge = std::min(std::min(x, y), std::min(31 - x, 31 - y));
            std::uint8_t* p = &px[static_cast<std::size_t>(y * 32 + x) * 4];
            // The largest value is 31 * 8 = 248, so the ramp fits a byte without wrapping.
            p[0] = static_cast<std::uint8_t>(x * 8);
            p[1] = static_cast<std::uint8_t>(y * 8);
            p[2] = 200;
            p[3] = edge < 3 ? 0 : edge < 6 ? 128 : 255;
        }
    return Texture::FromPixels(name, 32, 32, TextureFormat::RGBA8, px.data());
}

TEST(OpaqueCore, IsTheLargestSolidRectangleInsetFromItsEdges) {
    auto ringed = RingedImage("ringed");
    // Solid texels span 6..25: inset by two, 8..23.
    const PixelRect core = OpaqueCore(*ringed, {0, 0, 32, 32});
    EXPECT_EQ(core.x, 6 + kOpaqueCoreInset);
    EXPECT_EQ(core.y, 6 + kOpaqueCoreInset);
    // Solid texels 6 to 25 are 20 in a row, and the inset is taken off at both ends.
    EXPECT_EQ(core.w, 20 - 2 * kOpaqueCoreInset);
    EXPECT_EQ(core.h, 20 - 2 * kOpaqueCoreInset);
    // A rect that holds only part of the solid middle keeps its core inside itself.
    const PixelRect part = OpaqueCore(*ringed, {8, 0, 24, 32});
    // This rect starts at x = 8, inside the solid area, so the left inset counts from the rect's
    // own edge while the right one still counts from the end of the solid texels at 26.
    EXPECT_EQ(part.x, 8 + kOpaqueCoreInset);
    EXPECT_EQ(part.x + part.w, 26 - kOpaqueCoreInset);

    // An L of solid texels: the bigger arm wins.
    std::vector<std::uint8_t> l(40 * 40 * 4, 0);
    // The left arm is 16 x 40 = 640 texels and the bottom arm 40 x 10 = 400, so the upright one is
    // the larger rectangle.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (x < 16 || y >= 30) l[static_cast<std::size_t>(y * 40 + x) * 4 + 3] = 255;
    auto el = Texture::FromPixels("el", 40, 40, TextureFormat::RGBA8, l.data());
    const PixelRect arm = OpaqueCore(*el, {0, 0, 40, 40});
    EXPECT_EQ(arm.x, kOpaqueCoreInset);
    EXPECT_EQ(arm.w, 16 - 2 * kOpaqueCoreInset);
    EXPECT_EQ(arm.h, 40 - 2 * kOpaqueCoreInset);

    // Too little solid art, no pixels, or a rect outside the image: no core.
    std::vector<std::uint8_t> dot(32 * 32 * 4, 0);
    for (int y = 12; y < 20; ++y)
        for (int x = 12; x < 20; ++x) dot[static_cast<std::size_t>(y * 32 + x) * 4 + 3] = 255;
    auto small = Texture::FromPixels("dot", 32, 32, TextureFormat::RGBA8, dot.data());
    // A width of 0 is how OpaqueCore says there is no core. The dot is 8 x 8 and the inset would
    // leave only 4 x 4 of it.
    EXPECT_EQ(OpaqueCore(*small, {0, 0, 32, 32}).w, 0.0f);
    // The rect ends at 20 + 32 = 52, beyond the 32 texels of the image.
    EXPECT_EQ(OpaqueCore(*ringed, {20, 20, 32, 32}).w, 0.0f);
    // R8 holds one channel and no alpha, so even full values do not count as solid.
    auto text = Texture::FromPixels("glyphs", 32, 32, TextureFormat::R8,
                                    std::vector<std::uint8_t>(32 * 32, 255).data());
    EXPECT_EQ(OpaqueCore(*text, {0, 0, 32, 32}).w, 0.0f);
}

// The same scene is drawn twice, once with the solid middles also drawn as opaque quads and once
// purely blended, and the two pictures must agree.
TEST_F(GlPixels, SolidMiddlesHideArtBehindAndKeepThePaintersPicture) {
    auto ringed = std::make_shared<Sprite>();
    ringed->texture = RingedImage("ringed-art");
    ringed->rect = {0, 0, 32, 32};
    ringed->pixelsPerUnit = 8.0f;  // 4 x 4 units
    // An off-centre pivot makes a flipped copy cover a different area, so a core that was not
    // mirrored along with its sprite would show as a difference.
    ringed->pivot = {0.3f, 0.2f};
    // The sprite is built by hand here, so the core has to be computed and stored explicitly.
    ringed->opaqueCore = OpaqueCore(*ringed->texture, ringed->rect);
    // With an empty core both pictures would take the same path and the comparison would prove
    // nothing.
    ASSERT_GT(ringed->opaqueCore.w, 0.0f);
    auto plain = std::make_shared<Sprite>(*ringed);
    plain->opaqueCore = {};
    // Overlapping copies, one flipped, one tinted, one half transparent (no core), and a
    // plain white square in front of part of them.
    struct Put {
        glm::vec2 at;
        bool flip;
        glm::vec4 color;
    };
    const Put puts[] = {{{-1.5f, -1.0f}, false, {1, 1, 1, 1}},
                        {{-0.5f, -0.5f}, true, {1, 1, 1, 1}},
                        {{0.5f, 0.0f}, false, {0.5f, 1, 0.5f, 1}},
                        {{1.0f, -1.5f}, false, {1, 1, 1, 0.5f}},
                        {{-0.8f, 0.6f}, false, {1, 1, 1, 1}}};
    std::vector<SpriteHandle> items;
    int order = 0;
    for (const Put& p : puts) {
        SpriteItem it;
        it.sprite = ringed;
        it.color = p.color;
        it.flipX = p.flip;
        it.sortingOrder = order++;
        it.world = glm::translate(glm::mat4(1.0f), {p.at, 0.0f});
        items.push_back(world_.Create(it));
    }
    // This square is translucent and in front, so it has to blend with whatever the cores left in
    // the target.
    Quad({1, 1, 1, 0.6f}, order++, {1.2f, 1.0f});
    auto picture = [&] {
        renderer_->Render(world_, camera_, {kW, kH}, target_.get());
        std::vector<std::uint32_t> px;
        // Every second pixel in both directions gives 32 * 32 = 1024 samples.
        for (int y = 0; y < kH; y += 2)
            for (int x = 0; x < kW; x += 2) px.push_back(target_->ReadPixel(x, y));
        return px;
    };
    const auto withCores = picture();
    // Four full-alpha copies add their cores; the half-transparent one does not.
    ASSERT_EQ(renderer_->Batcher().OpaqueBatches().size(), 1u);
    EXPECT_EQ(renderer_->Batcher().OpaqueBatches()[0].quadCount, 4u);
    // Only the sprite is swapped for its twin without a core; placement, tint, flip and order
    // remain.
    for (SpriteHandle h : items) world_.Get(h)->sprite = plain;
    const auto painted = picture();
    EXPECT_TRUE(renderer_->Batcher().OpaqueBatches().empty());
    ASSERT_EQ(withCores.size(), painted.size());
    int differing = 0;
    for (std::size_t i = 0; i < painted.size(); ++i) {
        // Shifts 8, 16 and 24 select blue, green and red; alpha at shift 0 is not compared. The
        // break makes a pixel count once even if several channels differ.
        for (int shift = 8; shift < 32; shift += 8) {
            const int a = static_cast<int>((withCores[i] >> shift) & 0xFF);
            const int b = static_cast<int>((painted[i] >> shift) & 0xFF);
            // A difference of up to 2 of 255 is accepted as rounding, since the cores and the
            // blended quads are separate draws.
            if (std::abs(a - b) > 2) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(GlPixels, FlipXMirrorsTheImageAroundThePivot) {
    // Left half red, right half green.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            px.insert(px.end(),
                      {std::uint8_t(x < 2 ? 255 : 0), std::uint8_t(x < 2 ? 0 : 255), 0, 255});
    auto s = std::make_shared<Sprite>();
    s->texture = Texture::FromPixels("halves", 4, 2, TextureFormat::RGBA8, px.data());
    // Nearest filtering keeps red and green from mixing where the halves meet.
    s->texture->SetLinear(false);
    s->rect = {0, 0, 4, 2};
    // Each half is 4 units wide, and the samples 10 pixels from the centre are about 1.6 units
    // out, well inside them.
    s->pixelsPerUnit = 0.5f;  // 8 x 4 units
    SpriteItem it;
    it.sprite = s;
    const SpriteHandle h = world_.Create(it);
    EXPECT_EQ(Draw(kW / 2 - 10, kH / 2), 0xFF0000FFu);
    EXPECT_EQ(Draw(kW / 2 + 10, kH / 2), 0x00FF00FFu);
    world_.Get(h)->flipX = true;
    EXPECT_EQ(Draw(kW / 2 - 10, kH / 2), 0x00FF00FFu);
    EXPECT_EQ(Draw(kW / 2 + 10, kH / 2), 0xFF0000FFu);
}

TEST_F(GlPixels, SortingGroupDrawsAsOneUnitAgainstOthers) {
    // Group at order 5 whose inner part has order 50; a loose sprite at order 6 still covers it.
    const SortGroupHandle g = world_.CreateGroup({0, 5});
    // Order 50 counts only among members of the group; against other sprites the group's order 5
    // is used, so the green at 6 covers it.
    const SpriteHandle part = Quad(kRed, 50);
    world_.Get(part)->group = g;
    Quad(kGreen, 6);
    EXPECT_EQ(Draw(), 0x00FF00FFu);
    // Moving the group from 5 to 7 lifts its member over the green sprite without touching the
    // member.
    world_.GetGroup(g)->sortingOrder = 7;
    EXPECT_EQ(Draw(), 0xFF0000FFu);
    // Destroying a group does not destroy its members. The part still holds the old handle, which
    // no longer resolves, so its own order is used again.
    world_.DestroyGroup(g);  // on its own the part's order 50 wins
    EXPECT_EQ(world_.GetGroup(g), nullptr);
    EXPECT_EQ(Draw(), 0xFF0000FFu);
}

TEST_F(GlPixels, FullScreenPassThroughMaterialChangesThePixel) {
    Quad(kRed, 0);
    auto passthrough = renderer_->CreateMaterial("passthrough");
    EXPECT_FALSE(passthrough->GetShader()->IsFallback());
    EXPECT_EQ(Draw(kW / 2, kH / 2, passthrough.get()), 0xFF0000FFu);
    EXPECT_EQ(renderer_->LastFrame().drawCalls, 1);  // a plain copy is skipped

    // The "neutral when" line is a GLSL comment, yet it is the only place in this test that names
    // the values at which the pass changes nothing. IsNeutral below follows both of its
    // conditions, so keep the line in step with the shader.
    const char* invert = R"(#version 330 core
// neutral when: _Amount = 0, _Gain = 1
in vec2 vUv;
uniform float _Gain;
uniform sampler2D _MainTex;
uniform float _Amount;
uniform vec4 _Tint;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, vUv);
    fragColor = vec4(mix(c.rgb, 1.0 - c.rgb, _Amount) * _Tint.rgb * _Gain, 1.0);
})";
    Material m(Shader::Compile("test/invert", Shader::BuiltinVertexSource(ShaderRole::FullScreen),
                               invert, ShaderRole::FullScreen));
    m.SetFloat("_Gain", 1.0f);
    m.SetFloat("_Amount", 0.0f);
    m.SetColor("_Tint", {1, 1, 1, 1});
    EXPECT_TRUE(m.IsNeutral());
    EXPECT_EQ(Draw(kW / 2, kH / 2, &m), 0xFF0000FFu);  // drawn straight
    EXPECT_EQ(renderer_->LastFrame().drawCalls, 1);
    // Amount is still 0 here, so this shows that one failed condition is enough to end neutrality.
    m.SetFloat("_Gain", 0.0f);
    EXPECT_FALSE(m.IsNeutral());
    m.SetFloat("_Gain", 1.0f);
    m.SetFloat("_Amount", 1.0f);
    EXPECT_FALSE(m.IsNeutral());
    // Inverting red (1, 0, 0) gives (0, 1, 1), which is cyan.
    EXPECT_EQ(Draw(kW / 2, kH / 2, &m), 0x00FFFFFFu);
    EXPECT_EQ(renderer_->LastFrame().drawCalls, 2);  // the sprites and the pass
    EXPECT_EQ(Draw(1, 1, &m), 0xFFFFFFFFu);          // black background inverted
    m.SetColor("_Tint", {1, 0, 1, 1});               // properties take effect on the next frame
    // The inverted colour (0, 1, 1) times the tint (1, 0, 1) leaves (0, 0, 1), which is blue.
    EXPECT_EQ(Draw(kW / 2, kH / 2, &m), 0x0000FFFFu);
    EXPECT_EQ(m.GetFloat("_Amount"), 1.0f);
    // Asking for a float under a name that was set as a colour gives an empty result, not one of
    // the colour's components.
    EXPECT_FALSE(m.GetFloat("_Tint").has_value());
}

TEST_F(GlPixels, BrokenShaderLogsItsNameAndFallsBackToTheBuiltIn) {
    LogCapture log;
    auto bad = Shader::Compile("test/broken", Shader::BuiltinVertexSource(ShaderRole::FullScreen),
                               "#version 330 core\nvoid main() { this is not glsl; }",
                               ShaderRole::FullScreen);
    // A failed compile is reported through IsFallback and the log, not by a null pointer, so a
    // material can be built from the result either way.
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(bad->IsFallback());
    EXPECT_EQ(log.Count(LogLevel::Error, "test/broken"), 1) << log.Dump();
    EXPECT_TRUE(log.Contains("compile"));
    // Missing files fall back too.
    auto missing = renderer_->LoadShader("no/such/shader");
    EXPECT_TRUE(missing->IsFallback());
    EXPECT_EQ(log.Count(LogLevel::Error, "no/such/shader"), 1);
    Quad(kBlue, 0);
    Material m(bad);
    EXPECT_EQ(Draw(kW / 2, kH / 2, &m), 0x0000FFFFu);  // passthrough stands in
}

TEST_F(GlPixels, GlyphQuadsDrawFromAnR8AtlasAndSortWithSprites) {
    // The texture starts without pixel data and gets it from SetPixels, the same call that
    // replaces its contents further down.
    auto atlas = Texture::FromPixels("glyphs", 4, 4, TextureFormat::R8);
    std::vector<std::uint8_t> bits(16, 0);
    // An index is row * 4 + column, so 5, 6, 9 and 10 are columns 1 and 2 of rows 1 and 2.
    bits[5] = bits[6] = bits[9] = bits[10] = 255;  // a solid 2 x 2 "glyph" in the middle
    atlas->SetPixels(bits.data(), 4, 4);
    atlas->SetLinear(false);
    auto run = std::make_shared<GlyphRun>();
    run->atlas = atlas;
    // Texture coordinates 0.25 to 0.75 select the middle two of four texels. The v values are
    // swapped because image rows run downwards while world y runs upwards.
    run->quads.push_back({{-2.0f, -2.0f}, {2.0f, 2.0f}, {0.25f, 0.75f}, {0.75f, 0.25f}});
    SpriteItem text;
    text.glyphs = run;
    text.color = {1, 1, 0, 1};
    text.sortingOrder = 10;
    const SpriteHandle t = world_.Create(text);
    Quad(kBlue, 5);
    EXPECT_EQ(Draw(), 0xFFFF00FFu);
    // The text and the sprite use different textures, so they cannot share a draw call.
    EXPECT_EQ(renderer_->LastFrame().drawCalls, 2);
    world_.Get(t)->sortingOrder = 0;  // behind the sprite now
    EXPECT_EQ(Draw(), 0x0000FFFFu);
    // Updating the atlas re-uploads: an empty glyph shows what is behind it.
    world_.Get(t)->sortingOrder = 10;
    // The run keeps pointing at the same texture object, so new pixels reach the screen without
    // rebuilding the quads.
    atlas->SetPixels(std::vector<std::uint8_t>(16, 0).data(), 4, 4);
    EXPECT_EQ(Draw(), 0x0000FFFFu);

    // Screen-space text: pixels from the top-left.
    SpriteItem hud;
    // Screen space has y running downwards like the image rows, so the v values are not swapped
    // here.
    hud.glyphs = std::make_shared<GlyphRun>(GlyphRun{
        Texture::FromPixels("full", 1, 1, TextureFormat::R8, std::vector<std::uint8_t>{255}.data()),
        {{{0.0f, 0.0f}, {8.0f, 8.0f}, {0, 0}, {1, 1}}}});
    hud.space = DrawSpace::Screen;
    hud.sortingOrder = 100;
    world_.Create(hud);
    EXPECT_EQ(Draw(3, 3), 0xFFFFFFFFu);
    // The same column near the bottom shows the background, which proves that y was counted from
    // the top.
    EXPECT_EQ(Draw(3, kH - 3), 0x000000FFu);
}

TEST_F(GlPixels, CaptureWritesAPngOfTheScaledSize) {
    // The square becomes 20 x 20 units, more than the 13.3 x 10 units seen at a 40 x 30 capture.
    Quad(kGreen, 0, {0, 0}, 10.0f);  // fills the view
    const std::string path = testing::TempDir() + "/vl_render_capture.png";
    for (int factor : {1, 2}) {
        // The file from the previous round must go, or a capture that wrote nothing could pass on
        // the old image.
        std::remove(path.c_str());
        ASSERT_TRUE(renderer_->Capture(world_, camera_, {40, 30}, factor, nullptr, path));
        SDL_Surface* s = IMG_Load(path.c_str());
        ASSERT_NE(s, nullptr) << path;
        EXPECT_EQ(s->w, 40 * factor);
        EXPECT_EQ(s->h, 30 * factor);
        // This format fixes the byte order as red, green, blue, alpha, whatever format the PNG was
        // loaded in.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        // Rows are stepped by pitch, which is in bytes and may include padding, so width * 4 would
        // not always be right.
        const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) +
                        rgba->pitch * (rgba->h / 2) + 4 * (rgba->w / 2);
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[1], 255);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(s);
    }
    std::remove(path.c_str());
    LogCapture log;
    EXPECT_FALSE(renderer_->Capture(world_, camera_, {40, 30}, 1, nullptr, "/no/such/dir/x.png"));
    EXPECT_EQ(log.Count(LogLevel::Error, "/no/such/dir/x.png"), 1) << log.Dump();
    // A factor of 0 would give an image without pixels, so it is refused.
    EXPECT_FALSE(renderer_->Capture(world_, camera_, {40, 30}, 0, nullptr, path));
}

TEST_F(GlPixels, EmptyDrawableDrawsNothingAndWindowSizesAreSane) {
    Quad(kRed, 0);
    // No target is given, so this aims at the window itself, and a size of zero must end before
    // anything is drawn.
    renderer_->Render(world_, camera_, {0, 0});
    EXPECT_EQ(renderer_->LastFrame().drawCalls, 0);
    // The version is major * 10 + minor, so 33 stands for OpenGL 3.3.
    EXPECT_GE(window_->GlVersion(), 33);
    EXPECT_FALSE(window_->DrawableSize().Empty());
    EXPECT_GT(window_->PixelScale(), 0.0f);
    // Drawing into the window's own framebuffer works as well.
    renderer_->Render(world_, camera_, window_->DrawableSize());
    EXPECT_EQ(renderer_->LastFrame().drawCalls, 1);
    window_->Swap();
}

// A long windowed run must not grow: drivers that do not block on the swap queue frames
// (and their memory) without bound unless the window keeps the queue short itself.
// Resident set size in bytes.
long ResidentBytes() {
    // statm counts in pages, with the total size first and the resident part second, hence the
    // multiplication by the page size. If the file cannot be read the result is 0.
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

TEST(GpuQueue, SixHundredWindowedFramesOfTwoThousandSpritesKeepMemoryFlat) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    KeepGlDriverResident();
    // Log echo is off only while the window and renderer are created. It is turned on again before
    // the skip below, which returns from the test and would otherwise leave it off for later
    // tests.
    Log::SetEcho(false);
    WindowDesc d;
    d.width = 1280;
    d.height = 720;
    d.hidden = true;
    d.vsync = false;
    auto window = Window::Create(d);
    std::unique_ptr<Renderer> renderer =
        window ? Renderer::Create(VL_CONTENT_DIR "/shaders") : nullptr;
    Log::SetEcho(true);
    if (!renderer) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    {
        AssetCache cache(VL_CONTENT_DIR);
        const auto tree = cache.GetSprite("art/demo.png#Tree_0");
        const auto bird = cache.GetSprite("art/demo.png#Bird");
        ASSERT_TRUE(tree && bird);
        SpriteWorld world;
        for (int i = 0; i < 2000; ++i) {
            SpriteItem it;
            it.sprite = i % 3 == 0 ? bird : tree;
            // The multipliers scatter the sprites in a repeatable way over x from -8 to 8 and y
            // from -4.5 to 4.5: i = 1 gives 37 / 1000 * 16 - 8 = -7.41.
            const float x = static_cast<float>((i * 37) % 1000) / 1000.0f * 16.0f - 8.0f;
            const float y = static_cast<float>((i * 91) % 997) / 997.0f * 9.0f - 4.5f;
            // Sprites lower down get a higher order and so cover those behind them: y = -4.5 gives
            // 450 and y = 4 gives -400.
            it.sortingOrder = static_cast<int>(y * -100.0f);
            it.world = glm::translate(glm::mat4(1.0f), {x, y, 0.0f});
            world.Create(it);
        }
        Camera2D cam;
        long after60 = 0;
        for (int frame = 1; frame <= 600; ++frame) {
            renderer->Render(world, cam, window->DrawableSize());
            window->Swap();
            // The baseline is taken after 60 frames and not at the start, so one-time allocations
            // while things warm up do not count as growth.
            if (frame == 60) after60 = ResidentBytes();
        }
        const long after600 = ResidentBytes();
        std::printf("resident after 60 frames: %.1f MB, after 600: %.1f MB\n", after60 / 1e6,
                    after600 / 1e6);
        // Ten per cent of slack is allowed: 200 MB at frame 60 may become 220 MB at frame 600.
        EXPECT_LE(after600, after60 + after60 / 10)
            << "grew from " << after60 / 1000000 << " MB to " << after600 / 1000000 << " MB";
    }
    renderer.reset();
    window.reset();
}

// ---------------------------------------------------------------- vector art at 4K
// Vector art stays sharp at the closest zoom on a 3840 x 2160 drawable: the edge between
// two colours crosses few pixels, where a small texture stretched over the same size
// blurs it over many.
constexpr int k4kW = 3840, k4kH = 2160;
// This is half the view's height, so 2160 pixels cover 3.6 units, and 2160 / 3.6 = 600.
constexpr float kClosest = 1.8f;  // 600 screen pixels per world unit

// Measures how wide a colour edge appears on a 4K target. Each test gets its own window, renderer,
// target and scratch folder, and SetUp points the vector art settings at the 4K height and the
// closest zoom, so they must be in place before a test loads its sprite.
class VectorPixels : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        KeepGlDriverResident();
        WindowDesc d;
        // The window only supplies the GL context; drawing goes to the 4K target, so it can stay
        // tiny.
        d.width = 64;
        d.height = 64;
        d.hidden = true;
        d.vsync = false;
        window_ = Window::Create(d);
        if (window_) renderer_ = Renderer::Create(VL_CONTENT_DIR "/shaders");
        if (!renderer_) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        target_ = RenderTarget::Create(k4kW, k4kH);
        ASSERT_NE(target_, nullptr);
        std::string pattern = (std::filesystem::temp_directory_path() / "vl-vpx-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        saved_ = VectorArt::Settings();
        ArtSettings& s = VectorArt::Settings();
        s.raster = ArtRaster::Auto;  // a GL context is loaded: rasterised
        s.drawableHeight = k4kH;
        s.closestOrthographicSize = kClosest;
        // The cache lives in the new scratch folder, so an image rasterised by an earlier run
        // cannot be picked up.
        s.cacheDir = dir_ + "/cache";
        camera_.background = {0, 0, 1, 1};
        camera_.SetOrthographicSize(kClosest);
    }
    void TearDown() override {
        VectorArt::Settings() = saved_;
        // The target and renderer hold GL objects, so they are released before the window that
        // owns the context.
        target_.reset();
        renderer_.reset();
        window_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Pixels along the middle row whose red lies strictly between 10 % and 90 %: the width
    // of the edge's blur.
    int BlurredPixels(const std::shared_ptr<const Sprite>& sprite) {
        // The sprite is drawn alone in a world of its own over a blue background, which has no red
        // to disturb the count.
        SpriteWorld world;
        SpriteItem it;
        it.sprite = sprite;
        world.Create(it);
        renderer_->Render(world, camera_, {k4kW, k4kH}, target_.get());
        std::vector<std::uint8_t> px;
        // The whole target is read, 3840 * 2160 * 4 or about 33 MB. An ASSERT cannot be used here
        // because the function returns a value.
        EXPECT_TRUE(target_->ReadPixels(px));
        int blurred = 0;
        // These 600 pixels are the width of one world unit at the closest zoom, so the scan covers
        // the square's middle edge and stays within its outer ones.
        for (int x = k4kW / 2 - 300; x < k4kW / 2 + 300; ++x) {
            const int r = px[(static_cast<std::size_t>(k4kH / 2) * k4kW + x) * 4];
            if (r > 25 && r < 230) ++blurred;
        }
        return blurred;
    }

    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<RenderTarget> target_;
    Camera2D camera_;
    std::string dir_;
    ArtSettings saved_;
};

TEST_F(VectorPixels, EdgeStaysSharpAtTheClosestZoomIn4K) {
    // One world unit square: white left half, black right half; the edge at the centre.
    const std::string path = dir_ + "/halves.svg";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the cache reads it.
    std::ofstream(path) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
        <rect width="50" height="100" fill="#ffffff"/>
        <rect x="50" width="50" height="100" fill="#000000"/></svg>)";
    AssetCache cache;
    const auto sprite = cache.GetSprite(path);
    ASSERT_FALSE(sprite->IsPlaceholder());
    EXPECT_GE(sprite->pixelsPerUnit, 600.0f) << "a texel per screen pixel or finer";
    const int vector = BlurredPixels(sprite);
    EXPECT_LE(vector, 2) << "the vector edge crosses at most two pixels";

    // The same art as a small 8 x 8 texture stretched over the same 600 pixels.
    std::vector<std::uint8_t> small(8 * 8 * 4, 0);
    // Eight texels over 600 pixels are 75 pixels each. Linear filtering ramps from white to black
    // over that distance, and the 10 % to 90 % part of it is about 60 pixels, clearly above the 40
    // required below.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint8_t* p = &small[(y * 8 + x) * 4];
            p[0] = p[1] = p[2] = x < 4 ? 255 : 0;
            p[3] = 255;
        }
    auto low = std::make_shared<Sprite>();
    low->texture = Texture::FromPixels("small", 8, 8, TextureFormat::RGBA8, small.data());
    low->rect = {0, 0, 8, 8};
    // Eight texels at 8 per unit make one unit, the same size on screen as the vector square.
    low->pixelsPerUnit = 8;
    EXPECT_GT(BlurredPixels(low), 40) << "the measure does see a stretched texture's blur";
}

}  // namespace
}  // namespace vl
