#pragma once
// The controllers the player can use: the keyboard, the mouse and every game pad that SDL
// recognises (its built-in mappings plus an optional gamecontrollerdb.txt), with hot-plug,
// enable switches, per-pad button and axis state, and the last active controller with a
// change notification.
#include <SDL2/SDL_gamecontroller.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputTypes.h"

namespace vl {

class ControllerRegistry {
  public:
    using ChangeHandler = std::function<void(const ControllerInfo&)>;

    // An axis must pass this to make its pad the last active one: resting sticks drift.
    static constexpr float kActivationThreshold = 0.5f;

    ControllerRegistry();
    ~ControllerRegistry();
    ControllerRegistry(const ControllerRegistry&) = delete;
    ControllerRegistry& operator=(const ControllerRegistry&) = delete;

    // Starts SDL's controller subsystem when it is not running, loads
    // <configFolder>/gamecontrollerdb.txt when it exists and only then opens every pad
    // already plugged in, so a pad known only from that file is recognised at start.
    // False when the subsystem cannot start (no pads then; keyboard and mouse still work).
    bool Open(const std::filesystem::path& configFolder);
    // Adds the mappings of <configFolder>/gamecontrollerdb.txt; the number added, 0 when
    // there is no such file, -1 when the file is unreadable.
    static int LoadMappings(const std::filesystem::path& configFolder);
    // Closes every SDL pad (virtual pads stay).
    void CloseAll();

    // SDL hot-plug: a device index from SDL_CONTROLLERDEVICEADDED, an instance id from
    // SDL_CONTROLLERDEVICEREMOVED. Opening a pad that is already open answers its id.
    ControllerId OpenDevice(int deviceIndex);
    void CloseInstance(SDL_JoystickID instance);
    ControllerId FindByInstance(SDL_JoystickID instance) const;

    // A pad without a device, driven by input scripts.
    ControllerId AttachVirtualPad(std::string name);
    void Detach(ControllerId id);

    // The connected controllers: keyboard, mouse, then pads in the order they arrived.
    std::size_t Count() const { return entries_.size(); }
    const ControllerInfo& At(std::size_t index) const { return entries_[index].info; }
    const ControllerInfo* Find(ControllerId id) const;
    bool IsConnected(ControllerId id) const { return Find(id) != nullptr; }
    bool IsEnabled(ControllerId id) const;

    // A disabled controller keeps its raw state but neither drives actions nor becomes
    // the last active one.
    void SetEnabled(ControllerId id, bool enabled);
    // Every pad of the joystick kind, and the default for pads that arrive later.
    void SetJoysticksEnabled(bool enabled);

    // One pad's state this frame.
    bool GetButton(ControllerId id, SDL_GameControllerButton button) const;
    bool GetButtonDown(ControllerId id, SDL_GameControllerButton button) const;
    bool GetButtonUp(ControllerId id, SDL_GameControllerButton button) const;
    float GetAxis(ControllerId id, SDL_GameControllerAxis axis) const;  // -1..1, triggers 0..1

    // Over every enabled pad: any of them for buttons, the largest magnitude for axes.
    bool AnyPadButton(SDL_GameControllerButton button) const;
    bool AnyPadButtonDown(SDL_GameControllerButton button) const;
    float LargestPadAxis(SDL_GameControllerAxis axis) const;

    // The controller that gave input last (the keyboard until anything else does).
    ControllerId LastActive() const { return lastActive_; }
    const ControllerInfo& LastActiveInfo() const;
    // Called on the main thread from the frame's event-pump end when the last active
    // controller changed. Handlers may subscribe or unsubscribe (themselves included)
    // while being called; a handler added then first hears the next change.
    int Subscribe(ChangeHandler handler);
    void Unsubscribe(int subscription);

    // The open SDL pads, for rumble: none for the keyboard, the mouse or virtual pads.
    SDL_GameController* GameController(ControllerId id) const;
    SDL_GameController* LastActiveGameController() const { return GameController(lastActive_); }
    std::vector<SDL_GameController*> OpenGameControllers() const;

    // Shared by SDL events and input scripts.
    void FeedButton(ControllerId id, SDL_GameControllerButton button, bool down);
    void FeedAxis(ControllerId id, SDL_GameControllerAxis axis, float value);
    void MarkActive(ControllerId id);

    void BeginFrame();
    void DeliverChange();

  private:
    struct CloseController {
        void operator()(SDL_GameController* c) const;
    };
    struct Entry {
        ControllerInfo info;
        SDL_JoystickID instance = -1;
        std::unique_ptr<SDL_GameController, CloseController> handle;
        std::uint32_t held = 0;
        std::uint32_t down = 0;
        std::uint32_t up = 0;
        std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
    };
    struct Subscription {
        int id;
        ChangeHandler handler;
        bool removed = false;
    };
    static_assert(SDL_CONTROLLER_BUTTON_MAX <= 32, "pad buttons are kept in one 32-bit mask");

    Entry* FindEntry(ControllerId id);
    const Entry* FindEntry(ControllerId id) const;
    ControllerId AddPad(std::string name, SDL_JoystickID instance, SDL_GameController* handle,
                        bool isVirtual);
    void Remove(std::size_t index);

    std::vector<Entry> entries_;
    ControllerId nextId_ = kMouseController + 1;
    bool joysticksEnabledByDefault_ = true;
    ControllerId lastActive_ = kKeyboardController;
    ControllerId lastNotified_ = kKeyboardController;
    std::vector<Subscription> subscriptions_;
    std::vector<Subscription> pendingSubscriptions_;
    int nextSubscription_ = 1;
    bool delivering_ = false;
};

}  // namespace vl
