/*
 * Keeps typed values in one map and mirrors them to a JSON file. Reads and writes of values first
 * pass through EnsureLoaded, which reads the file once; setters and deletions then change only the
 * map and raise the dirty flag. Save turns the map back into one JSON object per type and lowers
 * the flag once the write has succeeded.
 */
#include "engine/platform/Prefs.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"

namespace vl {

namespace {

// File layout: one object per value type, so that an int stays an int across a round trip
// (a JSON number alone cannot tell 1 from 1.0 reliably once a person edits the file).
constexpr const char* kIntSection = "int";
constexpr const char* kFloatSection = "float";
constexpr const char* kStringSection = "string";

// The double that prints as the float's shortest form (0.2f is stored as 0.2, not as
// 0.200000003). Reading it back and narrowing gives the same float.
double ShortestDouble(float f) {
    // 64 characters are ample for a float's shortest form, so the plain cast below is only a
    // fallback.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
    if (ec != std::errc()) return static_cast<double>(f);
    double d = 0;
    std::from_chars(buffer, end, d);
    return d;
}

}  // namespace

// The folder is fixed by the first call; changing the config folder afterwards does not move this
// store.
Prefs& Prefs::Instance() {
    static std::unique_ptr<Prefs> instance;
    if (!instance) instance = std::make_unique<Prefs>(Paths::ConfigDir());
    return *instance;
}

Prefs::Prefs(std::string folder) : folder_(std::move(folder)) {
    // An empty folder gives a bare file name, relative to the current folder, instead of
    // "/prefs.json" at the root.
    path_ = folder_.empty() ? std::string(kFileName) : folder_ + "/" + kFileName;
}

void Prefs::EnsureLoaded() {
    if (loaded_) return;
    // Set before loading, so a missing or damaged file is tried once and not again on every
    // access.
    loaded_ = true;
    Load();
}

void Prefs::Load() {
    values_.clear();
    dirty_ = false;
    std::string text;
    if (!ReadFile(path_, text)) return;  // no file yet: every key answers its default

    nlohmann::json doc;
    JsonError parseError;
    if (!ParseJsonText(text, doc, parseError) || !doc.is_object()) {
        // Moving the damaged file away keeps its content for a person to look at, since the next
        // Save writes to the same path. The map stays empty and not dirty, so Save writes nothing
        // until a value is set.
        std::string aside = SetAside(path_, ".corrupt");
        Log::Write(
            LogLevel::Error,
            "Preferences file " + path_ + " is damaged; " +
                (aside.empty() ? std::string("it could not be moved") : "moved to " + aside) +
                ", using defaults",
            path_);
        return;
    }

    auto skip = [&](const std::string& key, const char* section) {
        Log::Write(LogLevel::Warning,
                   "Preferences file " + path_ + ": ignoring " + section + " value of key \"" +
                       LogQuote(key) + "\" that is not of that type",
                   path_);
    };
    // The sections are read in the order int, float, string into one map, so a key present in
    // several keeps the last accepted value. With "a" as 1 under int and "x" under string, "a"
    // ends up as the string. A missing section, or one that is not an object, is passed over
    // without a warning.
    if (auto it = doc.find(kIntSection); it != doc.end() && it->is_object()) {
        for (auto& [key, v] : it->items()) {
            int n = 0;
            // A number written as 1.0 parses as floating point and is refused here, even though
            // its value is whole.
            if (v.is_number_integer() && JsonToInt(v, n)) {
                values_[key] = n;
            } else {
                skip(key, kIntSection);
            }
        }
    }
    if (auto it = doc.find(kFloatSection); it != doc.end() && it->is_object()) {
        for (auto& [key, v] : it->items()) {
            float f = 0;
            if (JsonToFloat(v, f)) {
                values_[key] = f;
            } else {
                skip(key, kFloatSection);
            }
        }
    }
    if (auto it = doc.find(kStringSection); it != doc.end() && it->is_object()) {
        for (auto& [key, v] : it->items()) {
            if (v.is_string()) {
                values_[key] = v.get<std::string>();
            } else {
                skip(key, kStringSection);
            }
        }
    }
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null when the key holds another type, so GetInt on a key stored as the float
    // 2.0 answers the default and does not convert.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) {
    EnsureLoaded();
    values_.insert_or_assign(std::string(key), value);
    dirty_ = true;
}

void Prefs::SetFloat(std::string_view key, float value) {
    EnsureLoaded();
    // JSON has no NaN or infinity and the library writes them as null, so such a value could not
    // come back from the file.
    if (!std::isfinite(value)) {
        Log::Write(LogLevel::Warning,
                   "Preference \"" + std::string(key) + "\": refusing a non-finite float", path_);
        return;
    }
    values_.insert_or_assign(std::string(key), value);
    dirty_ = true;
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    EnsureLoaded();
    values_.insert_or_assign(std::string(key), std::string(value));
    dirty_ = true;
}

bool Prefs::HasKey(std::string_view key) {
    EnsureLoaded();
    return values_.find(key) != values_.end();
}

void Prefs::DeleteKey(std::string_view key) {
    EnsureLoaded();
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

void Prefs::DeleteAll() {
    // Loading first matters: otherwise the first later access would read the old file and bring
    // the deleted values back.
    EnsureLoaded();
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

bool Prefs::Save() {
    // Every setter loads first, so a store that was never loaded has nothing to write, and leaving
    // here avoids touching the disk.
    if (!loaded_ || !dirty_) return true;
    // All three sections are created up front, so the file has the same shape even when one of
    // them is empty.
    nlohmann::json doc = {{kIntSection, nlohmann::json::object()},
                          {kFloatSection, nlohmann::json::object()},
                          {kStringSection, nlohmann::json::object()}};
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) {
            doc[kIntSection][key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            doc[kFloatSection][key] = ShortestDouble(*f);
        } else {
            doc[kStringSection][key] = std::get<std::string>(value);
        }
    }
    // Invalid UTF-8 in a key or value must not stop the whole store from saving.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!folder_.empty() && !EnsureDirectory(folder_)) return false;
    if (!WriteFileAtomic(path_, text)) return false;
    // Reached only after a successful write; after a failure the flag stays up and the next Save
    // tries again.
    dirty_ = false;
    return true;
}

}  // namespace vl
