// Vector art: scale choice, sheets and sidecars, geometry without pixels, the disk cache
// and its damage handling, and the placeholder for bad files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/SpriteWorld.h"
#include "engine/render/Texture.h"
#include "engine/render/VectorArt.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// A sheet of two sprites: a red 200 x 100 box at (100, 50) and a blue disc of radius 50
// at (500, 300), in a 1000 x 1000 document.
constexpr const char* kSheet = R"svg(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000" viewBox="0 0 1000 1000">
  <!-- <g id="commented"> is not a sprite -->
  <g id="box"><rect x="100" y="50" width="200" height="100" fill="#ff0000"/></g>
  <g id='disc' transform="translate(500 300)"><circle r="50" fill="#0000ff"/>
    <g id="inner"><rect width="1" height="1"/></g></g>
</svg>)svg";

constexpr const char* kSidecar = R"({"unitsPerWorldUnit": 100,
  "sprites": {"box": {"pivot": [0.5, 0.0], "outline": [[100, 150], [300, 150], [300, 50]],
                      "opaque": true}}})";

class VectorArtTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vl-art-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        saved_ = VectorArt::Settings();
        ArtSettings& s = VectorArt::Settings();
        s.raster = ArtRaster::Always;
        s.drawableHeight = 720;
        s.closestOrthographicSize = 1.8f;  // 200 pixels per world unit -> 203 texels
        s.cacheDir = dir_ + "/cache";
        s.useCache = true;
        s.threads = 2;
    }
    void TearDown() override {
        VectorArt::Settings() = saved_;
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::vector<fs::path> CacheFiles() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_ + "/cache", ec)) out.push_back(e.path());
        return out;
    }
    static std::uint8_t Alpha(const Sprite& s, float u, float v) {
        // u, v in 0..1 of the sprite's rectangle from its top-left.
        const int x = static_cast<int>(s.rect.x + u * (s.rect.w - 1));
        const int y = static_cast<int>(s.rect.y + v * (s.rect.h - 1));
        return static_cast<std::uint8_t>(s.texture->PixelRGBA(x, y) & 0xff);
    }

    std::string dir_;
    ArtSettings saved_;
};

TEST(VectorArtScale, OneTexelNeverCoversMoreThanOneScreenPixelAtTheClosestZoom) {
    struct Case {
        int height;
        float ortho;
    };
    for (const Case c : {Case{720, 1.8f}, Case{1080, 1.8f}, Case{1440, 3.5f}, Case{2160, 1.8f},
                         Case{2160, 0.5f}, Case{1080, 7.0f}}) {
        const float needed = static_cast<float>(c.height) / (2.0f * c.ortho);
        const float t = VectorArt::TexelsPerWorldUnit(c.height, c.ortho);
        EXPECT_GE(t, needed) << c.height << " " << c.ortho;
        EXPECT_LT(t, needed * 1.19f) << "a quarter octave at most above the need";
    }
    // Nearby sizes share one scale (and so one cache entry).
    EXPECT_EQ(VectorArt::TexelsPerWorldUnit(1080, 1.8f), VectorArt::TexelsPerWorldUnit(1070, 1.8f));
    // Nonsense zooms do not divide by zero.
    EXPECT_TRUE(std::isfinite(VectorArt::TexelsPerWorldUnit(1080, 0.0f)));
    EXPECT_TRUE(std::isfinite(VectorArt::TexelsPerWorldUnit(0, -1.0f)));
}

