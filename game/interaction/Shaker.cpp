#include "game/interaction/Shaker.h"

#include <cmath>
#include <limits>

namespace game {

void Shaker::Reflect(vl::TypeBuilder<Shaker>& b) {
    b.Field("shakeIntensity", &Shaker::shakeIntensity)
        .Field("framesPerSecond", &Shaker::framesPerSecond);
    b.Method("SetShakeIntensity", &Shaker::SetShakeIntensity);
}

void Shaker::Awake() {
    myTransform = transform();
}

void Shaker::Start() {
    startPosition = myTransform->localPosition();
    // No jumps at all for a rate of 0 or less, rather than a division by zero.
    spf = framesPerSecond > 0 ? 1.0f / static_cast<float>(framesPerSecond)
                              : std::numeric_limits<float>::infinity();
    SetCurrentValue(1);
    if (std::isfinite(spf)) timer += vl::World::Current()->random.Value() * spf;
}

void Shaker::Update() {
    vl::World* w = vl::World::Current();
    if (timer < spf) {
        timer += static_cast<float>(w->time.deltaTime);
        return;
    }
    // At most one jump per frame; the centring offset does not shrink with the value.
    timer -= spf;
    const float v = currentValue();
    const float rx = w->random.Value();
    const float ry = w->random.Value();
    myTransform->SetLocalPosition(
        {startPosition.x - shakeIntensity.x * 0.5f + rx * shakeIntensity.x * v,
         startPosition.y - shakeIntensity.y * 0.5f + ry * shakeIntensity.y * v, startPosition.z});
}

void Shaker::SetShakeIntensity(float val) {
    if (std::isfinite(val)) SetCurrentValue(val);
}

VL_REGISTER_TYPE(Shaker)

}  // namespace game
