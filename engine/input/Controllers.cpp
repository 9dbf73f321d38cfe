/*
 * Keeps one entry per controller, keyboard and mouse first and pads after them, with the button
 * and axis state fed in from outside. Opening a device or attaching a virtual pad goes through
 * AddPad, while closing and detaching go through Remove, so ids, logging and the last active
 * controller are handled in one place each. Input enters by FeedButton and FeedAxis, which store
 * state and may move the last active controller; DeliverChange later tells subscribers. A frame
 * runs BeginFrame, then the feeds, then the queries and DeliverChange, because BeginFrame wipes
 * the press and release edges.
 */
#include "engine/input/Controllers.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace vl {

namespace {
constexpr const char* kMappingFile = "gamecontrollerdb.txt";

// One bit per button in the held, down and up masks: button value 3 gives 1 << 3 = 8. Callers
// check ValidButton first, since shifting by the invalid value -1 would be undefined.
std::uint32_t Bit(SDL_GameControllerButton button) {
    return std::uint32_t{1} << static_cast<unsigned>(button);
}
bool ValidButton(SDL_GameControllerButton b) {
    return b > SDL_CONTROLLER_BUTTON_INVALID && b < SDL_CONTROLLER_BUTTON_MAX;
}
bool ValidAxis(SDL_GameControllerAxis a) {
    return a > SDL_CONTROLLER_AXIS_INVALID && a < SDL_CONTROLLER_AXIS_MAX;
}
}  // namespace

void ControllerRegistry::CloseController::operator()(SDL_GameController* c) const {
    // Shutting the subsystem down already closed every pad; closing again would touch
    // freed memory.
    if (c && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) SDL_GameControllerClose(c);
}

// The keyboard has to be the first entry, because LastActiveInfo falls back to the front one.
// Neither entry has an SDL handle, which is how CloseAll knows to pass over them.
ControllerRegistry::ControllerRegistry() {
    Entry keyboard;
    keyboard.info = {kKeyboardController, ControllerKind::Keyboard, "Keyboard", true, false};
    entries_.push_back(std::move(keyboard));
    Entry mouse;
    mouse.info = {kMouseController, ControllerKind::Mouse, "Mouse", true, false};
    entries_.push_back(std::move(mouse));
}

ControllerRegistry::~ControllerRegistry() {
    CloseAll();
}

// The error-code overload keeps a missing or inaccessible path from throwing; it counts as having
// no file and gives 0.
int ControllerRegistry::LoadMappings(const std::filesystem::path& configFolder) {
    const std::filesystem::path file = configFolder / kMappingFile;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return 0;
    const int added = SDL_GameControllerAddMappingsFromFile(file.string().c_str());
    if (added < 0) {
        Log::Write(LogLevel::Error,
                   std::string("cannot read controller mappings: ") + SDL_GetError(),
                   file.string());
        return -1;
    }
    Log::Write(LogLevel::Info, "controller mappings loaded: " + std::to_string(added),
               file.string());
    return added;
}

// The subsystem is started only if nobody else has done so. A failed mapping load is logged but
// does not stop the pads SDL already knows from being opened.
bool ControllerRegistry::Open(const std::filesystem::path& configFolder) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 &&
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Write(LogLevel::Error, std::string("game controllers unavailable: ") + SDL_GetError(),
                   "ControllerRegistry");
        return false;
    }
    // The mapping file goes in before any pad is opened: SDL decides at open time whether
    // a joystick is a game controller.
    if (!configFolder.empty()) LoadMappings(configFolder);
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (SDL_IsGameController(i)) OpenDevice(i);
    }
    return true;
}

// Runs from the back because Remove erases the entry: the indexes still to be visited do not
// shift.
void ControllerRegistry::CloseAll() {
    for (std::size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i].handle) Remove(i);
    }
}

// A device index is only a position in SDL's current list, so the pad is identified by its
// instance id. SDL also announces pads that were present at start, and without the look-up a pad
// opened by Open would get a second entry. The test needs kNoController to be zero.
ControllerId ControllerRegistry::OpenDevice(int deviceIndex) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance >= 0) {
        if (ControllerId existing = FindByInstance(instance)) return existing;
    }
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Write(LogLevel::Warning, std::string("cannot open game controller: ") + SDL_GetError(),
                   "device " + std::to_string(deviceIndex));
        return kNoController;
    }
    const char* name = SDL_GameControllerName(pad);
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(pad);
    return AddPad(name ? name : "Game controller", SDL_JoystickInstanceID(joystick), pad, false);
}

// The handle check matters: the keyboard, the mouse and virtual pads all carry instance -1 and
// must not match a device.
void ControllerRegistry::CloseInstance(SDL_JoystickID instance) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].handle && entries_[i].instance == instance) {
            Remove(i);
            return;
        }
    }
}

