#pragma once
// The pointer cursor's wish to be seen: menus show it, some triggers hide it while they are
// dragged. The cursor component (when it exists) follows `onSetVisible`.
#include "engine/core/Event.h"

namespace game {

struct PointerCursor {
    static inline bool visible = true;
    static inline vl::Event<bool> onSetVisible;

    static void SetVisible(bool show) {
        visible = show;
        onSetVisible.Publish(show);
    }
};

}  // namespace game
