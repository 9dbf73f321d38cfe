#pragma once
// Writes the platform, the application version and the build number into a label at
// creation, e.g. "Linux v0.1.0 build 12".
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace game {

class VersionNumberUpdater : public vl::Behaviour {
    VL_TYPE(VersionNumberUpdater, vl::Behaviour)
  public:
    // The object carrying the label's text widget.
    vl::Ref<vl::GameObject> label;
    // What the label was given (also kept when no text widget is attached).
    std::string text;

    // The name shown for a platform; `inEditor` names the authoring editor on desktops.
    static std::string_view PlatformName(vl::PlatformFamily family, bool inEditor);
    static std::string VersionText();

    static void Reflect(vl::TypeBuilder<VersionNumberUpdater>& b);
    void Awake() override;
};

}  // namespace game
