#pragma once
// The achievements the game can earn, by the value the achievement table is indexed with.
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

}  // namespace game
