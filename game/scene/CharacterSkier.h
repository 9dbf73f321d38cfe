#pragma once
// Turns a skier's gear (two skis or a snowboard, and the snow trail) to face the way the
// character moves; something else (a vehicle, an animation) does the moving.
#include <vector>

#include "game/audio/SoundPlayers.h"
#include "game/scene/Character.h"

namespace game {

class CharacterSkier : public vl::Behaviour {
    VL_TYPE(CharacterSkier, vl::Behaviour)
  public:
    vl::Ref<Character> character;
    vl::Ref<PlaySound> turnSound;
    std::vector<vl::Ref<vl::Transform>> skis;
    vl::Ref<vl::Transform> snowboard;
    vl::Ref<vl::Transform> snowTrail;
    vl::Vec3 lastPosition{0.0f, 0.0f, 0.0f};
    float lastDirection = 0;  // degrees
    vl::Quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};

    static void Reflect(vl::TypeBuilder<CharacterSkier>& b);
    void Start() override;
    void LateUpdate() override;
    // Points the gear along `direction` (degrees from +x towards +y).
    void RotateGear(float direction);
    // Fills what a new skier takes from its own object: the character and a quiet turn sound.
    void Reset();
};

}  // namespace game
