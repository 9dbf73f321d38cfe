#pragma once
// The drawn widgets of the interface: plain and sprite rectangles, and localised text laid
// out by the interface's shaper. Their layout and canvases are in Ui.h.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Ui.h"

namespace vl {

// Something drawn in a canvas rectangle: one item of the sprite world.
class Graphic : public Behaviour {
    VL_TYPE(Graphic, Behaviour)
  public:
    Color color;
    bool raycastTarget = true;

    ~Graphic() override;
    static void Reflect(TypeBuilder<Graphic>& b);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    SpriteHandle item() const { return item_; }
    // A transition's tint, multiplied into the colour (buttons set it).
    void SetTint(const Color& c) { tint_ = c; }
    const Color& tint() const { return tint_; }
    // The canvas's per-frame write of the drawing item.
    virtual void SyncItem(SpriteItem& item, const Mat4& screenFromLocal, float scale);
    virtual LayoutSizes Measure(int /*axis*/) { return {}; }

  protected:
    SpriteHandle item_;
    Color tint_;
};

class Image : public Graphic {
    VL_TYPE(Image, Graphic)
  public:
    std::string sprite;  // "art/atlas.png#name"; empty draws a plain rectangle of the colour

    static void Reflect(TypeBuilder<Image>& b);
    void SetSprite(std::shared_ptr<const Sprite> s);
    const std::shared_ptr<const Sprite>& currentSprite();
    // The rectangle takes the sprite's size in pixels.
    void SetNativeSize();
    void SyncItem(SpriteItem& item, const Mat4& screenFromLocal, float scale) override;
    LayoutSizes Measure(int axis) override;

  private:
    std::shared_ptr<const Sprite> resolved_;
    std::string resolvedPath_ = "\x01";
    bool codeSprite_ = false;
};

// Text services of the interface: translations, fonts, the glyph atlas and its texture.
class UiText {
  public:
    static UiText& Get();
    // Reads content/l10n (translations and fonts). Without a call the first text loads
    // "content" from the working directory.
    bool Load(const std::string& contentDir);
    Localization& localization() { return loc_; }
    UiShaper& shaper();
    std::vector<GlyphQuad>& scratch() { return scratch_; }
    GlyphAtlas& atlas() { return atlas_; }
    // The atlas as a texture, brought up to date with the glyphs rasterised so far.
    const std::shared_ptr<Texture>& AtlasTexture();
    bool loaded() const { return loaded_; }

  private:
    Localization loc_;
    FontLibrary fonts_;
    GlyphAtlas atlas_;
    std::unique_ptr<UiShaper> shaper_;
    std::vector<GlyphQuad> scratch_;
    std::shared_ptr<Texture> texture_;
    std::uint32_t textureSizeVersion_ = 0xffffffffu;
    bool loaded_ = false;
};

// Rich text (bold and size tags), right-to-left languages, wrapping and alignment. With a
// `term` the text is the term's translation and follows language changes.
class Text : public Graphic {
    VL_TYPE(Text, Graphic)
  public:
    static void Reflect(TypeBuilder<Text>& b);
    void OnEnable() override;
    void OnDisable() override;

    const std::string& text() const { return text_; }
    void SetText(std::string t);
    const std::string& term() const { return term_; }
    void SetTerm(std::string t);
    float fontSize() const { return fontSize_; }
    void SetFontSize(float s);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    bool wrap() const { return wrap_; }
    void SetWrap(bool w);
    // The shown text (the translation when a term is set).
    const std::string& shownText();
    // Canvas units: unwrapped width; height when wrapped in the current width.
    float preferredWidth();
    float preferredHeight();
    // Lays out again on the next sync.
    void Relocalize();
    // Size of the last layout in canvas units, and its glyph count.
    Vec2 layoutSize() const { return laidTextSize_; }
    size_t glyphCount() const { return run_->quads.size(); }

    void SyncItem(SpriteItem& item, const Mat4& screenFromLocal, float scale) override;
    LayoutSizes Measure(int axis) override;

  private:
    ShapeRequest Request(float pixelScale, float maxWidth);
    void Changed();
    std::string text_;
    std::string term_;
    float fontSize_ = 32;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    std::string shown_;
    bool shownValid_ = false;
    bool layoutValid_ = false;
    int subscription_ = 0;
    float laidScale_ = 0;
    Vec2 laidSize_{-1, -1};
    std::uint32_t laidGeneration_ = 0, laidSizeVersion_ = 0;
    Vec2 laidTextSize_{0, 0};
    std::shared_ptr<GlyphRun> run_ = std::make_shared<GlyphRun>();
};

}  // namespace vl
