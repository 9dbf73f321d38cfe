#pragma once
// Vector art: SVG files rasterised with librsvg into atlas pages at the resolution the
// screen needs, with the rasterised pages kept in a checksummed disk cache.
//
// A file is one sprite (the whole document, id "") or a sheet of sprites (each top-level
// group with an id). Beside it an optional "<file>.art.json" gives the SVG units per world
// unit, and per sprite a pivot, a collision outline and whether the art is opaque.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace vl {

enum class ArtRaster : std::uint8_t {
    Auto,    // rasterise when a GL context is loaded (a window run), geometry only otherwise
    Always,  // rasterise (tests, benchmarks, cache warming)
    Never,   // geometry only: bounds, pivots and outlines without pixels
};

struct ArtSettings {
    // The camera's closest zoom (smallest orthographic size) the art must stay sharp at.
    float closestOrthographicSize = 1.8f;
    // Drawable size the scale is chosen for; 0 takes the screen's size (Screen::Height()).
    int drawableWidth = 0;
    int drawableHeight = 0;
    ArtRaster raster = ArtRaster::Auto;
    // Rasterising threads; 0 takes the machine's cores (at most 8).
    int threads = 0;
    // Largest atlas page side in texels; a sprite larger than a page is rasterised smaller.
    int maxPageSize = 4096;
    // Folder of the rasterised pages; empty: "<XDG cache>/vorrelund/art". The cache is off
    // when `useCache` is false.
    std::string cacheDir;
    bool useCache = true;
    // The cache holds at most this many bytes: after a load that wrote entries, the entries
    // used longest ago are removed until the rest fit (every read marks its entry as used).
    // Art changes with each content update and every screen size keys entries of its own, so
    // without a bound the folder would only ever grow.
    std::uint64_t cacheLimitBytes = 1024ull * 1024 * 1024;
};

// What loading vector files did (benchmarks and tests read it).
struct ArtLoadStats {
    int files = 0;
    int rasterised = 0;    // files rasterised by librsvg
    int fromCache = 0;     // files read back from the disk cache
    int geometryOnly = 0;  // files loaded without pixels
    int damagedCache = 0;  // cache entries refused (and rebuilt)
};

class VectorArt {
  public:
    static ArtSettings& Settings();
    // Removes the least recently used entries of `dir` until at most `limitBytes` remain,
    // and temporaries of writes that never finished (older than an hour). Answers how many
    // files were removed.
    static int PruneCache(const std::string& dir, std::uint64_t limitBytes);
    // Texels per world unit so that one texel never covers more than one screen pixel at
    // the closest zoom: the drawable's height over the closest view height, rounded up to a
    // quarter step of a power of two (so small window changes reuse the cached pages).
    static float TexelsPerWorldUnit(int drawableHeight, float closestOrthographicSize);
    // The value above for the current settings and screen.
    static float CurrentTexelsPerWorldUnit();
    // Whether loads rasterise now (the raster mode, and for Auto whether GL is loaded).
    static bool Rasterises();

    // Loads vector files (full paths) as sprite sheets, several files at a time. Never
    // fails: a missing or broken file gives a sheet of no sprites with a placeholder
    // texture, after one warning naming the file.
    static std::vector<std::shared_ptr<const SpriteSheet>> LoadSheets(
        std::span<const std::string> paths, ArtLoadStats* stats = nullptr);
    static std::shared_ptr<const SpriteSheet> LoadSheet(const std::string& path,
                                                        ArtLoadStats* stats = nullptr);

    // Renders one sprite of a vector file (full path; id "" the whole document) on its own
    // into width × height straight RGBA pixels, its box stretched over them (images the
    // engine hands outside the renderer, such as the system cursor). False, with one warning,
    // for a missing file or sprite.
    static bool RasterizeSprite(const std::string& path, const std::string& id, int width,
                                int height, std::vector<std::uint8_t>& rgba);

    // The sidecar beside a vector file: "a/b.svg" -> "a/b.art.json".
    static std::string SidecarPathFor(const std::string& svgPath);
    static bool IsVectorPath(std::string_view path);
    // The cache folder in use.
    static std::string CacheDir();
};

// 64-bit hash of a byte range (cache keys and checksums).
std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t seed = 0);

}  // namespace vl
