/*
 * Lays out trees of rectangles and turns them into ordered, clipped screen sprites. Setters mark a
 * canvas dirty; Sync later visits the enabled canvases, and SyncCanvas updates the scale, rebuilds
 * a dirty layout and then walks the hierarchy to place the sprites and record the hit list.
 * Rebuild works from the top down: a rectangle is fitted and applied before its group arranges the
 * children, which are then rebuilt in turn. Nested canvases are handled by the canvas above them.
 * The canvas list, the rebuild depth and the scratch rows are shared through one state object.
 */
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"

namespace vl {

namespace {

struct UiState {
    std::vector<Canvas*> canvases;
    // Handed out in Awake. DrawsAbove uses it as the last tie-break, so the canvas that woke later
    // lies on top.
    std::uint32_t nextSerial = 1;
    int rebuildDepth = 0;  // setters inside a layout pass do not mark the canvas again
    // Scratch rows for layout, one per nesting depth, kept between layouts.
    // Deques: growing them keeps the rows of outer layouts in place.
    std::deque<std::vector<AxisItem>> items;
    std::deque<std::vector<RectTransform*>> children;
    std::deque<std::vector<Vec4>> placed;
    int scratchDepth = 0;
    std::vector<Canvas*> sorted;
};
// Built on first use, so it is ready whatever order the program's static objects are set up in.
UiState& S() {
    static UiState s;
    return s;
}

// Borrows one row from each pool for as long as the object lives. The depth rises only after all
// three rows are taken, so they share one index, and a nested Measure that runs while an outer
// Arrange holds row 0 gets row 1. Objects must end in reverse order of creation, which local
// variables guarantee.
struct Scratch {
    std::vector<AxisItem>& items;
    std::vector<RectTransform*>& kids;
    std::vector<Vec4>& placed;
    Scratch() : items(Grow(S().items)), kids(Grow(S().children)), placed(Grow(S().placed)) {
        ++S().scratchDepth;
    }
    ~Scratch() { --S().scratchDepth; }
    template <class V>
    static V& Grow(std::deque<V>& pool) {
        while (static_cast<int>(pool.size()) <= S().scratchDepth) pool.emplace_back();
        V& v = pool[static_cast<size_t>(S().scratchDepth)];
        // Clearing leaves the capacity in place, so repeated layouts of a similar size need no new
        // memory.
        v.clear();
        return v;
    }
};

bool Active(const Component* c) {
    return c && c->isActiveAndEnabled();
}

// The layout children of a rectangle: active, with a rectangle, not ignoring layout.
void LayoutChildren(RectTransform& self, std::vector<RectTransform*>& out) {
    for (Transform* t : self.transform()->children()) {
        if (!t->gameObject()->activeSelf()) continue;
        auto* rt = t->GetComponent<RectTransform>();
        if (!rt) continue;
        auto* le = t->GetComponent<LayoutElement>();
        // A disabled LayoutElement has no say here: its ignoreLayout counts only while the
        // component is active.
        if (Active(le) && le->ignoreLayout) continue;
        out.push_back(rt);
    }
}

// Size along an axis implied by the rectangle's own fields inside `parentSize`.
float OwnSize(const RectTransform& rt, int axis, Vec2 parentSize) {
    // Anchors 0 and 1 with sizeDelta -20 in a parent of 200 give 180. When both anchors are equal
    // the parent plays no part and the size is sizeDelta itself.
    return rt.sizeDelta()[axis] + (rt.anchorMax()[axis] - rt.anchorMin()[axis]) * parentSize[axis];
}

// Puts a child at a top-left offset inside `self` with a size, anchored at the top-left.
void PlaceChild(RectTransform& self, RectTransform& child, Vec2 topLeft, Vec2 size) {
    const Rect2& r = self.rect();
    const Vec2 anchor(r.min.x, r.max.y);
    const Vec2 pos(r.min.x + topLeft.x, r.max.y - topLeft.y);
    // Layout offsets grow downwards while canvas y grows upwards, hence the subtractions in y. In
    // a rectangle with left -100 and top 50, offset (10, 5), size (40, 20) and a centred pivot put
    // the pivot at (-70, 35), which is (30, -15) from the top-left anchor.
    const Vec2 pivotPos(pos.x + size.x * child.pivot().x, pos.y - size.y * (1 - child.pivot().y));
    // The child's own anchors are overwritten, so they have to be read before this call. Its
    // rectangle follows when Rebuild reaches the child and applies the new fields.
    child.SetAnchorMin({0, 1});
    child.SetAnchorMax({0, 1});
    child.SetSizeDelta(size);
    child.SetAnchoredPosition(pivotPos - anchor);
}

}  // namespace

// ---------------------------------------------------------------- RectTransform
void RectTransform::Reflect(TypeBuilder<RectTransform>& b) {
    b.Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_)
        .Field("sizeDelta", &RectTransform::sizeDelta_);
}

// Moves the lower-left corner and keeps the upper-right one. For a width of 100 around a centred
// pivot, a shift of 10 takes 10 off the size and moves the pivot by 5, so -50..50 becomes -40..50.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 d = v - offsetMin();
    Set(sizeDelta_, sizeDelta_ - d);
    Set(anchoredPosition_, anchoredPosition_ + d * (Vec2(1.0f) - pivot_));
}

