#pragma once
// Textures, sprites and sprite sheets. A texture keeps its pixels on the CPU and uploads
// them to GL on first use, so that loading, sheet parsing and batching work (and are
// tested) without a GL context, and a texture survives the context being recreated.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace vl {

enum class TextureFormat : std::uint8_t { RGBA8, R8 };

class Texture {
  public:
    // A texture from memory: width × height pixels of 4 (RGBA8) or 1 (R8) bytes, rows from
    // the top. `data` may be null for a cleared texture.
    static std::shared_ptr<Texture> FromPixels(std::string name, int width, int height,
                                               TextureFormat format,
                                               const std::uint8_t* data = nullptr);
    // Takes the pixels over (size must be width x height x bytes per pixel; else cleared).
    static std::shared_ptr<Texture> FromPixels(std::string name, int width, int height,
                                               TextureFormat format,
                                               std::vector<std::uint8_t>&& pixels);
    // A PNG (or any format SDL_image reads). A missing or broken file logs a warning naming
    // the path and returns a fresh placeholder texture that carries that path.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // Magenta and black checker, 16 × 16 pixels in 4-pixel cells.
    static std::shared_ptr<Texture> MakePlaceholder(std::string name);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& Name() const { return name_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureFormat Format() const { return format_; }
    bool IsPlaceholder() const { return placeholder_; }
    // Small process-wide number; batches compare it instead of GL names.
    std::uint32_t Id() const { return id_; }
    bool Linear() const { return linear_; }
    void SetLinear(bool linear);
    // Mipmapped textures keep zoomed-out views clean (vector atlases use them).
    bool Mipmaps() const { return mipmaps_; }
    void SetMipmaps(bool mipmaps);

    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // Replaces the pixels (same format; the size may change); the next draw re-uploads.
    void SetPixels(const std::uint8_t* data, int width, int height);
    // RGBA (or R) of one pixel, rows from the top; zeros outside.
    std::uint32_t PixelRGBA(int x, int y) const;

    // GL name, uploading first when the pixels changed or the context is new. Only with a
    // current context (gl::Loaded()); 0 otherwise.
    unsigned GlName();

  private:
    struct Private {
        explicit Private() = default;
    };

  public:
    explicit Texture(Private) {}

  private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA8;
    bool placeholder_ = false;
    bool linear_ = true;
    bool mipmaps_ = false;
    bool dirty_ = true;
    bool paramsDirty_ = true;
    std::uint32_t id_ = 0;
    std::vector<std::uint8_t> pixels_;
    unsigned glName_ = 0;
    std::uint32_t glGeneration_ = 0;
    int glWidth_ = 0;
    int glHeight_ = 0;
};

// A region of a texture. Rect in pixels from the texture's top-left corner; pivot
// normalised inside the rect from its bottom-left corner (0.5, 0.5 = centre); pixels per
// unit turn pixels into world units.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct Sprite {
    std::shared_ptr<Texture> texture;
    std::string name;
    PixelRect rect;
    glm::vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    // Collision or mesh outline in local units relative to the pivot (y up); empty when
    // the art has none.
    std::vector<glm::vec2> outline;
    // The art has no transparency inside its outline (or, without an outline, inside its
    // rect): drawn untinted it needs no blending and hides whatever lies behind it, so the
    // renderer may draw it front to back.
    bool opaque = false;
    // For art that is not opaque as a whole: a rectangle of texels inside `rect` (same
    // texel space, rows from the top) in which every texel is opaque, a couple of texels in
    // from any that is not, so that filtering never reaches a transparent one. Empty (w = 0)
    // when there is none worth drawing. The renderer draws it front to back into the depth
    // buffer, so that art behind the sprite's solid middle is never shaded.
    PixelRect opaqueCore;

