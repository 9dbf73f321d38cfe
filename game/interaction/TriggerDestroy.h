#pragma once
// Quick-tap triggers that work once per life: remove an object (now or after a delay) and
// bring sprites in front of (or behind) this object's own sprite.
#include <vector>

#include "game/interaction/TriggerBehaviour.h"

namespace vl {
class SpriteRenderer;
}

namespace game {

class TriggerDestroy : public TriggerBehaviour {
    VL_TYPE(TriggerDestroy, TriggerBehaviour)
  public:
    vl::Ref<vl::GameObject> objectToDestroy;
    bool delayed = false;
    float delayTime = 1;
    bool wasInvoked = false;

    static void Reflect(vl::TypeBuilder<TriggerDestroy>& b);
    bool TriggerQuickTap() override;
    void DestroyTheThing();
};

class TriggerSetSortOrder : public TriggerBehaviour {
    VL_TYPE(TriggerSetSortOrder, TriggerBehaviour)
  public:
    std::vector<vl::Ref<vl::SpriteRenderer>> renderersToSort;
    vl::Ref<vl::SpriteRenderer> spriteRenderer;
    bool relative = true;
    bool push = false;
    int sortOrder = 0;
    bool wasSorted = false;

    static void Reflect(vl::TypeBuilder<TriggerSetSortOrder>& b);
    bool TriggerQuickTap() override;
};

}  // namespace game