// The mirror case: the lower-left corner stays, so the size grows by the shift and the pivot moves
// by its own share of it.
void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 d = v - offsetMax();
    Set(sizeDelta_, sizeDelta_ + d);
    Set(anchoredPosition_, anchoredPosition_ + d * pivot_);
}

void RectTransform::SetAnchoredPositionWithoutLayout(Vec2 v) {
    // Moving a rectangle changes neither its size nor where its children sit within it, so
    // applying the new place at once is enough and the canvas isn't marked. ScrollRect relies on
    // this to move its content without a new layout.
    if (anchoredPosition_ == v) return;
    anchoredPosition_ = v;
    Rect2 parentRect;
    if (Transform* p = transform()->parent())
        if (auto* prt = p->GetComponent<RectTransform>()) parentRect = prt->rect();
    Apply(parentRect);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vec2 parentSize(0.0f);
    if (Transform* p = transform()->parent())
        if (auto* prt = p->GetComponent<RectTransform>()) parentSize = prt->rect().Size();
    Vec2 sd = sizeDelta_;
    // Solves the size rule for sizeDelta: to be 150 wide with anchors 0 and 0.5 in a parent of
    // 200, the anchors supply 100 and sizeDelta becomes 50. Without a parent rectangle the anchors
    // supply nothing.
    sd[axis] = size - (anchorMax_[axis] - anchorMin_[axis]) * parentSize[axis];
    Set(sizeDelta_, sd);
}

void RectTransform::Apply(const Rect2& parentRect) {
    const RectPlacement p =
        PlaceRect(parentRect, anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_);
    rect_ = p.rect;
    const Vec3 lp = transform()->localPosition();
    // Only x and y belong to the layout; z is carried over, and a transform already in place isn't
    // written again.
    if (lp.x != p.pivotInParent.x || lp.y != p.pivotInParent.y)
        transform()->SetLocalPosition({p.pivotInParent.x, p.pivotInParent.y, lp.z});
}

Canvas* RectTransform::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>(true);
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const {
    const Mat4& m = screenMatrix_;
    // The rectangle's plane: screen = t + ax * x + ay * y.
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    // Inverts the flat part of the matrix. A rectangle scaled to nothing or seen edge-on has a
    // determinant near zero and no single answer, so the call fails and leaves `local` as it was.
    // The matrix comes from the last sync, so a later move isn't seen until the next one.
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f || !std::isfinite(det)) return false;
    const float px = screen.x - m[3][0], py = screen.y - m[3][1];
    local = {(d * px - b * py) / det, (-c * px + a * py) / det};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    return ScreenPointToLocalPoint(screen, local) && RectContains(rect_, local);
}

void RectTransform::SetParent(RectTransform* parent, bool worldPositionStays) {
    // Marked before and after the move, because the canvas is looked up through the ancestors: the
    // first call reaches the old canvas and the last one the new.
    MarkLayoutDirty();
    transform()->SetParent(parent ? parent->transform() : nullptr, worldPositionStays);
    if (worldPositionStays && parent) {
        // Keep the rectangle where it was: its pivot stays where the Transform kept it.
        const Vec3 lp = transform()->localPosition();
        // Placing with a zero offset shows where the pivot would sit from the anchors alone. What
        // is left up to the kept local position is the anchored position, so the next layout
        // arrives at the same spot.
        const RectPlacement p =
            PlaceRect(parent->rect(), anchorMin_, anchorMax_, pivot_, {0, 0}, sizeDelta_);
        anchoredPosition_ = Vec2(lp.x, lp.y) - p.pivotInParent;
    }
    MarkLayoutDirty();
}

int RectTransform::childCount() const {
    return transform()->childCount();
}
RectTransform* RectTransform::GetChild(int index) const {
    Transform* t = transform()->GetChild(index);
    return t ? t->GetComponent<RectTransform>() : nullptr;
}
int RectTransform::GetSiblingIndex() const {
    return transform()->GetSiblingIndex();
}
void RectTransform::SetSiblingIndex(int index) {
    transform()->SetSiblingIndex(index);
    MarkLayoutDirty();
}

void RectTransform::MarkLayoutDirty() {
    if (S().rebuildDepth > 0) return;
    if (Canvas* c = canvas()) c->MarkLayoutDirty();
}

// ---------------------------------------------------------------- RectMask
void RectMask::Reflect(TypeBuilder<RectMask>&) {}

bool RectMask::Contains(Vec2 p) const {
    // The low edges count and the high ones don't, so a point on the border of two touching masks
    // belongs to one of them, and a mask of zero width or height contains nothing.
    return p.x >= screenRect_.min.x && p.x < screenRect_.max.x && p.y >= screenRect_.min.y &&
           p.y < screenRect_.max.y;
}

// ---------------------------------------------------------------- Canvas
Canvas::~Canvas() {
    // Takes the canvas out of the shared list so that no pointer to a dead canvas stays behind.
    // The listed_ flag makes a second call harmless when it was disabled before.
    OnDisable();
    if (group_) Graphics::Sprites().DestroyGroup(group_);
}

