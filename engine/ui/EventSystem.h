#pragma once
// Pointer, selection and navigation events of the interface, and the controls that take them.
#include <array>
#include <vector>

#include "engine/core/ScriptEvent.h"
#include "engine/ui/Widgets.h"

namespace vl {

struct PointerEvent {
    int pointerId = -1;  // -1 the mouse, else the finger id
    Vec2 position{0, 0};
    Vec2 pressPosition{0, 0};
    Vec2 delta{0, 0};
    // Wheel or touchpad scroll of this frame (positive up and right).
    Vec2 scrollDelta{0, 0};
};

enum class MoveDirection { Left, Right, Up, Down };

// Receives pointer events; a component implementing it on the hit object (or a parent)
// gets them.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    // A drag goes to the nearest handler up from the pressed object that takes drags (a
    // slider, a scroll view); the pressed control then gets no click on release. When none
    // takes it, the pressed handler gets the drag.
    virtual bool TakesDrag() const { return false; }
    // Scroll over the object: true when the handler used it (else it goes further up).
    virtual bool OnScroll(const PointerEvent&) { return false; }
};

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

enum class Transition { None, ColorTint, SpriteSwap };
template <>
struct EnumNames<Transition> {
    static constexpr const char* const kNames[] = {"None", "ColorTint", "SpriteSwap"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 3;
};
enum class NavigationMode { None, Automatic, Explicit };
template <>
struct EnumNames<NavigationMode> {
    static constexpr const char* const kNames[] = {"None", "Automatic", "Explicit"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 3;
};

// A control that can be selected, navigated to and pressed.
class Selectable : public Behaviour, public PointerHandler {
    VL_TYPE(Selectable, Behaviour)
  public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;  // none: the object's own graphic
    Color normalColor{1, 1, 1, 1};
    // A hover or a selection must be seen at a glance: at least a tenth darker than the
    // normal tint, and a press darker still.
    Color highlightedColor{0.82f, 0.82f, 0.82f, 1};
    Color pressedColor{0.66f, 0.66f, 0.66f, 1};
    Color selectedColor{0.82f, 0.82f, 0.82f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::string highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    NavigationMode navigation = NavigationMode::Automatic;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
    ScriptEvent onSelect;

    ~Selectable() override;
    static void Reflect(TypeBuilder<Selectable>& b);
    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<Selectable*>& All();
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    void SetInteractable(bool v);
    void Select();
    // The control a move in this direction reaches; none when there is none.
    Selectable* FindSelectable(MoveDirection dir) const;
    // Centre of the control on screen (pixels), as of the last sync.
    Vec2 ScreenCenter() const;
    bool hovered() const { return hovered_ > 0; }
    bool pressed() const { return pressed_; }
    bool selected() const { return selected_; }

    void OnPointerEnter(const PointerEvent&) override;
    void OnPointerExit(const PointerEvent&) override;
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    virtual void OnSelect();
    virtual void OnDeselect();
    virtual void OnSubmit() {}
    virtual void OnCancel() {}
    // Answers whether the control used the move itself (a slider's value).
    virtual bool OnMove(MoveDirection) { return false; }
    void ApplyTransition();

  private:
    Graphic* Target() const;
    int hovered_ = 0;
    bool pressed_ = false;
    bool selected_ = false;
    std::string baseSprite_;
    bool baseSaved_ = false;
};

class Button : public Selectable {
    VL_TYPE(Button, Selectable)
  public:
    ScriptEvent onClick;
    static void Reflect(TypeBuilder<Button>& b);
    void OnPointerClick(const PointerEvent&) override;
    void OnSubmit() override;
    void Press();
};

class Slider : public Selectable {
    VL_TYPE(Slider, Selectable)
  public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect, handleRect;
    ScriptEvent onValueChanged;  // carries the new value

    static void Reflect(TypeBuilder<Slider>& b);
    void Awake() override;
    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    bool TakesDrag() const override { return true; }
    bool OnMove(MoveDirection dir) override;

  private:
    float Clamp(float v) const;
    void UpdateVisuals();
    void FromPointer(Vec2 screen);
    float value_ = 0;
};

// One per scene: pointer events for the mouse and every finger, the selected control, and
// navigation by pads and keys. Runs early in the frame, after input sampling.
class EventSystem : public Behaviour {
    VL_TYPE(EventSystem, Behaviour)
  public:
    static constexpr float kDragThreshold = 10;  // pixels
    Ref<GameObject> firstSelected;
    float repeatDelay = 0.5f, repeatRate = 0.1f;

    static inline Ref<EventSystem> current;
    static void Reflect(TypeBuilder<EventSystem>& b);
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    // Every widget under the point, front to back (raycast targets only).
    void RaycastAll(Vec2 screen, std::vector<RaycastResult>& out);
    GameObject* RaycastTop(Vec2 screen);
    // Whether the pointer (-1 the mouse, else a finger id) was over a widget this frame.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);

    // Whether the mouse and the fingers reach the interface (a pad player's stray mouse must
    // not hover or press anything). Switching the mouse off ends the hover of the control
    // under it; switching it on again hovers the control under it at once.
    bool acceptsMouseInput() const { return acceptMouse_; }
    bool acceptsTouchInput() const { return acceptTouch_; }
    void SetAcceptMouseInput(bool accept);
    void SetAcceptTouchInput(bool accept);

  private:
    struct Pointer {
        int id = 0;
        bool used = false;
        bool over = false;
        bool held = false;
        bool dragging = false;
        Vec2 position{0, 0}, pressPosition{0, 0};
        Ref<Component> entered, pressed, dragged;
    };
    Pointer& PointerFor(int id);
    void Release(Pointer& p);
    void Process(Pointer& p, Vec2 pos, bool down, bool up, bool held);
    void Navigate();
    static Component* FindHandler(GameObject* go);
    // From `go` upwards (inside its canvas): the first enabled handler for which `accept`
    // answers true.
    template <class Accept>
    static Component* FindHandlerWhere(GameObject* go, Accept&& accept);
    std::array<Pointer, 17> pointers_{};
    Ref<GameObject> selected_;
    // Calls visit(graphic, canvas) for every raycast target under the point, front to back,
    // until it answers true.
    template <class Visit>
    void VisitHits(Vec2 screen, Visit&& visit);
    std::vector<Canvas*> order_;
    bool acceptMouse_ = true;
    bool acceptTouch_ = true;
    float lastMoveTime_ = -1;
    int lastDir_ = -1;
    bool repeating_ = false;
};

}  // namespace vl
