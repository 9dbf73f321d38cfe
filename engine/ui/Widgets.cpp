/*
 * Draws interface rectangles and shaped text, one sprite item per widget. Awake creates the item
 * disabled, and SyncItem later writes its colour, transform and sprite or glyphs. Setters and
 * enable changes mark the layout dirty, and a text also drops its cached string and glyph quads.
 * Texts share one shaper and one glyph atlas, so shaping one text can change the atlas for the
 * others. The atlas texture is therefore fetched after shaping, on each text sync.
 */
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/ui/Widgets.h"

namespace vl {

namespace {
glm::vec4 ToVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
const char* const kPlainSprite = "art/demo.png#White";
}  // namespace

// ---------------------------------------------------------------- Graphic
Graphic::~Graphic() {
    if (item_) Graphics::Sprites().Destroy(item_);
}

void Graphic::Reflect(TypeBuilder<Graphic>& b) {
    b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::Awake() {
    SpriteItem it;
    // Hidden until the first SyncItem, which sets the flag from the widget's active state.
    it.enabled = false;
    it.space = DrawSpace::Screen;
    item_ = Graphics::Sprites().Create(it);
}

void Graphic::OnEnable() {
    if (auto* rt = rectTransform()) rt->MarkLayoutDirty();
}

void Graphic::OnDisable() {
    // Hides the item at once instead of waiting for another SyncItem. The handle may no longer
    // resolve, hence the check.
    if (SpriteItem* it = Graphics::Sprites().Get(item_)) it->enabled = false;
    if (auto* rt = rectTransform()) rt->MarkLayoutDirty();
}

void Graphic::SyncItem(SpriteItem& item, const Mat4& screenFromLocal, float) {
    item.enabled = isActiveAndEnabled();
    // Multiplied per channel, alpha included: a colour of 0.5 under a tint of 0.8 gives 0.4.
    item.color = ToVec4(color) * ToVec4(tint_);
    item.world = screenFromLocal;
}

// ---------------------------------------------------------------- Image
void Image::Reflect(TypeBuilder<Image>& b) {
    b.Field("sprite", &Image::sprite);
    b.Method("SetNativeSize", &Image::SetNativeSize);
}

void Image::SetSprite(std::shared_ptr<const Sprite> s) {
    // From here on currentSprite ignores the path, even when the sprite given is null.
    codeSprite_ = true;
    resolved_ = std::move(s);
    if (auto* rt = rectTransform()) rt->MarkLayoutDirty();
}

const std::shared_ptr<const Sprite>& Image::currentSprite() {
    // The path field is public and has no setter, so a change is found by comparing it with the
    // last path looked up. A null result is kept too, and is not looked up again until the path
    // changes.
    if (!codeSprite_ && resolvedPath_ != sprite) {
        resolvedPath_ = sprite;
        resolved_ = Graphics::Assets().GetSprite(sprite.empty() ? kPlainSprite : sprite);
    }
    return resolved_;
}

void Image::SetNativeSize() {
    const auto& s = currentSprite();
    auto* rt = rectTransform();
    if (!s || !rt) return;
    rt->SetSizeWithCurrentAnchors(0, static_cast<float>(s->rect.w));
    rt->SetSizeWithCurrentAnchors(1, static_cast<float>(s->rect.h));
}

LayoutSizes Image::Measure(int axis) {
    const auto& s = currentSprite();
    // An image without a path asks for no size, so the plain sprite's own pixels don't affect
    // layout.
    if (!s || sprite.empty()) return {};
    return {0, static_cast<float>(axis == 0 ? s->rect.w : s->rect.h), 0};
}

void Image::SyncItem(SpriteItem& item, const Mat4& screenFromLocal, float scale) {
    Graphic::SyncItem(item, screenFromLocal, scale);
    const auto& s = currentSprite();
    item.sprite = s;
    auto* rt = rectTransform();
    if (!s || !rt) return;
    // Stretch the sprite's quad over the rectangle.
    const Vec2 lo = s->LocalMin(), hi = s->LocalMax();
    const Vec2 span = hi - lo;
    const Rect2& r = rt->rect();
    // Scale and offset that take lo to r.min and hi to r.max. A sprite from -0.5 to 0.5 in a
    // rectangle from 100 to 300 gets k = 200 and t = 200, so its edges land on 100 and 300. A flat
    // sprite gets scale 0 instead of a division by zero.
    const Vec2 k(span.x != 0 ? r.Size().x / span.x : 0.0f,
                 span.y != 0 ? r.Size().y / span.y : 0.0f);
    const Vec2 t = r.min - lo * k;
    Mat4 fit(1.0f);
    fit[0][0] = k.x;
    fit[1][1] = k.y;
    fit[3][0] = t.x;
    fit[3][1] = t.y;
    item.world = screenFromLocal * fit;
}

// ---------------------------------------------------------------- UiText
UiText& UiText::Get() {
    static UiText t;
    return t;
}

bool UiText::Load(const std::string& contentDir) {
    const bool ok = loc_.Load(contentDir + "/l10n");
    const bool fontsOk = fonts_.Load(contentDir + "/l10n/fonts.json");
    if (!ok || !fontsOk)
        Log::Write(LogLevel::Warning, "interface texts: could not read " + contentDir + "/l10n",
                   contentDir);
    shaper_ = std::make_unique<UiShaper>(fonts_, atlas_);
    // Set even when reading failed, so shaper() doesn't try the files again on each call.
    loaded_ = true;
    // Translations differ in length, so a language change lays out the canvases again.
    loc_.Subscribe([] {
        for (Canvas* c : UiSystem::Canvases()) c->MarkLayoutDirty();
    });
    return ok && fontsOk;
}

// Without an explicit Load the texts come from the running world's content folder.
static std::string DefaultContentDir() {
    World* w = World::Current();
    return w ? w->contentRoot() : std::string("content");
}

UiShaper& UiText::shaper() {
    if (!loaded_) Load(DefaultContentDir());
    return *shaper_;
}

const std::shared_ptr<Texture>& UiText::AtlasTexture() {
    if (!texture_) {
        texture_ = Texture::FromPixels("interface glyphs", atlas_.Width(), atlas_.Height(),
                                       TextureFormat::R8, atlas_.Pixels());
        texture_->SetLinear(true);
        textureSizeVersion_ = atlas_.SizeVersion();
        // Clearing the flag and keeping the size version lets later calls skip the upload until
        // the atlas changes.
        atlas_.ClearDirty();
    } else if (atlas_.IsDirty() || textureSizeVersion_ != atlas_.SizeVersion()) {
        texture_->SetPixels(atlas_.Pixels(), atlas_.Width(), atlas_.Height());
        textureSizeVersion_ = atlas_.SizeVersion();
        atlas_.ClearDirty();
    }
    return texture_;
}

// ---------------------------------------------------------------- Text
void Text::Reflect(TypeBuilder<Text>& b) {
    b.Field("text", &Text::text_)
        .Field("term", &Text::term_)
        .Field("fontSize", &Text::fontSize_)
        .Field("alignment", &Text::alignment_)
        .Field("wrap", &Text::wrap_);
    b.Method("SetText", &Text::SetText);
    b.Method("SetTerm", &Text::SetTerm);
}

void Text::OnEnable() {
    Graphic::OnEnable();
    // The language may have changed while this text was disabled and unsubscribed, so its caches
    // can't be trusted.
    Changed();
    if (!subscription_)
        subscription_ = UiText::Get().localization().Subscribe([this] { Relocalize(); });
}

void Text::OnDisable() {
    Graphic::OnDisable();
    // The callback holds a raw this, so it must not outlive the enabled state. Zero means not
    // subscribed.
    if (subscription_) UiText::Get().localization().Unsubscribe(subscription_);
    subscription_ = 0;
}

void Text::Changed() {
    shownValid_ = false;
    layoutValid_ = false;
    if (auto* rt = rectTransform()) rt->MarkLayoutDirty();
}

void Text::Relocalize() {
    Changed();
}

void Text::SetText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    Changed();
}
void Text::SetTerm(std::string t) {
    if (t == term_) return;
    term_ = std::move(t);
    Changed();
}
void Text::SetFontSize(float s) {
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(s > 0) || s == fontSize_) return;
    fontSize_ = s;
    Changed();
}
void Text::SetAlignment(TextAnchor a) {
    if (a == alignment_) return;
    alignment_ = a;
    Changed();
}
void Text::SetWrap(bool w) {
    if (w == wrap_) return;
    wrap_ = w;
    Changed();
}

