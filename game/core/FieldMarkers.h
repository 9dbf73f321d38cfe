#pragma once
// Markers for the authoring tool: a component's Reflect may name them beside a field (hide it
// depending on another boolean field, show a button, edit a pair of floats as a range, show
// it read-only). The run time never reads them.
#include <string>

namespace game {

struct HideWhenFalse {
    std::string booleanName;
};
struct HideWhenTrue {
    std::string booleanName;
};
struct InspectorButton {};
struct MinMax {
    float min = 0;
    float max = 1;
};
struct ReadOnly {};

}  // namespace game
