#pragma once
// Interface widgets over the scene graph: canvases drawn in screen space over the level,
// rectangles with anchors and pivots, layout groups, images and texts, and rectangle masks.
// Each top canvas is one sort unit of the sprite world (one sort group); its widgets sort
// inside it in hierarchy order, and so do level sprites parented under its rectangles and
// the widgets of canvases nested in it (unless a nested canvas overrides the sorting).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/l10n/FontLibrary.h"
#include "engine/l10n/GlyphAtlas.h"
#include "engine/l10n/Localization.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/TextShaping.h"

namespace vl {

class Canvas;
class Graphic;

// Nine-way alignment of children in a group and of text in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
template <>
struct EnumNames<TextAnchor> {
    static constexpr const char* const kNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                   "LowerLeft",  "LowerCenter",  "LowerRight"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 9;
};
// 0 left/top, 0.5 middle, 1 right/bottom.
inline float AnchorX(TextAnchor a) {
    return 0.5f * static_cast<float>(static_cast<int>(a) % 3);
}
inline float AnchorY(TextAnchor a) {
    return 0.5f * static_cast<float>(static_cast<int>(a) / 3);
}

// A rectangle beside the object's Transform. The Transform's local position is derived from
// the rectangle (its pivot in the parent's rectangle) whenever the canvas lays out; rotation
// and scale stay the Transform's own.
class RectTransform : public Component {
    VL_TYPE(RectTransform, Component)
  public:
    static void Reflect(TypeBuilder<RectTransform>& b);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v) { Set(anchorMin_, v); }
    void SetAnchorMax(Vec2 v) { Set(anchorMax_, v); }
    void SetPivot(Vec2 v) { Set(pivot_, v); }
    void SetAnchoredPosition(Vec2 v) { Set(anchoredPosition_, v); }
    void SetSizeDelta(Vec2 v) { Set(sizeDelta_, v); }
    // Moves the rectangle now, in its parent's last layout, without laying anything out
    // again (scroll views move their content every frame; the layout inside stays).
    void SetAnchoredPositionWithoutLayout(Vec2 v);
    // Lower-left and upper-right corners relative to the anchor corners.
    Vec2 offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
    Vec2 offsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vec2(1.0f) - pivot_); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Size along one axis for the current anchors (0 x, 1 y).
    void SetSizeWithCurrentAnchors(int axis, float size);

    // As of the last layout, in the object's own space (pivot at the origin).
    const Rect2& rect() const { return rect_; }
    // Placement from the parent's rectangle now, also writing the Transform's position.
    void Apply(const Rect2& parentRect);

    // The canvas this rectangle sits in (the nearest one up the hierarchy), or none.
    Canvas* canvas() const;
    // Screen pixels from the object's own space, as of the canvas's last sync.
    const Mat4& screenMatrix() const { return screenMatrix_; }
    // Screen point to the object's own space; false when the plane cannot be inverted
    // (zero scale) or there is no canvas.
    bool ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    // Hierarchy through the Transform (inactive children count).
    void SetParent(RectTransform* parent, bool worldPositionStays = true);
    int childCount() const;
    RectTransform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    // The canvas lays out again on its next sync.
    void MarkLayoutDirty();

  private:
    friend class UiSystem;
    void Set(Vec2& field, Vec2 v) {
        if (field == v) return;
        field = v;
        MarkLayoutDirty();
    }
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0.0f, 0.0f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    Rect2 rect_;
    Mat4 screenMatrix_{1.0f};
};

class CanvasScaler;

// A screen-space interface over the level. Its rectangle is the screen in canvas units with
// the centre at its origin.
class Canvas : public Behaviour {
    VL_TYPE(Canvas, Behaviour)
  public:
    std::string sortingLayerName = "Interface";
    int sortingOrder = 0;
    // A nested canvas draws inside its parent canvas's sort unit, in hierarchy order, and
    // ignores its own layer and order; with this set it sorts on its own as a top canvas.
    bool overrideSorting = false;
    // The camera the canvas is shown over: world points are brought into the canvas through
    // it (`WorldToCanvasPoint`). None uses the main camera.
    Ref<Camera> worldCamera;

    ~Canvas() override;
    static void Reflect(TypeBuilder<Canvas>& b);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    float scaleFactor() const { return scale_; }
    Vec2 size() const { return size_; }  // canvas units
    SortGroupHandle sortGroup() const { return group_; }
    // The canvas above this one (active and enabled) when it draws as part of it; none for
    // a top canvas.
    Canvas* parentCanvas() const;
    bool isNested() const { return parentCanvas() != nullptr; }
    // Marks this canvas and the canvases it draws in (a nested one is laid out by them).
    void MarkLayoutDirty();
    bool layoutDirty() const { return dirty_; }
    // Layouts done so far (tests and benchmarks see that a clean canvas does none).
    std::uint64_t layoutCount() const { return layoutCount_; }
    // Sort rank among canvases: layer rank, order, creation.
    bool DrawsAbove(const Canvas& other) const;
    // A world point seen through `worldCamera` (or the main camera) in canvas units (y up,
    // origin at the screen centre), with the scale of the last sync; false without a camera.
    bool WorldToCanvasPoint(const Vec3& world, Vec2& canvasPoint) const;

