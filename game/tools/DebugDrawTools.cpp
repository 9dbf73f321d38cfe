/*
 * Records debug lines and spheres in one shared frame, to be read through Lines and Spheres. Both
 * arrow shapes go through DrawShaft, which records nothing until SetEnabled(true). Shapes pile up
 * until Clear empties the lists, so without it they fill up to kMaxShapes and later shapes are
 * lost.
 */
#include "game/tools/DebugDrawTools.h"

#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace game {

namespace {

struct Frame {
    bool enabled = false;
    bool warned = false;
    std::vector<DebugLine> lines;
    std::vector<DebugSphere> spheres;
};

Frame& Current() {
    static Frame frame;
    return frame;
}

// The limit applies to lines and spheres separately, but they share one warning until Clear resets
// it.
bool HasRoom(std::size_t size) {
    if (size < DebugDrawTools::kMaxShapes) return true;
    Frame& f = Current();
    if (!f.warned) {
        f.warned = true;
        vl::Log::Write(vl::LogLevel::Warning,
                       "Debug overlay list is full; further shapes are dropped until it is cleared",
                       "DebugDrawTools");
    }
    return false;
}

void AddLine(vl::Vec3 from, vl::Vec3 to, vl::Color color) {
    Frame& f = Current();
    if (HasRoom(f.lines.size())) f.lines.push_back({from, to, color});
}

// The axis the head strokes turn about: perpendicular to the shaft and as close to the view
// axis (+z) as possible, so a shaft in the drawing's plane gets its head in that plane.
vl::Vec3 TurnAxis(vl::Vec3 unit) {
    vl::Vec3 axis = vl::Vec3(0, 0, 1) - unit * unit.z;
    // A shaft along z leaves nothing after the projection, and normalising a zero vector would
    // give NaN, so x takes over.
    if (glm::dot(axis, axis) < 1e-8f) axis = vl::Vec3(1, 0, 0) - unit * unit.x;
    return glm::normalize(axis);
}

void DrawShaft(vl::Vec3 position, vl::Vec3 direction, float size, float turnDegrees,
               vl::Color color) {
    Frame& f = Current();
    if (!f.enabled) return;
    // Without a direction there is no shaft to normalise, so a sphere with a quarter of size marks
    // the spot.
    if (glm::dot(direction, direction) < 1e-12f) {
        if (HasRoom(f.spheres.size())) f.spheres.push_back({position, 0.25f * size, color});
        return;
    }
    // The shaft is centred on position and scales with the direction's length: (2, 0, 0) at size 1
    // runs from -1 to 1 along x.
    const vl::Vec3 half = direction * 0.5f * size;
    const vl::Vec3 tip = position + half;
    AddLine(position - half, tip, color);
    const vl::Vec3 unit = glm::normalize(direction);
    const vl::Vec3 axis = TurnAxis(unit);
    const float stroke = 0.25f * size;
    // The two strokes mirror each other about the shaft: 150 and 210 degrees sweep back from the
    // tip as an arrowhead, 90 and 270 form a crossbar.
    for (float degrees : {turnDegrees, 360.0f - turnDegrees}) {
        const vl::Vec3 turned = glm::angleAxis(glm::radians(degrees), axis) * unit;
        AddLine(tip, tip + turned * stroke, color);
    }
}

}  // namespace

void DebugDrawTools::DrawDebugArrow(vl::Vec3 position, vl::Vec3 direction, float size,
                                    vl::Color color) {
    DrawShaft(position, direction, size, 150.0f, color);
}

void DebugDrawTools::DrawDebugStop(vl::Vec3 position, vl::Vec3 direction, float size,
                                   vl::Color color) {
    DrawShaft(position, direction, size, 90.0f, color);
}

void DebugDrawTools::SetEnabled(bool enabled) {
    Frame& f = Current();
    f.enabled = enabled;
    if (enabled) {
        // Reserved up front so recording never allocates mid-frame.
        f.lines.reserve(kMaxShapes);
        f.spheres.reserve(kMaxShapes);
    } else {
        Clear();
    }
}

bool DebugDrawTools::Enabled() {
    return Current().enabled;
}

std::span<const DebugLine> DebugDrawTools::Lines() {
    return Current().lines;
}

std::span<const DebugSphere> DebugDrawTools::Spheres() {
    return Current().spheres;
}

void DebugDrawTools::Clear() {
    Frame& f = Current();
    f.lines.clear();
    f.spheres.clear();
    f.warned = false;
}

}  // namespace game
