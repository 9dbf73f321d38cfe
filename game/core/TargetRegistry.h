#pragma once
// The targets of the set being played in the loaded level, in creation order, each known by
// its save key (its own level and object name). How far the player has come in the level is
// counted here from the save records, so the progression rules need no target type.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class TargetRegistry {
  public:
    struct Entry {
        vl::Ref<vl::Component> owner;
        std::string level;
        std::string name;
    };

    static void Add(vl::Component& owner, std::string level, std::string name);
    static void Remove(const vl::Component& owner);
    static void Clear() { entries_.clear(); }
    // Live entries (those whose owner went away without its destroy hook are dropped).
    static const std::vector<Entry>& Entries();

    static bool IsFound(const Entry& e);
    static void SetFound(const Entry& e, bool found);

    static int RegisteredCount();
    static int FoundCount();
    static bool AllFound();
    static int TargetsLeft();
    // The unlock amount of the level (or its override) less the targets found; 0 exactly when
    // the last find reached it.
    static int TargetsLeftForUnlock();
    // By object name, ASCII letters compared without case; null when none.
    static const Entry* FindByName(std::string_view name);

  private:
    static void Prune();
    static inline std::vector<Entry> entries_;
};

}  // namespace game