ControllerId ControllerRegistry::FindByInstance(SDL_JoystickID instance) const {
    for (const Entry& e : entries_) {
        if (e.handle && e.instance == instance) return e.info.id;
    }
    return kNoController;
}

ControllerId ControllerRegistry::AttachVirtualPad(std::string name) {
    return AddPad(std::move(name), -1, nullptr, true);
}

// Refusing the two built-in ids keeps entries_ from ever becoming empty.
void ControllerRegistry::Detach(ControllerId id) {
    if (id == kKeyboardController || id == kMouseController) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].info.id == id) {
            Remove(i);
            return;
        }
    }
}

// Takes ownership of the handle, which is null for a virtual pad. Ids count upwards and are not
// reused, so an id kept after an unplug finds nothing instead of another pad. Adding may move the
// entries in memory, so pointers from Find should not be kept across it.
ControllerId ControllerRegistry::AddPad(std::string name, SDL_JoystickID instance,
                                        SDL_GameController* handle, bool isVirtual) {
    Entry e;
    e.info = {nextId_++, ControllerKind::Joystick, std::move(name), joysticksEnabledByDefault_,
              isVirtual};
    e.instance = instance;
    e.handle.reset(handle);
    Log::Write(LogLevel::Info, "game controller connected: " + e.info.name,
               "controller " + std::to_string(e.info.id));
    entries_.push_back(std::move(e));
    return entries_.back().info.id;
}

// Erasing the entry closes its SDL pad through the handle's deleter and moves later entries down,
// keeping arrival order. The id is copied first because it is still needed after the entry is
// gone.
void ControllerRegistry::Remove(std::size_t index) {
    const ControllerId id = entries_[index].info.id;
    Log::Write(LogLevel::Info, "game controller disconnected: " + entries_[index].info.name,
               "controller " + std::to_string(id));
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    // Whoever follows the last active controller hears that the keyboard took over.
    if (lastActive_ == id) lastActive_ = kKeyboardController;
}

ControllerRegistry::Entry* ControllerRegistry::FindEntry(ControllerId id) {
    for (Entry& e : entries_) {
        if (e.info.id == id) return &e;
    }
    return nullptr;
}
const ControllerRegistry::Entry* ControllerRegistry::FindEntry(ControllerId id) const {
    for (const Entry& e : entries_) {
        if (e.info.id == id) return &e;
    }
    return nullptr;
}

const ControllerInfo* ControllerRegistry::Find(ControllerId id) const {
    const Entry* e = FindEntry(id);
    return e ? &e->info : nullptr;
}

bool ControllerRegistry::IsEnabled(ControllerId id) const {
    const Entry* e = FindEntry(id);
    return e && e->info.enabled;
}

void ControllerRegistry::SetEnabled(ControllerId id, bool enabled) {
    if (Entry* e = FindEntry(id)) e->info.enabled = enabled;
}

// Overrides earlier per-pad SetEnabled choices, and covers virtual pads too, as they are of the
// joystick kind.
void ControllerRegistry::SetJoysticksEnabled(bool enabled) {
    joysticksEnabledByDefault_ = enabled;
    for (Entry& e : entries_) {
        if (e.info.kind == ControllerKind::Joystick) e.info.enabled = enabled;
    }
}

// These per-pad queries ignore the enabled flag and answer false or 0 for an unknown id or an
// out-of-range button or axis.
bool ControllerRegistry::GetButton(ControllerId id, SDL_GameControllerButton button) const {
    const Entry* e = FindEntry(id);
    return e && ValidButton(button) && (e->held & Bit(button)) != 0;
}
bool ControllerRegistry::GetButtonDown(ControllerId id, SDL_GameControllerButton button) const {
    const Entry* e = FindEntry(id);
    return e && ValidButton(button) && (e->down & Bit(button)) != 0;
}
bool ControllerRegistry::GetButtonUp(ControllerId id, SDL_GameControllerButton button) const {
    const Entry* e = FindEntry(id);
    return e && ValidButton(button) && (e->up & Bit(button)) != 0;
}
float ControllerRegistry::GetAxis(ControllerId id, SDL_GameControllerAxis axis) const {
    const Entry* e = FindEntry(id);
    return e && ValidAxis(axis) ? e->axes[static_cast<std::size_t>(axis)] : 0.0f;
}

