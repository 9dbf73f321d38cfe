/*
 * Turns the state of a press into a hand cursor and decides which pointer is seen. Awake claims
 * the shared instance and hooks up two sources of visibility changes, the input type and the
 * pointer-cursor request; Start shows the default hand. From then on Update reads the press from
 * touch or from the action map and picks a state. SetCursor passes a changed state to the
 * controller pointer and, through the images kept by HandleFor, to the system. The static methods
 * work through the instance; without one, state changes are dropped.
 */
#include "game/core/CustomCursor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Texture.h"
#include "engine/render/VectorArt.h"
#include "game/core/ApplicationManager.h"
#include "game/core/ControllerCursor.h"
#include "game/input/Inp.h"
#include "game/input/PointerCursor.h"

namespace game {

namespace {

constexpr const char* kTap = "Tap";

// Whole pixels per cursor pixel: a 32-pixel hand stays the size of a fingertip on dense
// screens.
int PixelScale() {
    // The ratio is rounded to a whole number and held between 1 and 4: a screen 2.4 times as dense
    // as the default gives 2, so a 64-pixel image, and one at 0.3 still gives 1.
    const float s = vl::Screen::Dpi() / vl::Screen::kDefaultDpi;
    return std::clamp(static_cast<int>(std::lround(s)), 1, 4);
}

bool IsConsole() {
    return vl::Platform::Family() == vl::PlatformFamily::Handheld;
}

}  // namespace

void CustomCursor::CursorState::Reflect(vl::StructBuilder<CursorState>& b) {
    b.Field("name", &CursorState::name)
        .Field("cursor", &CursorState::cursor)
        .Field("cursorHD", &CursorState::cursorHD)
        .Field("hotspot", &CursorState::hotspot);
}

void CustomCursor::Reflect(vl::TypeBuilder<CustomCursor>& b) {
    b.Field("cursors", &CustomCursor::cursors);
    b.Method("SetCursor", &CustomCursor::SetCursorNamed);
    // After the pointers are sampled, before the triggers react to them.
    b.Band(vl::UpdateBand::Early);
}

// ---------------------------------------------------------------- states

const CustomCursor::CursorState& CustomCursor::At(int index) const {
    // Static because a reference is returned. Its sprite is empty, so HandleFor answers it with
    // the system's own cursor.
    static const CursorState kNone{};
    if (cursors.empty()) return kNone;
    // A role the list is too short for shows the first state: with two states, At(kHeld) asks for
    // index 2 and gets the default hand.
    if (index < 0 || static_cast<std::size_t>(index) >= cursors.size()) return cursors.front();
    return cursors[static_cast<std::size_t>(index)];
}

CustomCursor::CursorState CustomCursor::GetDefaultState() {
    CustomCursor* self = instance.get();
    return self ? self->At(kDefault) : CursorState{};
}

CustomCursor::CursorState CustomCursor::GetState(std::string_view name) {
    CustomCursor* self = instance.get();
    if (!self) return {};
    for (const CursorState& s : self->cursors)
        if (s.name == name) return s;
    vl::Log::Write(vl::LogLevel::Warning, "Couldn't find cursor state: " + std::string(name),
                   self->gameObject()->name());
    return self->At(kDefault);
}

void CustomCursor::SetCursor(std::string_view state) {
    if (!instance) return;
    SetCursor(GetState(state));
}

void CustomCursor::SetCursor(const CursorState& state) {
    CustomCursor* self = instance.get();
    // States are compared by name alone, which lets Update ask for the same state every frame at
    // no cost. Two states sharing a name would count as one here, and the second would not be
    // shown.
    if (!self || state.name == self->currentState) return;
    self->currentState = state.name;
    ControllerCursor::SetCursor(state);
    vl::SystemCursor::Set(self->HandleFor(state));
}

// Finds or makes the system cursor for a state. Sprite, hotspot and scale together form the key,
// so a change of screen density makes a new image instead of reusing one of the wrong size. Only
// the sprite for the system cursor is used; cursorHD plays no part.
vl::SystemCursor::Handle CustomCursor::HandleFor(const CursorState& state) {
    if (state.cursor.empty()) return vl::SystemCursor::kSystemDefault;
    const int scale = PixelScale();
    for (const Made& m : made_)
        if (m.sprite == state.cursor && m.hotspot == state.hotspot && m.scale == scale)
            return m.handle;
    // The entry starts with the system cursor as its handle, and a failed drawing below simply
    // leaves it there.
    Made m{state.cursor, state.hotspot, scale, vl::SystemCursor::kSystemDefault};
    // "art/interface/cursors.svg#hand" splits into the file before the '#' and the id "hand".
    // Without a '#', the whole text is the file and the id stays empty.
    const std::size_t hash = state.cursor.find('#');
    const std::string file = state.cursor.substr(0, hash);
    const std::string id =
        hash == std::string::npos ? std::string() : state.cursor.substr(hash + 1);
    vl::CursorImage img;
    img.width = img.height = kImageSize * scale;
    if (!vl::VectorArt::IsVectorPath(file) ||
        !vl::VectorArt::RasterizeSprite(vl::Graphics::Assets().Resolve(file), id, img.width,
                                        img.height, img.rgba)) {
        vl::Log::Write(vl::LogLevel::Warning,
                       "cursor state \"" + state.name + "\" has no drawable image \"" +
                           state.cursor + "\"; the system arrow stands in",
                       gameObject()->name());
    } else {
        // The hotspot is rounded in the 32-pixel image first and scaled afterwards, so it lands on
        // a whole cursor pixel: 5.4 at scale 3 gives 15, not 16.
        img.hotX = static_cast<int>(std::lround(state.hotspot.x)) * scale;
        img.hotY = static_cast<int>(std::lround(state.hotspot.y)) * scale;
        m.handle = vl::SystemCursor::Create(std::move(img));
    }
    // Failures are remembered too, so a bad image warns once, not on every press.
    made_.push_back(std::move(m));
    return made_.back().handle;
}

// ---------------------------------------------------------------- visibility

void CustomCursor::ApplyInputTypeVisibility() {
    const InputType type = ApplicationManager::currentInputType;
    ControllerCursor::SetCursorVisible(type == InputType::Controller);
    const bool system = type == InputType::MouseAndKeyboard;
    if (vl::SystemCursor::Visible() != system) vl::SystemCursor::SetVisible(system);
}

void CustomCursor::SetCursorVisible(bool visible) {
    CustomCursor* self = instance.get();
    if (!self) return;
    self->visibleWish_ = visible;
    // The input-type rule goes first, since it also hides the pointer of the other input type. The
    // switch then applies the wish to the one pointer that belongs to the current type; with touch
    // the wish is only remembered for Reapply.
    self->ApplyInputTypeVisibility();
    switch (ApplicationManager::currentInputType) {
        case InputType::Controller:
            ControllerCursor::SetCursorVisible(visible);
            break;
        case InputType::MouseAndKeyboard:
            if (vl::SystemCursor::Visible() != visible) vl::SystemCursor::SetVisible(visible);
            break;
        case InputType::Touch:
            break;
    }
}

void CustomCursor::Reapply() {
    CustomCursor* self = instance.get();
    if (!self) {
        // Without a cursor component the pad pointer still shows only with a pad.
        ControllerCursor::SetCursorVisible(ApplicationManager::currentInputType ==
                                           InputType::Controller);
        return;
    }
    SetCursorVisible(self->visibleWish_);
}

// ---------------------------------------------------------------- lifecycle

void CustomCursor::Awake() {
    vl::World* world = vl::World::Current();
    // Only the component goes here, while a second copy below takes its whole object with it. Both
    // leave before registering, so OnDestroy has no listener to remove and does not clear the
    // instance of the surviving cursor.
    if (vl::Platform::IsMobile()) {
        world->Destroy(this);
        return;
    }
    if (instance && instance.get() != this) {
        world->Destroy(gameObject());
        return;
    }
    instance = this;
    registered_ = true;
    world->DontDestroyOnLoad(gameObject());
    // The listener captures this object, so it has to be removed in OnDestroy.
    inputTypeListener_ = ApplicationManager::onInputTypeChange.AddListener([this] {
        // A new input type starts with its pointer seen; holders of a grab hide it again.
        visibleWish_ = true;
        ApplyInputTypeVisibility();
    });
    listening_ = true;
    // Triggers below the interface (rotating and sliding grabs) and the level manager ask
    // through the pointer-cursor request.
    wishSubscription_ = PointerCursor::onSetVisible.Subscribe([](bool v) { SetCursorVisible(v); });
}

void CustomCursor::Start() {
    // Before any state was set currentState is empty, so the name check in SetCursor lets a named
    // default through and both pointers receive it.
    SetCursor(At(kDefault));
    ApplyInputTypeVisibility();
}

void CustomCursor::Update() {
    bool down = false, held = false, up = false, past = false;
    if (ApplicationManager::currentInputType == InputType::Touch) {
        // Without a touch input object all four flags stay false and the cursor keeps its state.
        if (Inp* inp = Inp::ut()) {
            held = inp->any();
            down = inp->firstDown();
            up = inp->firstUp();
            past = inp->firstIsPastQuickTap();
        }
    } else {
        const vl::InputMap& a = vl::Input::Actions();
        held = a.GetButton(kTap);
        down = a.GetButtonDown(kTap);
        up = a.GetButtonUp(kTap);
        // A press of 0.39 seconds still shows the pressed hand; from 0.4 on it is a grab. Touch
        // uses its own quick-tap limit instead.
        past = a.GetButtonTimePressed(kTap) >= kHeldSeconds;
    }
    // The order matters when several flags are set in one frame: a press that begins and ends
    // within it finishes on the default hand. During a long hold the grab state is asked for again
    // each frame, so a state set by name in the meantime is replaced.
    if (down) SetCursor(At(kPressed));
    if (held && past) SetCursor(At(kHeld));
    if (up) SetCursor(At(kDefault));
    // The size check needs at least five states. Without it At(kConsole) would give the first
    // state, and the default hand would cover every other one.
    if (IsConsole() && cursors.size() > kConsole) {
        // The console shows its own hand whatever the state; set only when it differs, so the
        // system is not called every frame.
        const vl::SystemCursor::Handle h = HandleFor(At(kConsole));
        if (vl::SystemCursor::Current() != h) vl::SystemCursor::Set(h);
    }
}

void CustomCursor::OnDestroy() {
    if (listening_) ApplicationManager::onInputTypeChange.RemoveListener(inputTypeListener_);
    listening_ = false;
    wishSubscription_ = {};
    if (registered_ && instance.get() == this) instance = {};
}

VL_REGISTER_TYPE(CustomCursor)

}  // namespace game