    // Corners of the quad in local units relative to the pivot (unflipped).
    glm::vec2 LocalMin() const {
        const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
        return glm::vec2(-pivot.x * rect.w, -pivot.y * rect.h) / ppu;
    }
    glm::vec2 LocalMax() const {
        const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
        return glm::vec2((1.0f - pivot.x) * rect.w, (1.0f - pivot.y) * rect.h) / ppu;
    }
    // Texture coordinates of the quad's bottom-left and top-right corners.
    glm::vec2 UvBottomLeft() const;
    glm::vec2 UvTopRight() const;
    bool IsPlaceholder() const { return texture && texture->IsPlaceholder(); }
};

struct SpriteSheet {
    std::string path;  // of the image
    std::shared_ptr<Texture> texture;
    // Every atlas page of a vector sheet (its sprites may span several); `texture` is the
    // first.
    std::vector<std::shared_ptr<Texture>> pages;
    // Texels per world unit a vector sheet was rasterised at; 0 for images and for vector
    // sheets loaded without pixels.
    float vectorScale = 0;
    std::vector<std::shared_ptr<const Sprite>> sprites;
    std::shared_ptr<const Sprite> Find(std::string_view name) const;
};

// Parses sheet JSON text for `texture`; problems are logged against `sheetPath` and the
// entries that are fine are kept.
// Every pixel of the rect has full alpha (an RGBA8 image that is not the placeholder).
bool RectIsOpaque(const Texture& texture, const PixelRect& rect);
// The largest rectangle of fully opaque texels inside `rect`, inset by `kOpaqueCoreInset`
// texels; empty when the texture has no pixels in memory or the core would cover less than
// a fifth of the rect (a second quad would cost more than it saves).
constexpr int kOpaqueCoreInset = 2;
PixelRect OpaqueCore(const Texture& texture, const PixelRect& rect);

SpriteSheet ParseSpriteSheet(std::string_view json, const std::string& sheetPath,
                             std::shared_ptr<Texture> texture);

// Textures, sheets and sprites shared by path. Relative paths are taken from the content
// root. A sprite reference reads "atlas path#sprite name"; without '#' the whole image is
// one sprite. Paths ending in ".svg" are vector art (engine/render/VectorArt.h): the same
// references, "art/jungle/palm.svg" or "art/jungle/props.svg#trunk".
class AssetCache {
  public:
    explicit AssetCache(std::string contentRoot = {});

    std::shared_ptr<Texture> GetTexture(std::string_view path);
    // The image and the sheet beside it ("demo.png" → "demo.sheet.json"); an image without
    // a sheet gives a sheet of no sprites.
    std::shared_ptr<const SpriteSheet> GetSheet(std::string_view imagePath);
    // Never null: an unknown sprite logs a warning and gives the placeholder sprite.
    std::shared_ptr<const Sprite> GetSprite(std::string_view reference);
    std::shared_ptr<const Sprite> Placeholder();

    std::string Resolve(std::string_view path) const;
    static std::string SheetPathFor(const std::string& imagePath);
    // Loads the vector files of these sprite references at once (on several threads) so
    // that later lookups find them ready; other references are ignored.
    void Preload(std::span<const std::string> references);
    // Pixel bytes of the vector atlases loaded so far.
    std::size_t VectorAtlasBytes() const;
    // Rasterises the loaded vector files again where the screen now needs more texels
    // than they have (a larger window, fullscreen) or where they were loaded without
    // pixels and a GL context has come; sprites are updated in place, so every holder sees
    // the new art. Cheap when nothing changed (call it once per frame). Returns whether it
    // rasterised.
    bool RefreshVectorArt();
    void Clear();

  private:
    std::string root_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::unordered_map<std::string, std::shared_ptr<const SpriteSheet>> sheets_;
    std::unordered_map<std::string, std::shared_ptr<const Sprite>> sprites_;
    std::shared_ptr<const Sprite> placeholder_;
    float refreshedFor_ = 0;  // the scale RefreshVectorArt last looked at
};

}  // namespace vl
