/*
 * Forwards each preference call to the store chosen by Store(), and adds two readers that narrow a
 * stored value to what the game accepts.
 */
#include "game/save/GamePrefs.h"

#include "engine/platform/Prefs.h"

namespace game {

// Looked up anew on each call, so UseStore takes effect at once, and passing it null goes back to
// the process store.
vl::Prefs& GamePrefs::Store() {
    return store_ ? *store_ : vl::Prefs::Instance();
}

int GamePrefs::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void GamePrefs::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}
float GamePrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
void GamePrefs::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
}
std::string GamePrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
void GamePrefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}
bool GamePrefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
void GamePrefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
void GamePrefs::DeleteAll() {
    Store().DeleteAll();
}
void GamePrefs::Save() {
    Store().Save();
}

// The default passes the same test, so a missing key is on only with a default of 1.
bool GamePrefs::GetSwitch(std::string_view key, int defaultValue) {
    return GetInt(key, defaultValue) == 1;
}
// The comparison is exact: "Night" gives "none", while the stored text stays unchanged.
std::string GamePrefs::GetPostProcessingEffect() {
    std::string e = GetString(PrefKeys::PostProcessingEffect, "none");
    return (e == "flux" || e == "night") ? e : std::string("none");
}

}  // namespace game
