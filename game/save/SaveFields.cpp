#include "game/save/SaveFields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"

namespace game {
namespace {

// Written with the members in table order; read into a tree whose object members are found
// by a search tree, so that a crafted file with many members costs n log n and not n squared.
using OJson = nlohmann::ordered_json;
using RJson = nlohmann::json;

// What reading one member found.
enum class Got { Missing, Read, WrongType };

// ---------------------------------------------------------------- value codecs
// Write gives the JSON of a value (falling back to the new-record default for a value the file
// form cannot hold); Read fills the value or says why not, leaving it unchanged then.
template <class T>
struct ValueCodec;

template <>
struct ValueCodec<std::string> {
    static OJson Write(const std::string& v, const std::string&) { return v; }
    static bool Read(const RJson& j, std::string& out) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    }
};

template <>
struct ValueCodec<bool> {
    static OJson Write(bool v, bool) { return v; }
    static bool Read(const RJson& j, bool& out) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    }
};

template <>
struct ValueCodec<float> {
    // The shortest decimal that reads back to the same float, so "0.3" stays "0.3" in the
    // file instead of the double expansion of the float. Not finite: the default.
    static OJson Write(float v, float fallback) {
        if (!std::isfinite(v)) v = fallback;
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf - 1, v);
        *r.ptr = '\0';
        return OJson(std::strtod(buf, nullptr));
    }
    static bool Read(const RJson& j, float& out) {
        if (!j.is_number()) return false;
        const double d = j.get<double>();
        // The shortest text of a float near the top of the range ("3.4028235e+38" for the
        // largest) reads as a double a little above it that still rounds to that float; only
        // what would round beyond the largest float is out of range.
        constexpr double kMax = std::numeric_limits<float>::max();
        constexpr double kHalfStep = 0x1p103;  // half the gap between the two largest floats
        if (!std::isfinite(d) || std::fabs(d) >= kMax + kHalfStep) return false;
        const float top = std::numeric_limits<float>::max();
        out = d > kMax ? top : d < -kMax ? -top : static_cast<float>(d);
        return true;
    }
};

template <>
struct ValueCodec<std::int64_t> {
    static OJson Write(std::int64_t v, std::int64_t) { return v; }
    // Only an exact integer in range; a float or an out-of-range number is refused.
    static bool Read(const RJson& j, std::int64_t& out) {
        if (j.is_number_integer() && !j.is_number_unsigned()) {
            out = j.get<std::int64_t>();
            return true;
        }
        if (j.is_number_unsigned() &&
            j.get<std::uint64_t>() <=
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            out = static_cast<std::int64_t>(j.get<std::uint64_t>());
            return true;
        }
        return false;
    }
};

// A position as {"x", "y", "z"}; each coordinate on its own, so one bad coordinate keeps
// only its own default.
template <>
struct ValueCodec<vl::Vec3> {
    static OJson Write(const vl::Vec3& v, const vl::Vec3& d) {
        OJson o = OJson::object();
        o["x"] = ValueCodec<float>::Write(v.x, d.x);
        o["y"] = ValueCodec<float>::Write(v.y, d.y);
        o["z"] = ValueCodec<float>::Write(v.z, d.z);
        return o;
    }
    static bool Read(const RJson& j, vl::Vec3& out) {
        if (!j.is_object()) return false;
        bool ok = true;
        float* parts[] = {&out.x, &out.y, &out.z};
        const char* keys[] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i) {
            auto it = j.find(keys[i]);
            if (it != j.end() && !ValueCodec<float>::Read(*it, *parts[i])) ok = false;
        }
        return ok;
    }
};

// ---------------------------------------------------------------- field tables
struct ReadState {
    SaveReadReport* report;
    std::string path;  // of the record being read, "" at the top
    void Bad(std::string_view key) {
        if (report && report->firstBadField.empty())
            report->firstBadField = key.empty()    ? path
                                    : path.empty() ? std::string(key)
                                                   : path + "." + std::string(key);
    }
};

template <class R>
struct Field {
    const char* key;
    void (*write)(const R& r, const char* key, OJson& out);
    void (*read)(const RJson& obj, const char* key, R& r, ReadState& s);
};

template <class R>
struct Table;

template <auto Member>
struct MemberOf;
template <class R, class T, T R::*M>
struct MemberOf<M> {
    using Record = R;
    using Value = T;
};

