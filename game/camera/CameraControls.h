#pragma once
// The level camera: drag to pan with a glide after release, pinch or scroll to zoom towards
// the fingers or the pointer, keys and stick with acceleration, three zoom-button levels.
// The zoom limits follow the physical screen height, the camera centre stays in a box made
// from the drawing and the side of the targets strip, a pinch may overshoot the limits and
// springs back, the first visit fits the drawing and later visits restore the stored view.
// All movement is applied after the frame's updates, so every reader of the frame saw the
// same camera. Sizes are orthographic sizes: half the view height in world units.
#include <functional>

#include "engine/core/World.h"
#include "game/core/CameraStatics.h"
#include "game/core/InterfaceScreen.h"

namespace vl {
class Camera;
}

namespace game {

class CameraControls : public vl::Behaviour {
    VL_TYPE(CameraControls, vl::Behaviour)
  public:
    // Axis-aligned box; `size` is the full size, half of it lies on each side of the centre.
    struct Box {
        vl::Vec3 center{0, 0, 0};
        vl::Vec3 size{0, 0, 0};
        vl::Vec3 extents() const { return size * 0.5f; }
        vl::Vec3 ClosestPoint(const vl::Vec3& p) const;
        void Encapsulate(const vl::Vec3& p);
        void Expand(float amount) { size += vl::Vec3{amount, amount, amount}; }
        static void Reflect(vl::StructBuilder<Box>& b) {
            b.Field("center", &Box::center).Field("size", &Box::size);
        }
    };
    // Where the targets strip sits on screen.
    enum class PanelSide { Bottom = 0, Left = 1, Right = 2 };

    static inline vl::Ref<CameraControls> instance;
    // The camera statics, under the names the camera is known by.
    static inline vl::Vec3& cameraPosition = CameraStatics::cameraPosition;
    static inline float& visibleCircleSqrd = CameraStatics::visibleCircleSqrd;
    static inline float minimumOrthographicSize = 3.5f;
    static inline float maximumOrthographicSize = 7;

    static constexpr int buttonZoomLevelCount = 3;
    static constexpr float zoomSpeed = 0.004f;
    static constexpr float cameraZ = -10;
    // A density below this is not believed; the limits then stay as they were.
    static constexpr float minimumPlausibleDpi = 25;

    // Set by the interface when it exists: where the targets strip sits.
    static inline PanelSide wantedPanelPosition = PanelSide::Bottom;
    // The interface's reference width when no interface has chosen one yet.
    static constexpr float defaultReferenceResolutionWidth = 1920.0f;
    // System memory in MB as the device reports it; < 0 asks SDL.
    static inline int systemMemoryOverrideMB = -1;

    float wantedOrthographicSize = 4;
    vl::Ref<vl::Camera> cam;
    float scrollSensitivity = 0.2f;
    bool invertMoveDirection = false;
    vl::Vec3 inertia{0, 0, 0};
    Box spriteBounds;
    Box cameraBounds;
    bool waitForInteraction = false;
    float lastWaitForInteractionTime = 0;
    bool controlsEnabled = true;
    int buttonZoomLevel = 1;
    float buttonZoomPerLevel = 0;
    bool disregardSaveGame = false;
    bool zoomToFitY = true;
    bool zoomToFitX = true;
    float maxZoomMultiplier = 1;
    // Vertical delta of the last interface scroll event (0 after any other event).
    float touchPadScrollDelta = 0;
    float controllerMoveSpeed = 0;
    vl::Vec3 controllerMoveDirection{0, 0, 0};
    bool avoidCameraSnap = false;

    static void Reflect(vl::TypeBuilder<CameraControls>& b);
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void WaitForInteraction();
    void SetControllable(bool controllable);
    void UpdateCameraBounds();
    void SetScrollSensitivity(float value) { scrollSensitivity = value; }
    void SetInvertMoveDirection(bool value) { invertMoveDirection = value; }
    // The "Zoom" axis, or the interface's scroll delta when that axis is exactly 0.
    float scrollingDelta() const;

    void UpdateOrthographicMinMax();
    void CalculateVisibleCircle();
    void RecalculateCameraBounds(float orthographicSize);
    void UpdateZoom(vl::Vec2 screenPositionToZoomTo);
    vl::Vec3 GetMoveInertiaFromKeyboardOrJoystick();
    void GetMoveInertiaFromTouch(int touchIndex);
    void SetLevelsCorrection();

    // Where the zoom stands between the limits: 0 at the minimum, 1 at the maximum; 0 when the
    // limits leave no range.
    static float ZoomFraction(float size);
    float cameraSize() const;

  private:
    void FrameStep();
    void MouseStep();
    void TouchStep();
    void ApplySize(float size);
    void PlaceCamera(const vl::Vec3& position);
    void StoreStatics();
    void UpdateButtonZoomLevel();
    float CameraAspect() const;
    vl::Vec3 World(vl::Vec2 screen) const;

    // The interface announced a new resolution or orientation: the view's shape changed.
    void OnScreenChanged();

    int inputTypeListener_ = -1;
};

}  // namespace game
