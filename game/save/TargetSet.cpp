/*
 * Converts between a set and its stored name through one name table indexed by the enum value;
 * both directions fall back to One.
 */
#include "game/save/TargetSet.h"

namespace game {

const char* TargetSetName(TargetSet set) {
    const int i = static_cast<int>(set);
    return i >= 0 && i < vl::EnumNames<TargetSet>::count ? vl::EnumNames<TargetSet>::names[i]
                                                         : "One";
}

TargetSet TargetSetFromName(std::string_view name) {
    for (int i = 0; i < vl::EnumNames<TargetSet>::count; ++i)
        if (name == vl::EnumNames<TargetSet>::names[i]) return static_cast<TargetSet>(i);
    return TargetSet::One;
}

}  // namespace game