const std::string& Text::shownText() {
    if (!shownValid_) {
        if (term_.empty()) {
            shown_ = text_;
        } else {
            UiText::Get().shaper();  // loads the tables on first use
            UiText::Get().localization().Translate(term_, shown_);
        }
        shownValid_ = true;
    }
    return shown_;
}

ShapeRequest Text::Request(float pixelScale, float maxWidth) {
    UiText& ui = UiText::Get();
    ui.shaper();  // loads the tables on first use
    ShapeRequest r;
    r.size = fontSize_ * pixelScale;
    r.maxWidth = maxWidth;
    const float ax = AnchorX(alignment_);
    // Left 0, right 2, anything between 1: an anchor of 0.5 gives 1.
    r.align = ax == 0 ? 0 : (ax == 1 ? 2 : 1);
    const Language& lang = ui.localization().CurrentLanguage();
    r.rightToLeft = lang.rightToLeft;
    r.font = lang.font.c_str();
    return r;
}

float Text::preferredWidth() {
    float w = 0, h = 0;
    UiText::Get().shaper().Measure(shownText(), Request(1.0f, 0.0f), w, h);
    return w;
}

float Text::preferredHeight() {
    auto* rt = rectTransform();
    // A width of 0 means no wrapping, so a collapsed rectangle is held at 1. The height depends on
    // the rectangle's current width.
    const float maxW = (wrap_ && rt) ? std::max(rt->rect().Size().x, 1.0f) : 0.0f;
    float w = 0, h = 0;
    UiText::Get().shaper().Measure(shownText(), Request(1.0f, maxW), w, h);
    return h;
}

