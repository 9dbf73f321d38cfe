/*
 * Turns SVG files into sprite sheets: the groups directly under a document's root become sprites,
 * rasterised into padded atlas pages. LoadSheets drives the work through one FileJob per path.
 * Worker threads read and hash the file, then either take pages from the disk cache or measure and
 * pack the cells. A second pass renders runs of cells, a third stores new entries. Only after the
 * workers have joined does the calling thread write the collected notes to the log and build
 * textures and sprites. Without rasterising, a job stops after measuring and its sprites carry
 * geometry only.
 */
#include "engine/render/VectorArt.h"

#include <librsvg/rsvg.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/core/AsciiCase.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Screen.h"
#include "engine/render/Gl.h"

namespace vl {

namespace {

// A cell therefore takes w + 4 by h + 4 texels of its page. Measure, Pack, RenderCells and the
// colour bleeding all count on the same value, and cached pages have it baked in.
constexpr int kPad = 2;  // transparent texels around every cell; mip levels stay clean
// Opens every cache entry. An entry found under the right name with another magic is reported as
// damaged and rasterised again.
constexpr char kMagic[8] = {'V', 'L', 'A', 'R', 'T', '0', '0', '2'};
// Seeds both the cache key and the checksum. The key otherwise covers only the SVG, the sidecar,
// the resolution and the page size, so a change to the packing, the padding or the entry layout
// needs a new seed, or old entries keep matching.
constexpr std::uint64_t kFormatSeed = 0x7f4a7c15a3b8d2e1ull;

// ---------------------------------------------------------------- files and hashing

// Regular files only, size-capped, never blocking (a FIFO); logs nothing, since it runs on
// the worker threads.
bool ReadArtFile(const std::string& path, std::string& out) {
    // The reason is dropped: LoadSheets gives its own error for an SVG, while a sidecar or cache
    // entry that cannot be read simply counts as absent.
    std::string whyNot;
    return ReadFileQuietly(path, out, kSceneFileLimit, whyNot);
}

// r must lie between 1 and 63, since shifting a 64-bit value by 64 is undefined.
std::uint64_t Rotl(std::uint64_t v, int r) {
    return (v << r) | (v >> (64 - r));
}
// The finalising step of MurmurHash3. Each xor-shift and each odd multiplication can be undone, so
// two different inputs never give the same output.
std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// Log lines of the worker threads, written on the calling thread once the work is done.
struct Notes {
    // Needed because several RenderCells calls for one job may add lines at once. LoadSheets reads
    // the lines without the lock, which is sound only after ParallelFor has joined its threads.
    std::mutex mutex;
    std::vector<std::pair<LogLevel, std::string>> lines;
    void Add(LogLevel level, std::string text) {
        std::lock_guard lock(mutex);
        lines.emplace_back(level, std::move(text));
    }
};

// ---------------------------------------------------------------- the sidecar

struct SpriteMeta {
    // As a fraction of the art's box counted from its bottom-left corner, unlike the outline
    // below, whose y runs down. BuildSheet brings both into sprite space.
    glm::vec2 pivot{0.5f, 0.5f};
    std::vector<glm::vec2> outline;  // SVG user units, y down
    bool opaque = false;
    bool listed = false;
};

// The optional JSON file beside an SVG. A default-constructed one is what a file without a sidecar
// gets, so every default here must be usable as it stands.
struct Sidecar {
    float unitsPerWorldUnit = 100.0f;
    std::vector<std::pair<std::string, SpriteMeta>> sprites;
    // A linear search. The pointer leads into the vector and is good only until the vector
    // changes; callers copy the entry at once.
    const SpriteMeta* Find(const std::string& id) const {
        for (const auto& [k, m] : sprites)
            if (k == id) return &m;
        return nullptr;
    }
};

// Writes `out` only when both numbers convert, so a half-readable pair never leaves a mix of old
// and new coordinates.
bool Number2(const nlohmann::json& v, glm::vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    glm::vec2 r;
    if (!JsonToFloat(v[0], r.x) || !JsonToFloat(v[1], r.y)) return false;
    out = r;
    return true;
}

// Never fails: each unusable part falls back to its default and adds a note, and the rest is kept.
// It runs on a worker thread, so problems go to `notes` instead of the log.
Sidecar ParseSidecar(const std::string& text, const std::string& path, Notes& notes) {
    Sidecar sc;
    // No text is the normal case of an SVG without a sidecar and gives the defaults without a
    // warning.
    if (text.empty()) return sc;
    nlohmann::json doc;
    JsonError parseError;
    if (!ParseJsonText(text, doc, parseError) || !doc.is_object()) {
        notes.Add(LogLevel::Warning, "art sidecar is not a JSON object, using defaults: " + path);
        return sc;
    }
    if (auto u = doc.find("unitsPerWorldUnit"); u != doc.end()) {
        float v = 0.0f;
        // The comparison turns away zero, negative values and NaN; Measure and BuildSheet both
        // divide by this number.
        if (JsonToFloat(*u, v) && v > 0.0f) {
            sc.unitsPerWorldUnit = v;
        } else {
            notes.Add(
                LogLevel::Warning,
                "art sidecar \"unitsPerWorldUnit\" must be a positive number, using 100: " + path);
        }
    }
    const auto sprites = doc.find("sprites");
    if (sprites == doc.end()) return sc;
    if (!sprites->is_object()) {
        notes.Add(LogLevel::Warning, "art sidecar \"sprites\" is not an object: " + path);
        return sc;
    }
    for (const auto& [id, e] : sprites->items()) {
        SpriteMeta m;
        m.listed = true;
        if (!e.is_object()) {
            notes.Add(LogLevel::Warning,
                      "art sidecar entry \"" + id + "\" is not an object, using defaults: " + path);
            // The entry is kept with defaults so that its name still counts: an entry with an
            // empty name asks Measure for the whole-document sprite, and BuildSheet warns about
            // names the SVG does not have.
            sc.sprites.emplace_back(id, m);
            continue;
        }
        if (auto p = e.find("pivot"); p != e.end() && !Number2(*p, m.pivot)) {
            notes.Add(LogLevel::Warning, "art sidecar entry \"" + id +
                                             "\" has no [x, y] pivot, using the centre: " + path);
            m.pivot = {0.5f, 0.5f};
        }
        if (auto o = e.find("outline"); o != e.end()) {
            // The loop stops at the first bad point. One bad point discards the whole outline
            // below, because a shape with a corner left out would be a different shape.
            bool ok = o->is_array() && o->size() >= 3;
            for (std::size_t i = 0; ok && i < o->size(); ++i) {
                glm::vec2 pt;
                ok = Number2((*o)[i], pt);
                if (ok) m.outline.push_back(pt);
            }
            if (!ok) {
                notes.Add(LogLevel::Warning,
                          "art sidecar entry \"" + id +
                              "\" has an outline that is not three or more [x, y] points, "
                              "ignored: " +
                              path);
                m.outline.clear();
            }
        }
        // Any value other than a boolean leaves the sprite marked as not opaque, without a note.
        if (auto op = e.find("opaque"); op != e.end() && op->is_boolean())
            m.opaque = op->get<bool>();
        sc.sprites.emplace_back(id, std::move(m));
    }
    return sc;
}

// ---------------------------------------------------------------- top-level ids

// The ids of the groups directly under the root <svg> element, in document order. A light
// scan of the structure only; librsvg itself reads the document.
std::vector<std::string> TopLevelGroupIds(std::string_view s) {
    std::vector<std::string> ids;
    // Number of elements open at this point. The root's start tag raises it from 0 to 1, so its
    // direct children are met at depth 1. In <svg><g id="a"><g id="b"/></g></svg> group a is met
    // at 1 and listed, b at 2 and passed over.
    int depth = 0;
    std::size_t i = 0;
    while ((i = s.find('<', i)) != std::string_view::npos) {
        // Comments and CDATA may hold text that looks like tags, so they are skipped whole. Both
        // tests must come before the general '!' test below, which would stop at the first '>'
        // inside them.
        if (s.compare(i, 4, "<!--") == 0) {
            const auto e = s.find("-->", i + 4);
            if (e == std::string_view::npos) break;
            i = e + 3;
            continue;
        }
        if (s.compare(i, 9, "<![CDATA[") == 0) {
            const auto e = s.find("]]>", i + 9);
            if (e == std::string_view::npos) break;
            i = e + 3;
            continue;
        }
        if (i + 1 < s.size() && (s[i + 1] == '?' || s[i + 1] == '!')) {
            const auto e = s.find('>', i);
            if (e == std::string_view::npos) break;
            i = e + 1;
            continue;
        }
        // End of the tag, skipping '>' inside quoted attribute values.
        std::size_t e = i + 1;
        char quote = 0;
        for (; e < s.size(); ++e) {
            if (quote) {
                if (s[e] == quote) quote = 0;
            } else if (s[e] == '"' || s[e] == '\'') {
                quote = s[e];
            } else if (s[e] == '>') {
                break;
            }
        }
        // A tag that never closes ends the scan; the ids found so far are still returned.
        if (e >= s.size()) break;
        const std::string_view tag = s.substr(i + 1, e - i - 1);
        i = e + 1;
        if (!tag.empty() && tag.front() == '/') {
            --depth;
            continue;
        }
        const bool selfClosing = !tag.empty() && tag.back() == '/';
        std::size_t n = 0;
        // The name ends at white space or a slash, so "<g/>" and "<g id=...>" both give "g".
        while (n < tag.size() && !std::isspace(static_cast<unsigned char>(tag[n])) && tag[n] != '/')
            ++n;
        const std::string_view name = tag.substr(0, n);
        if (depth == 1 && (name == "g" || name == "svg:g")) {
            // id="..." or id='...' as a whole attribute name.
            for (std::size_t a = tag.find("id", n); a != std::string_view::npos;
                 a = tag.find("id", a + 2)) {
                // White space in front rules out names that merely end in "id", such as "data-id"
                // or "xml:id". Looking at a - 1 is in range because the search starts after the
                // element name. A longer name such as "idx" falls out below, where '=' is
                // expected.
                if (!std::isspace(static_cast<unsigned char>(tag[a - 1]))) continue;
                std::size_t v = a + 2;
                while (v < tag.size() && std::isspace(static_cast<unsigned char>(tag[v]))) ++v;
                if (v >= tag.size() || tag[v] != '=') continue;
                ++v;
                while (v < tag.size() && std::isspace(static_cast<unsigned char>(tag[v]))) ++v;
                if (v >= tag.size() || (tag[v] != '"' && tag[v] != '\'')) continue;
                const auto end = tag.find(tag[v], v + 1);
                if (end == std::string_view::npos) continue;
                ids.emplace_back(tag.substr(v + 1, end - v - 1));
                break;
            }
        }
        // A self-closing element has no end tag to bring the depth down again, so it must not
        // raise it.
        if (!selfClosing) ++depth;
    }
    return ids;
}

// ---------------------------------------------------------------- librsvg

struct HandleDeleter {
    // The handle is a GObject: dropping the reference taken at creation frees it.
    void operator()(RsvgHandle* h) const {
        if (h) g_object_unref(h);
    }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

// Returns null and fills `error` when librsvg rejects the bytes. The GError belongs to the caller,
// so its message is copied before it is freed.
Handle OpenSvg(const std::string& bytes, std::string& error) {
    GError* err = nullptr;
    // From memory, without a base file: the art cannot pull in other files.
    RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()),
                                              bytes.size(), &err);
    if (!h) {
        error = err ? err->message : "not an SVG document";
        if (err) g_error_free(err);
        return nullptr;
    }
    return Handle(h);
}

// The document's user space as a viewport rectangle: its viewBox, else its size.
bool DocumentBox(RsvgHandle* h, RsvgRectangle& box) {
    // A viewBox of "10 20 200 100" gives the box {10, 20, 200, 100}. Later calls render into a
    // viewport of the same size placed at 0, 0, which is why Measure and RenderCells add doc.x and
    // doc.y back.
    gboolean hasW = FALSE, hasH = FALSE, hasVb = FALSE;
    RsvgLength w{}, hh{};
    RsvgRectangle vb{};
    rsvg_handle_get_intrinsic_dimensions(h, &hasW, &w, &hasH, &hh, &hasVb, &vb);
    if (hasVb && vb.width > 0 && vb.height > 0) {
        box = vb;
        return true;
    }
    double pw = 0, ph = 0;
    // Reached when there is no usable viewBox. User space then starts at 0, 0 and one unit is one
    // pixel.
    if (rsvg_handle_get_intrinsic_size_in_pixels(h, &pw, &ph) && pw > 0 && ph > 0) {
        box = {0, 0, pw, ph};
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- layout of one file

struct Cell {
    // The group's id without '#'. An empty id stands for the whole document.
    std::string id;
    SpriteMeta meta;
    RsvgRectangle box{};                   // bounding box in document user units (y down)
    // Normally the same for all cells of a file, but smaller for a sprite that had to be shrunk to
    // fit a page. Code working on a cell must use this value and not the file's scale.
    double scale = 1;                      // texels per user unit for this sprite
    int minX = 0, minY = 0, w = 0, h = 0;  // texel rectangle in the scaled document
    int page = 0, x = 0, y = 0;            // where it sits in its page (inside the padding)
};

// Everything known about one file while it moves through the phases of LoadSheets. The atomic and
// the mutex inside Notes make it impossible to copy or move, so the vector of jobs is created at
// its final size and never grows.
struct FileJob {
    std::string path;
    std::string svg;
    std::string sidecarText;
    Sidecar sidecar;
    // Built from contents and settings, not from the path, so a renamed file still finds its entry
    // and identical files share one.
    std::uint64_t key = 0;
    RsvgRectangle doc{};
    std::vector<Cell> cells;
    std::vector<std::pair<int, int>> pageSizes;
    // One RGBA buffer for each entry of pageSizes, rows from the top. BuildSheet moves them into
    // the textures, so anything else that needs them, such as WriteCache, must run first.
    std::vector<std::vector<std::uint8_t>> pagePixels;
    bool failed = false;
    bool geometryOnly = false;
    bool fromCache = false;
    // Set when a cache entry was rejected. It stays set after the file has been rasterised
    // successfully and feeds the statistics.
    bool damaged = false;
    std::atomic<bool> renderFailed{false};  // such pages are used but never cached
    std::string error;
    Notes notes;
};

// Snaps the box outwards to whole texels, with at least one each way. With box.x 10.3, width 5 and
// scale 2 the edges fall at 20.6 and 30.6, giving minX 20 and w 11.
void PlaceCell(Cell& c, double scale) {
    c.scale = scale;
    c.minX = static_cast<int>(std::floor(c.box.x * scale));
    c.minY = static_cast<int>(std::floor(c.box.y * scale));
    c.w = std::max(1, static_cast<int>(std::ceil((c.box.x + c.box.width) * scale)) - c.minX);
    c.h = std::max(1, static_cast<int>(std::ceil((c.box.y + c.box.height) * scale)) - c.minY);
}

// Sprites, their boxes and texel rectangles; false with `error` when the file is unusable.
bool Measure(FileJob& job, double texelsPerWorldUnit, int maxPage) {
    // The sidecar must already be parsed, since it supplies the units and the pivots. Cells are
    // appended to job.cells, which must start empty because ids already in it are taken for
    // duplicates.
    Handle h = OpenSvg(job.svg, job.error);
    if (!h) return false;
    if (!DocumentBox(h.get(), job.doc)) {
        job.error = "the document has no size or viewBox";
        return false;
    }
    // Texels per SVG user unit. At 128 texels per world unit and 100 user units per world unit
    // this is 1.28.
    const double scale = texelsPerWorldUnit / job.sidecar.unitsPerWorldUnit;
    std::vector<std::string> ids = TopLevelGroupIds(job.svg);
    // A document without top-level groups becomes a single sprite with an empty name. One with
    // groups gets that sprite as well, in first place, when the sidecar has an entry named "".
    if (const SpriteMeta* m = job.sidecar.Find(""); ids.empty() || m)
        ids.insert(ids.begin(), std::string());
    const RsvgRectangle viewport{0, 0, job.doc.width, job.doc.height};
    for (const std::string& id : ids) {
        // A repeated id is taken once, at its first place in the document. Sprites are looked up
        // by name, so a second cell could not be told from the first.
        if (std::any_of(job.cells.begin(), job.cells.end(),
                        [&](const Cell& c) { return c.id == id; }))
            continue;
        Cell c;
        c.id = id;
        if (const SpriteMeta* m = job.sidecar.Find(id)) c.meta = *m;
        if (id.empty()) {
            c.box = job.doc;
        } else {
            RsvgRectangle ink{}, logical{};
            GError* err = nullptr;
            const std::string ref = "#" + id;
            if (!rsvg_handle_get_geometry_for_layer(h.get(), ref.c_str(), &viewport, &ink, &logical,
                                                    &err)) {
                job.notes.Add(LogLevel::Warning,
                              "vector sprite \"" + id + "\" of " + job.path + " has no geometry (" +
                                  (err ? err->message : "unknown") + "), skipped");
                if (err) g_error_free(err);
                // Only this sprite is lost; the rest of the file is still used.
                continue;
            }
            // Viewport coordinates back to the document's user units.
            c.box = {ink.x + job.doc.x, ink.y + job.doc.y, ink.width, ink.height};
        }
        // Written as a negation so that a NaN size is skipped too.
        if (!(c.box.width > 0 && c.box.height > 0)) {
            job.notes.Add(LogLevel::Warning, "vector sprite \"" + id + "\" of " + job.path +
                                                 " draws nothing, skipped");
            continue;
        }
        PlaceCell(c, scale);
        const int room = maxPage - 2 * kPad;
        if (c.w > room || c.h > room) {
            // Scales by the longer side. With pages of 64 the room is 60, so a cell of 119 by 30
            // texels at scale 1 gets 60 / 120 = 0.5 and becomes 60 by 15. BuildSheet derives
            // pixelsPerUnit from the cell's scale, so the sprite keeps its size in the world and
            // loses only sharpness.
            const double fit = scale * room / (std::max(c.w, c.h) + 1.0);
            job.notes.Add(LogLevel::Info,
                          "vector sprite \"" + id + "\" of " + job.path +
                              " is larger than an atlas page; rasterised at a lower resolution");
            PlaceCell(c, fit);
        }
        job.cells.push_back(std::move(c));
    }
    // True even when no cell is left: such a file loads as a sheet without sprites.
    return true;
}

// Shelf packing, tallest first, into pages no wider or taller than `maxPage`.
void Pack(FileJob& job, int maxPage) {
    // Indices are sorted instead of the cells, which keep document order and so fix the order of
    // the sprites in the sheet. The stable sort makes the layout the same on every run when
    // heights are equal.
    std::vector<std::size_t> order(job.cells.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return job.cells[a].h > job.cells[b].h; });
    double area = 0;
    int widest = 0;
    for (const Cell& c : job.cells) {
        area += static_cast<double>(c.w + 2 * kPad) * (c.h + 2 * kPad);
        widest = std::max(widest, c.w + 2 * kPad);
    }
    int width = 64;
    // Doubles until a square of this width would hold the cells with 15 percent to spare and the
    // widest cell fits. One cell of 100 by 50 texels takes 104 by 54 with padding; 64 is too
    // narrow, so the width becomes 128.
    while (width < maxPage && (static_cast<double>(width) * width < area * 1.15 || width < widest))
        width *= 2;
    width = std::min(width, maxPage);
    int page = 0, x = 0, y = 0, shelf = 0, pageWidth = 0;
    job.pageSizes.clear();
    auto closePage = [&] {
        // A page is trimmed to the part in use, so the 104 by 54 cell above gives a page of
        // exactly that size and not one 128 wide.
        job.pageSizes.emplace_back(std::max(pageWidth, 1), std::max(y + shelf, 1));
    };
    for (std::size_t i : order) {
        Cell& c = job.cells[i];
        const int cw = c.w + 2 * kPad, ch = c.h + 2 * kPad;
        // The shelf is full, so the next one starts below its tallest cell.
        if (x + cw > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // Can only happen at the start of a shelf: cells come tallest first, so later cells on a
        // shelf are no taller than the one that already fitted.
        if (y + ch > maxPage) {
            closePage();
            ++page;
            x = y = shelf = pageWidth = 0;
        }
        c.page = page;
        c.x = x + kPad;
        c.y = y + kPad;
        x += cw;
        shelf = std::max(shelf, ch);
        pageWidth = std::max(pageWidth, x);
    }
    // The last page is still open here. Without cells there are no pages at all.
    if (!job.cells.empty()) closePage();
}

// Transparent texels take the colour of an inked neighbour, so that filtering and mip
// levels blend towards the art's own edge colour instead of black.
void BleedEdges(std::uint8_t* px, int w, int h, int stride, int passes) {
    // Marks texels whose colour can be used: at first those with any alpha, later also those
    // filled in by earlier passes. Alpha is never touched, so filled texels stay invisible.
    std::vector<std::uint8_t> known(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) known[y * w + x] = px[y * stride + x * 4 + 3] != 0;
    std::vector<std::uint8_t> next;
    for (int pass = 0; pass < passes; ++pass) {
        // New marks go into a copy, so a pass reads only colours from before it began. Otherwise a
        // colour would run along the scan direction within a single pass.
        next = known;
        bool any = false;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (known[y * w + x]) continue;
                int r = 0, g = 0, b = 0, n = 0;
                const int nx[4] = {x - 1, x + 1, x, x};
                const int ny[4] = {y, y, y - 1, y + 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                    if (!known[ny[k] * w + nx[k]]) continue;
                    const std::uint8_t* q = px + ny[k] * stride + nx[k] * 4;
                    r += q[0];
                    g += q[1];
                    b += q[2];
                    ++n;
                }
                if (n == 0) continue;
                std::uint8_t* p = px + y * stride + x * 4;
                // The plain average of the usable neighbours: reds of 200 and 100 give 150.
                p[0] = static_cast<std::uint8_t>(r / n);
                p[1] = static_cast<std::uint8_t>(g / n);
                p[2] = static_cast<std::uint8_t>(b / n);
                next[y * w + x] = 1;
                any = true;
            }
        }
        known.swap(next);
        // Nothing was filled, so either no gaps are left or the block has no ink; further passes
        // would change nothing.
        if (!any) break;
    }
}

// Renders some cells of a file into its pages (the pages are already sized). Each call
// opens its own librsvg handle, so calls for one file can run on different threads; the
// cells' page areas never overlap.
void RenderCells(FileJob& job, std::size_t first, std::size_t last) {
    // Handles the cells from `first` up to but not including `last`. Pages must have been sized by
    // LoadSheets beforehand, as this only writes into them.
    std::string error;
    Handle h = OpenSvg(job.svg, error);
    if (!h) {  // measured fine a moment ago; leaves the cells transparent
        job.renderFailed = true;
        return;
    }
    const RsvgRectangle viewport{0, 0, job.doc.width, job.doc.height};
    std::vector<std::uint8_t> block;
    for (std::size_t i = first; i < last; ++i) {
        Cell& c = job.cells[i];
        const int bw = c.w + 2 * kPad, bh = c.h + 2 * kPad;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            continue;
        }
        cairo_t* cr = cairo_create(surface);
        // Document user units to this block's texels: the cell's texel rectangle starts
        // after the padding.
        cairo_translate(cr, kPad - c.minX, kPad - c.minY);
        // Cairo applies the latest transform first, so a point goes through these calls from the
        // bottom up. With doc.x 10, scale 2 and minX 60, user x 30 is drawn by librsvg at 20,
        // moved back to 30, scaled to 60 and lands on texel 2, the first after the padding.
        cairo_scale(cr, c.scale, c.scale);
        cairo_translate(cr, job.doc.x, job.doc.y);
        GError* err = nullptr;
        const std::string ref = "#" + c.id;
        const gboolean ok =
            c.id.empty() ? rsvg_handle_render_document(h.get(), cr, &viewport, &err)
                         : rsvg_handle_render_layer(h.get(), cr, ref.c_str(), &viewport, &err);
        if (!ok) {
            // Keeps pages with a missing sprite out of the disk cache, so the next load tries
            // again.
            job.renderFailed = true;
            job.notes.Add(LogLevel::Warning, "vector sprite \"" + c.id + "\" of " + job.path +
                                                 " did not render (" +
                                                 (err ? err->message : "unknown") + ")");
        }
        if (err) g_error_free(err);
        cairo_destroy(cr);
        // Cairo may still hold pending drawing; it has to be flushed before the pixel memory is
        // read directly.
        cairo_surface_flush(surface);
        // Premultiplied native-endian ARGB to straight RGBA bytes.
        const int stride = cairo_image_surface_get_stride(surface);
        const std::uint8_t* src = cairo_image_surface_get_data(surface);
        block.assign(static_cast<std::size_t>(bw) * bh * 4, 0);
        for (int y = 0; y < bh; ++y) {
            // Rows lie `stride` bytes apart as cairo reports it, which need not be taken from the
            // width.
            const auto* row = reinterpret_cast<const std::uint32_t*>(src + y * stride);
            for (int x = 0; x < bw; ++x) {
                const std::uint32_t v = row[x];
                const std::uint32_t a = v >> 24;
                // The block is already zeroed, and the divisions below need an alpha above zero.
                if (a == 0) continue;
                std::uint8_t* p = &block[(static_cast<std::size_t>(y) * bw + x) * 4];
                const std::uint32_t r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
                // Divides the alpha back out, rounding to nearest: a stored red of 64 at alpha 128
                // gives (64 * 255 + 64) / 128 = 128. The cap at 255 protects the narrowing to a
                // byte.
                p[0] =
                    static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (r * 255 + a / 2) / a));
                p[1] =
                    static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (g * 255 + a / 2) / a));
                p[2] =
                    static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (b * 255 + a / 2) / a));
                p[3] = static_cast<std::uint8_t>(a);
            }
        }
        cairo_surface_destroy(surface);
        // Done on the separate block before it is copied, so colours never bleed in from a
        // neighbouring cell. As many passes as padding texels carry the edge colour out to the
        // block's border.
        BleedEdges(block.data(), bw, bh, bw * 4, kPad);
        auto& page = job.pagePixels[static_cast<std::size_t>(c.page)];
        const int pw = job.pageSizes[static_cast<std::size_t>(c.page)].first;
        // Copies the block with its padding, hence the step back by kPad from the cell's position.
        // No lock is needed, since Pack gave every cell its own area.
        for (int y = 0; y < bh; ++y) {
            std::memcpy(&page[(static_cast<std::size_t>(c.y - kPad + y) * pw + (c.x - kPad)) * 4],
                        &block[static_cast<std::size_t>(y) * bw * 4],
                        static_cast<std::size_t>(bw) * 4);
        }
    }
}