void Canvas::Reflect(TypeBuilder<Canvas>& b) {
    b.Field("sortingLayerName", &Canvas::sortingLayerName)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("worldCamera", &Canvas::worldCamera);
}

bool Canvas::WorldToCanvasPoint(const Vec3& world, Vec2& canvasPoint) const {
    Camera* cam = worldCamera.get();
    if (!cam) cam = Camera::main();
    if (!cam) return false;
    const Vec2 px = cam->WorldToScreenPoint(world);
    const float s = scale_ > 0 ? scale_ : 1.0f;
    // Undoes the mapping built in SyncCanvas. On a screen of 800 by 600 with scale 2, pixel (600,
    // 100) is 200 right of and 200 above the centre, which gives (100, 100) in canvas units.
    canvasPoint = {(px.x - static_cast<float>(Screen::Width()) * 0.5f) / s,
                   (static_cast<float>(Screen::Height()) * 0.5f - px.y) / s};
    return true;
}

Canvas* Canvas::parentCanvas() const {
    // An overriding canvas counts as a root of its own. Otherwise the nearest enabled canvas above
    // is taken, and disabled ones in between are passed over.
    if (overrideSorting) return nullptr;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

void Canvas::MarkLayoutDirty() {
    dirty_ = true;
    // The outermost canvas does the layout for those nested in it, so the mark has to travel all
    // the way up.
    for (Canvas* p = parentCanvas(); p; p = p->parentCanvas()) p->dirty_ = true;
}

void Canvas::Awake() {
    group_ = Graphics::Sprites().CreateGroup({});
    serial_ = S().nextSerial++;
}

void Canvas::OnEnable() {
    MarkLayoutDirty();  // a nested canvas is laid out by the canvas above it
    // The flag keeps the canvas from being listed twice, which would lay it out and draw it twice
    // per sync.
    if (listed_) return;
    listed_ = true;
    S().canvases.push_back(this);
}

void Canvas::OnDisable() {
    if (!listed_) return;
    listed_ = false;
    // The hit list names the graphics placed by the last sync, so it tells which sprites to switch
    // off. For a nested canvas Sync keeps this list empty, and Walk hides its subtree instead.
    auto& v = S().canvases;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // Widgets of a disabled canvas stop drawing until it comes back.
    for (Hit& h : hits_)
        if (Graphic* g = h.graphic.get())
            if (SpriteItem* it = Graphics::Sprites().Get(g->item())) it->enabled = false;
    hits_.clear();
}

bool Canvas::DrawsAbove(const Canvas& o) const {
    const SortingLayers& layers = Graphics::Layers();
    // Compared by layer rank, then order, then serial. An unknown layer name falls back to layer
    // 0, as it does in SyncCanvas, so hit order and draw order agree.
    const int ra = layers.RankOf(std::max(0, layers.IdOf(sortingLayerName)));
    const int rb = layers.RankOf(std::max(0, layers.IdOf(o.sortingLayerName)));
    if (ra != rb) return ra > rb;
    if (sortingOrder != o.sortingOrder) return sortingOrder > o.sortingOrder;
    return serial_ > o.serial_;
}

// ---------------------------------------------------------------- CanvasScaler
void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& b) {
    b.Field("referenceSize", &CanvasScaler::referenceSize_);
    b.Method("SetReferenceSize", &CanvasScaler::SetReferenceSize);
}

void CanvasScaler::SetReferenceSize(float n) {
    // The negated test also catches NaN, which fails any comparison. A bad value leaves the old
    // size in force.
    if (!(n > 0) || !std::isfinite(n)) {
        Log::Warning("reference size must be positive; keeping " + std::to_string(referenceSize_),
                     gameObject());
        return;
    }
    referenceSize_ = n;
    if (auto* c = GetComponent<Canvas>()) c->MarkLayoutDirty();
}

void CanvasScaler::OnEnable() {
    if (auto* c = GetComponent<Canvas>()) c->MarkLayoutDirty();
}

// ---------------------------------------------------------------- layout
void LayoutElement::Reflect(TypeBuilder<LayoutElement>& b) {
    b.Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight);
}
void LayoutElement::OnEnable() {
    if (auto* rt = GetComponent<RectTransform>()) rt->MarkLayoutDirty();
}
void LayoutElement::OnDisable() {
    // Sizes change just as much when the element is turned off, so the same marking serves both.
    // LayoutGroup does likewise, also when it is destroyed.
    OnEnable();
}