bool ControllerRegistry::AnyPadButton(SDL_GameControllerButton button) const {
    if (!ValidButton(button)) return false;
    for (const Entry& e : entries_) {
        if (e.info.kind == ControllerKind::Joystick && e.info.enabled && (e.held & Bit(button)))
            return true;
    }
    return false;
}
bool ControllerRegistry::AnyPadButtonDown(SDL_GameControllerButton button) const {
    if (!ValidButton(button)) return false;
    for (const Entry& e : entries_) {
        if (e.info.kind == ControllerKind::Joystick && e.info.enabled && (e.down & Bit(button)))
            return true;
    }
    return false;
}
float ControllerRegistry::LargestPadAxis(SDL_GameControllerAxis axis) const {
    if (!ValidAxis(axis)) return 0.0f;
    float best = 0.0f;
    for (const Entry& e : entries_) {
        if (e.info.kind != ControllerKind::Joystick || !e.info.enabled) continue;
        const float v = e.axes[static_cast<std::size_t>(axis)];
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

const ControllerInfo& ControllerRegistry::LastActiveInfo() const {
    const Entry* e = FindEntry(lastActive_);
    return e ? e->info : entries_.front().info;
}

// During a delivery the new entry waits in the pending list, because growing subscriptions_ could
// move the handler that is running.
int ControllerRegistry::Subscribe(ChangeHandler handler) {
    const int id = nextSubscription_++;
    (delivering_ ? pendingSubscriptions_ : subscriptions_)
        .push_back({id, std::move(handler), false});
    return id;
}

void ControllerRegistry::Unsubscribe(int subscription) {
    for (auto* list : {&subscriptions_, &pendingSubscriptions_}) {
        for (Subscription& s : *list) {
            if (s.id == subscription) s.removed = true;
        }
    }
    // Outside a delivery nothing is running, so the entry can go at once; during one the
    // handler being called may be this very entry and must stay alive until it returns.
    if (!delivering_) {
        std::erase_if(subscriptions_, [](const Subscription& s) { return s.removed; });
    }
}

SDL_GameController* ControllerRegistry::GameController(ControllerId id) const {
    const Entry* e = FindEntry(id);
    return e ? e->handle.get() : nullptr;
}

std::vector<SDL_GameController*> ControllerRegistry::OpenGameControllers() const {
    std::vector<SDL_GameController*> out;
    for (const Entry& e : entries_) {
        if (e.handle) out.push_back(e.handle.get());
    }
    return out;
}

// Only real transitions count, so a repeated press does not set the down edge again. A press and
// release within one frame leave held clear but both down and up set, so a quick tap is still
// seen. Releases do not make the pad active.
void ControllerRegistry::FeedButton(ControllerId id, SDL_GameControllerButton button, bool down) {
    Entry* e = FindEntry(id);
    if (!e || !ValidButton(button)) return;
    const std::uint32_t bit = Bit(button);
    if (down) {
        if (e->held & bit) return;
        e->held |= bit;
        e->down |= bit;
        MarkActive(id);
    } else {
        if (!(e->held & bit)) return;
        e->held &= ~bit;
        e->up |= bit;
    }
}

// Non-finite values are dropped because clamp would let NaN through. A stick at -1.3 is stored as
// -1, a trigger at -0.2 as 0. Exactly 0.5 or -0.5 on a stick already reaches the activation
// threshold.
void ControllerRegistry::FeedAxis(ControllerId id, SDL_GameControllerAxis axis, float value) {
    Entry* e = FindEntry(id);
    if (!e || !ValidAxis(axis) || !std::isfinite(value)) return;
    const bool trigger =
        axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    value = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    e->axes[static_cast<std::size_t>(axis)] = value;
    if (std::fabs(value) >= kActivationThreshold) MarkActive(id);
}

void ControllerRegistry::MarkActive(ControllerId id) {
    const Entry* e = FindEntry(id);
    if (e && e->info.enabled) lastActive_ = id;
}

// Clears only the edges; held buttons and axis values last until a new feed changes them.
void ControllerRegistry::BeginFrame() {
    for (Entry& e : entries_) {
        e.down = 0;
        e.up = 0;
    }
}

// Compares with the last controller announced, so a switch from keyboard to pad and back between
// two calls tells nobody. That record is updated before the handlers run: if one of them changes
// the active controller, the nested call returns at once and the next regular call reports it.
void ControllerRegistry::DeliverChange() {
    if (delivering_ || lastActive_ == lastNotified_) return;
    lastNotified_ = lastActive_;
    // A copy: a handler may unplug or rename controllers while the others still read it.
    const ControllerInfo info = LastActiveInfo();
    delivering_ = true;
    for (std::size_t i = 0; i < subscriptions_.size(); ++i) {
        if (!subscriptions_[i].removed) subscriptions_[i].handler(info);
    }
    delivering_ = false;
    std::erase_if(subscriptions_, [](const Subscription& s) { return s.removed; });
    // Handlers added during the loop join only now, unless they were unsubscribed again before it
    // ended.
    for (Subscription& s : pendingSubscriptions_) {
        if (!s.removed) subscriptions_.push_back(std::move(s));
    }
    pendingSubscriptions_.clear();
}

}  // namespace vl
