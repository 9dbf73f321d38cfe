#include "game/save/SaveStore.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "game/save/GamePrefs.h"

namespace game {
namespace {

std::string DataPath(const char* relative) {
    return vl::Paths::DataDir() + relative;
}

template <class C, class Parse>
std::optional<C> LoadContainer(const char* relative, bool preferStore, Parse parse) {
    std::string text;
    std::string source;
    bool fromFile = false;
    const std::string file = DataPath(relative);
    std::error_code ec;
    if (preferStore && GamePrefs::HasKey(relative)) {
        text = GamePrefs::GetString(relative, "");
        source = std::string("preference store key ") + relative;
    } else if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        fromFile = true;
        source = file;
        if (!vl::ReadFile(file, text)) {
            const std::string aside = vl::SetAside(file, ".corrupt");
            vl::Log::Write(vl::LogLevel::Error,
                           "Could not read save file " + file + "; " +
                               (aside.empty() ? std::string("it could not be moved aside")
                                              : "the damaged copy was moved to " + aside) +
                               " and empty data is used",
                           file);
            return std::nullopt;
        }
    } else if (GamePrefs::HasKey(relative)) {
        text = GamePrefs::GetString(relative, "");
        source = std::string("preference store key ") + relative;
    } else {
        return std::nullopt;
    }
    std::string error;
    SaveReadReport report;
    std::optional<C> c = parse(text, error, &report);
    // A value of the wrong type is damage as much as a text that does not parse: reading on
    // with the default would overwrite the original at the next save without a word.
    if (c && !report.firstBadField.empty()) {
        c.reset();
        error = "the value of " + report.firstBadField + " has the wrong type";
    }
    if (!c && !error.empty()) {
        std::string line = "Could not parse save data from " + source + ": " + error;
        if (fromFile) {
            const std::string aside = vl::SetAside(file, ".corrupt");
            line += aside.empty() ? "; it could not be moved aside"
                                  : "; the damaged copy was moved to " + aside;
        }
        vl::Log::Write(vl::LogLevel::Error, line + " and empty data is used", source);
    }
    return c;
}

bool SaveContainer(const char* relative, const std::string& text) {
    const std::string file = DataPath(relative);
    // The atomic write logs the failing step and the system's reason itself.
    if (vl::WriteFileAtomic(file, text)) return true;
    vl::Log::Write(vl::LogLevel::Error,
                   "Could not save " + file +
                       "; the progress stays in memory and is written "
                       "at the next save",
                   file);
    return false;
}

}  // namespace

std::unique_ptr<SaveStore>& SaveStore::Shared() {
    static std::unique_ptr<SaveStore> shared;
    return shared;
}

SaveStore& SaveStore::Create() {
    auto& s = Shared();
    if (!s) s = std::make_unique<SaveStore>();
    return *s;
}

std::optional<FindableDataContainer> SaveStore::LoadTargets(bool preferStore) {
    return LoadContainer<FindableDataContainer>(targetsDataPath, preferStore,
                                                SaveFields::FindablesFromJson);
}
std::optional<LevelSessionDataContainer> SaveStore::LoadSessions(bool preferStore) {
    return LoadContainer<LevelSessionDataContainer>(sessionsDataPath, preferStore,
                                                    SaveFields::SessionsFromJson);
}
std::optional<AchievementDataContainer> SaveStore::LoadAchievements(bool preferStore) {
    return LoadContainer<AchievementDataContainer>(achievementsDataPath, preferStore,
                                                   SaveFields::AchievementsFromJson);
}

// Both files as one save: both temporaries are on the device before either file is replaced,
// and the targets go first, so a crash can at worst leave new finds beside the old level
// records, which the start-up repair completes (enough-found and the unlock it earned).
bool SaveStore::SaveTargetsAndSessions() const {
    const std::string targets = SaveFields::ToJson(findableData);
    const std::string sessions = SaveFields::ToJson(sessionData);
    const vl::FileWrite files[] = {{DataPath(targetsDataPath), targets},
                                   {DataPath(sessionsDataPath), sessions}};
    // The atomic write logs the failing step and the system's reason itself.
    if (vl::WriteFilesAtomic(files)) return true;
    vl::Log::Write(vl::LogLevel::Error,
                   "Could not save " + files[0].path + " and " + files[1].path +
                       "; the progress stays in memory and is written at the next save",
                   files[0].path);
    return false;
}

bool SaveStore::SaveAchievements() const {
    return SaveContainer(achievementsDataPath, SaveFields::ToJson(achievementData));
}

}  // namespace game