LayoutSizes GetLayoutSizes(RectTransform& rt, int axis) {
    LayoutSizes s;
    auto* group = rt.GetComponent<LayoutGroup>();
    // An active group speaks for the whole object, and graphics beside it aren't asked. Without
    // one, the largest demand among the enabled graphics counts.
    if (Active(group)) {
        s = group->Measure(rt, axis);
    } else {
        for (auto& c : rt.gameObject()->components()) {
            if (c->IsDestroyed() || !c->GetType()->IsA(Graphic::StaticType())) continue;
            auto* g = static_cast<Graphic*>(c.get());
            if (!g->enabled()) continue;
            const LayoutSizes m = g->Measure(axis);
            s.min = std::max(s.min, m.min);
            s.preferred = std::max(s.preferred, m.preferred);
            s.flexible = std::max(s.flexible, m.flexible);
        }
    }
    if (auto* le = rt.GetComponent<LayoutElement>(); Active(le)) {
        const float mn = axis == 0 ? le->minWidth : le->minHeight;
        const float pr = axis == 0 ? le->preferredWidth : le->preferredHeight;
        const float fl = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
        // A negative field means "not set" and leaves the measured value alone, while 0 is a real
        // setting that replaces it.
        if (mn >= 0) s.min = mn;
        if (pr >= 0) s.preferred = pr;
        if (fl >= 0) s.flexible = fl;
    }
    // Keeps preferred at or above min, which an override can break: a text preferring 120 with a
    // minWidth of 150 ends with 150 for both.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& b) {
    b.Field("padding", &LayoutGroup::padding).Field("childAlignment", &LayoutGroup::childAlignment);
}
void LayoutGroup::OnEnable() {
    if (auto* rt = GetComponent<RectTransform>()) rt->MarkLayoutDirty();
}
void LayoutGroup::OnDisable() {
    OnEnable();
}
void LayoutGroup::OnDestroy() {
    OnEnable();
}

void HorizontalOrVerticalLayoutGroup::Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& b) {
    b.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
}

void HorizontalOrVerticalLayoutGroup::Arrange(RectTransform& self) {
    Scratch sc;
    LayoutChildren(self, sc.kids);
    const Vec2 selfSize = self.rect().Size();
    // The padding is read as left, right, top, bottom in x, y, z, w.
    const Vec2 inner(selfSize.x - padding.x - padding.y, selfSize.y - padding.z - padding.w);
    const int main = vertical_ ? 1 : 0;
    std::vector<Vec4>& placed = sc.placed;  // x, y, width, height per child
    const size_t n = sc.kids.size();
    placed.resize(n);
    std::vector<AxisItem>& items = sc.items;
    for (int axis = 0; axis < 2; ++axis) {
        items.clear();
        const bool control = axis == 0 ? childControlWidth : childControlHeight;
        for (RectTransform* c : sc.kids) {
            // Measuring a child that is itself a group takes the next scratch row, so the items
            // being filled here stay untouched.
            const LayoutSizes ls = GetLayoutSizes(*c, axis);
            // After a first layout PlaceChild has made both anchors equal, so the child's own size
            // is then its sizeDelta alone. Repeated layouts of an uncontrolled axis therefore keep
            // the same size and don't drift.
            items.push_back({ls.min, ls.preferred, ls.flexible, OwnSize(*c, axis, selfSize), 0});
        }
        AxisParams p;
        p.available = inner[axis];
        p.spacing = spacing;
        p.alignment = axis == 0 ? AnchorX(childAlignment) : AnchorY(childAlignment);
        p.control = control;
        p.forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
        p.mainAxis = axis == main;
        SolveAxis(items, p);
        for (size_t i = 0; i < n; ++i) {
            // An axis fills its offset and, two places on, its size, so the two passes together
            // complete x, y, width and height.
            placed[i][axis] = items[i].position;
            placed[i][axis + 2] = items[i].size;
        }
    }
    // Children are placed after both axes are solved. PlaceChild replaces the anchors, and OwnSize
    // still needs the old ones to find the height of a stretched child.
    for (size_t i = 0; i < n; ++i)
        PlaceChild(self, *sc.kids[i], Vec2(placed[i].x + padding.x, placed[i].y + padding.z),
                   Vec2(placed[i].z, placed[i].w));
}

LayoutSizes HorizontalOrVerticalLayoutGroup::Measure(RectTransform& self, int axis) {
    Scratch sc;
    LayoutChildren(self, sc.kids);
    const int main = vertical_ ? 1 : 0;
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const Vec2 selfSize = self.rect().Size();
    LayoutSizes out;
    for (RectTransform* c : sc.kids) {
        LayoutSizes ls = GetLayoutSizes(*c, axis);
        // A child whose size isn't controlled can't shrink, so its own size stands for min and
        // preferred alike.
        if (!control) ls.min = ls.preferred = OwnSize(*c, axis, selfSize);
        // Lengths add up along the main axis, while across it the largest child decides. Two rows
        // of 30 and 50 with spacing 10 and padding 5 above and below need a height of 100.
        if (axis == main) {
            out.min += ls.min;
            out.preferred += ls.preferred;
        } else {
            out.min = std::max(out.min, ls.min);
            out.preferred = std::max(out.preferred, ls.preferred);
        }
        out.flexible = std::max(out.flexible, ls.flexible);
    }
    if (axis == main && sc.kids.size() > 1) {
        const float gaps = spacing * static_cast<float>(sc.kids.size() - 1);
        out.min += gaps;
        out.preferred += gaps;
    }
    const float pad = axis == 0 ? padding.x + padding.y : padding.z + padding.w;
    out.min += pad;
    out.preferred += pad;
    return out;
}

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& b) {
    b.Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

void GridLayoutGroup::Grid(RectTransform& self, int count, int& columns, int& rows) const {
    // A count of zero or less becomes 1, which keeps the divisions below valid.
    const int fixed = std::max(1, constraintCount);
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = fixed;
    } else if (constraint == GridConstraint::FixedRowCount) {
        // Rounded up so that the fixed number of rows holds all children: 7 children in 3 rows
        // need 3 columns. Rows can also come out fewer, since 4 children give 2 columns and so 2
        // rows.
        columns = std::max(1, (count + fixed - 1) / fixed);
    } else {
        const float inner = self.rect().Size().x - padding.x - padding.y;
        const float step = cellSize.x + spacing.x;
        // A row has one gap fewer than it has cells, so one spacing is added before dividing:
        // width 320 with cells of 100 and gaps of 10 gives 330 / 110, or 3 columns. The small
        // extra keeps rounding from losing a column that fits exactly.
        columns = step > 0 ? static_cast<int>(std::floor((inner + spacing.x + 1e-3f) / step)) : 1;
        columns = std::max(1, columns);
    }
    rows = count > 0 ? (count + columns - 1) / columns : 0;
}