template <class R>
void ReadRecord(const RJson& j, R& r, ReadState& s);
template <class R>
OJson WriteRecord(const R& r);

// A member read and written by its value codec.
template <auto M>
constexpr Field<typename MemberOf<M>::Record> Plain(const char* key) {
    using R = typename MemberOf<M>::Record;
    using T = typename MemberOf<M>::Value;
    return {key,
            [](const R& r, const char* k, OJson& out) {
                static const R fresh{};
                out[k] = ValueCodec<T>::Write(r.*M, fresh.*M);
            },
            [](const RJson& obj, const char* k, R& r, ReadState& s) {
                auto it = obj.find(k);
                if (it == obj.end()) return;
                if (!ValueCodec<T>::Read(*it, r.*M)) s.Bad(k);
            }};
}

// A list of records, each read with its own table. An entry that is not an object still
// takes a place in the list, as a new record.
template <auto M>
constexpr Field<typename MemberOf<M>::Record> List(const char* key) {
    using R = typename MemberOf<M>::Record;
    using V = typename MemberOf<M>::Value;
    using E = typename V::value_type;
    return {key,
            [](const R& r, const char* k, OJson& out) {
                OJson arr = OJson::array();
                for (const E& e : r.*M) arr.push_back(WriteRecord(e));
                out[k] = std::move(arr);
            },
            [](const RJson& obj, const char* k, R& r, ReadState& s) {
                auto it = obj.find(k);
                if (it == obj.end()) return;
                if (!it->is_array()) return s.Bad(k);
                const std::string outer = s.path;
                size_t i = 0;
                for (const RJson& e : *it) {
                    E rec;
                    s.path = (outer.empty() ? std::string(k) : outer + "." + k) + "[" +
                             std::to_string(i++) + "]";
                    if (e.is_object())
                        ReadRecord(e, rec, s);
                    else
                        s.Bad("");
                    (r.*M).push_back(std::move(rec));
                }
                s.path = outer;
            }};
}

// The enough-found flags: two parallel lists, read pairwise. A name without a value (or the
// reverse) is dropped, and a name seen twice keeps its first value, so the record's
// invariant holds.
constexpr Field<LevelSessionData> EnoughFoundPairs() {
    return {
        "enoughFoundSetName",
        [](const LevelSessionData& r, const char*, OJson& out) {
            OJson names = OJson::array();
            OJson values = OJson::array();
            const size_t n = std::min(r.enoughFoundSetName.size(), r.enoughFoundSetValue.size());
            for (size_t i = 0; i < n; ++i) {
                names.push_back(r.enoughFoundSetName[i]);
                values.push_back(static_cast<bool>(r.enoughFoundSetValue[i]));
            }
            out["enoughFoundSetName"] = std::move(names);
            out["enoughFoundSetValue"] = std::move(values);
        },
        [](const RJson& j, const char*, LevelSessionData& r, ReadState& s) {
            auto names = j.find("enoughFoundSetName");
            auto values = j.find("enoughFoundSetValue");
            if (names == j.end() && values == j.end()) return;
            if (names == j.end() || values == j.end() || !names->is_array() || !values->is_array())
                return s.Bad("enoughFoundSetName");
            const size_t n = std::min(names->size(), values->size());
            for (size_t i = 0; i < n; ++i) {
                const RJson& name = (*names)[i];
                const RJson& value = (*values)[i];
                if (!name.is_string() || !value.is_boolean()) {
                    s.Bad("enoughFoundSetName");
                    continue;
                }
                const std::string text = name.get<std::string>();
                bool seen = false;
                for (auto& existing : r.enoughFoundSetName) seen = seen || existing == text;
                if (seen) continue;
                r.enoughFoundSetName.push_back(text);
                r.enoughFoundSetValue.push_back(value.get<bool>());
            }
        }};
}

template <>
struct Table<FindableData> {
    static constexpr std::array<Field<FindableData>, 4> fields = {
        Plain<&FindableData::level>("level"),
        Plain<&FindableData::setString>("setString"),
        Plain<&FindableData::name>("name"),
        Plain<&FindableData::found>("found"),
    };
};

