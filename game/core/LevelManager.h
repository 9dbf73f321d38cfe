#pragma once
// The level catalogue, the progression rules and the one road to another scene (static
// part), and the component that lives through the whole run: it restores the session at
// start, reacts to loaded scenes, saves on pause and quit and offers development shortcuts.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include <optional>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "game/core/CameraStatics.h"
#include "game/save/AvailableAchievement.h"
#include "game/save/TargetSet.h"

namespace game {

// What the next in-between scene shows; cleared by that scene once built.
enum class InBetweenScreen { None = 0, Rate = 1, GameCompleted = 2 };

class LevelManager : public vl::Behaviour {
    VL_TYPE(LevelManager, vl::Behaviour)
  public:
    // ---- the catalogue
    static constexpr std::array<std::string_view, 32> levelSequence = {"JungleTutorial",
                                                                       "Jungle",
                                                                       "TreetopWalk",
                                                                       "CampingTutorial",
                                                                       "Camping",
                                                                       "FarmTutorial",
                                                                       "Farm",
                                                                       "Desert",
                                                                       "SuburbTutorial",
                                                                       "Suburb",
                                                                       "BusStation",
                                                                       "City",
                                                                       "CarBlockades",
                                                                       "SnowTutorial",
                                                                       "SnowSki",
                                                                       "SnowMountain",
                                                                       "Garage",
                                                                       "Studio",
                                                                       "Concert",
                                                                       "Disco",
                                                                       "Festival",
                                                                       "Parade",
                                                                       "BeachTutorial",
                                                                       "Beach",
                                                                       "BeachPuzzle",
                                                                       "Islands",
                                                                       "PirateShips",
                                                                       "LabTutorial",
                                                                       "Lab",
                                                                       "FactoryTutorial",
                                                                       "Factory",
                                                                       "FactoryPuzzle"};
    static constexpr std::array<int, 5> themeForest = {0, 1, 2, 3, 4};
    static constexpr std::array<int, 3> themeDryLands = {5, 6, 7};
    static constexpr std::array<int, 5> themeCity = {8, 9, 10, 11, 12};
    static constexpr std::array<int, 3> themeSnow = {13, 14, 15};
    static constexpr std::array<int, 6> themeBand = {16, 17, 18, 19, 20, 21};
    static constexpr std::array<int, 5> themeBeach = {22, 23, 24, 25, 26};
    static constexpr std::array<int, 5> themeFactory = {27, 28, 29, 30, 31};

    // The themes by name, each with the achievement its completion earns. Every list of
    // themes in the game reads this one.
    struct Theme {
        std::string_view name;
        std::span<const int> levels;
        AvailableAchievement achievement;
    };
    static constexpr std::array<Theme, 7> themes = {{
        {"Forest", themeForest, AvailableAchievement::ForestCompleted},
        {"DryLands", themeDryLands, AvailableAchievement::DryLandsCompleted},
        {"City", themeCity, AvailableAchievement::CityCompleted},
        {"Snow", themeSnow, AvailableAchievement::SnowCompleted},
        {"Band", themeBand, AvailableAchievement::BandCompleted},
        {"Beach", themeBeach, AvailableAchievement::BeachCompleted},
        {"Factory", themeFactory, AvailableAchievement::FactoryCompleted},
    }};
    // The theme of that name, or null.
    static const Theme* ThemeByName(std::string_view name);

    static constexpr const char* menuLevelSelection = "Menu-LevelSelection";
    static constexpr const char* menuInBetween = "Menu-InBetween";
    static constexpr const char* menuCredits = "Menu-Credits";
    static constexpr const char* showRateGameAfterLevel = "Camping";
    static constexpr const char* menuString = "Menu";
    static constexpr const char* inGameInterfaceScene = "Additive-InGame";
    static constexpr const char* trailerScene = "Trailer-Band";

    static inline vl::Ref<LevelManager> instance;
    static inline std::string levelToLoadAfterInBetween;
    // The in-between screen's request; that screen (a higher layer) names it
    // InBetweenInterface::screenToShow.
    static inline InBetweenScreen screenToShow = InBetweenScreen::None;

    // ---- what progression tells the interface (the progress panel and popup, the cursor)
    // The popup after a find or challenge: (found all, completed the challenge, go on to the
    // next level).
    static inline vl::Event<bool, bool, bool> onOpenPopup;
    static inline vl::Event<> onOpenPopupForGameCompleted;
    static inline vl::Event<> onShowTargetsLeft;
    static inline vl::Event<> onShowLoadLevelButton;
    static inline vl::Event<> onShowCreditsNext;

    static inline TargetSet targetSet = TargetSet::One;

    // Set while the start-up redirect is under way, so the opening scene's own load
    // notification is ignored.
    bool SkipOnSceneLoaded = false;

    // ---- queries
    static std::string CurrentLevel();
    static bool CurrectLevelIsFirstLevel();
    static bool CurrentLevelIsMenu();
    static bool CurrentLevelIsLastLevel();
    static bool HasLevel(std::string_view levelName);
    static bool IsUnlockedLevel(std::string_view levelName);
    static std::string NextLevel();
    static std::string PreviousLevel();
    static std::string NextLevel(std::string_view referenceLevel);
    static std::string PreviousLevel(std::string_view referenceLevel);
    static std::string LastLevel();
    static bool RequireReloadAfterProgressHack();
    // Catalogue index, or -1.
    static int IndexOf(std::string_view levelName);
    static bool IsMenuName(std::string_view sceneName);
    // The view of the scene's main camera; none without one.
    static std::optional<CameraView> MainCameraView();

    // ---- progression
    // A target of that level was found (the level the target itself belongs to).
    static void TargetFound(std::string_view level);
    static void UnlockNextLevel();
    static void UnlockNextLevel(std::string_view level);
    static void ChallengeCompleted();
    static void DetermineProgress(bool unlockedNextLevelNow, bool completedAsChallenge);
    static void DetermineProgress(std::string_view level, bool unlockedNextLevelNow,
                                  bool completedAsChallenge);
    static void CheckAllAchievements();
    static void CheckAllAchievements(std::string_view level);
    static void CheckAchievement(std::span<const int> themeArray, AvailableAchievement achievement);

    // ---- loading
    static void LoadLevel(std::string_view levelToLoad, float delay);
    static void LoadScene(std::string_view levelToLoad);
    static void LoadMenu();
    static void LoadCredits();
    static void LoadFirstLevel();
    static void LoadNextLevel(float delay);
    static void LoadLevelAfterInBetween();

    // ---- the component
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

  private:
    void OnSceneLoaded(vl::Scene& scene, vl::LoadSceneMode mode);
    void DebugShortcuts();
    static void StoreCameraView(bool onlyWhenAViewIsStored);
    int listener_ = 0;
    vl::World* listenerWorld_ = nullptr;
};

}  // namespace game