void GridLayoutGroup::Arrange(RectTransform& self) {
    Scratch sc;
    LayoutChildren(self, sc.kids);
    const int n = static_cast<int>(sc.kids.size());
    int cols = 1, rows = 0;
    Grid(self, n, cols, rows);
    // Alignment works on the columns really filled, so 2 children in a grid of 5 columns are
    // centred as a block of two.
    const int usedCols = std::min(cols, std::max(n, 1));
    const Vec2 block(
        static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x,
        static_cast<float>(rows) * cellSize.y +
            static_cast<float>(std::max(rows - 1, 0)) * spacing.y);
    const Vec2 selfSize = self.rect().Size();
    const Vec2 inner(selfSize.x - padding.x - padding.y, selfSize.y - padding.z - padding.w);
    const Vec2 start(padding.x + (inner.x - block.x) * AnchorX(childAlignment),
                     padding.z + (inner.y - block.y) * AnchorY(childAlignment));
    for (int i = 0; i < n; ++i) {
        // Cells fill row by row: with 3 columns, child 4 goes to column 1 of row 1, counting from
        // 0.
        const Vec2 cell(static_cast<float>(i % cols), static_cast<float>(i / cols));
        PlaceChild(self, *sc.kids[static_cast<size_t>(i)], start + cell * (cellSize + spacing),
                   cellSize);
    }
}

LayoutSizes GridLayoutGroup::Measure(RectTransform& self, int axis) {
    Scratch sc;
    LayoutChildren(self, sc.kids);
    const int n = static_cast<int>(sc.kids.size());
    int cols = 1, rows = 0;
    Grid(self, n, cols, rows);
    LayoutSizes out;
    if (axis == 0) {
        // A flexible grid asks for a roughly square shape, so 7 children prefer 3 columns, but it
        // accepts a single one as its minimum. With a constraint the column count is settled and
        // both widths are equal.
        const int want = constraint == GridConstraint::Flexible
                             ? static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))))
                             : std::min(cols, std::max(n, 1));
        const int minCols = constraint == GridConstraint::Flexible ? 1 : want;
        auto width = [&](int c) {
            return static_cast<float>(c) * cellSize.x +
                   static_cast<float>(std::max(c - 1, 0)) * spacing.x;
        };
        out.min = width(std::min(minCols, std::max(n, 1))) + padding.x + padding.y;
        out.preferred = width(std::max(want, 1)) + padding.x + padding.y;
    } else {
        // The row count of a flexible grid follows from the rectangle's present width, so that
        // width must be applied before the height is asked for. Rebuild sees to this for fitted
        // rectangles.
        out.min = out.preferred = static_cast<float>(rows) * cellSize.y +
                                  static_cast<float>(std::max(rows - 1, 0)) * spacing.y +
                                  padding.z + padding.w;
    }
    return out;
}

void ContentSizeFitter::Reflect(TypeBuilder<ContentSizeFitter>& b) {
    b.Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
}
void ContentSizeFitter::OnEnable() {
    if (auto* rt = GetComponent<RectTransform>()) rt->MarkLayoutDirty();
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    Rect2 parentRect;
    Transform* p = rect->transform()->parent();
    RectTransform* prt = p ? p->GetComponent<RectTransform>() : nullptr;
    // A canvas is rebuilt against its own stored size and comes out no longer dirty. For any other
    // rectangle just its subtree is laid out in the parent's present rectangle, and a canvas
    // already marked stays marked for the next sync.
    if (auto* c = rect->GetComponent<Canvas>()) {
        UiSystem::RebuildCanvas(*c);
        return;
    }
    if (prt) parentRect = prt->rect();
    UiSystem::Rebuild(*rect, parentRect);
}

// ---------------------------------------------------------------- UiSystem
const std::vector<Canvas*>& UiSystem::Canvases() {
    return S().canvases;
}

