#pragma once
// The mouse cursor as a hand that shows the state of a press (default, pressed, grabbing once
// the press is past a quick tap), and which of the two pointers is seen for the input type:
// the system cursor with mouse and keyboard, the centred controller pointer with a pad,
// neither with touch. Every state change is handed on to the controller pointer, which shows
// the same hand. Lives for the whole run; a copy arriving with a later scene removes itself;
// absent on phones and tablets.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/platform/SystemCursor.h"

namespace game {

class CustomCursor : public vl::Behaviour {
    VL_TYPE(CustomCursor, vl::Behaviour)
  public:
    struct CursorState {
        std::string name = "Default";
        std::string cursor;      // sprite of the system cursor ("art/interface/cursors.svg#hand")
        std::string cursorHD;    // sprite of the controller pointer
        vl::Vec2 hotspot{0, 0};  // click point, pixels from the top-left of a 32-pixel image
        static void Reflect(vl::StructBuilder<CursorState>& b);
    };

    // Fixed roles by position; 3 is reachable by name only.
    static constexpr int kDefault = 0, kPressed = 1, kHeld = 2, kConsole = 4;
    static constexpr int kImageSize = 32;
    // Held at least this long (seconds) with a pad or a mouse counts as a grab.
    static constexpr double kHeldSeconds = 0.4;

    static inline vl::Ref<CustomCursor> instance;
    std::vector<CursorState> cursors;
    std::string currentState;

    static void SetCursor(const CursorState& state);
    static void SetCursor(std::string_view state);
    static CursorState GetDefaultState();
    // The first state with exactly that name; none: a warning and the default state.
    static CursorState GetState(std::string_view name);
    static void SetCursorVisible(bool visible);
    // Applies the input-type rule and the last visibility asked for again (a controller
    // pointer that arrives with a later scene starts as the cursor says).
    static void Reapply();

    static void Reflect(vl::TypeBuilder<CustomCursor>& b);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // Script events name states by text.
    void SetCursorNamed(std::string state) { SetCursor(state); }
    const CursorState& At(int index) const;
    void ApplyInputTypeVisibility();
    vl::SystemCursor::Handle HandleFor(const CursorState& state);

    struct Made {
        std::string sprite;
        vl::Vec2 hotspot;
        int scale = 1;
        vl::SystemCursor::Handle handle = vl::SystemCursor::kSystemDefault;
    };
    std::vector<Made> made_;
    bool visibleWish_ = true;
    vl::Subscription wishSubscription_;
    int inputTypeListener_ = 0;
    bool listening_ = false;
    bool registered_ = false;
};

}  // namespace game
