/*
 * Keeps the current input type in step with the device the player uses and applies the stored
 * controller and vibration settings at start-up. The first component to wake runs Init, which off
 * mobile also subscribes to the controller registry. From then on, registry callbacks and the
 * per-frame touch and mouse check both end in SwitchTo, the one place that announces a change. In
 * event mode, pausing clears the game's data and covers the scene, and resuming loads the first
 * level.
 */
#include "game/core/ApplicationManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Widgets.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveGame.h"
#include "game/core/SceneCover.h"
#include "game/core/Sett.h"
#include "game/device/DeviceShape.h"
#include "game/device/MobileVibrate.h"
#include "game/input/Inp.h"
#include "game/save/GamePrefs.h"

namespace game {

namespace {

// Before the settings object exists, event mode counts as off.
bool EventMode() {
    return Sett::ings && Sett::ings->eventMode;
}

vl::ControllerRegistry& Controllers() {
    return vl::Input::State().Controllers();
}

}  // namespace

std::string InterfaceText::Translate(std::string_view term) {
    vl::UiText& ui = vl::UiText::Get();
    ui.shaper();  // reads the tables on first use
    return ui.localization().Get(term);
}

void InterfaceText::SetText(vl::GameObject* widget, const std::string& text) {
    if (!widget) return;
    if (vl::Text* t = widget->GetComponent<vl::Text>()) t->SetText(text);
}

// ---------------------------------------------------------------- derived values

bool ApplicationManager::isDesktop() {
    // Running in the editor counts as desktop whatever the platform, so callers that test this
    // before IsMobile take the desktop path there.
    return vl::Platform::IsDesktop() || Sett::inEditor;
}

float ApplicationManager::diagonalScreenSizeInInches() {
    return DeviceShape::DiagonalScreenSizeInInches();
}

bool ApplicationManager::isTablet() {
    return DeviceShape::IsTablet();
}

// ---------------------------------------------------------------- controllers

void ApplicationManager::SetAllowControllerInput(bool allow) {
    allowControllerInput = allow;
    GamePrefs::SetInt(PrefKeys::AllowControllerInput, allow ? 1 : 0);
    Controllers().SetJoysticksEnabled(allow);
}

void ApplicationManager::SwitchTo(InputType type) {
    if (type == currentInputType) return;
    // Stored before the event fires, so listeners that read currentInputType see the new value.
    currentInputType = type;
    onInputTypeChange.Invoke();
}

// On desktop, a joystick while controllers are disallowed is disabled in the registry and yields
// MouseAndKeyboard; with permission it yields Controller.
void ApplicationManager::OnInputChanged(const vl::ControllerInfo& controller) {
    const bool joystick = controller.kind == vl::ControllerKind::Joystick;
    InputType next = currentInputType;
    const vl::PlatformFamily family = vl::Platform::Family();
    if (isDesktop()) {
        bool enabled = controller.enabled;
        if (joystick) {
            Controllers().SetEnabled(controller.id, allowControllerInput);
            enabled = allowControllerInput;
        }
        next = joystick && enabled ? InputType::Controller : InputType::MouseAndKeyboard;
    } else if (vl::Platform::IsMobile()) {
        vl::Log::Write(vl::LogLevel::Warning,
                       "A controller change arrived on a mobile platform; that should never "
                       "happen, input there is touch only",
                       "ApplicationManager");
        next = InputType::Touch;
    } else if (family == vl::PlatformFamily::Handheld) {
        next = joystick ? InputType::Controller : InputType::Touch;
    } else if (family == vl::PlatformFamily::TvOS) {
        next = InputType::Controller;
    } else {
        vl::Log::Write(vl::LogLevel::Error, "Don't know what input type to switch to!",
                       "ApplicationManager");
        // An unknown platform keeps its current type and raises no event.
        return;
    }
    SwitchTo(next);
}

void ApplicationManager::Unsubscribe() {
    // The stored pointer is only compared until it proves to be the current registry, so a
    // registry that has since been replaced is never called through it.
    if (subscribedTo_ && subscribedTo_ == &Controllers()) subscribedTo_->Unsubscribe(subscription_);
    subscribedTo_ = nullptr;
    subscription_ = 0;
}

// ---------------------------------------------------------------- start-up

void ApplicationManager::Init() {
    const vl::PlatformFamily family = vl::Platform::Family();
    const bool mobile = vl::Platform::IsMobile();
    if (mobile || family == vl::PlatformFamily::TvOS) requestedFrameRate = 60;
    isLandscape = vl::Screen::IsLandscape();
    if (mobile) MobileVibrate::enabled = GamePrefs::GetInt(PrefKeys::VibrationsEnabled, 1) == 1;
    if (isDesktop()) {
        allowControllerInput = GamePrefs::GetInt(PrefKeys::AllowControllerInput, 1) == 1;
        // Only a refusal has to be passed on to the registry; a granted permission leaves its
        // joysticks as they are.
        if (!allowControllerInput) SetAllowControllerInput(false);
    }
    if (!mobile) {
        // Drops any earlier subscription first, so running Init again cannot make one change
        // arrive twice.
        Unsubscribe();
        subscribedTo_ = &Controllers();
        subscription_ = subscribedTo_->Subscribe(
            [](const vl::ControllerInfo& c) { ApplicationManager::OnInputChanged(c); });
        // Sets the starting type from the last active controller instead of waiting for the first
        // change; this may already fire onInputTypeChange.
        OnInputChanged(Controllers().LastActiveInfo());
    }
    if (family == vl::PlatformFamily::TvOS) simulateMouseWithTouches = false;
    wasInitialized = true;
}

void ApplicationManager::ResetStatics() {
    Unsubscribe();
    wasInitialized = false;
    isLandscape = true;
    currentInputType = InputType::Touch;
    // A fresh event drops every listener, so they must subscribe again after a reset.
    onInputTypeChange = vl::ScriptEvent{};
    allowControllerInput = true;
    mayHaveController = false;
    requestedFrameRate = 0;
    simulateMouseWithTouches = true;
}

// ---------------------------------------------------------------- the component

void ApplicationManager::Reflect(vl::TypeBuilder<ApplicationManager>&) {}

void ApplicationManager::Awake() {
    if (!wasInitialized) Init();
}

void ApplicationManager::Update() {
    if (!isDesktop() || !Inp::DeviceSupportsTouch()) return;
    Inp* inp = Inp::ut();
    if (!inp) return;
    const bool touching = inp->touchCount() > 0;
    // A controller player keeps the controller type until a controller change says otherwise.
    if (currentInputType == InputType::MouseAndKeyboard && touching) {
        SwitchTo(InputType::Touch);
    } else if (currentInputType == InputType::Touch && !touching &&
               vl::Input::State().GetMouseButtonDown(vl::MouseButton::Left)) {
        // Needs a left press with no finger down; a press during a touch leaves the type at Touch.
        SwitchTo(InputType::MouseAndKeyboard);
    }
}

void ApplicationManager::OnApplicationPause(bool paused) {
    if (!EventMode()) return;
    if (paused) {
        // Nothing of the last player's game may show when the device wakes.
        SaveGame::ClearAllData(false);
        SceneCover::CoverNow();
    } else if (vl::World* w = vl::World::Current()) {
        // The level sequence must not be empty here, since front() is read unchecked.
        w->LoadScene(LevelManager::levelSequence.front(), vl::LoadSceneMode::Single);
    }
}

void ApplicationManager::OnApplicationQuit() {
    if (!vl::Platform::IsMobile()) Unsubscribe();
    // Quitting in event mode clears the data just as a pause does; otherwise this call returns at
    // once.
    OnApplicationPause(true);
}

VL_REGISTER_TYPE(ApplicationManager)

}  // namespace game