void UiSystem::Rebuild(RectTransform& rt, const Rect2& parentRect) {
    ++S().rebuildDepth;
    // Fitting comes first because the group below arranges children inside the final size. When
    // this rectangle is itself a group's child, the fitter runs after that group's Arrange and so
    // has the last word on the size.
    if (auto* fit = rt.GetComponent<ContentSizeFitter>(); Active(fit)) {
        for (int axis = 0; axis < 2; ++axis) {
            const FitMode mode = axis == 0 ? fit->horizontalFit : fit->verticalFit;
            if (mode == FitMode::Unconstrained) continue;
            // The width first, so that a wrapped text measures its height in it.
            if (axis == 1) rt.Apply(parentRect);
            const LayoutSizes ls = GetLayoutSizes(rt, axis);
            Vec2 sd = rt.sizeDelta();
            // Takes off what the anchors supply, so that the result is exactly the measured size:
            // a preferred 120 between anchors 0 and 1 of a parent of 200 needs sizeDelta -80.
            sd[axis] = (mode == FitMode::MinSize ? ls.min : ls.preferred) -
                       (rt.anchorMax()[axis] - rt.anchorMin()[axis]) * parentRect.Size()[axis];
            rt.SetSizeDelta(sd);
        }
    }
    rt.Apply(parentRect);
    // Arrange reads this rectangle, so Apply has to come before it. It writes just the children's
    // fields, and the loop below turns those into rectangles, so it must follow.
    if (auto* group = rt.GetComponent<LayoutGroup>(); Active(group)) group->Arrange(rt);
    for (Transform* t : rt.transform()->children()) {
        if (!t->gameObject()->activeSelf()) continue;
        if (auto* c = t->GetComponent<RectTransform>()) Rebuild(*c, rt.rect());
    }
    --S().rebuildDepth;
}

void UiSystem::RebuildCanvas(Canvas& c) {
    ++S().rebuildDepth;
    const Rect2 screenRect{-c.size_ * 0.5f, c.size_ * 0.5f};
    if (auto* rt = c.GetComponent<RectTransform>()) {
        // Written straight to the fields, since a canvas takes its rectangle from the screen and
        // not from anchors. Its own transform isn't touched.
        rt->rect_ = screenRect;
        rt->anchoredPosition_ = {0, 0};
        rt->sizeDelta_ = c.size_;
    }
    for (Transform* t : c.transform()->children()) {
        if (!t->gameObject()->activeSelf()) continue;
        if (auto* rt = t->GetComponent<RectTransform>()) Rebuild(*rt, screenRect);
    }
    --S().rebuildDepth;
    // Cleared after the layout, so marks made before or during the pass don't cause another one.
    c.dirty_ = false;
    ++c.layoutCount_;
}

namespace {
bool DrawsOnItsOwn(const Canvas* c) {
    return c->isActiveAndEnabled() && !c->isNested();
}

// The screen bounding box of a rectangle in an object's own space.
Rect2 ScreenBox(const Rect2& r, const Mat4& screen) {
    Rect2 out;
    const Vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    // Taking the extremes of all four corners covers rotation and also the flip of y, which swaps
    // the lower and upper corners. A rotated rectangle yields a box larger than itself.
    for (int i = 0; i < 4; ++i) {
        const Vec2 p(screen * glm::vec4(corners[i], 0.0f, 1.0f));
        out.min = i == 0 ? p : glm::min(out.min, p);
        out.max = i == 0 ? p : glm::max(out.max, p);
    }
    return out;
}

void HideSubtree(Transform* t) {
    for (auto& comp : t->gameObject()->components()) {
        if (comp->IsDestroyed() || !comp->GetType()->IsA(Graphic::StaticType())) continue;
        if (SpriteItem* it = Graphics::Sprites().Get(static_cast<Graphic*>(comp.get())->item()))
            it->enabled = false;
    }
    for (Transform* child : t->children()) HideSubtree(child);
}

// A level object put under a rectangle (an interface copy of a figure, say) keeps the inner
// sorting it has in the level: its sprites draw as one block at its place in the hierarchy,
// ordered among themselves by sorting group, sorting layer and order, then hierarchy.
struct LevelSprite {
    SpriteRenderer* renderer = nullptr;
    int outerRank = 0, outerOrder = 0;  // the sorting group's, or the sprite's own
    int group = 0;                      // 1 + the group's index in the block, 0 = none
    int innerRank = 0, innerOrder = 0;  // the sprite's own inside its group
    int sequence = 0;                   // hierarchy order
    // The group index stands before the inner keys, so two groups with the same layer and order
    // stay apart instead of mixing their sprites. The sequence differs for each entry, so there
    // are no ties and std::sort needn't be stable.
    auto Key() const {
        return std::tie(outerRank, outerOrder, group, innerRank, innerOrder, sequence);
    }
};
// One shared list is enough, because a block is collected, sorted and drawn before the next one
// starts.
std::vector<LevelSprite>& LevelScratch() {
    static std::vector<LevelSprite> s;
    return s;
}
std::vector<const SortingGroup*>& GroupScratch() {
    static std::vector<const SortingGroup*> g;
    return g;
}
int RankOfLayer(std::string_view name) {
    return Graphics::Layers().RankOf(Graphics::Layers().IdOf(name));
}
void CollectLevelSprites(Transform* t, const SortingGroup* group, int groupIndex) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    if (auto* g = go->GetComponent<SortingGroup>(); g && g->enabled()) {
        auto& groups = GroupScratch();
        groups.push_back(g);
        // The nearest enabled group wins: a group inside another replaces it for everything below,
        // and the outer one's layer and order no longer count there.
        group = g;
        groupIndex = static_cast<int>(groups.size());
    }
    for (auto& comp : go->components()) {
        if (comp->IsDestroyed() || !comp->enabled() ||
            !comp->GetType()->IsA(SpriteRenderer::StaticType()))
            continue;
        auto* r = static_cast<SpriteRenderer*>(comp.get());
        auto& list = LevelScratch();
        LevelSprite e;
        e.renderer = r;
        e.sequence = static_cast<int>(list.size());
        const int rank = Graphics::Layers().RankOf(r->sortingLayerID());
        if (group) {
            e.outerRank = RankOfLayer(group->sortingLayerName);
            e.outerOrder = group->sortingOrder;
            e.group = groupIndex;
            e.innerRank = rank;
            e.innerOrder = r->sortingOrder;
        } else {
            // A sprite without a group competes with whole groups by its own layer and order. Its
            // group stays 0, so it goes below a group of equal rank and order.
            e.outerRank = rank;
            e.outerOrder = r->sortingOrder;
        }
        list.push_back(e);
    }
    for (Transform* child : t->children()) CollectLevelSprites(child, group, groupIndex);
}

