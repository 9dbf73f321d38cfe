/*
 * Keeps a list of unlocked identifiers in memory and mirrors it to one JSON file. The file is read
 * once, by the first call that needs the list, and from then on memory is the reference: each
 * change rewrites the whole file from it. There is no lock around the load or the list, so callers
 * on several threads have to serialize their calls.
 */
#include "engine/platform/AchievementService.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"

namespace vl {

AchievementService& AchievementService::Instance() {
    static std::unique_ptr<AchievementService> instance;
    // The folder is copied from Paths at the first call, so a later Paths::SetDataDir does not
    // move this instance.
    if (!instance) instance = std::make_unique<AchievementService>(Paths::DataDir());
    return *instance;
}

AchievementService::AchievementService(std::string folder) : folder_(std::move(folder)) {
    path_ = folder_.empty() ? std::string(kFileName) : folder_ + "/" + kFileName;
}

void AchievementService::EnsureLoaded() {
    if (loaded_) return;
    // Set before the read, so a missing or damaged file is tried once and later calls carry on
    // with the list in memory.
    loaded_ = true;
    std::string text;
    if (!ReadFile(path_, text)) return;
    nlohmann::json doc;
    JsonError parseError;
    const bool parsed = ParseJsonText(text, doc, parseError);
    // Text that does not parse and a document without an "unlocked" array end the same way: the
    // file is moved aside before the next Write can replace it.
    const nlohmann::json* list = parsed ? JsonReader::Find(doc, "unlocked") : nullptr;
    if (!list || !list->is_array()) {
        std::string aside = SetAside(path_, ".corrupt");
        Log::Write(
            LogLevel::Error,
            "Achievement file " + path_ + " is damaged; " +
                (aside.empty() ? std::string("it could not be moved") : "moved to " + aside) +
                ", starting with no achievements",
            path_);
        return;
    }
    // Duplicates keep their first position: "a", "b", "a" loads as "a", "b".
    std::unordered_set<std::string> seen(unlocked_.begin(), unlocked_.end());
    for (const auto& entry : *list) {
        if (!entry.is_string() || entry.get<std::string>().empty()) continue;
        std::string id = entry.get<std::string>();
        if (seen.insert(id).second) unlocked_.push_back(std::move(id));
    }
}

bool AchievementService::Write() {
    nlohmann::json doc = {{"unlocked", unlocked_}};
    // By default dump throws on a string that is not valid UTF-8; the replace handler writes a
    // substitute character instead.
    std::string text = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!folder_.empty() && !EnsureDirectory(folder_)) return false;
    return WriteFileAtomic(path_, text);
}

bool AchievementService::Unlock(std::string_view id) {
    if (id.empty()) {
        Log::Write(LogLevel::Warning, "Ignoring an achievement with an empty identifier", path_);
        return false;
    }
    if (IsUnlocked(id)) return false;
    // IsUnlocked has loaded the file by now, so the new identifier lands after the stored ones.
    unlocked_.emplace_back(id);
    Log::Write(LogLevel::Info, "Achievement unlocked: " + std::string(id), path_);
    // A failed write is logged by the writer; the unlock stays in memory and the next
    // successful write stores it with the rest.
    Write();
    return true;
}

bool AchievementService::IsUnlocked(std::string_view id) {
    EnsureLoaded();
    return std::find(unlocked_.begin(), unlocked_.end(), id) != unlocked_.end();
}

const std::vector<std::string>& AchievementService::Unlocked() {
    EnsureLoaded();
    return unlocked_;
}

void AchievementService::ResetAll() {
    EnsureLoaded();
    unlocked_.clear();
    Write();
}

}  // namespace vl