// ---------------------------------------------------------------- the disk cache

template <class T>
void Put(std::string& out, T v) {
    // Appends the bytes as they lie in memory, so T must be trivially copyable and entries follow
    // the byte order of the machine.
    out.append(reinterpret_cast<const char*>(&v), sizeof(v));
}
// Reads what Put wrote and moves `at` on only when it succeeds. The copy through memcpy matters
// because ids of any length leave the following values unaligned.
template <class T>
bool Get(const std::string& in, std::size_t& at, T& v) {
    if (in.size() - at < sizeof(v) || at > in.size()) return false;
    std::memcpy(&v, in.data() + at, sizeof(v));
    at += sizeof(v);
    return true;
}

// Sixteen hex digits and the ending. PruneCache recognises entries and their temporary files by
// ".vlart", so the two must change together.
std::string CachePath(const std::string& dir, std::uint64_t key) {
    char name[40];
    std::snprintf(name, sizeof(name), "%016llx.vlart", static_cast<unsigned long long>(key));
    return dir + "/" + name;
}

// Layout: magic, key, page and cell counts, page sizes, cells, pixels, checksum. ReadCache reads
// in exactly this order. Pivots, outlines and opaque flags are not stored; they come from the
// sidecar, which is parsed on every load and whose text is part of the key.
void WriteCache(const std::string& dir, FileJob& job) {
    std::string out;
    out.append(kMagic, sizeof(kMagic));
    Put(out, job.key);
    Put(out, static_cast<std::uint32_t>(job.pageSizes.size()));
    Put(out, static_cast<std::uint32_t>(job.cells.size()));
    for (const auto& [w, h] : job.pageSizes) {
        Put(out, static_cast<std::uint32_t>(w));
        Put(out, static_cast<std::uint32_t>(h));
    }
    for (const Cell& c : job.cells) {
        Put(out, static_cast<std::uint32_t>(c.id.size()));
        out += c.id;
        Put(out, c.box);
        Put(out, c.scale);
        for (int v : {c.minX, c.minY, c.w, c.h, c.page, c.x, c.y})
            Put(out, static_cast<std::int32_t>(v));
    }
    std::size_t pixelBytes = 0;
    for (const auto& p : job.pagePixels) pixelBytes += p.size();
    out.reserve(out.size() + pixelBytes + 8);
    for (const auto& p : job.pagePixels)
        out.append(reinterpret_cast<const char*>(p.data()), p.size());
    // Covers every byte written so far, and must therefore be the last thing appended.
    Put(out, HashBytes(out.data(), out.size(), kFormatSeed));

    std::error_code ec;
    // An error here is not looked at, because opening the temporary file then fails and is
    // reported below.
    std::filesystem::create_directories(dir, ec);
    const std::string path = CachePath(dir, job.key);
    // Written beside and renamed over: a crash or a full disk never leaves a half entry
    // under the real name (and a half entry would fail its checksum anyway).
    const std::string tmp =
        path + ".tmp" + std::to_string(::getpid()) + "-" +
        std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        // The process and thread in the name keep two writers of the same key apart, for example
        // two identical SVG files in one load.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(out.data(), static_cast<std::streamsize>(out.size()));
        f.flush();
        // Checked after the flush, so a write that failed only when the buffer was emptied is
        // noticed before the rename.
        if (!f) {
            f.close();
            std::filesystem::remove(tmp, ec);
            job.notes.Add(LogLevel::Warning,
                          "cannot write the art cache entry " + path + " (disk full or no access)");
            return;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        job.notes.Add(LogLevel::Warning, "cannot store the art cache entry " + path);
    }
}