  private:
    friend class UiSystem;
    friend class EventSystem;
    struct Hit {
        Ref<Graphic> graphic;
        Graphic* raw = nullptr;
        std::uint16_t clip = 0;  // the sprite world's clip rectangle the hit test is cut to
    };
    SortGroupHandle group_;
    std::uint32_t serial_ = 0;
    bool listed_ = false;
    bool dirty_ = true;
    float scale_ = 1;
    Vec2 size_{0, 0};
    int screenW_ = -1, screenH_ = -1;
    std::uint64_t layoutCount_ = 0;
    std::vector<Hit> hits_;  // graphics in draw order, as of the last sync
    Mat4 screenFromCanvas_{1.0f};
};

// Clips the drawing and the hit tests of its object and everything under it to its
// rectangle; nested masks intersect. The clip is the rectangle's screen bounding box (a
// rotated mask clips to the box around it). Level sprites under it are clipped too.
class RectMask : public Behaviour {
    VL_TYPE(RectMask, Behaviour)
  public:
    static void Reflect(TypeBuilder<RectMask>& b);
    // Screen pixels (y down) after intersecting the masks above, as of the last sync;
    // empty (min == max) when nothing of it is visible.
    const Rect2& screenRect() const { return screenRect_; }
    // Whether a screen point lies inside the clip, as of the last sync.
    bool Contains(Vec2 screen) const;

  private:
    friend class UiSystem;
    Rect2 screenRect_;
};

// Scales its canvas with the screen: the longer screen side spans `referenceSize` units.
class CanvasScaler : public Behaviour {
    VL_TYPE(CanvasScaler, Behaviour)
  public:
    static void Reflect(TypeBuilder<CanvasScaler>& b);
    float referenceSize() const { return referenceSize_; }
    void SetReferenceSize(float n);
    void OnEnable() override;

  private:
    float referenceSize_ = 2048;
};

struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};

// Overrides the sizes a layout group reads from a child; negative values are not set.
class LayoutElement : public Behaviour {
    VL_TYPE(LayoutElement, Behaviour)
  public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    static void Reflect(TypeBuilder<LayoutElement>& b);
    void OnEnable() override;
    void OnDisable() override;
};

// Lays out the rectangles of the object's active children.
class LayoutGroup : public Behaviour {
    VL_TYPE(LayoutGroup, Behaviour)
  public:
    Vec4 padding{0, 0, 0, 0};  // left, right, top, bottom
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    static void Reflect(TypeBuilder<LayoutGroup>& b);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Sets the children's anchors (top-left), positions and sizes inside `self`.
    virtual void Arrange(RectTransform& self) = 0;
    // What the group asks for along an axis (padding included).
    virtual LayoutSizes Measure(RectTransform& self, int axis) = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    VL_TYPE(HorizontalOrVerticalLayoutGroup, LayoutGroup)
  public:
    float spacing = 0;
    bool childControlWidth = true, childControlHeight = true;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    static void Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& b);
    void Arrange(RectTransform& self) override;
    LayoutSizes Measure(RectTransform& self, int axis) override;

  protected:
    bool vertical_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    VL_TYPE(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
  public:
    HorizontalLayoutGroup() { vertical_ = false; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    VL_TYPE(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
  public:
    VerticalLayoutGroup() { vertical_ = true; }
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
template <>
struct EnumNames<GridConstraint> {
    static constexpr const char* const kNames[] = {"Flexible", "FixedColumnCount", "FixedRowCount"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 3;
};

// Cells of one size in rows, left to right, top to bottom.
class GridLayoutGroup : public LayoutGroup {
    VL_TYPE(GridLayoutGroup, LayoutGroup)
  public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;
    static void Reflect(TypeBuilder<GridLayoutGroup>& b);
    void Arrange(RectTransform& self) override;
    LayoutSizes Measure(RectTransform& self, int axis) override;

  private:
    void Grid(RectTransform& self, int count, int& columns, int& rows) const;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };
template <>
struct EnumNames<FitMode> {
    static constexpr const char* const kNames[] = {"Unconstrained", "MinSize", "PreferredSize"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 3;
};

// Sizes its own rectangle to what its content asks for.
class ContentSizeFitter : public Behaviour {
    VL_TYPE(ContentSizeFitter, Behaviour)
  public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    static void Reflect(TypeBuilder<ContentSizeFitter>& b);
    void OnEnable() override;
};

class LayoutRebuilder {
  public:
    // Lays the rectangle and everything under it out now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    static void MarkLayoutForRebuild(RectTransform* rect) {
        if (rect) rect->MarkLayoutDirty();
    }
};

// What a layout reads from one rectangle along an axis.
LayoutSizes GetLayoutSizes(RectTransform& rt, int axis);

// The per-frame pass over every canvas: layout when dirty, then the drawing items and the
// raycast lists. Call after Graphics::SyncRenderers() and before rendering (the event
// system also calls it before its raycasts).
class UiSystem {
  public:
    static void Sync();
    static const std::vector<Canvas*>& Canvases();
    // Lays one rectangle's subtree out inside its parent's rectangle now.
    static void Rebuild(RectTransform& rt, const Rect2& parentRect);
    static void RebuildCanvas(Canvas& c);

    // Used by the per-frame walk.
    static void SetScreenMatrix(RectTransform& rt, const Mat4& m);
    static void AddHit(Canvas& c, Graphic* g, std::uint16_t clip);
    static void SetMaskRect(RectMask& m, const Rect2& r) { m.screenRect_ = r; }

  private:
    static void SyncCanvas(Canvas& c);
};

// Registers every interface type (layout, widgets, selectables, the event system) with the
// type registry, so scenes can name them.
void RegisterUiTypes();

}  // namespace vl
