#pragma once
// What a vehicle tells the sprites that turn with it: the way it is heading now. Vehicles
// derive from this; components that face the way of travel find it on their object.
#include <optional>

#include "engine/core/World.h"

namespace game {

class MoveDirectionSource : public vl::Behaviour {
    VL_TYPE(MoveDirectionSource, vl::Behaviour)
  public:
    // None while the source has no heading.
    virtual std::optional<vl::Vec2> MoveDirection() const { return std::nullopt; }
};

}  // namespace game
