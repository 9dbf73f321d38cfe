#pragma once
// Which list of targets is being played: the main set, the second set, or a custom one. Saved
// records carry it by name.
#include <string_view>

#include "engine/core/Reflection.h"

namespace game {

enum class TargetSet { One = 0, Two = 1, Custom = 2 };

inline constexpr TargetSet kAllTargetSets[] = {TargetSet::One, TargetSet::Two, TargetSet::Custom};

const char* TargetSetName(TargetSet set);
// An unknown name plays the main set rather than a set nobody authored.
TargetSet TargetSetFromName(std::string_view name);

}  // namespace game

template <>
struct vl::EnumNames<game::TargetSet> {
    static constexpr const char* kNames[] = {"One", "Two", "Custom"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 3;
};
