// The file form of the save data: one line of compact JSON per container, members in the
// order of the record, read back leniently (any order, unknown members ignored, a missing or
// mistyped member keeps the default of a new record).
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "game/save/SaveGame.h"

namespace game {
namespace {

using OJson = nlohmann::ordered_json;

// A float as the shortest decimal that reads back to the same float, so "0.3" stays "0.3"
// in the file instead of the double expansion of the float. Not finite: the default.
OJson FloatValue(float v, float fallback) {
    // JSON has no form for NaN or infinity; the library would write null, which ReadFloat skips.
    // Writing the fallback keeps the member a number.
    if (!std::isfinite(v)) v = fallback;
    // The longest shortest-form float, such as -1.17549435e-38, takes about 15 characters, so
    // there is room left for the terminator added below.
    char buf[32];
    // to_chars does not terminate its output, but strtod needs a terminated string.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    *r.ptr = '\0';
    // Going through text gives the double nearest to the short decimal. Casting 0.3f straight to
    // double would put 0.30000001192092896 in the file.
    return OJson(std::strtod(buf, nullptr));
}

// The type is tested first because get() throws on a mismatch. When the test fails, out is left
// alone, which is how the caller's default survives.
void ReadString(const OJson& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_string()) out = it->get<std::string>();
}
void ReadBool(const OJson& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}
// Whole numbers are accepted too, so a stored 5 reads as 5.0.
void ReadFloat(const OJson& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return;
    // Read as double so the range can be tested before narrowing, since converting a value beyond
    // the float range is undefined. A stored 1e39 therefore leaves the default in place.
    const double d = it->get<double>();
    if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
        out = static_cast<float>(d);
}

// The ordered JSON type keeps insertion order, so the order of these assignments is the order in
// the file.
OJson ToJ(const SaveGame::FindableData& r) {
    OJson j = OJson::object();
    j["level"] = r.level;
    j["setString"] = r.setString;
    j["name"] = r.name;
    j["found"] = r.found;
    return j;
}
// An element that is not an object still yields a record, filled with defaults, so the container
// ends up with as many records as the array has elements.
SaveGame::FindableData FindableFrom(const OJson& j) {
    SaveGame::FindableData r;
    if (!j.is_object()) return r;
    ReadString(j, "level", r.level);
    ReadString(j, "setString", r.setString);
    ReadString(j, "name", r.name);
    ReadBool(j, "found", r.found);
    return r;
}

OJson ToJ(const SaveGame::LevelSessionData& r) {
    // A default record, used only to supply the fallbacks for floats that are not finite.
    const SaveGame::LevelSessionData d;
    OJson j = OJson::object();
    j["level"] = r.level;
    j["unlocked"] = r.unlocked;
    j["visited"] = r.visited;
    j["challengeCompleted"] = r.challengeCompleted;
    OJson cam = OJson::object();
    cam["x"] = FloatValue(r.cameraPosition.x, d.cameraPosition.x);
    cam["y"] = FloatValue(r.cameraPosition.y, d.cameraPosition.y);
    cam["z"] = FloatValue(r.cameraPosition.z, d.cameraPosition.z);
    j["cameraPosition"] = std::move(cam);
    j["cameraOrthographicSize"] = FloatValue(r.cameraOrthographicSize, d.cameraOrthographicSize);
    j["timeSpent"] = FloatValue(r.timeSpent, d.timeSpent);
    OJson names = OJson::array();
    OJson values = OJson::array();
    // Stops at the shorter array, so three names with two values write two pairs and nothing is
    // read past the end.
    const size_t n = std::min(r.enoughFoundSetName.size(), r.enoughFoundSetValue.size());
    for (size_t i = 0; i < n; ++i) {
        names.push_back(r.enoughFoundSetName[i]);
        // Elements of a vector of bool are proxy objects; the cast makes a real bool, so the file
        // gets true or false.
        values.push_back(static_cast<bool>(r.enoughFoundSetValue[i]));
    }
    j["enoughFoundSetName"] = std::move(names);
    j["enoughFoundSetValue"] = std::move(values);
    j["forceAllFound"] = r.forceAllFound;
    return j;
}
SaveGame::LevelSessionData SessionFrom(const OJson& j) {
    SaveGame::LevelSessionData r;
    if (!j.is_object()) return r;
    ReadString(j, "level", r.level);
    ReadBool(j, "unlocked", r.unlocked);
    ReadBool(j, "visited", r.visited);
    ReadBool(j, "challengeCompleted", r.challengeCompleted);
    // Each coordinate is read on its own, so {"x":3} gives (3, 0, -10) with y and z from the
    // default.
    if (auto it = j.find("cameraPosition"); it != j.end() && it->is_object()) {
        ReadFloat(*it, "x", r.cameraPosition.x);
        ReadFloat(*it, "y", r.cameraPosition.y);
        ReadFloat(*it, "z", r.cameraPosition.z);
    }
    ReadFloat(j, "cameraOrthographicSize", r.cameraOrthographicSize);
    ReadFloat(j, "timeSpent", r.timeSpent);
    // The two flag arrays are read pairwise: a name without a value (or the reverse) is
    // dropped, and a name seen twice keeps its first value, so the record's invariant holds.
    auto names = j.find("enoughFoundSetName");
    auto values = j.find("enoughFoundSetValue");
    if (names != j.end() && values != j.end() && names->is_array() && values->is_array()) {
        const size_t n = std::min(names->size(), values->size());
        for (size_t i = 0; i < n; ++i) {
            const OJson& name = (*names)[i];
            const OJson& value = (*values)[i];
            // Both halves are checked before either is stored, which keeps the two vectors the
            // same length.
            if (!name.is_string() || !value.is_boolean()) continue;
            const std::string s = name.get<std::string>();
            bool seen = false;
            for (auto& existing : r.enoughFoundSetName) seen = seen || existing == s;
            // For names ["One","One"] with values [true,false], the second pair stops here and the
            // flag stays true.
            if (seen) continue;
            r.enoughFoundSetName.push_back(s);
            r.enoughFoundSetValue.push_back(value.get<bool>());
        }
    }
    ReadBool(j, "forceAllFound", r.forceAllFound);
    return r;
}

// An indent of -1 puts everything on one line, and line breaks inside strings are escaped, so the
// only raw line end is the one added here. ParseObject depends on that. Invalid UTF-8 is replaced
// instead of throwing, so such a name reads back changed.
std::string Dump(const OJson& j) {
    return j.dump(-1, ' ', false, OJson::error_handler_t::replace) + "\n";
}

// The text up to the first line end; empty text gives none, anything but an object fails.
std::optional<OJson> ParseObject(std::string_view text, std::string& error) {
    // Cleared first so the caller can tell the two failures apart: no result with an empty error
    // means there was no text, and no result with a message means the text was bad.
    error.clear();
    const auto eol = text.find('\n');
    if (eol != std::string_view::npos) text = text.substr(0, eol);
    // Accepts a file whose line ends are CR LF.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    // Depth is measured on the raw text, so text nested too deeply is refused before the parser
    // builds a tree from it.
    if (vl::FindTooDeepNesting(text) != std::string_view::npos) {
        error = "the JSON text is nested deeper than " + std::to_string(vl::kMaxJsonDepth) +
                " levels";
        return std::nullopt;
    }
    // The last argument turns exceptions off; a syntax error comes back as a discarded value,
    // tested next.
    OJson j = OJson::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "the text is not valid JSON";
        return std::nullopt;
    }
    // A key lookup in an array or a number finds nothing, so without this test a file holding []
    // would pass for a valid save with no records.
    if (!j.is_object()) {
        error = "the JSON text is not an object";
        return std::nullopt;
    }
    return j;
}

}  // namespace

