#pragma once
// Pure rectangle and layout arithmetic of the interface: anchors, pivots and offsets, the
// canvas scale rule, and the distribution of sizes along one axis of a layout group. Canvas
// units are y up; a rectangle is kept relative to its own pivot.
#include <span>

#include "engine/core/Math.h"
#include "engine/render/Camera2D.h"

namespace vl {

struct RectPlacement {
    Rect2 rect;          // in the object's own space (the pivot at the origin)
    Vec2 pivotInParent;  // where the pivot sits in the parent's space
};

// Places a rectangle inside its parent's rectangle (in the parent's own space).
RectPlacement PlaceRect(const Rect2& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                        Vec2 anchoredPosition, Vec2 sizeDelta);

inline bool RectContains(const Rect2& r, Vec2 p) {
    return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
}

// The longer side of the screen spans `referenceSize` canvas units. An empty screen (or a
// bad reference) keeps the factor 1 so that nothing divides by zero.
float CanvasScaleFactor(int screenWidth, int screenHeight, float referenceSize);

// One child along one axis of a layout group.
struct AxisItem {
    float min = 0, preferred = 0, flexible = 0;
    float size = 0;      // out: the child's size (its own size when not controlled)
    float position = 0;  // out: offset of the child's start from the content start
};

struct AxisParams {
    float available = 0;   // inner length (padding removed)
    float spacing = 0;     // between children (main axis only)
    float alignment = 0;   // 0 start, 0.5 middle, 1 end
    bool control = false;  // the group sets the children's sizes
    bool forceExpand = false;
    bool mainAxis = true;  // children follow each other (else each spans the axis)
};

// Fills size and position of every item; `items[i].size` must hold the child's own size
// when `control` is false.
void SolveAxis(std::span<AxisItem> items, const AxisParams& p);

}  // namespace vl
