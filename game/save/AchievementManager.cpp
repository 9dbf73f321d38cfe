/*
 * Carries an earned achievement from the static Report to the achievement service. While a
 * HeldReports lives, Report only queues into the innermost one; otherwise it goes through the
 * instance, which looks up the identifier and unlocks it, and then to the subscribers of
 * onReported. Each unlock also hands over identifiers still waiting in the save data. The
 * instance, the current hold and the service override are static and shared by all callers.
 */
#include "game/save/AchievementManager.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/AchievementService.h"
#include "game/save/SaveStore.h"

namespace game {

namespace {
// Indexed by the enumeration's value.
constexpr std::array<std::string_view, 8> kIds = {
    "forestthemecompleted", "drylandsthemecompleted", "citythemecompleted",    "snowthemecompleted",
    "bandthemecompleted",   "beachthemecompleted",    "factorythemecompleted", "alltargetsfound"};
}  // namespace

void AchievementManager::Reflect(vl::TypeBuilder<AchievementManager>& b) {
    b.Method("TryUnlockAchievement", &AchievementManager::TryUnlockAchievement)
        .Method("OpenAchievementUI", &AchievementManager::OpenAchievementUI);
}

vl::AchievementService& AchievementManager::Service() {
    return service_ ? *service_ : vl::AchievementService::Instance();
}

void AchievementManager::Awake() {
    vl::World* w = vl::World::Current();
    // A second manager removes itself and leaves isInstance_ false, so its OnDestroy does not
    // clear the reference to the first.
    if (instance && instance.get() != this) {
        w->Destroy(this);
        return;
    }
    instance = this;
    isInstance_ = true;
    w->DontDestroyOnLoad(gameObject());
}

void AchievementManager::OnDestroy() {
    // By now references to this component already read as none, so it remembers itself
    // whether it was the instance.
    if (!isInstance_) return;
    isInstance_ = false;
    instance = nullptr;
}

void AchievementManager::Report(AvailableAchievement achievement) {
    if (holding_) {
        holding_->held_.push_back(achievement);
        return;
    }
    if (AchievementManager* m = instance.get()) m->UnlockAchievement(achievement);
    onReported.Publish(achievement);
}

// Holds nest: each remembers the one around it, so they must be released innermost first.
AchievementManager::HeldReports::HeldReports() : outer_(holding_) {
    holding_ = this;
}

void AchievementManager::HeldReports::Release() {
    if (!active_) return;
    // Makes a second Release do nothing, such as the destructor's after an explicit call.
    active_ = false;
    // Restored before the reports are sent again; otherwise Report would queue them right back
    // here. Inside another hold they move to that one's queue and wait on.
    holding_ = outer_;
    std::vector<AvailableAchievement> held;
    held.swap(held_);
    for (AvailableAchievement a : held) Report(a);
}

std::optional<std::string_view> AchievementManager::GetAchievementId(
    AvailableAchievement achievement) {
    // FactoryCompleted, 6, gives the seventh entry; a cast value of 8 or -1 is outside the table
    // and gives none.
    const int i = static_cast<int>(achievement);
    if (i < 0 || i >= static_cast<int>(kIds.size())) return std::nullopt;
    return kIds[static_cast<size_t>(i)];
}

void AchievementManager::UnlockAchievement(AvailableAchievement achievement) {
    const auto id = GetAchievementId(achievement);
    if (!id) {
        vl::Log::Warning("No achievement identifier for achievement " +
                             std::to_string(static_cast<int>(achievement)),
                         gameObject());
        return;
    }
    TryUnlockAchievement(std::string(*id));
}

void AchievementManager::TryUnlockAchievement(const std::string& achievementId) {
    Service().Unlock(achievementId);
    DeliverQueued();
}

void AchievementManager::OpenAchievementUI() {}

// Identifiers an earlier run queued in the save data were earned already; this service
// takes every report at once, so they are handed over and leave the queue.
void AchievementManager::DeliverQueued() {
    SaveStore* store = SaveStore::Existing();
    if (!store || store->achievementData.achievementData.empty()) return;
    // The identifiers are copied first because RemoveAchievementData changes the list they come
    // from.
    std::vector<std::string> pending;
    for (const auto& record : store->achievementData.achievementData)
        pending.push_back(record.achievementId);
    for (const std::string& id : pending) {
        Service().Unlock(id);
        store->achievementData.RemoveAchievementData(id);
    }
    store->SaveAchievements();
}

VL_REGISTER_TYPE(AchievementManager)

}  // namespace game
