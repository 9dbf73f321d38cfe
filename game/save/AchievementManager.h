#pragma once
// The single road by which an earned achievement is reported: the progression rules decide
// when, this component turns the achievement into the identifier platform services know and
// hands it to the achievement service. One lives for the whole run.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "game/save/AvailableAchievement.h"

namespace vl {
class AchievementService;
}

namespace game {

class AchievementManager : public vl::Behaviour {
    VL_TYPE(AchievementManager, vl::Behaviour)
  public:
    using AvailableAchievement = game::AvailableAchievement;

    static inline vl::Ref<AchievementManager> instance;

    static void Reflect(vl::TypeBuilder<AchievementManager>& b);
    void Awake() override;
    void OnDestroy() override;

    // The road the progression rules report by: to the instance when there is one (without,
    // the report is dropped), then to every subscriber of `onReported`.
    static void Report(AvailableAchievement achievement);
    static inline vl::Event<AvailableAchievement> onReported;

    // While one lives, reports wait; Release (or the end of its life) sends them on in order.
    // The progression holds what a find earns until the find is saved, so that no achievement
    // is on record ahead of the finds that earned it.
    class HeldReports {
      public:
        HeldReports();
        ~HeldReports() { Release(); }
        HeldReports(const HeldReports&) = delete;
        HeldReports& operator=(const HeldReports&) = delete;
        void Release();

      private:
        friend class AchievementManager;
        std::vector<AvailableAchievement> held_;
        HeldReports* outer_ = nullptr;
        bool active_ = true;
    };

    // Reports the achievement; an unknown value is refused with a warning. Reporting one
    // that is already unlocked is harmless (the service keeps each identifier once).
    void UnlockAchievement(AvailableAchievement achievement);
    // The identifier of the achievement; none for a value outside the table.
    static std::optional<std::string_view> GetAchievementId(AvailableAchievement achievement);
    // Reports by identifier (script events); an empty identifier is refused by the service.
    void TryUnlockAchievement(const std::string& achievementId);
    // This build's service has no screen of its own, so there is nothing to open.
    void OpenAchievementUI();

    // The service reports go to: the process-wide one unless a test points elsewhere.
    static void UseService(vl::AchievementService* service) { service_ = service; }
    static vl::AchievementService& Service();

  private:
    static inline HeldReports* holding_ = nullptr;
    void DeliverQueued();
    bool isInstance_ = false;
    static inline vl::AchievementService* service_ = nullptr;
};

}  // namespace game
