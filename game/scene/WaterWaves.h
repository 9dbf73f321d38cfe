#pragma once
// Little wave animations popping up at shifting places on a water surface. Each child is one
// wave; finished waves wait and are placed again in pairs, swapping their home places. Waves
// far from the camera pause.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/scene/SpriteSwapAnimator.h"

namespace game {

class WaterWaves : public vl::Behaviour {
    VL_TYPE(WaterWaves, vl::Behaviour)
  public:
    struct Wave {
        vl::Ref<vl::Transform> transform;
        vl::Ref<SpriteSwapAnimator> animator;
        bool enabled = true;
        vl::Vec3 position{0.0f, 0.0f, 0.0f};
        bool checkStop = false;
        int distanceCheckFrame = 0;
    };

    float radius = 0.5f;
    float maxTimeBetweenLoops = 3;
    std::vector<Wave> waves;
    // Indices into `waves`.
    std::vector<int> stoppedWaves;
    static inline int distanceCheckFrameCounter = 0;
    static constexpr int distanceCheckFrameCount = 3;

    static void Reflect(vl::TypeBuilder<WaterWaves>& b);
    void Start() override;
    void Update() override;

  private:
    void PlaceStoppedWaves();
    void Restart(Wave& w);
};

}  // namespace game
