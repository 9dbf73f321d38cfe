#pragma once
// Undoes a temporary wobble when the routine that made it ends, however it ends: at its
// natural end, stopped by its component, or cut short by the object's deactivation. The pose
// is put back and the temporary motion component removed; a destroyed object is left alone.
// The pose is kept in the parent's space, so it comes back bit for bit (a round trip through
// world space would not) and stays right if the parent moved meanwhile.
#include "engine/core/World.h"

namespace game {

class WigglePose {
  public:
    enum class Keep { Rotation, Position };

    WigglePose(vl::Component& owner, bool& flag, Keep keep);
    ~WigglePose();
    WigglePose(const WigglePose&) = delete;
    WigglePose& operator=(const WigglePose&) = delete;

    void SetMotion(vl::Component* motion) { motion_ = motion; }
    // Waits out a wiggle of `seconds`, frame by frame, ending early once `cut` turns true
    // (the player took hold of the object again).
    static vl::Routine WaitOut(const bool& cut, float seconds);

  private:
    vl::Ref<vl::Component> owner_;
    vl::Ref<vl::Component> motion_;
    bool* flag_;
    Keep keep_;
    vl::Quat rotation_{1, 0, 0, 0};
    vl::Vec3 position_{0, 0, 0};
};

}  // namespace game