void DrawLevelBlock(Canvas& c, Transform* root, const Mat4& canvasFromWorld, int& order,
                    std::uint16_t clip) {
    auto& list = LevelScratch();
    list.clear();
    GroupScratch().clear();
    CollectLevelSprites(root, nullptr, 0);
    std::sort(list.begin(), list.end(),
              [](const LevelSprite& a, const LevelSprite& b) { return a.Key() < b.Key(); });
    for (const LevelSprite& e : list) {
        SpriteItem* it = Graphics::Sprites().Get(e.renderer->item());
        if (!it) continue;
        it->space = DrawSpace::Screen;
        it->world = canvasFromWorld * e.renderer->transform()->localToWorldMatrix();
        it->group = c.sortGroup();
        it->sortingLayer = 0;
        // The sort has already settled layers and groups, so plain running numbers in a single
        // layer are enough. The counter is shared with Walk, so whatever comes next in the
        // hierarchy draws above the block.
        it->sortingOrder = order++;
        it->clip = clip;
    }
}

void Walk(Canvas& c, Transform* t, const Mat4& canvasFromWorld, int& order, std::uint16_t clip) {
    ClipRects& clips = Graphics::Sprites().Clips();
    for (Transform* child : t->children()) {
        GameObject* go = child->gameObject();
        if (!go->activeSelf()) continue;
        if (!go->GetComponent<RectTransform>() && !go->GetComponent<Canvas>()) {
            // The block takes in the whole subtree, so Walk must not go down into it as well.
            DrawLevelBlock(c, child, canvasFromWorld, order, clip);
            continue;
        }
        if (auto* nested = go->GetComponent<Canvas>()) {
            // Sync visits such a canvas by itself; walking it here too would place its sprites
            // twice.
            if (DrawsOnItsOwn(nested)) continue;
            if (!nested->enabled()) {
                // A switched-off nested canvas shows nothing of what is under it.
                HideSubtree(child);
                continue;
            }
        }
        // The product goes all the way to pixels: world to canvas units, then to the screen.
        // Stored in the rectangle, it is also what pointer tests invert.
        const Mat4 screen = canvasFromWorld * child->localToWorldMatrix();
        auto* rt = go->GetComponent<RectTransform>();
        if (rt) UiSystem::SetScreenMatrix(*rt, screen);
        std::uint16_t here = clip;
        if (auto* mask = go->GetComponent<RectMask>(); rt && Active(mask)) {
            Rect2 r = ScreenBox(rt->rect(), screen);
            // Nested masks intersect. The last max keeps the result from turning inside out: an
            // outer range of 0..100 and an own one of 150..200 give 150..150, which is empty.
            if (const Rect2* outer = clips.Get(clip)) {
                r.min = glm::max(r.min, outer->min);
                r.max = glm::max(glm::min(r.max, outer->max), r.min);
            }
            UiSystem::SetMaskRect(*mask, r);
            // A full table keeps the outer clip rather than none.
            if (const std::uint16_t id = clips.Add(r)) here = id;
        }
        for (auto& comp : go->components()) {
            if (comp->IsDestroyed() || !comp->enabled()) continue;
            const TypeInfo* type = comp->GetType();
            if (type->IsA(Graphic::StaticType())) {
                auto* g = static_cast<Graphic*>(comp.get());
                SpriteItem* it = Graphics::Sprites().Get(g->item());
                if (!it) continue;
                g->SyncItem(*it, screen, c.scaleFactor());
                // Set after SyncItem, so the canvas has the final say on space, group, order and
                // clip.
                it->space = DrawSpace::Screen;
                it->group = c.sortGroup();
                it->sortingLayer = 0;
                it->sortingOrder = order++;
                it->clip = here;
                // Graphics are added in drawing order, so later entries of the hit list lie on top
                // of earlier ones.
                UiSystem::AddHit(c, g, here);
            } else if (type->IsA(SpriteRenderer::StaticType())) {
                // A level object inside a rectangle draws with the canvas.
                auto* r = static_cast<SpriteRenderer*>(comp.get());
                SpriteItem* it = Graphics::Sprites().Get(r->item());
                if (!it) continue;
                it->space = DrawSpace::Screen;
                it->world = screen;
                it->group = c.sortGroup();
                it->sortingLayer = 0;
                it->sortingOrder = order++;
                it->clip = here;
            }
        }
        // Children follow their parent and siblings go in hierarchy order, so a child draws over
        // its parent and a later sibling over an earlier one. The object's own mask reaches its
        // children but not its siblings.
        Walk(c, child, canvasFromWorld, order, here);
    }
}
}  // namespace

