#pragma once
// One per interface canvas. Chooses the interface scale (the canvases' reference resolution)
// from the device and the player's "WantedInterfaceSize", keeps the canvas's "SafeArea"
// child inside the screen's safe area, gives canvases the camera they are shown over, and
// announces orientation and resolution changes to the rest of the game. The first helper
// that is active watches the screen.
//
// The safe area is in screen pixels with y from the top (as every screen position here);
// anchors are y up, so the lower band of the screen is height - (safe y + safe height).
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera2D.h"
#include "game/core/InterfaceScreen.h"

namespace vl {
class Camera;
class Canvas;
class CanvasScaler;
class RectTransform;
}  // namespace vl

namespace game {

class CanvasHelper : public vl::Behaviour {
    VL_TYPE(CanvasHelper, vl::Behaviour)
  public:
    // Every living helper in creation order; the first active one watches the screen.
    static inline std::vector<vl::Ref<CanvasHelper>> helpers;
    // Fired after an orientation or resolution change (owned below the interface, so the
    // camera hears it too).
    static inline vl::Event<>& OnResolutionOrOrientationChanged =
        InterfaceScreen::onResolutionOrOrientationChanged;
    static inline bool screenChangeVarsInitialized = false;
    static inline vl::ScreenOrientation lastOrientation = vl::ScreenOrientation::Landscape;
    static inline vl::Vec2 lastResolution{0.0f, 0.0f};
    static inline vl::ScreenRect lastSafeArea{};
    // (0, 0) until chosen; readers (found circles, camera, popups) use it directly.
    static inline vl::Vec2& wantedReferenceResolution = InterfaceScreen::wantedReferenceResolution;
    static inline vl::Ref<vl::Camera> wantedCanvasCamera;

    static constexpr const char* safeAreaChildName = "SafeArea";

    vl::Ref<vl::Canvas> canvas;
    vl::Ref<vl::CanvasScaler> canvasScaler;
    vl::Ref<vl::RectTransform> canvasRect;
    vl::Ref<vl::RectTransform> safeArea;

    static void Reflect(vl::TypeBuilder<CanvasHelper>& b);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- static operations
    static void SetAllCanvasCamera(vl::Camera* cam);
    // Steps "WantedInterfaceSize" to the next of 0, 1, 2 (from unset to 0) and applies the
    // reference resolution that follows to every canvas.
    static void ToggleBetweenReferenceResolutions();
    // Canvas units of the first helper's canvas ((0, 0) without one).
    static vl::Vec2 CanvasSize();
    // The first safe-area child along the helpers, else the first canvas.
    static vl::Vec2 SafeAreaSize();
    static vl::Rect2 SafeAreaRect();
    static vl::Vec2 GetReferenceResolution() { return wantedReferenceResolution; }
    // Width of the unsafe band on the screen edge in a unit direction (down, up, left,
    // right), in canvas units; 0 for any other direction or a screen without insets.
    static float GetSafeAreaGap(vl::Vec2 side);
    // The reference resolution for the preference and the device (both sides equal).
    static vl::Vec2 DetermineReferenceResolution();

    void ApplySafeArea();
    void UpdateReferenceResolution();
    void UpdateCanvasCamera();

    // Back to a run's start (tests).
    static void ResetStatics();

  private:
    static CanvasHelper* First();
    static void ApplyReferenceResolutionToAll();
};

}  // namespace game
