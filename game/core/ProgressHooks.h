#pragma once
// The points where progression reaches layers that come later (progress panel and popup,
// achievements, cursor, in-between screen, main camera). Each hook is empty until its layer
// installs it, and an empty hook is skipped: the progression itself never depends on them.
#include <functional>
#include <optional>

#include "engine/core/Math.h"

namespace game {

enum class AvailableAchievement {
    ForestCompleted = 0,
    DryLandsCompleted = 1,
    CityCompleted = 2,
    SnowCompleted = 3,
    BandCompleted = 4,
    BeachCompleted = 5,
    FactoryCompleted = 6,
    AllTargetsCompleted = 7,
};

// What the next in-between scene shows; cleared by that scene once built.
enum class InBetweenScreen { None = 0, Rate = 1, GameCompleted = 2 };

struct CameraView {
    vl::Vec3 position{0, 0, -10};
    float orthographicSize = 0;
};

struct ProgressHooks {
    // The in-between screen's request (owned here until that screen's component exists).
    static inline InBetweenScreen screenToShow = InBetweenScreen::None;

    // Level progress popup.
    static inline std::function<void(bool foundAll, bool completedChallenge, bool goToNextLevel)>
        openPopup;
    static inline std::function<void()> openPopupForGameCompleted;
    // Level progress panel.
    static inline std::function<void()> showTargetsLeft;
    static inline std::function<void()> showLoadLevelButton;
    static inline std::function<void()> showCreditsNext;
    // Achievement manager.
    static inline std::function<void(AvailableAchievement)> unlockAchievement;
    // Pointer cursor.
    static inline std::function<void(bool visible)> setCursorVisible;
    // The main camera's view, none when the scene has no main camera.
    static inline std::function<std::optional<CameraView>()> mainCamera;

    static void Clear() {
        screenToShow = InBetweenScreen::None;
        openPopup = nullptr;
        openPopupForGameCompleted = nullptr;
        showTargetsLeft = nullptr;
        showLoadLevelButton = nullptr;
        showCreditsNext = nullptr;
        unlockAchievement = nullptr;
        setCursorVisible = nullptr;
        mainCamera = nullptr;
    }
};

}  // namespace game
