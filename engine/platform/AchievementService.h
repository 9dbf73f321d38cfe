#pragma once
// The achievement service of this build: no store or network, the unlocked identifiers are
// kept in memory and in "achievements-local.json" in the data folder, so that a later
// platform service can be fed from the same calls.
#include <string>
#include <string_view>
#include <vector>

namespace vl {

class AchievementService {
  public:
    static constexpr const char* kFileName = "achievements-local.json";

    // The process-wide service in Paths::DataDir(), looked up on first use.
    static AchievementService& Instance();
    // A service on its own folder (tests). Nothing is read until first use.
    explicit AchievementService(std::string folder);

    // Records the identifier, writes the file and logs "Achievement unlocked: <id>". Returns
    // true only the first time; an id already unlocked, or an empty one, changes nothing.
    bool Unlock(std::string_view id);
    bool IsUnlocked(std::string_view id);
    // In the order they were unlocked.
    const std::vector<std::string>& Unlocked();
    // Forgets every unlock, in memory and on disk (development resets).
    void ResetAll();

    const std::string& FilePath() const { return path_; }

  private:
    void EnsureLoaded();
    bool Write();

    std::string folder_;
    std::string path_;
    bool loaded_ = false;
    std::vector<std::string> unlocked_;
};

}  // namespace vl