// True when a valid entry was read into the job; a present but damaged entry marks it.
bool ReadCache(const std::string& dir, FileJob& job, int maxPage) {
    const std::string path = CachePath(dir, job.key);
    std::string in;
    if (!ReadArtFile(path, in)) return false;
    // Clears whatever was read so far. Measure runs next on the same job, and leftover cells would
    // make it skip their ids as duplicates.
    auto damaged = [&](const char* why) {
        job.notes.Add(LogLevel::Warning, "art cache entry " + path + " for " + job.path +
                                             " is damaged (" + why + "), rasterising again");
        job.damaged = true;
        job.cells.clear();
        job.pageSizes.clear();
        job.pagePixels.clear();
        return false;
    };
    // The smallest entry is 32 bytes: magic, key, two 4-byte counts and the checksum. The size
    // test also keeps the subtraction below from wrapping round.
    if (in.size() < sizeof(kMagic) + 8 + 8 + 8 || std::memcmp(in.data(), kMagic, sizeof(kMagic)))
        return damaged("not an art cache file");
    std::uint64_t sum = 0;
    std::memcpy(&sum, in.data() + in.size() - 8, 8);
    if (sum != HashBytes(in.data(), in.size() - 8, kFormatSeed)) return damaged("checksum");
    std::size_t at = sizeof(kMagic);
    std::uint64_t key = 0;
    std::uint32_t pages = 0, cells = 0;
    // The key is compared with the one inside the file as well as in its name. The limits on the
    // counts bound the loops that follow.
    if (!Get(in, at, key) || key != job.key || !Get(in, at, pages) || !Get(in, at, cells) ||
        pages > 1024 || cells > 100000)
        return damaged("header");
    std::size_t pixelBytes = 0;
    for (std::uint32_t i = 0; i < pages; ++i) {
        std::uint32_t w = 0, h = 0;
        // Pages larger than maxPage are refused, which also bounds the memory the pixel total can
        // ask for.
        if (!Get(in, at, w) || !Get(in, at, h) || w == 0 || h == 0 ||
            w > static_cast<std::uint32_t>(maxPage) || h > static_cast<std::uint32_t>(maxPage))
            return damaged("page size");
        job.pageSizes.emplace_back(static_cast<int>(w), static_cast<int>(h));
        pixelBytes += static_cast<std::size_t>(w) * h * 4;
    }
    for (std::uint32_t i = 0; i < cells; ++i) {
        Cell c;
        std::uint32_t n = 0;
        // The length is checked against the bytes left before the id is copied.
        if (!Get(in, at, n) || n > 4096 || in.size() - at < n) return damaged("sprite entry");
        c.id.assign(in.data() + at, n);
        at += n;
        std::int32_t v[7];
        if (!Get(in, at, c.box) || !Get(in, at, c.scale)) return damaged("sprite entry");
        for (auto& x : v)
            if (!Get(in, at, x)) return damaged("sprite entry");
        c.minX = v[0], c.minY = v[1], c.w = v[2], c.h = v[3], c.page = v[4], c.x = v[5], c.y = v[6];
        // BuildSheet uses the page as an index and the rectangle as a region of that page, so both
        // have to be in range before the cell is accepted.
        if (c.page < 0 || c.page >= static_cast<int>(pages) || c.w <= 0 || c.h <= 0 || c.x < 0 ||
            c.y < 0 || c.x + c.w > job.pageSizes[c.page].first ||
            c.y + c.h > job.pageSizes[c.page].second || !(c.scale > 0))
            return damaged("sprite rectangle");
        if (const SpriteMeta* m = job.sidecar.Find(c.id)) c.meta = *m;
        job.cells.push_back(std::move(c));
    }
    // What remains before the checksum must be exactly the pixels. The loop below cuts the pages
    // out by offset and makes no check of its own.
    if (in.size() - 8 - at != pixelBytes) return damaged("pixel size");
    for (const auto& [w, h] : job.pageSizes) {
        const std::size_t n = static_cast<std::size_t>(w) * h * 4;
        job.pagePixels.emplace_back(in.begin() + static_cast<std::ptrdiff_t>(at),
                                    in.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    // Marks the entry as used, for the pruning that keeps the cache bounded.
    std::error_code ec;
    // PruneCache orders entries by this time, so it means last used and not last written. A
    // failure to set it is ignored; the entry just looks older.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ec);
    return true;
}

// ---------------------------------------------------------------- threads

template <class F>
void ParallelFor(std::size_t count, int threads, F&& f) {
    // Calls f once for each index below `count` and returns when all calls are done, so f may
    // capture the caller's locals by reference. Calls run at the same time and in no fixed order,
    // so f must touch only what belongs to its index or is synchronised.
    if (count == 0) return;
    const std::size_t n =
        std::min<std::size_t>(count, static_cast<std::size_t>(std::max(threads, 1)));
    if (n <= 1) {
        for (std::size_t i = 0; i < count; ++i) f(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // The atomic counter hands each index to exactly one worker. A thread that finishes a
        // short task takes the next one, which evens out files of very different size.
        for (std::size_t i; (i = next.fetch_add(1)) < count;) f(i);
    };
    std::vector<std::thread> pool;
    // One thread fewer than n, because the calling thread works too.
    pool.reserve(n - 1);
    for (std::size_t t = 1; t < n; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
}

int ThreadCount(const ArtSettings& s) {
    if (s.threads > 0) return s.threads;
    const unsigned hw = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1 here. At most 8
    // are used unless the settings name a number.
    return static_cast<int>(std::clamp(hw, 1u, 8u));
}

// ---------------------------------------------------------------- sheets from jobs

std::shared_ptr<Texture> Unrasterised(const std::string& path) {
    // A single clear texel gives geometry-only sprites a valid texture. Their rects keep the true
    // size in texels and do not describe this texture.
    const std::uint8_t clear[4] = {0, 0, 0, 0};
    return Texture::FromPixels(path + " (geometry only)", 1, 1, TextureFormat::RGBA8, clear);
}

// Runs on the calling thread after all workers are done. It moves the page pixels out of the job,
// so it can be called only once for each job.
std::shared_ptr<const SpriteSheet> BuildSheet(FileJob& job, float texelsPerWorldUnit) {
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->path = job.path;
    // Stays 0 for failed and geometry-only files, which have no rasterised pages.
    if (!job.failed && !job.geometryOnly) sheet->vectorScale = texelsPerWorldUnit;
    if (job.failed) {
        sheet->texture = Texture::MakePlaceholder(job.path);
        return sheet;
    }
    if (job.geometryOnly) {
        sheet->texture = Unrasterised(job.path);
    } else {
        for (std::size_t i = 0; i < job.pageSizes.size(); ++i) {
            const auto [w, h] = job.pageSizes[i];
            auto t = Texture::FromPixels(job.path + "#page" + std::to_string(i), w, h,
                                         TextureFormat::RGBA8, std::move(job.pagePixels[i]));
            t->SetMipmaps(true);
            sheet->pages.push_back(std::move(t));
        }
        job.pagePixels.clear();
        // A file in which no sprite was left has no pages, but the sheet still gets a texture.
        sheet->texture = sheet->pages.empty() ? Unrasterised(job.path) : sheet->pages.front();
    }
    const float upw = job.sidecar.unitsPerWorldUnit;
    for (const Cell& c : job.cells) {
        auto s = std::make_shared<Sprite>();
        s->texture =
            job.geometryOnly ? sheet->texture : sheet->pages[static_cast<std::size_t>(c.page)];
        // Pack never ran for a geometry-only job, so there x and y are both 0.
        s->name = c.id;
        s->rect = {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.w),
                   static_cast<float>(c.h)};
        // Texels per user unit times user units per world unit: 1.28 * 100 = 128. A cell shrunk to
        // scale 0.5 gets 50 and so covers the same area of the world.
        s->pixelsPerUnit = static_cast<float>(c.scale) * upw;
        // The pivot is authored in the art's box; the texel rectangle is that box snapped
        // outwards to whole texels, so the pivot is restated inside it.
        const double px = c.box.x + c.meta.pivot.x * c.box.width;
        const double py = c.box.y + (1.0 - c.meta.pivot.y) * c.box.height;  // y down
        // For box.x 10.3, width 5, scale 2 and a pivot of 0.5, px is 12.8; with minX 20 and w 11
        // this gives (25.6 - 20) / 11, about 0.509. For y the distance is taken from the lower
        // edge, minY + h, because the sprite's pivot counts upwards.
        s->pivot = {static_cast<float>((px * c.scale - c.minX) / c.w),
                    static_cast<float>((c.minY + c.h - py * c.scale) / c.h)};
        s->outline.reserve(c.meta.outline.size());
        // Points are taken relative to the authored pivot and divided by user units, not texels,
        // so the outline does not depend on the resolution. The swapped order for y turns it
        // upwards.
        for (const glm::vec2 q : c.meta.outline)
            s->outline.emplace_back(static_cast<float>((q.x - px) / upw),
                                    static_cast<float>((py - q.y) / upw));
        s->opaque = c.meta.opaque;
        // Reads the texture's pixels, so it has to follow the creation of the pages above. Art
        // declared opaque needs no core, and geometry-only art has no pixels to examine.
        if (!s->opaque && !job.geometryOnly && s->texture)
            s->opaqueCore = OpaqueCore(*s->texture, s->rect);
        sheet->sprites.push_back(std::move(s));
    }
    for (const auto& [id, m] : job.sidecar.sprites) {
        // Catches misspelt ids and groups that Measure skipped. Logging directly is fine here, off
        // the worker threads.
        if (!sheet->Find(id)) {
            Log::Write(
                LogLevel::Warning,
                "art sidecar names sprite \"" + id + "\" that " + job.path + " does not have",
                job.path);
        }
    }
    return sheet;
}

}  // namespace

// Also chained: LoadSheets passes one result as the seed of the next call, so the final key
// depends on all parts and their order.
std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t seed) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    // Four independent lanes keep the multiplier pipeline busy on large pixel blocks.
    std::uint64_t lane[4] = {seed ^ 0x9e3779b97f4a7c15ull, seed + 0xbf58476d1ce4e5b9ull,
                             seed ^ 0x94d049bb133111ebull, seed - 0x2545f4914f6cdd1dull};
    std::size_t i = 0;
    // Takes 32 bytes a round, 8 for each lane. An input of 70 bytes makes two rounds, and its last
    // 6 bytes are folded in one at a time further down.
    for (; i + 32 <= size; i += 32) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t w;
            // memcpy allows data at any alignment. Words are read in the machine's byte order, so
            // hashes are comparable only between machines that share it.
            std::memcpy(&w, p + i + 8 * k, 8);
            lane[k] = Rotl(lane[k] ^ (w * 0x87c37b91114253d5ull), 31) * 0x4cf5ad432745937full;
        }
    }
    // Starting from the length makes it part of the result along with the contents.
    std::uint64_t h = static_cast<std::uint64_t>(size);
    for (int k = 0; k < 4; ++k) h = Mix(h ^ lane[k]);
    for (; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return Mix(h);
}

