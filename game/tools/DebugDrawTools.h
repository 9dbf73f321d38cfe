#pragma once
// Development overlays: arrows, stop marks and wire spheres in world space.
//
// Nothing draws debug lines yet, so requests are recorded into a per-frame list that an
// overlay renderer reads (Lines(), Spheres()) and empties with Clear() once it has drawn the
// frame. Recording is off by default so the shipped game keeps nothing; the development
// overlay turns it on. The lists keep their storage across frames and are capped, so a
// frame never allocates once warm and a list nobody empties cannot grow without bound.
#include <cstddef>
#include <span>

#include "engine/core/Math.h"

namespace game {

struct DebugLine {
    vl::Vec3 from{0.0f};
    vl::Vec3 to{0.0f};
    vl::Color color;
};

struct DebugSphere {
    vl::Vec3 center{0.0f};
    float radius = 0.0f;
    vl::Color color;
};

class DebugDrawTools {
  public:
    DebugDrawTools() = delete;

    // Shapes kept per list until the next Clear; more are dropped with one warning.
    static constexpr std::size_t kMaxShapes = 16384;

    // A shaft through position along direction, size long, with two head strokes of
    // 0.25 * size at the tip turned 150 and 210 degrees from the shaft. A zero direction
    // records a wire sphere of radius 0.25 * size at position instead.
    static void DrawDebugArrow(vl::Vec3 position, vl::Vec3 direction, float size,
                               vl::Color color = vl::Color::White());
    // The same shaft ending in a bar across the tip (strokes turned 90 and 270 degrees).
    static void DrawDebugStop(vl::Vec3 position, vl::Vec3 direction, float size,
                              vl::Color color = vl::Color::White());

    static void SetEnabled(bool enabled);
    static bool Enabled();

    static std::span<const DebugLine> Lines();
    static std::span<const DebugSphere> Spheres();
    static void Clear();
};

}  // namespace game
