#pragma once
// The file form of the save records. Each record type has one table of fields (key and
// member); the same table writes a record and reads it back, so the two can never drift
// apart. Files are one line of compact JSON with the members in table order; reading finds
// members by key in any order, ignores unknown ones and keeps the new-record default for a
// member that is missing or of the wrong type (the first such member is reported).
#include <optional>
#include <string>
#include <string_view>

#include "game/save/SaveRecords.h"

namespace game {

// What reading a file found wrong short of not parsing at all.
struct SaveReadReport {
    // Path of the first member whose value had the wrong type ("levelSessions[2].unlocked"),
    // empty when every member read.
    std::string firstBadField;
};

namespace SaveFields {

std::string ToJson(const FindableDataContainer& c);
std::string ToJson(const LevelSessionDataContainer& c);
std::string ToJson(const AchievementDataContainer& c);
// One level record, indented (for the development overlay).
std::string ToPrettyJson(const LevelSessionData& r);

// None when the text is empty or is not a JSON object; `error` says why (empty for an
// empty text).
std::optional<FindableDataContainer> FindablesFromJson(std::string_view text, std::string& error,
                                                       SaveReadReport* report = nullptr);
std::optional<LevelSessionDataContainer> SessionsFromJson(std::string_view text, std::string& error,
                                                          SaveReadReport* report = nullptr);
std::optional<AchievementDataContainer> AchievementsFromJson(std::string_view text,
                                                             std::string& error,
                                                             SaveReadReport* report = nullptr);

}  // namespace SaveFields

}  // namespace game