// One instance for the whole process, not guarded by a lock. LoadSheets copies what its workers
// need before starting them, so only the calling thread reads it during a load.
ArtSettings& VectorArt::Settings() {
    static ArtSettings s;
    return s;
}

float VectorArt::TexelsPerWorldUnit(int drawableHeight, float closestOrthographicSize) {
    // Zero, negative, infinite and NaN sizes all end up as 0.01, which keeps the division below
    // finite.
    const float ortho = closestOrthographicSize > 0.01f && std::isfinite(closestOrthographicSize)
                            ? closestOrthographicSize
                            : 0.01f;
    // The orthographic size is half the visible height. With 1080 pixels and a size of 5 this is
    // 108 pixels per world unit.
    const float pixels = static_cast<float>(std::max(drawableHeight, 1)) / (2.0f * ortho);
    // Up to the next quarter step of a power of two: never below what the screen shows.
    const float steps = std::ceil(std::log2(std::max(pixels, 1.0f)) * 4.0f - 1e-4f);
    return std::max(std::exp2(steps / 4.0f), 1.0f);
}

float VectorArt::CurrentTexelsPerWorldUnit() {
    const ArtSettings& s = Settings();
    const int h = s.drawableHeight > 0 ? s.drawableHeight : Screen::Height();
    // A height that is still unknown counts as 720, so that sheets can be loaded before there is a
    // window.
    return TexelsPerWorldUnit(h > 0 ? h : 720, s.closestOrthographicSize);
}