template <>
struct Table<LevelSessionData> {
    static constexpr std::array<Field<LevelSessionData>, 9> fields = {
        Plain<&LevelSessionData::level>("level"),
        Plain<&LevelSessionData::unlocked>("unlocked"),
        Plain<&LevelSessionData::visited>("visited"),
        Plain<&LevelSessionData::challengeCompleted>("challengeCompleted"),
        Plain<&LevelSessionData::cameraPosition>("cameraPosition"),
        Plain<&LevelSessionData::cameraOrthographicSize>("cameraOrthographicSize"),
        Plain<&LevelSessionData::timeSpent>("timeSpent"),
        EnoughFoundPairs(),
        Plain<&LevelSessionData::forceAllFound>("forceAllFound"),
    };
};

template <>
struct Table<AchievementData> {
    static constexpr std::array<Field<AchievementData>, 1> fields = {
        Plain<&AchievementData::achievementId>("achievementId"),
    };
};

template <>
struct Table<FindableDataContainer> {
    static constexpr std::array<Field<FindableDataContainer>, 1> fields = {
        List<&FindableDataContainer::findableData>("findableData"),
    };
};

template <>
struct Table<LevelSessionDataContainer> {
    static constexpr std::array<Field<LevelSessionDataContainer>, 4> fields = {
        Plain<&LevelSessionDataContainer::lastLevelName>("lastLevelName"),
        Plain<&LevelSessionDataContainer::lastLevelSet>("lastLevelSet"),
        Plain<&LevelSessionDataContainer::lastResetTime>("lastResetTime"),
        List<&LevelSessionDataContainer::levelSessions>("levelSessions"),
    };
};

template <>
struct Table<AchievementDataContainer> {
    static constexpr std::array<Field<AchievementDataContainer>, 1> fields = {
        List<&AchievementDataContainer::achievementData>("achievementData"),
    };
};

template <class R>
void ReadRecord(const RJson& j, R& r, ReadState& s) {
    for (const Field<R>& f : Table<R>::fields) f.read(j, f.key, r, s);
}

template <class R>
OJson WriteRecord(const R& r) {
    OJson o = OJson::object();
    for (const Field<R>& f : Table<R>::fields) f.write(r, f.key, o);
    return o;
}

std::string Dump(const OJson& j) {
    return j.dump(-1, ' ', false, OJson::error_handler_t::replace) + "\n";
}

// The text up to the first line end; empty text gives none, anything but an object fails.
std::optional<RJson> ParseObject(std::string_view text, std::string& error) {
    error.clear();
    const auto eol = text.find('\n');
    if (eol != std::string_view::npos) text = text.substr(0, eol);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    if (vl::FindTooDeepNesting(text) != std::string_view::npos) {
        error = "the JSON text is nested deeper than " + std::to_string(vl::kMaxJsonDepth) +
                " levels";
        return std::nullopt;
    }
    RJson j = RJson::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "the text is not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "the JSON text is not an object";
        return std::nullopt;
    }
    return j;
}

template <class C>
std::optional<C> FromJson(std::string_view text, std::string& error, SaveReadReport* report) {
    auto j = ParseObject(text, error);
    if (!j) return std::nullopt;
    C c;
    ReadState s{report, {}};
    ReadRecord(*j, c, s);
    return c;
}

}  // namespace

namespace SaveFields {

std::string ToJson(const FindableDataContainer& c) {
    return Dump(WriteRecord(c));
}
std::string ToJson(const LevelSessionDataContainer& c) {
    return Dump(WriteRecord(c));
}
std::string ToJson(const AchievementDataContainer& c) {
    return Dump(WriteRecord(c));
}
std::string ToPrettyJson(const LevelSessionData& r) {
    return WriteRecord(r).dump(4, ' ', false, OJson::error_handler_t::replace);
}

std::optional<FindableDataContainer> FindablesFromJson(std::string_view text, std::string& error,
                                                       SaveReadReport* report) {
    return FromJson<FindableDataContainer>(text, error, report);
}
std::optional<LevelSessionDataContainer> SessionsFromJson(std::string_view text, std::string& error,
                                                          SaveReadReport* report) {
    return FromJson<LevelSessionDataContainer>(text, error, report);
}
std::optional<AchievementDataContainer> AchievementsFromJson(std::string_view text,
                                                             std::string& error,
                                                             SaveReadReport* report) {
    return FromJson<AchievementDataContainer>(text, error, report);
}

}  // namespace SaveFields

}  // namespace game
