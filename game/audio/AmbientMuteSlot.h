#pragma once
// What the sound manager needs of an ambient source to mute it by its distance to the
// camera. Ambient sources derive from it and register while enabled; a slot whose owning
// component went away is skipped, so a forgotten unregister never reaches freed memory.
#include <glm/vec3.hpp>

#include "engine/core/Object.h"

namespace vl {
class Component;
}

namespace game {

class AmbientMuteSlot {
  public:
    virtual ~AmbientMuteSlot() = default;
    // 0, 1 or 2: the frame (modulo 3) on which this source is examined.
    int distanceMuteCheckFrame = 0;
    // Squared distance from the camera beyond which the source is muted.
    float sourceMaxDistanceSqrd = 0;

    virtual glm::vec3 MutePosition() const = 0;
    virtual void SetDistanceMute(bool mute) = 0;
    // The component carrying the slot, used to tell whether it still lives.
    virtual vl::Component* MuteOwner() = 0;
};

}  // namespace game