TEST_F(VectorArtTest, SheetSpritesHaveTheirSizePivotOutlineAndPixels) {
    const std::string svg = Write("art/props.svg", kSheet);
    Write("art/props.art.json", kSidecar);
    LogCapture log;
    ArtLoadStats stats;
    const auto sheet = VectorArt::LoadSheet(svg, &stats);
    EXPECT_EQ(stats.rasterised, 1);
    ASSERT_EQ(sheet->sprites.size(), 2u) << log.Dump();  // box and disc; not the inner group
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.Dump();
    const auto box = sheet->Find("box");
    const auto disc = sheet->Find("disc");
    ASSERT_TRUE(box && disc);
    EXPECT_FALSE(box->IsPlaceholder());
    EXPECT_EQ(box->texture, disc->texture) << "one atlas page for the sheet";
    EXPECT_TRUE(box->texture->Mipmaps());

    // 200 x 100 user units at 100 per world unit: 2 x 1 world units, pivot at the bottom
    // middle, within a texel of the snapping.
    const float texel = 1.0f / box->pixelsPerUnit;
    EXPECT_NEAR(box->LocalMin().x, -1.0f, 1.5f * texel);
    EXPECT_NEAR(box->LocalMax().x, 1.0f, 1.5f * texel);
    EXPECT_NEAR(box->LocalMin().y, 0.0f, 1.5f * texel);
    EXPECT_NEAR(box->LocalMax().y, 1.0f, 1.5f * texel);
    EXPECT_GE(box->pixelsPerUnit, 200.0f);
    EXPECT_TRUE(box->opaque);
    ASSERT_EQ(box->outline.size(), 3u);
    // (100, 150) is the bottom-left corner in SVG units: one unit left of the pivot.
    EXPECT_NEAR(box->outline[0].x, -1.0f, 1e-4f);
    EXPECT_NEAR(box->outline[0].y, 0.0f, 1e-4f);
    EXPECT_NEAR(box->outline[2].x, 1.0f, 1e-4f);
    EXPECT_NEAR(box->outline[2].y, 1.0f, 1e-4f);
    // The disc: default centre pivot, 1 x 1 world units.
    EXPECT_NEAR(disc->LocalMax().x - disc->LocalMin().x, 1.0f, 2.5f * texel);
    EXPECT_NEAR(disc->LocalMin().x, -0.5f, 1.5f * texel);
    EXPECT_FALSE(disc->opaque);

    // Pixels: the box is solid red, the disc blue in the middle and clear in its corners.
    const std::uint32_t mid =
        box->texture->PixelRGBA(static_cast<int>(box->rect.x + box->rect.w / 2),
                                static_cast<int>(box->rect.y + box->rect.h / 2));
    EXPECT_EQ(mid, 0xFF0000FFu);
    // (Off the exact centre: the inner group draws a black unit square there.)
    const std::uint32_t centre =
        disc->texture->PixelRGBA(static_cast<int>(disc->rect.x + disc->rect.w * 0.3f),
                                 static_cast<int>(disc->rect.y + disc->rect.h / 2));
    EXPECT_EQ(centre, 0x0000FFFFu);
    EXPECT_EQ(Alpha(*disc, 0.0f, 0.0f), 0);
    EXPECT_EQ(Alpha(*disc, 1.0f, 1.0f), 0);
    // The transparent border takes the art's colour, so filtering does not darken edges.
    const std::uint32_t outside = box->texture->PixelRGBA(static_cast<int>(box->rect.x) - 1,
                                                          static_cast<int>(box->rect.y + 5));
    EXPECT_EQ(outside & 0xff, 0u);
    EXPECT_EQ(outside >> 24, 0xFFu);
}