bool VectorArt::Rasterises() {
    const ArtRaster r = Settings().raster;
    // In Auto mode pixels are made only once GL is loaded; until then sheets hold geometry alone.
    return r == ArtRaster::Always || (r == ArtRaster::Auto && gl::Loaded());
}

std::string VectorArt::SidecarPathFor(const std::string& svgPath) {
    const auto dot = svgPath.find_last_of('.');
    const auto slash = svgPath.find_last_of('/');
    // A dot before the last slash belongs to a folder, so "art.v2/palm" becomes
    // "art.v2/palm.art.json", while "art/palm.svg" becomes "art/palm.art.json".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return svgPath + ".art.json";
    return svgPath.substr(0, dot) + ".art.json";
}

bool VectorArt::IsVectorPath(std::string_view path) {
    // Keeps size() - 4 from wrapping round on short paths.
    if (path.size() < 4) return false;
    return EqualsIgnoreCaseAscii(path.substr(path.size() - 4), ".svg");
}

int VectorArt::PruneCache(const std::string& dir, std::uint64_t limitBytes) {
    namespace fs = std::filesystem;
    struct Entry {
        fs::path path;
        fs::file_time_type used;
        std::uintmax_t bytes;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    // Works with error codes throughout: a folder that does not exist gives no entries, and a file
    // that vanishes meanwhile, perhaps removed by another process, is passed over.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec)) continue;
        const std::string name = it->path().filename().string();
        const auto used = it->last_write_time(fec);
        if (fec) continue;
        if (name.find(".vlart.tmp") != std::string::npos) {
            // A write that was killed half-way; a live writer renames within seconds.
            if (now - used > std::chrono::hours(1) && fs::remove(it->path(), fec)) ++removed;
            continue;
        }
        // Files with other endings are neither counted nor removed.
        if (it->path().extension() != ".vlart") continue;
        const auto bytes = it->file_size(fec);
        if (fec) continue;
        entries.push_back({it->path(), used, bytes});
    }
    // Most recently used first, so the budget goes to those entries before older ones.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.used > b.used; });
    std::uintmax_t kept = 0;
    for (const Entry& e : entries) {
        // An entry that does not fit is removed, but the walk goes on and an older, smaller one
        // may still fit. With a limit of 100 and sizes 60, 50 and 30 from newest to oldest, the 50
        // goes and the other two stay.
        if (kept + e.bytes <= limitBytes) {
            kept += e.bytes;
            continue;
        }
        std::error_code rec;
        if (fs::remove(e.path, rec)) ++removed;
    }
    if (removed > 0)
        Log::Write(LogLevel::Info,
                   "art cache " + dir + ": removed " + std::to_string(removed) +
                       " entries used longest ago to stay within its size limit",
                   "VectorArt");
    return removed;
}