void UiSystem::SetScreenMatrix(RectTransform& rt, const Mat4& m) {
    rt.screenMatrix_ = m;
}
void UiSystem::AddHit(Canvas& c, Graphic* g, std::uint16_t clip) {
    c.hits_.push_back({Ref<Graphic>(g), g, clip});
}

void UiSystem::SyncCanvas(Canvas& c) {
    const int w = Screen::Width(), h = Screen::Height();
    auto* scaler = c.GetComponent<CanvasScaler>();
    const float s = Active(scaler) ? CanvasScaleFactor(w, h, scaler->referenceSize()) : 1.0f;
    // Layout depends on the screen through these three values, so a change in any of them forces a
    // rebuild. A screen of 1920 by 1080 with reference size 960 has scale 2 and a canvas of 960 by
    // 540 units.
    if (w != c.screenW_ || h != c.screenH_ || s != c.scale_) {
        c.screenW_ = w;
        c.screenH_ = h;
        c.scale_ = s;
        c.size_ = {static_cast<float>(std::max(w, 0)) / s, static_cast<float>(std::max(h, 0)) / s};
        c.dirty_ = true;
    }
    if (Graphics::Sprites().Alive(c.group_)) {
        // Read again on each sync, so a changed layer name or order takes effect without a new
        // layout.
        const int id = Graphics::Layers().IdOf(c.sortingLayerName);
        Graphics::Sprites().SetGroupKey(c.group_, id < 0 ? 0 : id, c.sortingOrder);
    }
    // Must come before Walk, which reads the rectangles and transforms that the layout sets.
    if (c.dirty_) RebuildCanvas(c);
    // Canvas units (y up, origin at the screen centre) to pixels (y down, top-left).
    Mat4 screenFromCanvas(1.0f);
    screenFromCanvas[0][0] = s;
    screenFromCanvas[1][1] = -s;
    screenFromCanvas[3][0] = static_cast<float>(w) * 0.5f;
    screenFromCanvas[3][1] = static_cast<float>(h) * 0.5f;
    c.screenFromCanvas_ = screenFromCanvas;
    // The inverse cancels the canvas's own place in the world, so its children are drawn relative
    // to the canvas wherever it stands.
    const Mat4 canvasFromWorld =
        screenFromCanvas * glm::inverse(c.transform()->localToWorldMatrix());
    if (auto* rt = c.GetComponent<RectTransform>()) rt->screenMatrix_ = screenFromCanvas;
    c.hits_.clear();
    int order = 0;
    std::uint16_t clip = 0;
    if (auto* mask = c.GetComponent<RectMask>(); Active(mask)) {
        // A mask on the canvas itself: the screen, or less when the canvas is moved.
        const Rect2 r =
            ScreenBox(c.GetComponent<RectTransform>() ? c.GetComponent<RectTransform>()->rect()
                                                      : Rect2{-c.size_ * 0.5f, c.size_ * 0.5f},
                      screenFromCanvas);
        SetMaskRect(*mask, r);
        clip = Graphics::Sprites().Clips().Add(r);
    }
    Walk(c, c.transform(), canvasFromWorld, order, clip);
}

// The clip table is emptied once for all canvases and not per canvas, because sprites placed
// earlier in the same pass still refer to their entries.
void UiSystem::Sync() {
    // Masks are laid out anew every frame.
    Graphics::Sprites().Clips().Clear();
    // A canvas may be disabled by a callback; walk a copy of the list.
    auto& sorted = S().sorted;
    sorted.assign(S().canvases.begin(), S().canvases.end());
    for (Canvas* c : sorted) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->isNested()) {
            // Drawn, laid out and hit-tested as part of the canvas above it.
            c->hits_.clear();
            // No layout is lost by this: MarkLayoutDirty marked the canvases above as well, and
            // the outermost one does the work.
            c->dirty_ = false;
            continue;
        }
        SyncCanvas(*c);
    }
    if (UiText::Get().loaded()) UiText::Get().AtlasTexture();
}

// The returned types are dropped, so the calls are made for their effect alone.
void RegisterUiTypes() {
    RectTransform::StaticType();
    Canvas::StaticType();
    CanvasScaler::StaticType();
    LayoutElement::StaticType();
    LayoutGroup::StaticType();
    HorizontalOrVerticalLayoutGroup::StaticType();
    HorizontalLayoutGroup::StaticType();
    VerticalLayoutGroup::StaticType();
    GridLayoutGroup::StaticType();
    ContentSizeFitter::StaticType();
    Graphic::StaticType();
    Image::StaticType();
    Text::StaticType();
    Selectable::StaticType();
    Button::StaticType();
    Slider::StaticType();
    EventSystem::StaticType();
    RectMask::StaticType();
    ScrollRect::StaticType();
}

}  // namespace vl
