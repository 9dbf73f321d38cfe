#pragma once
// The build settings: switches that differ between builds (development shortcuts, all levels
// open, free camera, hidden interface, translation build, event mode). One lives for the
// whole run; readers test it exists and otherwise behave as if every flag were off.
#include <SDL2/SDL_keycode.h>

#include <array>
#include <string>

#include "engine/core/World.h"
#include "game/save/TargetSet.h"

namespace game {

class Sett : public vl::Behaviour {
    VL_TYPE(Sett, vl::Behaviour)
  public:
    static inline vl::Ref<Sett> ings;
    // True while running inside the authoring editor; this build has none, so it stays false
    // unless a tool or test says otherwise.
    static inline bool inEditor = false;

    // The chord that switches the development shortcuts on at run time: hold these three
    // letters, then press the fourth.
    static constexpr std::array<SDL_Keycode, 3> debugChordHeld = {SDLK_d, SDLK_b, SDLK_g};
    static constexpr SDL_Keycode debugChordPress = SDLK_k;

    int buildNumber = 0;
    // Editor only: stay in the scene that was opened, and the set to play.
    bool playOpenScene = false;
    TargetSet targetSetInEditor = TargetSet::One;
    bool unlockAllLevels = false;
    bool enableDebugShortkeys = false;
    bool allowAnyZoomAndPosition = false;
    bool hideInterface = false;
    bool enableLogHandler = true;
    bool translationBuild = false;
    bool eventMode = false;
    // An enterprise (in-house) install: no store to rate the game in, so never ask.
    bool enterpriseInstall = false;
    // Where players' reports go: the mailbox of mail drafts and the https base of the makers'
    // web pages (a fixed path is appended; nothing a player typed ever is).
    std::string feedbackMailbox = kDefaultFeedbackMailbox;
    std::string webPagesBase = kDefaultWebPagesBase;
    static constexpr const char* kDefaultFeedbackMailbox = "feedback@vorrelund.org";
    static constexpr const char* kDefaultWebPagesBase = "https://vorrelund.org";
    // The values of the living settings, or the defaults without them.
    static std::string FeedbackMailbox();
    static std::string WebPagesBase();

    static void Reflect(vl::TypeBuilder<Sett>& b);
    void Awake() override;
    void Update() override;
};

// Kept so that scenes naming them load; they have nothing to do in this build.
class Deeplinking : public vl::Behaviour {
    VL_TYPE(Deeplinking, vl::Behaviour)
  public:
    static void Reflect(vl::TypeBuilder<Deeplinking>&) {}
};

class LogHandler : public vl::Behaviour {
    VL_TYPE(LogHandler, vl::Behaviour)
  public:
    static void Reflect(vl::TypeBuilder<LogHandler>&) {}
};

}  // namespace game
