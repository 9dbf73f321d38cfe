#pragma once
// What is global to the application rather than to a level: the platform family, the screen
// shape at start, the input device family the player uses now (with an event when it
// changes), the permission to use game controllers, and event mode's reaction to the
// application pausing. All state is static; the component only carries the moments (creation,
// every frame, pause, quit) to it.
#include <string>
#include <string_view>

#include "engine/core/ScriptEvent.h"
#include "engine/core/World.h"
#include "engine/input/InputTypes.h"

namespace vl {
class ControllerRegistry;
}

namespace game {

enum class InputType { Touch = 0, MouseAndKeyboard = 1, Controller = 2 };

// Interface texts set from application-wide code, through the interface's own text widgets
// and translation tables.
struct InterfaceText {
    // The term in the current language; the term itself when no table knows it.
    static std::string Translate(std::string_view term);
    // Sets the text of the text widget on the object, if it has one.
    static void SetText(vl::GameObject* widget, const std::string& text);
};

class ApplicationManager : public vl::Behaviour {
    VL_TYPE(ApplicationManager, vl::Behaviour)
  public:
    static inline bool wasInitialized = false;
    static inline bool isLandscape = true;
    static inline InputType currentInputType = InputType::Touch;
    static inline vl::ScriptEvent onInputTypeChange;
    static inline bool allowControllerInput = true;
    static inline bool mayHaveController = false;

    // What start-up asks of the frame loop: a frame rate (0 = the loop's own choice) and
    // whether touches may also drive a simulated mouse.
    static inline int requestedFrameRate = 0;
    static inline bool simulateMouseWithTouches = true;

    static bool isDesktop();
    static float diagonalScreenSizeInInches();
    static bool isTablet();

    static void SetAllowControllerInput(bool allow);
    static void OnInputChanged(const vl::ControllerInfo& controller);
    static void Init();
    // Back to the state of a new process (a new run in the same process, tests).
    static void ResetStatics();

    static void Reflect(vl::TypeBuilder<ApplicationManager>& b);
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    static void SwitchTo(InputType type);
    static void Unsubscribe();
    static inline int subscription_ = 0;
    static inline vl::ControllerRegistry* subscribedTo_ = nullptr;
};

}  // namespace game
