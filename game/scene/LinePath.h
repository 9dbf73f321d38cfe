#pragma once
// Straight paths for walkers, swimmers and vehicles. A mover keeps its own position and a
// signed speed (positive towards the higher point) and asks the path for its next position
// each frame; what it does at an end is its own business.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

// One warning per mover and kind of bad value, so a fault that lasts does not flood the log.
struct MoverWarnings {
    bool nonFinite = false;
    bool standsStill = false;
    // Logs `text` naming the object the first time; later calls are silent.
    static void Once(bool& flag, const char* text, const vl::GameObject* object);
};

class LinePath : public vl::Behaviour {
    VL_TYPE(LinePath, vl::Behaviour)
  public:
    // Relative to the scene object's position.
    vl::Vec2 lowerPoint{0.0f, -0.5f};
    vl::Vec2 higherPoint{0.0f, 0.5f};
    float speedMultiplier = 1;
    float originalSpeedMultiplier = 1;
    vl::Vec2 _higherPointWorldSpace{0.0f, 0.0f};
    vl::Vec2 _lowerPointWorldSpace{0.0f, 0.0f};
    bool applicationPlaying = false;
    vl::Vec3 lowerToHigher{0.0f, 1.0f, 0.0f};
    vl::Vec3 dirLowerToHigher{0.0f, 1.0f, 0.0f};
    bool isHorizontal = true;

    // Fixed at creation; before that (while authoring) worked out from the object's position.
    vl::Vec2 higherPointWorldSpace() const;
    vl::Vec2 lowerPointWorldSpace() const;
    // True when the two ends (almost) coincide: movers on it do not move.
    bool HasNoLength() const { return dirLowerToHigher == vl::Vec3{0.0f, 0.0f, 0.0f}; }

    static void Reflect(vl::TypeBuilder<LinePath>& b);
    void Awake() override;

    // Advances `position` by one frame at `speed` (z becomes 0) and answers whether it has
    // reached the end it is heading for (speed 0 heads for the lower end). The position is
    // neither pulled back onto the segment nor clamped to the end. A non-finite step leaves
    // the position as it was and answers false.
    bool GetNextPosition(vl::Vec3& position, float speed) const;

    void SetSpeedMultiplier(float newSpeedMultiplier);
    void ResetSpeedMultiplier() { speedMultiplier = originalSpeedMultiplier; }

    // The engine's vector equality: a squared distance below 1e-10.
    static bool SamePoint(vl::Vec2 a, vl::Vec2 b);
};

// Paths a walker or vehicle takes one after the other, in list order.
class MultiLinePath : public vl::Behaviour {
    VL_TYPE(MultiLinePath, vl::Behaviour)
  public:
    std::vector<vl::Ref<LinePath>> linePaths;

    static void Reflect(vl::TypeBuilder<MultiLinePath>& b);
    void SetSpeedMultiplier(float speedMultiplier);
    void ResetSpeedMultiplier();
};

}  // namespace game
