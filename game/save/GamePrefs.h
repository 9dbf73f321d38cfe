#pragma once
// The game's access to the preference store; every operation passes straight through, so a
// platform build can put another store behind it.
#include <string>
#include <string_view>

namespace vl {
class Prefs;
}

namespace game {

class GamePrefs {
  public:
    static int GetInt(std::string_view key, int defaultValue);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();

    // An on/off key: on only when it holds exactly 1 (a stored 2 is off).
    static bool GetSwitch(std::string_view key, int defaultValue);
    // The colour effect: "none", "flux" or "night"; any other text counts as "none".
    static std::string GetPostProcessingEffect();

    // The store behind it: the process store unless another was put in its place.
    static vl::Prefs& Store();
    static void UseStore(vl::Prefs* store) { store_ = store; }

  private:
    static inline vl::Prefs* store_ = nullptr;
};

// Every key the game uses, so that no two places spell one differently.
namespace PrefKeys {
inline constexpr const char* AllowControllerInput = "AllowControllerInput";
inline constexpr const char* VibrationsEnabled = "VibrationsEnabled";
inline constexpr const char* InvertMoveDirection = "InvertMoveDirection";
inline constexpr const char* ScrollSensitivity = "ScrollSensitivity";
inline constexpr const char* Brightness = "Brightness";
inline constexpr const char* PostProcessingEffect = "PostProcessingEffect";
inline constexpr const char* MasterVolume = "masterVolume";
inline constexpr const char* ShowOnScreenControls = "ShowOnScreenControls";
inline constexpr const char* TargetsPanelPosition = "TargetsPanelPosition";
inline constexpr const char* WantedInterfaceSize = "WantedInterfaceSize";
inline constexpr const char* NotLocalizedPopupShown = "NotLocalizedPopupShown";
inline constexpr const char* LastPlayedVersion = "LastPlayedVersion";
inline constexpr const char* RatedGame = "RatedGame";
inline constexpr const char* Subscribed = "Subscribed";
}  // namespace PrefKeys

}  // namespace game
