/*
 * Turns anchor, pivot and offset values into rectangles, picks the canvas scale for a screen, and
 * shares out a length among the items of one axis. The functions hold no state and touch no scene
 * objects, so a caller gathers plain numbers, calls, and writes the results back itself. SolveAxis
 * changes its items in place: sizes are settled first, because the positions are summed from them.
 */
#include "engine/ui/RectMath.h"

#include <algorithm>
#include <cmath>

namespace vl {

RectPlacement PlaceRect(const Rect2& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                        Vec2 anchoredPosition, Vec2 sizeDelta) {
    const Vec2 psize = parent.Size();
    const Vec2 aMin = parent.min + psize * anchorMin;
    const Vec2 aMax = parent.min + psize * anchorMax;
    // The size is the anchor span plus sizeDelta. With a parent from 0 to 200, anchors 0 and 1,
    // pivot 0.5 and sizeDelta -20, the size is 180, the pivot lands at 100 and the rectangle runs
    // from -90 to 90.
    const Vec2 size = (aMax - aMin) + sizeDelta;
    RectPlacement out;
    out.pivotInParent = aMin + (aMax - aMin) * pivot + anchoredPosition;
    out.rect.min = -size * pivot;
    out.rect.max = size * (Vec2(1.0f) - pivot);
    return out;
}

float CanvasScaleFactor(int screenWidth, int screenHeight, float referenceSize) {
    const int longer = std::max(screenWidth, screenHeight);
    if (longer <= 0 || !(referenceSize > 0) || !std::isfinite(referenceSize)) return 1.0f;
    return static_cast<float>(longer) / referenceSize;
}

void SolveAxis(std::span<AxisItem> items, const AxisParams& p) {
    if (items.empty()) return;
    if (!p.mainAxis) {
        for (AxisItem& it : items) {
            if (p.control) {
                const float flex = p.forceExpand ? std::max(it.flexible, 1.0f) : it.flexible;
                const float upper = flex > 0 ? p.available : it.preferred;
                it.size = std::max(it.min, std::min(p.available, upper));
            }
            it.position = (p.available - it.size) * p.alignment;
        }
        return;
    }
    const float gaps = p.spacing * static_cast<float>(items.size() - 1);
    float totalMin = gaps, totalPref = gaps, totalFlex = 0;
    for (AxisItem& it : items) {
        const float own = p.control ? 0.0f : it.size;
        totalMin += p.control ? it.min : own;
        totalPref += p.control ? std::max(it.min, it.preferred) : own;
        totalFlex += p.forceExpand ? std::max(it.flexible, 1.0f) : it.flexible;
    }
    // Between min and preferred the children shrink in proportion; above preferred the
    // extra space goes to the flexible ones (or to the slots, when sizes are the children's).
    float t = 0;
    // Two children of min 20 and preferred 60 with spacing 10 in 90 units give totals of 50 and
    // 130, so t is 0.5 and both become 40.
    if (p.control && totalPref > totalMin)
        t = std::clamp((p.available - totalMin) / (totalPref - totalMin), 0.0f, 1.0f);
    const float extra = std::max(0.0f, p.available - totalPref);
    const float perFlex = (totalFlex > 0) ? extra / totalFlex : 0.0f;
    float used = gaps;
    for (AxisItem& it : items) {
        const float flex = p.forceExpand ? std::max(it.flexible, 1.0f) : it.flexible;
        if (p.control) {
            const float pref = std::max(it.min, it.preferred);
            it.size = it.min + (pref - it.min) * t + flex * perFlex;
            used += it.size;
        } else {
            used += it.size + flex * perFlex;
        }
    }
    float pos = totalFlex > 0 ? 0.0f : std::max(0.0f, p.available - used) * p.alignment;
    // Children that are too long spill by alignment: 140 units in 100, centred, start at -20.
    if (totalFlex <= 0 && p.available < used) pos = (p.available - used) * p.alignment;
    for (AxisItem& it : items) {
        const float flex = p.forceExpand ? std::max(it.flexible, 1.0f) : it.flexible;
        const float slot = p.control ? it.size : it.size + flex * perFlex;
        it.position = pos + (slot - it.size) * p.alignment;
        pos += slot + p.spacing;
    }
}

}  // namespace vl