LayoutSizes Text::Measure(int axis) {
    return {0, axis == 0 ? preferredWidth() : preferredHeight(), 0};
}

void Text::SyncItem(SpriteItem& item, const Mat4& screenFromLocal, float scale) {
    Graphic::SyncItem(item, screenFromLocal, scale);
    auto* rt = rectTransform();
    if (!rt) return;
    UiText& ui = UiText::Get();
    UiShaper& shaper = ui.shaper();
    const Rect2& r = rt->rect();
    const Vec2 size = r.Size();
    const float s = scale > 0 ? scale : 1.0f;
    // Cached quads hold atlas coordinates, so they expire when the atlas changes generation or
    // size, as well as with scale and rectangle.
    if (!layoutValid_ || laidScale_ != s || laidSize_ != size ||
        laidGeneration_ != ui.atlas().Generation() ||
        laidSizeVersion_ != ui.atlas().SizeVersion()) {
        // Shaped at the pixel size on screen, so glyphs are sharp at every scale.
        std::vector<GlyphQuad>& quads = ui.scratch();
        float w = 0, h = 0;
        shaper.Layout(shownText(), Request(s, wrap_ ? std::max(size.x * s, 1.0f) : 0.0f), quads, w,
                      h);
        laidTextSize_ = {w / s, h / s};
        // Wrapped lines are aligned by the shaper within the given width. Unwrapped text is
        // shifted here: 80 wide in 200 with an anchor of 0.5 moves by 60.
        const float offX = wrap_ ? 0.0f : (size.x - w / s) * AnchorX(alignment_);
        const float offY = (size.y - h / s) * AnchorY(alignment_);
        run_->quads.resize(quads.size());
        for (size_t i = 0; i < quads.size(); ++i) {
            const GlyphQuad& q = quads[i];
            GlyphQuad& out = run_->quads[i];
            // From pixels back to canvas units: at scale 2, pixel 30 becomes 15 before the offset.
            out.min = q.min / s + Vec2(offX, offY);
            out.max = q.max / s + Vec2(offX, offY);
            out.uvMin = q.uvMin;
            out.uvMax = q.uvMax;
        }
        layoutValid_ = true;
        laidScale_ = s;
        laidSize_ = size;
        // Read after Layout, which may itself have added glyphs and changed the atlas.
        laidGeneration_ = ui.atlas().Generation();
        laidSizeVersion_ = ui.atlas().SizeVersion();
    }
    run_->atlas = ui.AtlasTexture();
    item.glyphs = run_;
    item.sprite = nullptr;
    // Glyph quads are y down from the rectangle's top-left corner.
    Mat4 box(1.0f);
    // Flips y about the top edge: with r.max.y at 100, a glyph at y 30 lands on 70.
    box[1][1] = -1.0f;
    box[3][0] = r.min.x;
    box[3][1] = r.max.y;
    item.world = screenFromLocal * box;
}

}  // namespace vl