TEST_F(VectorArtTest, GeometryWithoutRasterisingMatchesTheRasterisedSprites) {
    const std::string svg = Write("art/props.svg", kSheet);
    Write("art/props.art.json", kSidecar);
    const auto full = VectorArt::LoadSheet(svg);
    VectorArt::Settings().raster = ArtRaster::Never;
    ArtLoadStats stats;
    const auto geo = VectorArt::LoadSheet(svg, &stats);
    EXPECT_EQ(stats.geometryOnly, 1);
    EXPECT_EQ(stats.rasterised, 0);
    ASSERT_EQ(geo->sprites.size(), full->sprites.size());
    EXPECT_TRUE(geo->pages.empty());
    for (const auto& s : full->sprites) {
        const auto g = geo->Find(s->name);
        ASSERT_TRUE(g) << s->name;
        EXPECT_EQ(g->texture->Width(), 1) << "no pixels";
        EXPECT_FALSE(g->IsPlaceholder());
        EXPECT_NEAR(g->LocalMin().x, s->LocalMin().x, 1e-4f);
        EXPECT_NEAR(g->LocalMax().y, s->LocalMax().y, 1e-4f);
        EXPECT_EQ(g->outline, s->outline);
    }
    // Geometry-only loads neither read nor write the cache.
    VectorArt::Settings().raster = ArtRaster::Always;
}