// The array is wrapped in an object because ParseObject accepts nothing else. With no records the
// text is {"findableData":[]}.
std::string SaveGame::ToJson(const FindableDataContainer& c) {
    OJson arr = OJson::array();
    for (auto& r : c.findableData) arr.push_back(ToJ(r));
    OJson j = OJson::object();
    j["findableData"] = std::move(arr);
    return Dump(j);
}

std::string SaveGame::ToJson(const LevelSessionDataContainer& c) {
    OJson arr = OJson::array();
    for (auto& r : c.levelSessions) arr.push_back(ToJ(r));
    OJson j = OJson::object();
    j["lastLevelName"] = c.lastLevelName;
    j["lastLevelSet"] = c.lastLevelSet;
    // Written as an integer, not a double: present-day file times are above 2^53, where a double
    // can no longer hold every tick.
    j["lastResetTime"] = c.lastResetTime;
    j["levelSessions"] = std::move(arr);
    return Dump(j);
}

std::string SaveGame::ToJson(const AchievementDataContainer& c) {
    OJson arr = OJson::array();
    for (auto& r : c.achievementData) {
        OJson o = OJson::object();
        o["achievementId"] = r.achievementId;
        arr.push_back(std::move(o));
    }
    OJson j = OJson::object();
    j["achievementData"] = std::move(arr);
    return Dump(j);
}

