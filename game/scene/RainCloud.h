#pragma once
// Raindrops falling from a cloud in an endless loop: each child is a drop that falls to the
// destroy height and comes back at the spawn height. Rain far from the camera stands still.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class RainCloud : public vl::Behaviour {
    VL_TYPE(RainCloud, vl::Behaviour)
  public:
    struct RainDrop {
        vl::Ref<vl::Transform> transform;
        float xOffset = 0;
    };

    std::vector<RainDrop> rain;
    // World units per second along the up axis; negative falls.
    float fallSpeed = -0.2f;
    // Relative to the cloud's height.
    float spawnHeight = 0;
    float destroyHeight = -1;
    float localSpawnHeight = 0;
    float localDestroyHeight = -1;

    static void Reflect(vl::TypeBuilder<RainCloud>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    static void Mirror(vl::Transform& t);
    bool warnedNonFinite_ = false;
};

}  // namespace game
