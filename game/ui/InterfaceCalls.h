#pragma once
// Calls between the interface's panels by type and operation name, the way the interface
// scenes' script events reach them: a panel that is not in the loaded scenes (a menu has no
// in-game interface, a level no level selection) is simply not called.
#include <string_view>

#include "engine/core/Reflection.h"

namespace vl {
class Component;
class Localization;
}  // namespace vl

namespace game::InterfaceCalls {

// The first enabled component of the named type in the loaded scenes, or none.
vl::Component* Find(std::string_view typeName);
// Whether a type of that name is registered at all.
bool Known(std::string_view typeName);
// Calls the operation on the first such component; false when there is none or it has no
// such operation.
bool Call(std::string_view typeName, std::string_view method, const vl::Arg& arg = {});

// The interface's translations, read from the content folder first if no text has asked
// for them yet.
vl::Localization& Texts();

// Whether a living canvas helper announces screen changes (a canvas without one does not:
// its panels then watch the screen themselves).
bool ScreenChangesAnnounced();

}  // namespace game::InterfaceCalls
