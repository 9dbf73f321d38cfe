// Rasterising the vector art of a level: about 150 distinct sprites for a 1920 x 1080
// drawable at the closest zoom, cold (librsvg on two threads) and from the disk cache.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/render/VectorArt.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// One hidden-object sprite: a filled blob with a gradient, a stroked outline and a few
// details, `w` x `h` SVG units (100 per world unit) at (x, y).
std::string Shape(std::mt19937& rng, double x, double y, double w, double h, int n) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    auto colour = [&] {
        // The '#', six hex digits and the terminator fill the eight bytes exactly; each channel is
        // at most 255 and so needs two digits.
        char c[8];
        std::snprintf(c, sizeof(c), "#%02x%02x%02x", static_cast<int>(u(rng) * 255),
                      static_cast<int>(u(rng) * 255), static_cast<int>(u(rng) * 255));
        return std::string(c);
    };
    // The gradient id carries n because a sheet holds ten shapes in one document, and each fill
    // must find its own gradient.
    std::string s = "<linearGradient id=\"g" + std::to_string(n) +
                    "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" +
                    colour() + "\"/><stop offset=\"1\" stop-color=\"" + colour() +
                    "\"/></linearGradient>";
    s += "<path fill=\"url(#g" + std::to_string(n) + ")\" stroke=\"#202020\" stroke-width=\"" +
         std::to_string(w * 0.02) + "\" d=\"M" + std::to_string(x + w * 0.5) + " " +
         std::to_string(y + h * 0.02);
    const int points = 9;
    // Walks once round the box centre in nine quadratic curves, clockwise from the top: the end
    // point uses sin for x and minus cos for y, so i = 9 completes the turn and ends above the
    // centre again.
    for (int i = 1; i <= points; ++i) {
        const double a = 6.2831853 * i / points;
        // Between 0.38 and 0.48 of the side, so the curve ends stay inside the box, from 0.02 to
        // 0.98.
        const double r = 0.38 + 0.1 * u(rng);
        // The control point lies 0.3 radians before the end point at a radius of 0.6, beyond the
        // box edge, which makes the curve bulge outwards.
        s += " Q" + std::to_string(x + w * (0.5 + 0.6 * std::sin(a - 0.3))) + " " +
             std::to_string(y + h * (0.5 - 0.6 * std::cos(a - 0.3))) + " " +
             std::to_string(x + w * (0.5 + r * std::sin(a))) + " " +
             std::to_string(y + h * (0.5 - r * std::cos(a)));
    }
    s += " Z\"/>";
    // Centres keep to the middle half of the box and the radius is 6% of the shorter side, so the
    // circles stay within it.
    for (int i = 0; i < 4; ++i)
        s += "<circle cx=\"" + std::to_string(x + w * (0.25 + 0.5 * u(rng))) + "\" cy=\"" +
             std::to_string(y + h * (0.25 + 0.5 * u(rng))) + "\" r=\"" +
             std::to_string(std::min(w, h) * 0.06) + "\" fill=\"" + colour() + "\"/>";
    return s;
}

// 150 sprites as a level has them: two 14 x 8 unit backdrops, ten large props of 1.5 to 3
// world units, and hidden objects of 0.3 to 1.5 units; 60 files of one sprite and 9
// sheets of 10.
struct LevelArt {
    std::string dir;
    std::vector<std::string> files;
    int sprites = 0;
    LevelArt() {
        std::string pattern = (fs::temp_directory_path() / "vl-artbench-XXXXXX").string();
        // mkdtemp replaces the X characters in pattern itself, so pattern is the finished path
        // once the call succeeds.
        dir = ::mkdtemp(pattern.data()) ? pattern : "/tmp/vl-artbench";
        std::mt19937 rng(1234);
        std::uniform_real_distribution<double> size(30.0, 150.0), prop(150.0, 300.0);
        for (int f = 0; f < 60; ++f) {
            // Files 0 and 1 are backdrops, 2 to 11 large props and the other 48 hidden objects; at
            // 100 units per world unit, 1400 x 800 is 14 x 8.
            const bool backdrop = f < 2, large = f >= 2 && f < 12;
            const double w = backdrop ? 1400 : large ? prop(rng) : size(rng);
            const double h = backdrop ? 800 : large ? prop(rng) : size(rng);
            std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                              std::to_string(w) + "\" height=\"" + std::to_string(h) + "\">" +
                              Shape(rng, 0, 0, w, h, 0) + "</svg>";
            Add("single" + std::to_string(f) + ".svg", svg);
            ++sprites;
        }
        for (int f = 0; f < 9; ++f) {
            std::string svg =
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3000\" height=\"3000\">";
            for (int i = 0; i < 10; ++i) {
                const double w = size(rng), h = size(rng);
                // Items start 280 units apart in x and are at most 150 wide, so neighbours don't
                // overlap; the tenth starts at 2520 and ends by 2670, inside the 3000 wide sheet.
                // The .art.json written below refers to the first group by its id, item0.
                svg += "<g id=\"item" + std::to_string(i) + "\">" +
                       Shape(rng, 280.0 * i, 300.0 * (i % 3), w, h, i) + "</g>";
                ++sprites;
            }
            svg += "</svg>";
            Add("sheet" + std::to_string(f) + ".svg", svg);
            std::ofstream(dir + "/sheet" + std::to_string(f) + ".art.json")
                << R"({"unitsPerWorldUnit": 100, "sprites": {"item0": {"pivot": [0.5, 0]}}})";
        }
    }
    ~LevelArt() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Add(const std::string& name, const std::string& svg) {
        std::ofstream(dir + "/" + name) << svg;
        files.push_back(dir + "/" + name);
    }
};