std::optional<SaveGame::FindableDataContainer> SaveGame::FindablesFromJson(std::string_view text,
                                                                           std::string& error) {
    auto j = ParseObject(text, error);
    if (!j) return std::nullopt;
    FindableDataContainer c;
    // A missing or mistyped array is not an error: the text {} gives a container with no records,
    // not an empty optional.
    if (auto it = j->find("findableData"); it != j->end() && it->is_array())
        for (auto& e : *it) c.findableData.push_back(FindableFrom(e));
    return c;
}

std::optional<SaveGame::LevelSessionDataContainer> SaveGame::SessionsFromJson(std::string_view text,
                                                                              std::string& error) {
    auto j = ParseObject(text, error);
    if (!j) return std::nullopt;
    LevelSessionDataContainer c;
    ReadString(*j, "lastLevelName", c.lastLevelName);
    ReadString(*j, "lastLevelSet", c.lastLevelSet);
    // Only an exact integer is a file time; a float or an out-of-range number keeps 0.
    if (auto it = j->find("lastResetTime"); it != j->end()) {
        // The parser stores non-negative integers as unsigned and negative ones as signed, hence
        // two branches: -5 is taken here, 116444736000000000 by the branch below.
        // 9223372036854775808 is one past the signed maximum and matches neither.
        if (it->is_number_integer() && !it->is_number_unsigned())
            c.lastResetTime = it->get<std::int64_t>();
        else if (it->is_number_unsigned() &&
                 it->get<std::uint64_t>() <=
                     static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            c.lastResetTime = static_cast<std::int64_t>(it->get<std::uint64_t>());
    }
    if (auto it = j->find("levelSessions"); it != j->end() && it->is_array())
        for (auto& e : *it) c.levelSessions.push_back(SessionFrom(e));
    return c;
}

std::optional<SaveGame::AchievementDataContainer> SaveGame::AchievementsFromJson(
    std::string_view text, std::string& error) {
    auto j = ParseObject(text, error);
    if (!j) return std::nullopt;
    AchievementDataContainer c;
    if (auto it = j->find("achievementData"); it != j->end() && it->is_array())
        for (auto& e : *it) {
            // A fresh record for each element, so an entry without a usable id is kept as
            // "undefined".
            AchievementData r;
            if (e.is_object()) ReadString(e, "achievementId", r.achievementId);
            c.achievementData.push_back(std::move(r));
        }
    return c;
}

}  // namespace game

namespace game {

// Gives an indented view of one level for reading, or an empty string for an unknown level. It
// cannot be fed back to SessionsFromJson, which reads just the first line and would see only the
// opening brace.
std::string SaveGame::GetLevelSessionDataAsString(std::string_view levelName) {
    LevelSessionData* r = Record(levelName);
    if (!r) return {};
    return ToJ(*r).dump(4, ' ', false, OJson::error_handler_t::replace);
}

}  // namespace game
