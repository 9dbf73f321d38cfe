#pragma once
// The preference store: small int, float and string values by key, kept as "prefs.json" in
// the config folder. Loaded on first use, written (atomically) only by Save(), which the
// engine calls when the application pauses or quits and the game calls at fixed moments.
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace vl {

class Prefs {
  public:
    static constexpr const char* kFileName = "prefs.json";

    // The process-wide store in Paths::ConfigDir(); the folder is looked up on first use, so
    // command-line overrides made before then take effect.
    static Prefs& Instance();

    // A store on its own folder (tests, tools). Nothing is read until first use.
    explicit Prefs(std::string folder);

    // A missing key or one holding another type answers the default and creates nothing.
    int GetInt(std::string_view key, int defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});

    // Setting a key replaces its value whatever type it held before.
    void SetInt(std::string_view key, int value);
    // NaN and infinities are refused with a warning; the key keeps its old value.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file when anything changed since the last load or save. False (logged) when
    // the write failed; the values in memory are kept either way.
    bool Save();

    const std::string& FilePath() const { return path_; }

    using Value = std::variant<int, float, std::string>;

  private:
    void EnsureLoaded();
    void Load();

    std::string folder_;
    std::string path_;
    bool loaded_ = false;
    bool dirty_ = false;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace vl
