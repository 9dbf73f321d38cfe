/*
 * Builds one line from the platform name, application version and build number when the component
 * awakes, and hands it to the label. The static functions hold no state, so the text can also be
 * had without a component.
 */
#include "game/core/VersionNumberUpdater.h"

#include "game/core/ApplicationManager.h"
#include "game/core/Sett.h"

namespace game {

std::string_view VersionNumberUpdater::PlatformName(vl::PlatformFamily family, bool inEditor) {
    using F = vl::PlatformFamily;
    // The editor flag matters only for the three desktop systems; the other cases ignore it.
    switch (family) {
        case F::MacOS:
            return inEditor ? "macOS (Editor)" : "macOS";
        case F::Windows:
            return inEditor ? "Windows (Editor)" : "Windows";
        case F::LinuxDesktop:
            return inEditor ? "Linux (Editor)" : "Linux";
        case F::IOS:
            return "iOS";
        case F::Android:
            return "Android";
        case F::TvOS:
            return "tvOS";
        case F::Handheld:
            return "Switch";
        default:
            return "Unknown platform";
    }
}

std::string VersionNumberUpdater::VersionText() {
    // Without loaded settings the line still gets written, ending in "build 0".
    const int build = Sett::ings ? Sett::ings->buildNumber : 0;
    return std::string(PlatformName(vl::Platform::Family(), Sett::inEditor)) + " v" +
           std::string(vl::Platform::Version()) + " build " + std::to_string(build);
}

void VersionNumberUpdater::Reflect(vl::TypeBuilder<VersionNumberUpdater>& b) {
    b.Field("label", &VersionNumberUpdater::label);
}

void VersionNumberUpdater::Awake() {
    text = VersionText();
    InterfaceText::SetText(label.get(), text);
}

VL_REGISTER_TYPE(VersionNumberUpdater)

}  // namespace game
