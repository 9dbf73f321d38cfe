/*
 * Loads images into CPU pixel buffers, uploads them to OpenGL on demand, cuts them into named
 * sprites and caches the results. A texture keeps its pixels in memory together with dirty flags
 * that its setters raise; the GL work waits until GlName is called. A sprite reference passes from
 * AssetCache::GetSprite to a sheet or a whole image, and from there to Texture::Load or the vector
 * art loader. An image that cannot be loaded, or a name its sheet lacks, ends in a checkered
 * placeholder instead of null. Cached objects are shared by pointer, which is why RefreshVectorArt
 * rewrites sprites in place.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Gl.h"
#include "engine/render/VectorArt.h"

namespace vl {

namespace {
// The counter is atomic, so textures made on different threads get different ids. A destroyed
// texture does not give its id back.
std::uint32_t NextTextureId() {
    static std::atomic<std::uint32_t> next{1};
    return next++;
}
int BytesPerPixel(TextureFormat f) {
    return f == TextureFormat::RGBA8 ? 4 : 1;
}
}  // namespace

// Copies the pixels; null data gives a zero-filled texture of the same size. Non-null data must
// hold width * height * bytes-per-pixel bytes.
std::shared_ptr<Texture> Texture::FromPixels(std::string name, int width, int height,
                                             TextureFormat format, const std::uint8_t* data) {
    auto t = std::make_shared<Texture>(Private{});
    t->name_ = std::move(name);
    // Must come before SetPixels, which derives the buffer size from the format.
    t->format_ = format;
    t->id_ = NextTextureId();
    t->SetPixels(data, width, height);
    return t;
}

// Takes over the buffer without a copy, provided its size is exactly what the dimensions and
// format ask for; with any other size the contents are dropped and the texture is zero-filled.
std::shared_ptr<Texture> Texture::FromPixels(std::string name, int width, int height,
                                             TextureFormat format,
                                             std::vector<std::uint8_t>&& pixels) {
    const std::size_t n =
        static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0) * BytesPerPixel(format);
    if (pixels.size() != n) return FromPixels(std::move(name), width, height, format, nullptr);
    auto t = std::make_shared<Texture>(Private{});
    t->name_ = std::move(name);
    t->format_ = format;
    t->id_ = NextTextureId();
    // The dirty flag is not raised here: the first GlName call finds no GL name yet and marks
    // everything for upload itself.
    t->width_ = std::max(width, 0);
    t->height_ = std::max(height, 0);
    t->pixels_ = std::move(pixels);
    return t;
}

std::shared_ptr<Texture> Texture::MakePlaceholder(std::string name) {
    constexpr int kSize = 16;
    std::vector<std::uint8_t> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Cells are 4 texels wide and alternate like a chessboard: (5, 2) gives 1 + 0, odd, so
            // black; (5, 6) gives 1 + 1, even, so magenta.
            const bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
            std::uint8_t* p = &px[(y * kSize + x) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    auto t = FromPixels(std::move(name), kSize, kSize, TextureFormat::RGBA8, px.data());
    // Set after creation because FromPixels knows nothing of placeholders. The opacity tests and
    // the cache's warnings check this flag.
    t->placeholder_ = true;
    t->linear_ = false;  // keep the checker crisp however far it is stretched
    return t;
}

// Returns an RGBA8 texture named after the path, never null. When reading, decoding or converting
// fails, it logs a warning and returns a placeholder of that name, so callers detect failure with
// IsPlaceholder.
std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    // Read through the shared reader (regular files only, size-capped), then decoded from
    // memory with the file's extension as the type hint, as loading by name would.
    std::string bytes;
    SDL_Surface* raw = nullptr;
    if (ReadFile(path, bytes, kSceneFileLimit)) {
        const auto dot = path.find_last_of('.');
        const std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 1 hands the stream to SDL_image, which closes it on failure too. The stream reads
        // straight from `bytes` without copying, so the string has to outlive this call.
        if (rw) raw = IMG_LoadTyped_RW(rw, 1, ext.empty() ? nullptr : ext.c_str());
    } else {
        // Gives the shared warning below a reason to print; otherwise SDL_GetError could report an
        // older, unrelated error.
        SDL_SetError("cannot read the file");
    }
    if (!raw) {
        Log::Write(LogLevel::Warning,
                   "cannot load image " + path + " (" + SDL_GetError() + "), using placeholder",
                   path);
        return MakePlaceholder(path);
    }
    // RGBA32 means the byte order R, G, B, A in memory whatever the machine's endianness, which is
    // the layout the upload and the alpha tests expect.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) {
        Log::Write(LogLevel::Warning,
                   "cannot convert image " + path + " (" + SDL_GetError() + "), using placeholder",
                   path);
        return MakePlaceholder(path);
    }
    std::vector<std::uint8_t> px(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may include padding, while the pixel buffer is
    // tightly packed.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&px[static_cast<std::size_t>(y) * rgba->w * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    auto t = FromPixels(path, rgba->w, rgba->h, TextureFormat::RGBA8, px.data());
    SDL_FreeSurface(rgba);
    return t;
}

// The name is deleted only in the GL generation that created it. After the context is replaced,
// the same number may belong to another texture.
Texture::~Texture() {
    if (glName_ != 0 && gl::Loaded() && glGeneration_ == gl::Generation()) {
        gl::Api().DeleteTextures(1, &glName_);
    }
}

void Texture::SetLinear(bool linear) {
    if (linear_ != linear) paramsDirty_ = true;
    linear_ = linear;
}

// Unlike a filter change, this also marks the pixels dirty, because GlName builds the mip chain as
// part of the upload.
void Texture::SetMipmaps(bool mipmaps) {
    if (mipmaps_ != mipmaps) paramsDirty_ = dirty_ = true;
    mipmaps_ = mipmaps;
}

// Replaces size and contents but keeps the format. The data must not point into this texture's own
// buffer, which the resize can move. GL sees the change at the next GlName.
void Texture::SetPixels(const std::uint8_t* data, int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const std::size_t n = static_cast<std::size_t>(width_) * height_ * BytesPerPixel(format_);
    pixels_.resize(n);
    if (data) {
        std::memcpy(pixels_.data(), data, n);
    } else {
        std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    }
    dirty_ = true;
}

// Packs red into the highest byte and alpha into the lowest, so opaque red is 0xFF0000FF.
// Positions outside the image read as 0.
std::uint32_t Texture::PixelRGBA(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const int bpp = BytesPerPixel(format_);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * bpp];
    // A single-channel value lands in the red byte with the rest zero, alpha included: 0x80
    // becomes 0x80000000.
    if (bpp == 1) return static_cast<std::uint32_t>(p[0]) << 24;
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// Brings the GL copy up to date and returns its name, or 0 while GL is not loaded. It binds the
// texture on the active unit only when there is work to do, so callers cannot count on it being
// bound afterwards.
unsigned Texture::GlName() {
    if (!gl::Loaded()) return 0;
    const auto& g = gl::Api();
    // A new generation means the old name died with its context, so it is forgotten, not deleted.
    // Zeroing the uploaded size forces a full allocation below instead of a sub-image update on
    // storage that does not exist.
    if (glName_ == 0 || glGeneration_ != gl::Generation()) {
        glName_ = 0;
        g.GenTextures(1, &glName_);
        glGeneration_ = gl::Generation();
        glWidth_ = glHeight_ = 0;
        dirty_ = paramsDirty_ = true;
    }
    if (!dirty_ && !paramsDirty_) return glName_;
    g.BindTexture(GL_TEXTURE_2D, glName_);
    if (paramsDirty_) {
        const GLint filter = linear_ ? GL_LINEAR : GL_NEAREST;
        // Only minification has mipmap filters in GL; magnification takes the plain one.
        const GLint minFilter = !mipmaps_ ? filter
                                : linear_ ? GL_LINEAR_MIPMAP_LINEAR
                                          : GL_NEAREST_MIPMAP_NEAREST;
        g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        paramsDirty_ = false;
    }
    if (dirty_ && width_ > 0 && height_ > 0) {
        const bool r8 = format_ == TextureFormat::R8;
        const GLenum fmt = r8 ? GL_RED : GL_RGBA;
        // Rows are packed without padding. Under GL's default alignment of 4, an R8 row 5 texels
        // wide would be read as 8 bytes and the image would shear.
        g.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // With the size unchanged, the existing storage is overwritten; otherwise it is allocated
        // again and the new size remembered.
        if (glWidth_ == width_ && glHeight_ == height_) {
            g.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, fmt, GL_UNSIGNED_BYTE,
                            pixels_.data());
        } else {
            g.TexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, width_, height_, 0, fmt,
                         GL_UNSIGNED_BYTE, pixels_.data());
            glWidth_ = width_;
            glHeight_ = height_;
        }
        // Has to follow the upload, since the smaller levels are computed from level 0.
        if (mipmaps_) g.GenerateMipmap(GL_TEXTURE_2D);
    }
    dirty_ = false;
    return glName_;
}

// Sprites share atlases edge to edge: the coordinates stop half a texel inside the rect so
// that filtering never blends in the neighbour's border.
glm::vec2 Sprite::UvBottomLeft() const {
    // Without a usable texture the corner of the full image is returned. V grows downwards because
    // row 0 is the top of the image, so the bottom edge is 1.
    if (!texture || texture->Width() == 0 || texture->Height() == 0) return {0.0f, 1.0f};
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    // A side of one texel gets no inset, as half a texel from both ends would leave nothing. For x
    // 16 and width 16 in a 64-wide atlas, u runs from 16.5/64 here to 31.5/64 in UvTopRight.
    const float insetX = rect.w > 1 ? 0.5f : 0.0f, insetY = rect.h > 1 ? 0.5f : 0.0f;
    return {(rect.x + insetX) / w, (rect.y + rect.h - insetY) / h};
}

glm::vec2 Sprite::UvTopRight() const {
    if (!texture || texture->Width() == 0 || texture->Height() == 0) return {1.0f, 0.0f};
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    const float insetX = rect.w > 1 ? 0.5f : 0.0f, insetY = rect.h > 1 ? 0.5f : 0.0f;
    return {(rect.x + rect.w - insetX) / w, (rect.y + insetY) / h};
}

// Linear search for an exact name; null when the sheet has no such sprite.
std::shared_ptr<const Sprite> SpriteSheet::Find(std::string_view name) const {
    for (const auto& s : sprites)
        if (s->name == name) return s;
    return nullptr;
}

// True when every texel the rect touches has alpha 255. Single-channel textures and placeholders
// answer false.
bool RectIsOpaque(const Texture& texture, const PixelRect& rect) {
    if (texture.Format() != TextureFormat::RGBA8 || texture.IsPlaceholder()) return false;
    const auto& px = texture.Pixels();
    const int w = texture.Width(), h = texture.Height();
    // Whole pixels only: the quad samples inside the rect, never past its edge.
    const int x0 = static_cast<int>(rect.x), y0 = static_cast<int>(rect.y);
    // The end rounds up while the start rounds down, so partly covered texels are tested too: x
    // 2.5 with width 3 covers columns 2 to 5.
    const int x1 = static_cast<int>(std::ceil(rect.x + rect.w));
    const int y1 = static_cast<int>(std::ceil(rect.y + rect.h));
    // An empty rect, one reaching outside the image, or a pixel buffer too small for the image
    // size counts as not opaque.
    if (x0 < 0 || y0 < 0 || x1 > w || y1 > h || x1 <= x0 || y1 <= y0 ||
        px.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        return false;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                    static_cast<std::size_t>(x)) *
                       4 +
                   3] != 255)
                return false;
    return true;
}

// Finds a large, fully opaque rectangle inside the rect, in image pixels, and returns an empty
// rect when there is none worth having.
PixelRect OpaqueCore(const Texture& texture, const PixelRect& rect) {
    if (texture.Format() != TextureFormat::RGBA8 || texture.IsPlaceholder()) return {};
    const auto& px = texture.Pixels();
    const int w = texture.Width(), h = texture.Height();
    // Rounds the opposite way to RectIsOpaque, keeping only texels wholly inside: x 2.5 with width
    // 3 leaves columns 3 and 4.
    const int x0 = static_cast<int>(std::ceil(rect.x)), y0 = static_cast<int>(std::ceil(rect.y));
    const int x1 = static_cast<int>(rect.x + rect.w), y1 = static_cast<int>(rect.y + rect.h);
    const int cols = x1 - x0;
    // With sides of at least four insets, a fully opaque rect would still keep half or more of
    // each side after the trimming below.
    if (x0 < 0 || y0 < 0 || x1 > w || y1 > h || cols < 4 * kOpaqueCoreInset ||
        y1 - y0 < 4 * kOpaqueCoreInset ||
        px.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        return {};
    // The largest all-opaque rectangle, row by row: each column's run of opaque texels
    // ending in this row, and the widest rectangle under that skyline (a monotonic stack).
    std::vector<int> run(static_cast<std::size_t>(cols) + 1, 0);
    std::vector<int> stack;
    stack.reserve(static_cast<std::size_t>(cols) + 1);
    long bestArea = 0;
    int bx = 0, by = 0, bw = 0, bh = 0;
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = px.data() + (static_cast<std::size_t>(y) * w + x0) * 4;
        // A texel that is not fully opaque resets its column's run to 0; otherwise the run grows
        // by one with each row.
        for (int c = 0; c < cols; ++c) run[c] = row[c * 4 + 3] == 255 ? run[c] + 1 : 0;
        stack.clear();
        for (int c = 0; c <= cols; ++c) {
            // The extra step past the last column has height 0, which pops whatever is left on the
            // stack so that rectangles reaching the right edge are measured.
            const int height = c < cols ? run[c] : 0;
            // The stack holds columns with strictly rising runs. A popped run can extend no
            // further right than c - 1, and left as far as just after the column now on top. For
            // runs 2, 3, 3, 1, column 2 is popped at c = 3 with left 1, giving 3 * 2 = 6.
            while (!stack.empty() && run[stack.back()] >= height) {
                const int top = run[stack.back()];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long area = static_cast<long>(top) * (c - left);
                // Strictly greater, so the first of several equal areas is kept.
                if (area > bestArea) {
                    bestArea = area;
                    bx = x0 + left;
                    bw = c - left;
                    bh = top;
                    by = y - top + 1;
                }
            }
            if (c < cols) stack.push_back(c);
        }
    }
    // Trims the inset off all four sides. If no opaque texel was found, the size is not positive
    // after this and the test below returns an empty rect.
    bx += kOpaqueCoreInset;
    by += kOpaqueCoreInset;
    bw -= 2 * kOpaqueCoreInset;
    bh -= 2 * kOpaqueCoreInset;
    // A core covering less than a fifth of the rect is dropped: a 100 by 100 sprite needs at least
    // 2000 texels left after trimming.
    if (bw <= 0 || bh <= 0 ||
        5.0f * static_cast<float>(bw) * static_cast<float>(bh) < rect.w * rect.h)
        return {};
    return {static_cast<float>(bx), static_cast<float>(by), static_cast<float>(bw),
            static_cast<float>(bh)};
}

// Bad entries are logged and skipped one at a time. If the document itself is unusable, the sheet
// still comes back with its texture and path but no sprites. The texture may be null; upper bounds
// and opacity are then not checked.
SpriteSheet ParseSpriteSheet(std::string_view json, const std::string& sheetPath,
                             std::shared_ptr<Texture> texture) {
    SpriteSheet sheet;
    sheet.texture = texture;
    sheet.path = texture ? texture->Name() : std::string();
    nlohmann::json doc;
    if (!ParseJsonFile(json, "sprite sheet " + sheetPath, sheetPath, doc) || !doc.is_object()) {
        Log::Write(LogLevel::Warning, "sprite sheet is not a JSON object: " + sheetPath, sheetPath);
        return sheet;
    }
    JsonReader in(sheetPath);
    float defaultPpu = 100.0f;
    in.Get(doc, "pixelsPerUnit", defaultPpu);
    const Json* sprites = in.Array(doc, "sprites");
    if (!sprites) {
        Log::Write(LogLevel::Warning, "sprite sheet has no \"sprites\" array: " + sheetPath,
                   sheetPath);
        return sheet;
    }
    const float texW = texture ? static_cast<float>(texture->Width()) : 0.0f;
    const float texH = texture ? static_cast<float>(texture->Height()) : 0.0f;
    std::unordered_set<std::string> seen;
    for (const auto& e : *sprites) {
        std::string name;
        const Json* rect = JsonReader::Find(e, "rect");
        float r[4] = {};
        const bool rectOk = rect && rect->is_array() && rect->size() == 4 &&
                            JsonToFloat((*rect)[0], r[0]) && JsonToFloat((*rect)[1], r[1]) &&
                            JsonToFloat((*rect)[2], r[2]) && JsonToFloat((*rect)[3], r[3]);
        if (!in.Get(e, "name", name) || name.empty() || !rectOk) {
            Log::Write(
                LogLevel::Warning,
                "sprite sheet entry without a name or a [x, y, w, h] rect skipped: " + sheetPath,
                sheetPath);
            continue;
        }
        auto s = std::make_shared<Sprite>();
        s->texture = texture;
        s->name = name;
        s->rect = {r[0], r[1], r[2], r[3]};
        // Rejecting these here means the sprites kept for a loaded image have texture coordinates
        // that stay inside it.
        if (s->rect.w <= 0 || s->rect.h <= 0 || s->rect.x < 0 || s->rect.y < 0 ||
            (texW > 0 && (s->rect.x + s->rect.w > texW || s->rect.y + s->rect.h > texH))) {
            Log::Write(
                LogLevel::Warning,
                "sprite \"" + LogQuote(name) + "\" has a rect outside its image: " + sheetPath,
                sheetPath);
            continue;
        }
        // A pivot of the wrong shape is ignored without a warning, leaving the sprite's default.
        if (const Json* pivot = JsonReader::Find(e, "pivot")) {
            float p[2] = {};
            if (pivot->is_array() && pivot->size() == 2 && JsonToFloat((*pivot)[0], p[0]) &&
                JsonToFloat((*pivot)[1], p[1]))
                s->pivot = {p[0], p[1]};
        }
        // The sheet-wide value applies first, and the entry's own "ppu" overrides it.
        s->pixelsPerUnit = defaultPpu;
        in.Get(e, "ppu", s->pixelsPerUnit);
        // Written as a negated comparison so that NaN is caught along with zero and negatives.
        if (!(s->pixelsPerUnit > 0.0f)) {
            Log::Write(
                LogLevel::Warning,
                "sprite \"" + LogQuote(name) + "\" has no positive ppu, using 100: " + sheetPath,
                sheetPath);
            s->pixelsPerUnit = 100.0f;
        }
        // Checked after the rect, so an entry skipped for a bad rect does not claim the name and a
        // later valid one can still use it.
        if (!seen.insert(name).second) {
            Log::Write(LogLevel::Warning,
                       "sprite \"" + LogQuote(name) + "\" listed twice, first kept: " + sheetPath,
                       sheetPath);
            continue;
        }
        // Computed once from the current pixels. The costlier core search runs only for sprites
        // that are not opaque throughout.
        s->opaque = texture && RectIsOpaque(*texture, s->rect);
        if (texture && !s->opaque) s->opaqueCore = OpaqueCore(*texture, s->rect);
        sheet.sprites.push_back(std::move(s));
    }
    return sheet;
}

AssetCache::AssetCache(std::string contentRoot) : root_(std::move(contentRoot)) {}

// With root "data", "a.png" becomes "data/a.png"; absolute paths pass unchanged. Nothing is
// normalised, so "a.png" and "./a.png" are cached separately.
std::string AssetCache::Resolve(std::string_view path) const {
    if (root_.empty() || (!path.empty() && path.front() == '/')) return std::string(path);
    std::string out = root_;
    if (out.back() != '/') out += '/';
    out += path;
    return out;
}

// Swaps the extension: "ui/icons.png" gives "ui/icons.sheet.json".
std::string AssetCache::SheetPathFor(const std::string& imagePath) {
    const auto dot = imagePath.find_last_of('.');
    const auto slash = imagePath.find_last_of('/');
    // A dot before the last slash belongs to a directory, so "v1.2/icons" gets the suffix appended
    // instead of being cut at "v1".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return imagePath + ".sheet.json";
    return imagePath.substr(0, dot) + ".sheet.json";
}

// Placeholders from failed loads are cached as well, so a missing file is tried and logged once
// until Clear.
std::shared_ptr<Texture> AssetCache::GetTexture(std::string_view path) {
    std::string full = Resolve(path);
    auto it = textures_.find(full);
    if (it != textures_.end()) return it->second;
    auto t = Texture::Load(full);
    textures_.emplace(std::move(full), t);
    return t;
}

std::shared_ptr<const SpriteSheet> AssetCache::GetSheet(std::string_view imagePath) {
    std::string full = Resolve(imagePath);
    auto it = sheets_.find(full);
    if (it != sheets_.end()) return it->second;
    // Vector files bring their own sheet, so neither the image loader nor a companion JSON file is
    // involved.
    if (VectorArt::IsVectorPath(full)) {
        auto sheet = VectorArt::LoadSheet(full);
        sheets_.emplace(std::move(full), sheet);
        return sheet;
    }
    // Passes the unresolved path because GetTexture resolves it itself; a relative root would
    // otherwise be prefixed twice.
    auto texture = GetTexture(imagePath);
    const std::string sheetPath = SheetPathFor(full);
    std::string text;
    std::shared_ptr<const SpriteSheet> sheet;
    if (ReadFile(sheetPath, text, kDataFileLimit)) {
        sheet = std::make_shared<const SpriteSheet>(ParseSpriteSheet(text, sheetPath, texture));
    } else {
        // Having no readable sheet file is not logged: the image simply has no named sprites.
        auto empty = std::make_shared<SpriteSheet>();
        empty->path = full;
        empty->texture = texture;
        sheet = std::move(empty);
    }
    sheets_.emplace(std::move(full), sheet);
    return sheet;
}

// One shared sprite, made on first use and kept across Clear.
std::shared_ptr<const Sprite> AssetCache::Placeholder() {
    if (!placeholder_) {
        auto s = std::make_shared<Sprite>();
        s->texture = Texture::MakePlaceholder("placeholder");
        s->name = "placeholder";
        s->rect = {0, 0, 16, 16};
        s->pixelsPerUnit = 16.0f;  // one world unit across
        placeholder_ = std::move(s);
    }
    return placeholder_;
}

// Accepts "file" for a whole image and "file#name" for one sprite of its sheet. Results are cached
// under the reference as written, placeholders included, so an unknown name warns once per
// reference until Clear.
std::shared_ptr<const Sprite> AssetCache::GetSprite(std::string_view reference) {
    std::string key(reference);
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return it->second;
    const auto hash = reference.find('#');
    std::shared_ptr<const Sprite> result;
    if (hash == std::string_view::npos && VectorArt::IsVectorPath(reference)) {
        // The whole document is the sprite.
        auto sheet = GetSheet(reference);
        result = sheet->Find("");
        if (!result) {
            if (!sheet->texture->IsPlaceholder()) {
                Log::Write(LogLevel::Warning,
                           "vector file " + key +
                               " is a sheet of named sprites; name one after '#', using "
                               "placeholder",
                           key);
            }
            result = Placeholder();
        }
    } else if (hash == std::string_view::npos) {
        auto texture = GetTexture(reference);
        auto s = std::make_shared<Sprite>();
        s->texture = texture;
        s->name = key;
        s->rect = {0, 0, static_cast<float>(texture->Width()),
                   static_cast<float>(texture->Height())};
        // Makes the 16-texel placeholder one world unit across, like the shared one.
        if (texture->IsPlaceholder()) s->pixelsPerUnit = 16.0f;
        result = std::move(s);
    } else {
        auto sheet = GetSheet(reference.substr(0, hash));
        const auto name = reference.substr(hash + 1);
        result = sheet->Find(name);
        if (!result) {
            // If the image itself failed to load, that was already logged, so the missing name is
            // not reported on top.
            if (!sheet->texture->IsPlaceholder()) {
                Log::Write(LogLevel::Warning,
                           "sprite \"" + std::string(name) + "\" not in sheet of " +
                               std::string(reference.substr(0, hash)) + ", using placeholder",
                           key);
            }
            result = Placeholder();
        }
    }
    sprites_.emplace(std::move(key), result);
    return result;
}

// Loads the vector files among the references in one batch, so that later GetSheet calls find them
// cached. Other images are left to load on demand.
void AssetCache::Preload(std::span<const std::string> references) {
    std::vector<std::string> files;
    for (const std::string& r : references) {
        // Cuts off the "#name" part; without a '#', find returns npos and the whole reference is
        // kept.
        const std::string file = Resolve(std::string_view(r).substr(0, r.find('#')));
        if (!VectorArt::IsVectorPath(file) || sheets_.count(file)) continue;
        if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    }
    if (files.empty()) return;
    auto sheets = VectorArt::LoadSheets(files);
    // Pairs by index, so LoadSheets has to return one sheet per file in the order given.
    for (std::size_t i = 0; i < files.size(); ++i) sheets_.emplace(files[i], sheets[i]);
}

// Counts the CPU-side pixels of sheet pages. Sheets parsed from JSON here have no pages and add
// nothing.
std::size_t AssetCache::VectorAtlasBytes() const {
    std::size_t n = 0;
    for (const auto& [path, sheet] : sheets_)
        for (const auto& page : sheet->pages) n += page->Pixels().size();
    return n;
}

// Rasterises vector files again when the screen needs more texels per world unit than they were
// made for. True means files were loaded again, so sprites already handed out may have a new
// texture and rect.
bool AssetCache::RefreshVectorArt() {
    if (!VectorArt::Rasterises()) return false;
    const float needed = VectorArt::CurrentTexelsPerWorldUnit();
    // Repeated calls at an unchanged scale stop here. The scale is stored before the work, so a
    // file that fails is not retried until the scale changes.
    if (needed == refreshedFor_) return false;
    refreshedFor_ = needed;
    std::vector<std::string> files;
    for (const auto& [path, sheet] : sheets_) {
        // Files that failed keep their placeholder (and their one warning).
        if (!VectorArt::IsVectorPath(path) || sheet->texture->IsPlaceholder()) continue;
        // Only growth triggers work: a sheet made at 64 is redone for 96 but kept as it is for 48.
        if (sheet->vectorScale < needed) files.push_back(path);
    }
    if (files.empty()) return false;
    Log::Write(LogLevel::Info,
               "rasterising " + std::to_string(files.size()) +
                   " vector files again for the new screen size",
               "AssetCache");
    const auto fresh = VectorArt::LoadSheets(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        // This cache made these objects (none of them is const in itself); renderers hold
        // them, so they are updated where they are.
        auto& old = const_cast<SpriteSheet&>(*sheets_[files[i]]);
        const SpriteSheet& now = *fresh[i];
        if (now.texture->IsPlaceholder()) continue;  // unreadable now: keep what we have
        // Sprites are matched by name. One that the new sheet lacks keeps its old texture, which
        // its own pointer holds alive; names new to the file are not added.
        for (const auto& s : old.sprites) {
            const auto n = now.Find(s->name);
            if (!n) continue;
            auto& target = const_cast<Sprite&>(*s);
            target.texture = n->texture;
            target.rect = n->rect;
            target.pivot = n->pivot;
            target.pixelsPerUnit = n->pixelsPerUnit;
            target.outline = n->outline;
            target.opaque = n->opaque;
            target.opaqueCore = n->opaqueCore;
        }
        old.pages = now.pages;
        old.texture = now.texture;
        // Without the new scale, the sheet would look too coarse again at the next change of
        // scale.
        old.vectorScale = now.vectorScale;
    }
    return true;
}

// Drops only the cache's own references: sprites and textures still held elsewhere live on, and
// later requests load new objects.
void AssetCache::Clear() {
    sprites_.clear();
    sheets_.clear();
    textures_.clear();
}

}  // namespace vl
