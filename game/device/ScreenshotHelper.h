#pragma once
// Saves a picture of the game as a PNG in the data folder's "Screenshots" folder when
// (left Command or left Control) + left Alt + S is pressed. This component is the chord's
// only reader, so one press gives one file even with several helpers loaded.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/World.h"

namespace game {

class ScreenshotHelper : public vl::Behaviour {
    VL_TYPE(ScreenshotHelper, vl::Behaviour)
  public:
    static constexpr int kSizeFactor = 1;

    static void Reflect(vl::TypeBuilder<ScreenshotHelper>& b);
    void Update() override;

    // Creates the folder when missing, logs the target and asks the renderer for a capture
    // after this frame. Answers the target handed to the capture, empty when it failed.
    std::string MakeAndStoreScreenshot();

    // "<data folder>/Screenshots/".
    static std::string Folder();
    // "Vorrelund-v<version>-<scene>-<yyyy-mm-dd>-at-<hh.mm.ss>.png"; characters other than
    // letters, digits, '.', '_' and '-' in the version and scene become '_', so a name can
    // never point outside the folder.
    static std::string FileName(std::string_view version, std::string_view sceneName,
                                const std::tm& localTime);
    static std::string SafeNamePart(std::string_view text);

    // Stands in for the clock (tests); none reads the real local time.
    static inline std::optional<std::time_t> nowOverride;

  private:
    // The frame whose chord was served, so a second helper in that frame stays quiet.
    static inline std::int64_t servedFrame_ = -1;
};

}  // namespace game