TEST_F(VectorArtTest, SecondLoadComesFromTheCacheAndDamagedEntriesAreRebuilt) {
    const std::string svg = Write("art/props.svg", kSheet);
    ArtLoadStats first;
    const auto a = VectorArt::LoadSheet(svg, &first);
    EXPECT_EQ(first.rasterised, 1);
    ASSERT_EQ(CacheFiles().size(), 1u);

    ArtLoadStats second;
    const auto b = VectorArt::LoadSheet(svg, &second);
    EXPECT_EQ(second.fromCache, 1);
    EXPECT_EQ(second.rasterised, 0);
    ASSERT_EQ(b->sprites.size(), a->sprites.size());
    EXPECT_EQ(b->texture->Pixels(), a->texture->Pixels());
    EXPECT_EQ(b->Find("disc")->rect.x, a->Find("disc")->rect.x);
    EXPECT_EQ(b->Find("disc")->pivot, a->Find("disc")->pivot);

    // Damage: one flipped byte in the pixels, a truncated file, a file of garbage.
    const fs::path entry = CacheFiles().front();
    const auto size = fs::file_size(entry);
    auto damage = [&](int kind) {
        std::string bytes;
        {
            std::ifstream in(entry, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        if (kind == 0) bytes[bytes.size() / 2] ^= 0x40;
        if (kind == 1) bytes.resize(bytes.size() / 3);
        if (kind == 2) bytes = "not a cache entry at all";
        std::ofstream(entry, std::ios::binary | std::ios::trunc) << bytes;
    };
    for (int kind = 0; kind < 3; ++kind) {
        damage(kind);
        LogCapture log;
        ArtLoadStats st;
        const auto c = VectorArt::LoadSheet(svg, &st);
        EXPECT_EQ(st.damagedCache, 1) << kind;
        EXPECT_EQ(st.rasterised, 1) << kind;
        EXPECT_EQ(log.Count(LogLevel::Warning, "damaged"), 1) << log.Dump();
        EXPECT_EQ(c->texture->Pixels(), a->texture->Pixels()) << kind;
        EXPECT_EQ(fs::file_size(entry), size) << "the entry is written again";
    }

    // Editing the art (or its sidecar) is a new key: rasterised again.
    Write("art/props.art.json", R"({"unitsPerWorldUnit": 50})");
    ArtLoadStats edited;
    const auto d = VectorArt::LoadSheet(svg, &edited);
    EXPECT_EQ(edited.rasterised, 1);
    EXPECT_NEAR(d->Find("box")->LocalMax().x - d->Find("box")->LocalMin().x, 4.0f, 0.05f);
    EXPECT_EQ(CacheFiles().size(), 2u);
}

TEST_F(VectorArtTest, TheCacheStaysWithinItsLimitDroppingTheEntriesUsedLongestAgo) {
    const std::string a = Write("art/a.svg", kSheet);
    const std::string b = Write("art/b.svg", std::string(kSheet) + "<!-- b -->");
    const std::string c = Write("art/c.svg", std::string(kSheet) + "<!-- c -->");
    VectorArt::LoadSheet(a);
    ASSERT_EQ(CacheFiles().size(), 1u);
    const auto entryBytes = fs::file_size(CacheFiles().front());
    // Room for two entries and a half.
    VectorArt::Settings().cacheLimitBytes = entryBytes * 5 / 2;
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(3);
    fs::last_write_time(CacheFiles().front(), old);
    VectorArt::LoadSheet(b);
    for (const auto& f : CacheFiles())
        if (fs::last_write_time(f) > old) fs::last_write_time(f, old + std::chrono::hours(1));
    // Reading a's entry marks it used, so b's is now the one used longest ago.
    ArtLoadStats again;
    VectorArt::LoadSheet(a, &again);
    ASSERT_EQ(again.fromCache, 1);
    // A temporary of a write killed long ago goes; one being written right now stays.
    const std::string cache = dir_ + "/cache/";
    std::ofstream(cache + "dead.vlart.tmp1-2") << "x";
    std::ofstream(cache + "live.vlart.tmp3-4") << "x";
    fs::last_write_time(cache + "dead.vlart.tmp1-2", old);

    LogCapture log;
    ArtLoadStats third;
    VectorArt::LoadSheet(c, &third);
    EXPECT_EQ(third.rasterised, 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "removed 2 entries"), 1) << log.Dump();
    EXPECT_FALSE(fs::exists(cache + "dead.vlart.tmp1-2"));
    EXPECT_TRUE(fs::exists(cache + "live.vlart.tmp3-4"));
    fs::remove(cache + "live.vlart.tmp3-4");
    ASSERT_EQ(CacheFiles().size(), 2u);
    // What is left answers a and c from the cache; b is rasterised again.
    ArtLoadStats st;
    VectorArt::LoadSheets(std::vector<std::string>{a, b, c}, &st);
    EXPECT_EQ(st.fromCache, 2);
    EXPECT_EQ(st.rasterised, 1);
}

TEST_F(VectorArtTest, AnUnwritableCacheStillGivesTheSprites) {
    const std::string svg = Write("art/props.svg", kSheet);
    Write("blocker", "a file where the cache folder would be");
    VectorArt::Settings().cacheDir = dir_ + "/blocker/art";
    LogCapture log;
    const auto sheet = VectorArt::LoadSheet(svg);
    EXPECT_EQ(sheet->sprites.size(), 2u);
    EXPECT_FALSE(sheet->texture->IsPlaceholder());
    EXPECT_EQ(log.Count(LogLevel::Warning, "art cache"), 1) << log.Dump();
}

TEST_F(VectorArtTest, WholeDocumentSpritesAndThePlaceholderThroughTheAssetCache) {
    Write("art/sun.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50">
        <ellipse cx="50" cy="25" rx="50" ry="25" fill="#ffcc00"/></svg>)");
    Write("art/broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    Write("art/props.svg", kSheet);
    AssetCache cache(dir_);
    LogCapture log;
    const auto sun = cache.GetSprite("art/sun.svg");
    EXPECT_FALSE(sun->IsPlaceholder());
    EXPECT_EQ(sun->name, "");
    EXPECT_NEAR(sun->LocalMax().x - sun->LocalMin().x, 1.0f, 0.02f);
    EXPECT_NEAR(sun->LocalMax().y - sun->LocalMin().y, 0.5f, 0.02f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.Dump();

    // Missing and broken files: the placeholder and one warning naming the file, however
    // many of its sprites are asked for.
    for (const std::string file : {"art/missing.svg", "art/broken.svg"}) {
        log.Clear();
        EXPECT_TRUE(cache.GetSprite(file + "#a")->IsPlaceholder());
        EXPECT_TRUE(cache.GetSprite(file + "#b")->IsPlaceholder());
        EXPECT_TRUE(cache.GetSprite(file)->IsPlaceholder());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.Dump();
        EXPECT_EQ(log.Count(LogLevel::Warning, file), 1) << log.Dump();
    }
    // A name the sheet lacks, and the whole of a sheet: warned, placeholder.
    log.Clear();
    EXPECT_TRUE(cache.GetSprite("art/props.svg#nothing")->IsPlaceholder());
    EXPECT_TRUE(cache.GetSprite("art/props.svg")->IsPlaceholder());
    EXPECT_EQ(log.Count(LogLevel::Warning, "art/props.svg"), 2) << log.Dump();
    EXPECT_FALSE(cache.GetSprite("art/props.svg#box")->IsPlaceholder());
    EXPECT_GT(cache.VectorAtlasBytes(), 0u);
}

TEST_F(VectorArtTest, LargerScreensRasteriseTheLoadedArtAgainInPlace) {
    Write("art/props.svg", kSheet);
    VectorArt::Settings().raster = ArtRaster::Never;
    AssetCache cache(dir_);
    const auto box = cache.GetSprite("art/props.svg#box");
    EXPECT_EQ(box->texture->Width(), 1) << "geometry only";
    const float width = box->LocalMax().x - box->LocalMin().x;
    EXPECT_FALSE(cache.RefreshVectorArt()) << "nothing to rasterise with";

    // Pixels become possible: the same sprite object gets them.
    VectorArt::Settings().raster = ArtRaster::Always;
    EXPECT_TRUE(cache.RefreshVectorArt());
    EXPECT_GT(box->texture->Width(), 1);
    const float ppu720 = box->pixelsPerUnit;
    EXPECT_FALSE(cache.RefreshVectorArt()) << "nothing changed";
    // A 4K drawable needs three times the texels; a smaller one keeps what is there.
    VectorArt::Settings().drawableHeight = 2160;
    EXPECT_TRUE(cache.RefreshVectorArt());
    EXPECT_GE(box->pixelsPerUnit, 600.0f) << "2160 / (2 x 1.8) pixels per world unit";
    EXPECT_NEAR(box->LocalMax().x - box->LocalMin().x, width, 2.0f / ppu720);
    EXPECT_EQ(cache.GetSprite("art/props.svg#box"), box);
    const auto page = box->texture;
    VectorArt::Settings().drawableHeight = 1080;
    EXPECT_FALSE(cache.RefreshVectorArt());
    EXPECT_EQ(box->texture, page);
}

TEST_F(VectorArtTest, BadSidecarValuesFallBackToDefaultsWithWarnings) {
    const std::string svg = Write("art/props.svg", kSheet);
    Write("art/props.art.json", R"({"unitsPerWorldUnit": -3, "sprites": {
        "box": {"pivot": "left", "outline": [[0, 0], [1]]}, "ghost": {}}})");
    LogCapture log;
    const auto sheet = VectorArt::LoadSheet(svg);
    const auto box = sheet->Find("box");
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->LocalMax().x - box->LocalMin().x, 2.0f, 0.02f) << "100 units per world unit";
    EXPECT_NEAR(box->LocalMin().x, -1.0f, 0.02f) << "centre pivot";
    EXPECT_TRUE(box->outline.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "unitsPerWorldUnit"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warning, "pivot"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warning, "outline"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warning, "ghost"), 1) << log.Dump();
}

TEST_F(VectorArtTest, SpritesLargerThanAPageAreRasterisedSmallerAndKeepTheirSize) {
    VectorArt::Settings().maxPageSize = 256;
    const std::string svg = Write("art/wide.svg", kSheet);
    const auto sheet = VectorArt::LoadSheet(svg);
    const auto box = sheet->Find("box");  // 2 world units = 406 texels at full scale
    ASSERT_TRUE(box);
    EXPECT_LE(box->rect.w, 256.0f);
    EXPECT_NEAR(box->LocalMax().x - box->LocalMin().x, 2.0f, 0.03f);
    for (const auto& page : sheet->pages) {
        EXPECT_LE(page->Width(), 256);
        EXPECT_LE(page->Height(), 256);
    }
}

}  // namespace
}  // namespace vl
