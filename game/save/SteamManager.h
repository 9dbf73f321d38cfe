#pragma once
// The desktop store's achievement bridge. This build reports through the engine's
// achievement service instead, so the component takes itself out as soon as it is created;
// it stays registered so scenes that carry it still load.
#include <string_view>

#include "engine/core/World.h"

namespace game {

class SteamManager : public vl::Behaviour {
    VL_TYPE(SteamManager, vl::Behaviour)
  public:
    static inline vl::Ref<SteamManager> instance;

    void Awake() override;
    void OnDestroy() override;

    // There is no store connection in this build: reports go through the achievement manager.
    static void SetAchievementUnlocked(std::string_view achievementId);
};

}  // namespace game
