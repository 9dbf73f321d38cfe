/*
 * Translates a plain shaping request into the text shaper's own style and options, runs the shaper
 * and hands back quads or a size. Layout and Measure share Setup, so a measured text and a drawn
 * one get the same settings.
 */
#include "engine/ui/TextShaping.h"

#include "engine/l10n/TextShaper.h"

namespace vl {

struct UiShaper::Impl {
    FontLibrary& fonts;
    TextShaper shaper;
    TextLayout layout;
    Impl(FontLibrary& f, GlyphAtlas& a) : fonts(f), shaper(f, a) {}
    // A null or empty font name leaves the style's default font, align values other than 0 and 1
    // mean End, and without rightToLeft the direction is Auto.
    void Setup(const ShapeRequest& r, TextStyle& st, LayoutOptions& o) {
        if (r.font && *r.font) st.font = fonts.Find(r.font);
        st.size = r.size;
        o.maxWidth = r.maxWidth;
        o.align =
            r.align == 0 ? TextAlign::Start : (r.align == 1 ? TextAlign::Center : TextAlign::End);
        o.direction = r.rightToLeft ? TextDirection::RightToLeft : TextDirection::Auto;
    }
};

UiShaper::UiShaper(FontLibrary& fonts, GlyphAtlas& atlas)
    : impl_(std::make_unique<Impl>(fonts, atlas)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
UiShaper::~UiShaper() = default;

void UiShaper::Layout(std::string_view markup, const ShapeRequest& r, std::vector<GlyphQuad>& out,
                      float& width, float& height) {
    TextStyle st;
    LayoutOptions o;
    impl_->Setup(r, st, o);
    impl_->shaper.Layout(markup, st, o, impl_->layout);
    const auto& q = impl_->layout.quads;
    out.resize(q.size());
    for (size_t i = 0; i < q.size(); ++i) out[i] = q[i];
    width = impl_->layout.width;
    height = impl_->layout.height;
}

void UiShaper::Measure(std::string_view markup, const ShapeRequest& r, float& width,
                       float& height) {
    TextStyle st;
    LayoutOptions o;
    impl_->Setup(r, st, o);
    const TextSize s = impl_->shaper.Measure(markup, st, o);
    width = s.width;
    height = s.height;
}

}  // namespace vl
