/*
 * Watches the keyboard for the screenshot chord and turns it into a capture request with a
 * time-stamped file name. Update filters the chord and lets one helper per frame through;
 * MakeAndStoreScreenshot then prepares the folder, builds the name from version, scene and clock,
 * and passes the path to the renderer.
 */
#include "game/device/ScreenshotHelper.h"

#include <SDL2/SDL_keycode.h>

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderComponents.h"

namespace game {

void ScreenshotHelper::Reflect(vl::TypeBuilder<ScreenshotHelper>& b) {
    b.Method("MakeAndStoreScreenshot", &ScreenshotHelper::MakeAndStoreScreenshot);
}

void ScreenshotHelper::Update() {
    const vl::InputState& in = vl::Input::State();
    if (!in.GetKeyDown(SDLK_s)) return;
    // The modifiers must already be held in the frame S goes down; adding them afterwards does
    // nothing.
    if (!(in.GetKey(SDLK_LGUI) || in.GetKey(SDLK_LCTRL)) || !in.GetKey(SDLK_LALT)) return;
    const std::int64_t frame = vl::World::Current()->time.frameCount;
    if (servedFrame_ == frame) return;
    // Marked before the capture, so a failed attempt is not repeated by another helper in this
    // frame.
    servedFrame_ = frame;
    MakeAndStoreScreenshot();
}

std::string ScreenshotHelper::Folder() {
    return vl::Paths::DataDir() + "/Screenshots/";
}

std::string ScreenshotHelper::SafeNamePart(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Works byte by byte and keeps the length: "Level 1/a" becomes "Level_1_a", and a two-byte
        // UTF-8 letter becomes "__".
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!keep) c = '_';
    }
    return out;
}

std::string ScreenshotHelper::FileName(std::string_view version, std::string_view sceneName,
                                       const std::tm& t) {
    char when[96];
    // tm counts years from 1900 and months from 0, so tm_mon 0 prints as 01.
    std::snprintf(when, sizeof when, "%04d-%02d-%02d-at-%02d.%02d.%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return "Vorrelund-v" + SafeNamePart(version) + "-" + SafeNamePart(sceneName) + "-" + when +
           ".png";
}

std::string ScreenshotHelper::MakeAndStoreScreenshot() {
    const std::string folder = Folder();
    if (!vl::EnsureDirectory(folder)) {
        vl::Log::Error("Couldn't create the screenshot folder " + folder, gameObject());
        return {};
    }
    const std::time_t now = nowOverride ? *nowOverride : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    vl::Scene* scene = vl::World::Current()->activeScene();
    const std::string name =
        FileName(vl::Platform::Version(), scene ? scene->name() : std::string(), local);
    // A phone's capture stores a bare name in the app's own data folder.
    const std::string target = vl::Platform::IsMobile() ? name : folder + name;
    vl::Log::Info("Saving screenshot to: " + target, gameObject());
    // The request returns nothing used here, so this check alone decides between the path and an
    // empty answer.
    const bool canCapture = vl::Graphics::CanCapture();
    vl::Graphics::RequestCapture(target, kSizeFactor);  // logs an error when nothing renders
    return canCapture ? target : std::string();
}

VL_REGISTER_TYPE(ScreenshotHelper)

}  // namespace game
