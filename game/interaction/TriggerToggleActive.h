#pragma once
// Quick-tap triggers that show or hide scene objects (once, with an automatic way back, or the
// children one by one) or turn sprites into silhouettes and back. Each publishes 1 for shown
// (or white) and 0 for hidden (or black).
#include <vector>

#include "game/interaction/TriggerBehaviour.h"

namespace vl {
class SpriteRenderer;
}

namespace game {

class TriggerToggleActive : public TriggerBehaviour {
    VL_TYPE(TriggerToggleActive, TriggerBehaviour)
  public:
    std::vector<vl::Ref<vl::GameObject>> objectsToToggle;
    bool disableOnAwake = true;
    bool once = false;
    bool wasTriggered = false;

    static void Reflect(vl::TypeBuilder<TriggerToggleActive>& b);
    void Awake() override;
    bool TriggerQuickTap() override;
    void DisableAll();

  protected:
    bool ToggleObjects();
};

class TriggerToggleActiveAutoBack : public TriggerToggleActive {
    VL_TYPE(TriggerToggleActiveAutoBack, TriggerToggleActive)
  public:
    float minAutoBackTime = 3;
    float maxAutoBackTime = 6;
    float backTime = 0;

    static void Reflect(vl::TypeBuilder<TriggerToggleActiveAutoBack>& b);
    bool TriggerQuickTap() override;
    void Update() override;
};

class TriggerToggleChildrenActive : public TriggerBehaviour {
    VL_TYPE(TriggerToggleChildrenActive, TriggerBehaviour)
  public:
    std::vector<vl::Ref<vl::GameObject>> objectsToToggle;
    bool disableOnAwake = true;
    bool once = false;
    bool oneByOne = false;
    bool keepFirstEnabled = false;
    bool wasActivated = false;

    static void Reflect(vl::TypeBuilder<TriggerToggleChildrenActive>& b);
    void Awake() override;
    bool TriggerQuickTap() override;
    void DisableChildren();
};

class TriggerToggleColor : public TriggerBehaviour {
    VL_TYPE(TriggerToggleColor, TriggerBehaviour)
  public:
    std::vector<vl::Ref<vl::SpriteRenderer>> spriteRenderersToToggle;
    bool darkOnStart = true;

    static void Reflect(vl::TypeBuilder<TriggerToggleColor>& b);
    void Start() override;
    bool TriggerQuickTap() override;

  private:
    void Paint();
};

}  // namespace game