std::string VectorArt::CacheDir() {
    const ArtSettings& s = Settings();
    return s.cacheDir.empty() ? Paths::CacheDir() + "/art" : s.cacheDir;
}

std::shared_ptr<const SpriteSheet> VectorArt::LoadSheet(const std::string& path,
                                                        ArtLoadStats* stats) {
    // front() is valid because LoadSheets returns one sheet for every path, even a failed one.
    return LoadSheets(std::span<const std::string>(&path, 1), stats).front();
}

std::vector<std::shared_ptr<const SpriteSheet>> VectorArt::LoadSheets(
    std::span<const std::string> paths, ArtLoadStats* stats) {
    const ArtSettings& settings = Settings();
    const bool raster = Rasterises();
    const float texelsPerWorldUnit = CurrentTexelsPerWorldUnit();
    // Part of the cache key and the bound ReadCache checks page sizes against, so it is fixed once
    // for the whole load.
    const int maxPage = std::clamp(settings.maxPageSize, 64, 16384);
    const int threads = ThreadCount(settings);
    // An empty string switches the cache off for both reading and writing below.
    const std::string cacheDir = settings.useCache ? CacheDir() : std::string();

    std::vector<FileJob> jobs(paths.size());
    // Reading, hashing and the cache, one file per task.
    ParallelFor(jobs.size(), threads, [&](std::size_t i) {
        FileJob& job = jobs[i];
        job.path = paths[i];
        if (!ReadArtFile(job.path, job.svg)) {
            job.failed = true;
            job.error = "cannot read the file";
            return;
        }
        const std::string sidecarPath = SidecarPathFor(job.path);
        ReadArtFile(sidecarPath, job.sidecarText);  // optional
        job.sidecar = ParseSidecar(job.sidecarText, sidecarPath, job.notes);
        std::uint64_t key = HashBytes(job.svg.data(), job.svg.size(), kFormatSeed);
        // The SVG's hash seeds the sidecar's, and that one seeds the parameters', so a change to
        // any of them leads to a different entry.
        key = HashBytes(job.sidecarText.data(), job.sidecarText.size(), key);
        const float params[2] = {texelsPerWorldUnit, static_cast<float>(maxPage)};
        job.key = HashBytes(params, sizeof(params), key);
        // Comes before the cache lookup: without rasterising no pixels are wanted, and Measure
        // alone supplies the boxes.
        if (!raster) {
            job.geometryOnly = true;
        } else if (!cacheDir.empty() && ReadCache(cacheDir, job, maxPage)) {
            job.fromCache = true;
            return;
        }
        if (!Measure(job, texelsPerWorldUnit, maxPage)) {
            job.failed = true;
            return;
        }
        if (job.geometryOnly) return;
        Pack(job, maxPage);
        // Pages are created here, fully transparent, before any rendering task exists. The tasks
        // write into them in parallel, so the buffers must not be resized afterwards.
        job.pagePixels.resize(job.pageSizes.size());
        for (std::size_t p = 0; p < job.pageSizes.size(); ++p)
            job.pagePixels[p].assign(
                static_cast<std::size_t>(job.pageSizes[p].first) * job.pageSizes[p].second * 4, 0);
    });

    // Rasterising: files split into runs of cells so that one large sheet uses every thread.
    struct Task {
        // Points into the vector of jobs, which keeps its size for the whole load.
        FileJob* job;
        std::size_t first, last;
    };
    std::vector<Task> tasks;
    for (FileJob& job : jobs) {
        if (job.failed || job.geometryOnly || job.fromCache || job.cells.empty()) continue;
        const std::size_t n = job.cells.size();
        // With 10 cells and 4 threads the runs are 0 to 2, 2 to 5, 5 to 7 and 7 to 10: no gaps, no
        // overlap and none of them empty.
        const std::size_t runs = std::min<std::size_t>(n, static_cast<std::size_t>(threads));
        for (std::size_t r = 0; r < runs; ++r)
            tasks.push_back({&job, n * r / runs, n * (r + 1) / runs});
    }
    ParallelFor(tasks.size(), threads,
                [&](std::size_t i) { RenderCells(*tasks[i].job, tasks[i].first, tasks[i].last); });
    if (!cacheDir.empty()) {
        std::atomic<int> written{0};
        ParallelFor(jobs.size(), threads, [&](std::size_t i) {
            FileJob& job = jobs[i];
            // Stores only what was freshly and completely rasterised. This has to happen before
            // BuildSheet, which takes the pixels away.
            if (!job.failed && !job.geometryOnly && !job.fromCache && !job.renderFailed) {
                WriteCache(cacheDir, job);
                // Relaxed order is enough, because the joins in ParallelFor make the count visible
                // before it is read.
                written.fetch_add(1, std::memory_order_relaxed);
            }
        });
        // Runs once, after all entries are written, and not at all when every file came from the
        // cache.
        if (written.load() > 0) PruneCache(cacheDir, settings.cacheLimitBytes);
    }

    std::vector<std::shared_ptr<const SpriteSheet>> out;
    out.reserve(jobs.size());
    // Jobs are taken in order, so the sheet at an index belongs to the path at that index.
    for (FileJob& job : jobs) {
        for (auto& [level, text] : job.notes.lines) Log::Write(level, text, job.path);
        if (job.failed) {
            Log::Write(
                LogLevel::Warning,
                "cannot load vector art " + job.path + " (" + job.error + "), using placeholder",
                job.path);
        }
        // Adds to the caller's counters without resetting them, so one object can gather several
        // loads.
        if (stats) {
            ++stats->files;
            stats->rasterised += !job.failed && !job.geometryOnly && !job.fromCache;
            stats->fromCache += job.fromCache;
            stats->geometryOnly += !job.failed && job.geometryOnly;
            stats->damagedCache += job.damaged;
        }
        out.push_back(BuildSheet(job, texelsPerWorldUnit));
    }
    return out;
}

}  // namespace vl