LevelArt& Art() {
    // Built on the first call and shared by the three benchmarks, so the art is generated once;
    // its folder is deleted at normal program exit.
    static LevelArt art;
    return art;
}

void Configure(const std::string& cacheDir) {
    // Settings are shared by the whole process, so each benchmark configures them before loading
    // to point the cache at its own folder.
    ArtSettings& s = VectorArt::Settings();
    s.raster = ArtRaster::Always;
    s.drawableWidth = 1920;
    s.drawableHeight = 1080;
    // The view is 2 x 1.8 = 3.6 units high at the closest, so 1080 rows give 300 pixels per world
    // unit.
    s.closestOrthographicSize = 1.8f;
    s.threads = 2;
    s.cacheDir = cacheDir;
    s.useCache = true;
}

void Report(benchmark::State& state, const std::vector<std::shared_ptr<const SpriteSheet>>& sheets,
            const ArtLoadStats& stats) {
    std::size_t bytes = 0, sprites = 0;
    for (const auto& s : sheets) {
        sprites += s->sprites.size();
        for (const auto& p : s->pages) bytes += p->Pixels().size();
    }
    state.counters["sprites"] = static_cast<double>(sprites);
    state.counters["atlasMB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    // With the mip chain on the GPU: a third more.
    state.counters["gpuMB"] = static_cast<double>(bytes) * 4.0 / 3.0 / (1024.0 * 1024.0);
    state.counters["rasterised"] = stats.rasterised;
    state.counters["fromCache"] = stats.fromCache;
    state.counters["texelsPerUnit"] = VectorArt::CurrentTexelsPerWorldUnit();
}

void BM_VectorArtCold(benchmark::State& state) {
    LevelArt& art = Art();
    const std::string cache = art.dir + "/cache-cold";
    Configure(cache);
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        // Emptied untimed before each iteration, or later iterations would find the files cached
        // by the first one.
        fs::remove_all(cache, ec);
        state.ResumeTiming();
        ArtLoadStats stats;
        auto sheets = VectorArt::LoadSheets(art.files, &stats);
        benchmark::DoNotOptimize(sheets.data());
        // Counted in files, not sprites: 60 singles and 9 sheets make 69.
        if (stats.rasterised != static_cast<int>(art.files.size()))
            state.SkipWithError("not every file was rasterised");
        state.PauseTiming();
        Report(state, sheets, stats);
        // Releases the sheets while the clock is stopped; timing must run again before the
        // iteration ends.
        sheets.clear();
        state.ResumeTiming();
    }
}
// Real time, because the work of the rasterising threads isn't in the main thread's CPU time.
BENCHMARK(BM_VectorArtCold)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// As a scene's first frame meets its sprites without a preload: one file after another
// (a sheet's sprites still share the threads).
void BM_VectorArtColdOneFileAtATime(benchmark::State& state) {
    LevelArt& art = Art();
    const std::string cache = art.dir + "/cache-single";
    Configure(cache);
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(cache, ec);
        state.ResumeTiming();
        std::vector<std::shared_ptr<const SpriteSheet>> sheets;
        ArtLoadStats stats;
        for (const std::string& f : art.files) sheets.push_back(VectorArt::LoadSheet(f, &stats));
        benchmark::DoNotOptimize(sheets.data());
        state.PauseTiming();
        Report(state, sheets, stats);
        sheets.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VectorArtColdOneFileAtATime)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

void BM_VectorArtFromCache(benchmark::State& state) {
    LevelArt& art = Art();
    const std::string cache = art.dir + "/cache-warm";
    Configure(cache);
    VectorArt::LoadSheets(art.files);  // warms the cache
    for (auto _ : state) {
        ArtLoadStats stats;
        auto sheets = VectorArt::LoadSheets(art.files, &stats);
        benchmark::DoNotOptimize(sheets.data());
        // A file rasterised again would mix cold work into the warm figure.
        if (stats.fromCache != static_cast<int>(art.files.size()))
            state.SkipWithError("a file missed the cache");
        state.PauseTiming();
        Report(state, sheets, stats);
        sheets.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VectorArtFromCache)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace vl
