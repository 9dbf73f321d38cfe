/*
 * Pans and zooms the orthographic camera over a drawing, from mouse, touch, keyboard or
 * controller. Input handlers don't move the view directly for panning: they set inertia, a world
 * offset per frame, and wantedOrthographicSize, which FrameStep then applies, clamping the
 * position to cameraBounds. The zoom limits come first, because the bounds, the visible circle and
 * the zoom fraction are derived from them or from the size they allow. Start frames the drawing or
 * restores the level's stored view, and screen or input type changes recompute the derived values.
 * Positions are written through PlaceCamera, which keeps the depth and the static copy right.
 */
#include "game/camera/CameraControls.h"

#include <SDL2/SDL_cpuinfo.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraPostProcessing.h"
#include "game/core/ApplicationManager.h"
#include "game/core/CameraStatics.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveGame.h"
#include "game/core/Sett.h"
#include "game/input/ControllerPointer.h"
#include "game/input/Inp.h"
#include "game/save/GamePrefs.h"
#include "game/tools/FrameTools.h"

namespace game {

namespace {

// A clamp that stays defined when the limits cross (a minimum at or above the maximum).
float Clamp(float v, float lo, float hi) {
    // The lower limit wins when they cross: Clamp(3, 5, 2) raises hi to 5 and returns 5.
    if (hi < lo) hi = lo;
    // A NaN value passes through unchanged, so callers that may get one test the result with
    // isfinite.
    return std::min(std::max(v, lo), hi);
}

bool AllowAnyZoomAndPosition() {
    const Sett* s = Sett::ings.get();
    return s && s->allowAnyZoomAndPosition;
}

bool ControllerInput() {
    return ApplicationManager::currentInputType == InputType::Controller;
}

vl::InputMap& Actions() {
    return vl::Input::Actions();
}

// Control (or Command) + Alt + S takes a screenshot elsewhere; the S of that chord must not
// pan the camera down, so movement keys are not read while the chord's modifiers are held.
bool ScreenshotModifiersHeld() {
    const vl::InputState& s = vl::Input::State();
    return (s.GetKey(SDLK_LCTRL) || s.GetKey(SDLK_LGUI)) && s.GetKey(SDLK_LALT);
}

// A negative override means none is set, and the real amount of memory is asked for.
int SystemMemoryMB() {
    return CameraControls::systemMemoryOverrideMB >= 0 ? CameraControls::systemMemoryOverrideMB
                                                       : SDL_GetSystemRAM();
}

bool Finite(const vl::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// ---------------------------------------------------------------- box

vl::Vec3 CameraControls::Box::ClosestPoint(const vl::Vec3& p) const {
    const vl::Vec3 e = extents();
    return {Clamp(p.x, center.x - e.x, center.x + e.x), Clamp(p.y, center.y - e.y, center.y + e.y),
            Clamp(p.z, center.z - e.z, center.z + e.z)};
}

// Works on the corners, as the box is stored by centre and size: on one axis, a box from -1 to 1
// that takes in 3 becomes centre 1, size 4.
void CameraControls::Box::Encapsulate(const vl::Vec3& p) {
    const vl::Vec3 e = extents();
    const vl::Vec3 lo = glm::min(center - e, p);
    const vl::Vec3 hi = glm::max(center + e, p);
    center = (lo + hi) * 0.5f;
    size = hi - lo;
}

// ---------------------------------------------------------------- lifecycle

void CameraControls::Reflect(vl::TypeBuilder<CameraControls>& b) {
    b.Field("wantedOrthographicSize", &CameraControls::wantedOrthographicSize)
        .Field("spriteBounds", &CameraControls::spriteBounds)
        .Field("disregardSaveGame", &CameraControls::disregardSaveGame)
        .Field("zoomToFitY", &CameraControls::zoomToFitY)
        .Field("zoomToFitX", &CameraControls::zoomToFitX)
        .Field("maxZoomMultiplier", &CameraControls::maxZoomMultiplier)
        .Field("controlsEnabled", &CameraControls::controlsEnabled);
    b.Method("WaitForInteraction", &CameraControls::WaitForInteraction)
        .Method("SetControllable", &CameraControls::SetControllable)
        .Method("UpdateCameraBounds", &CameraControls::UpdateCameraBounds)
        .Method("SetScrollSensitivity", &CameraControls::SetScrollSensitivity)
        .Method("SetInvertMoveDirection", &CameraControls::SetInvertMoveDirection);
}

void CameraControls::Awake() {
    instance = this;
    cam = GetComponent<vl::Camera>();
    if (!cam) vl::Log::Warning("CameraControls needs a Camera on the same object.", gameObject());
    transform()->SetRotation(vl::Quat{1, 0, 0, 0});
    // The static copy has to be filled before controllerExists tells others that there is a camera
    // to ask about.
    StoreStatics();
    CameraStatics::controllerExists = true;
    // Needs cam to be set already, since the limits are also applied to the camera's current size.
    UpdateOrthographicMinMax();
    CalculateVisibleCircle();
    InterfaceScreen::onResolutionOrOrientationChanged.Subscribe(*this,
                                                                [this] { OnScreenChanged(); });
    // The listener holds a Ref and not a bare pointer, so a call that arrives after this object is
    // gone does nothing.
    vl::Ref<CameraControls> self(this);
    inputTypeListener_ = ApplicationManager::onInputTypeChange.AddListener([self] {
        if (CameraControls* c = self.get()) c->UpdateCameraBounds();
    });
}

void CameraControls::OnDestroy() {
    if (inputTypeListener_ >= 0)
        ApplicationManager::onInputTypeChange.RemoveListener(inputTypeListener_);
    inputTypeListener_ = -1;
    // A newer controller may have taken over instance in its own Awake; then its registration must
    // stay.
    if (instance.get() == this || !instance) {
        instance = {};
        CameraStatics::controllerExists = false;
    }
}

void CameraControls::Start() {
    vl::Camera* c = cam.get();
    if (!c) return;
    cameraBounds = spriteBounds;
    RecalculateCameraBounds(cameraSize());
    // The bounds' centre is shifted towards the interface panel, and the fits below are centred on
    // it. The shift is therefore added to the half size, or the far edge of the drawing would be
    // cut off: half height 3 and shift 0.5 give 3 + 0.2 + 0.5 = 3.7.
    const vl::Vec3 delta = cameraBounds.center - spriteBounds.center;
    const float minimum = minimumOrthographicSize;
    const float maximum = maximumOrthographicSize;
    float size = cameraSize();
    vl::Vec3 pos = transform()->position();

    const float fitY = spriteBounds.extents().y + 0.2f + std::fabs(delta.y);
    // A drawing too tall for the largest zoom isn't fitted and leaves size and position alone; a
    // very small one is raised to the minimum.
    if (zoomToFitY && fitY < maximum) {
        size = Clamp(fitY, minimum, maximum);
        pos.y = cameraBounds.center.y;
    }
    const float fitX = spriteBounds.extents().x / CameraAspect() + 0.2f + std::fabs(delta.x);
    if (zoomToFitX && minimum < fitX && fitX < maximum) {
        // Both directions must fit, so the width takes over only when it needs the larger view.
        if (fitX > fitY) size = fitX;
        pos.x = cameraBounds.center.x;
    }
    ApplySize(size);
    PlaceCamera(pos);

    invertMoveDirection = GamePrefs::GetInt(PrefKeys::InvertMoveDirection, 0) == 1;
    scrollSensitivity = GamePrefs::GetFloat(PrefKeys::ScrollSensitivity, 0.2f);
    if (!std::isfinite(scrollSensitivity)) scrollSensitivity = 0.2f;

    const std::string level = LevelManager::CurrentLevel();
    if (!level.empty() && !LevelManager::CurrentLevelIsMenu()) {
        if (!SaveGame::HasLevelSessionData(level)) SaveGame::AddLevelSessionData(level);
        const float savedSize = SaveGame::GetLastCameraOrthographicSize(level);
        const vl::Vec3 savedPos = SaveGame::GetLastCameraPosition(level);
        // A stored view that is not a usable number counts as no stored view.
        const bool usable = std::isfinite(savedSize) && savedSize > 0 && Finite(savedPos);
        // With no view to restore, the view just fitted is stored as the level's first one.
        if (disregardSaveGame || !usable) {
            SaveGame::SetCameraData(level, transform()->position(), cameraSize());
        } else {
            // The camera always sits at the same depth, whatever depth was stored.
            PlaceCamera({savedPos.x, savedPos.y, cameraZ});
            ApplySize(savedSize);
        }
    }

    // FrameStep applies wantedOrthographicSize each time it gets that far, so it must match the
    // restored size here or the first frame would undo it.
    wantedOrthographicSize = cameraSize();
    RecalculateCameraBounds(wantedOrthographicSize);
    CalculateVisibleCircle();
    StoreStatics();
    SetLevelsCorrection();

    // The range is divided by the count, not by the count less one, so the last level stays one
    // step short of the maximum: limits 1.8 and 8 with 4 levels give 1.8, 3.35, 4.9 and 6.45.
    buttonZoomPerLevel = (maximum - minimum) / static_cast<float>(buttonZoomLevelCount);
    UpdateButtonZoomLevel();
}

void CameraControls::OnScreenChanged() {
    // A new resolution, an orientation, full screen on or off: the zoom limits, the visible
    // circle and the region the camera may roam are worked out again; the next frame step
    // keeps the camera inside the new region.
    UpdateOrthographicMinMax();
    CalculateVisibleCircle();
    UpdateCameraBounds();
}

void CameraControls::LateUpdate() {
    FrameStep();
}

// ---------------------------------------------------------------- public operations

void CameraControls::WaitForInteraction() {
    lastWaitForInteractionTime = static_cast<float>(FrameTools::Now());
    waitForInteraction = true;
    // Drops any leftover glide, which would otherwise go on once the input is released.
    inertia = {0, 0, 0};
}

void CameraControls::SetControllable(bool controllable) {
    controlsEnabled = controllable;
    inertia = {0, 0, 0};
}

void CameraControls::UpdateCameraBounds() {
    RecalculateCameraBounds(wantedOrthographicSize);
}

float CameraControls::scrollingDelta() const {
    const float axis = Actions().GetAxis("Zoom");
    // The Zoom axis comes first; the touch pad's value counts only while the axis rests at zero.
    return axis == 0 ? touchPadScrollDelta : axis;
}

// ---------------------------------------------------------------- limits, circle, bounds

void CameraControls::UpdateOrthographicMinMax() {
    const float previousMinimum = minimumOrthographicSize;
    float minimum = previousMinimum;
    float maximum = maximumOrthographicSize;
    if (vl::Platform::IsMobile()) {
        const float dpi = vl::Screen::Dpi();
        const int height = vl::Screen::Height();
        // A minimised window or an unbelievable density says nothing about the screen: the
        // limits stay as they were rather than collapsing to zero.
        if (height > 0 && std::isfinite(dpi) && dpi >= minimumPlausibleDpi) {
            // The limits follow the physical height of the screen: 1080 pixels at 400 dpi are 2.7
            // inches, which makes the minimum 1.08.
            const float inches = static_cast<float>(height) / dpi;
            minimum = inches * 0.4f;
            if (cam && previousMinimum > 0 && std::isfinite(previousMinimum)) {
                // Scales the size along with the minimum, so the drawing keeps its physical size
                // on the screen. When the height goes from 1080 to 2400 pixels at 400 dpi, the
                // minimum goes from 1.08 to 2.4 and a size of 2 becomes about 4.44.
                wantedOrthographicSize = cameraSize() * (minimum / previousMinimum);
                ApplySize(wantedOrthographicSize);
            }
            // Devices with 3000 MB or less may not zoom out as far: at 2.7 inches and multiplier 1
            // the maximum is 3.78, against 4.59 for the others.
            const float f = SystemMemoryMB() < 3001 ? 1.4f : 1.7f;
            maximum = inches * f * maxZoomMultiplier;
        }
    } else {
        minimum = 1.8f;
        maximum = 8.0f * maxZoomMultiplier;
    }
    if (AllowAnyZoomAndPosition()) {
        minimum = 0.5f;
        maximum = 100.0f;
    }
    // Whatever came before, the limits leave here finite and positive, with the maximum not below
    // the minimum; the clamps and ZoomFraction build on that.
    if (!std::isfinite(minimum) || minimum <= 0) minimum = 1.8f;
    if (!std::isfinite(maximum) || maximum < minimum) maximum = minimum;
    minimumOrthographicSize = minimum;
    maximumOrthographicSize = maximum;

    if (cam) {
        // The current size may lie outside the new limits. Wanted and applied size are set
        // together so the next frame step doesn't bring the old one back.
        wantedOrthographicSize = Clamp(cameraSize(), minimum, maximum);
        ApplySize(wantedOrthographicSize);
    }
    RecalculateCameraBounds(wantedOrthographicSize);
    CalculateVisibleCircle();
}

// Stores the squared radius of a circle around the camera that covers the view's corners with 2
// units to spare sideways. Size 5 at aspect 1.6 gives r = 10 and 100 + 25 = 125. A result that
// isn't finite keeps the last good value.
void CameraControls::CalculateVisibleCircle() {
    const float s = cameraSize();
    const float a = CameraAspect();
    const float r = 2 + s * a;
    const float v = r * r + s * s;
    if (!std::isfinite(v)) return;
    visibleCircleSqrd = v;
}

void CameraControls::RecalculateCameraBounds(float s) {
    if (!std::isfinite(s) || s <= 0) s = std::max(minimumOrthographicSize, 0.01f);
    const float a = CameraAspect();
    const float w = 2 * s * a;
    float W = spriteBounds.size.x;
    float H = spriteBounds.size.y;
    // Takes off the amount by which the longer side of the view exceeds the shorter one. Size 4 at
    // aspect 1.5 shows 12 by 8, so a drawing 20 wide leaves 16 to roam; in portrait the height
    // shrinks instead. A controller keeps the full area.
    if (!ControllerInput()) {
        if (a >= 1)
            W -= (w - 2 * s);
        else
            H -= (2 * s - w);
    }
    // A view wider than the drawing leaves no room; the encapsulation below keeps a little.
    cameraBounds.size = {std::max(W, 0.0f), std::max(H, 0.0f), 20};

    vl::Vec3 d{0, -1, 0};
    const PanelSide side = wantedPanelPosition;
    if (side == PanelSide::Left) d = {-1, 0, 0};
    if (side == PanelSide::Right) d = {1, 0, 0};
    float refWidth = InterfaceScreen::wantedReferenceResolution.x;
    if (!std::isfinite(refWidth) || refWidth <= 0) refWidth = defaultReferenceResolutionWidth;
    // Shifts the region towards the panel in proportion to the zoom, so the drawing can be
    // scrolled out from under it. With a reference width of 2000 and size 5 the shift is 200 /
    // 2000 * 5 = 0.5 units.
    cameraBounds.center = spriteBounds.center + d * (200.0f / refWidth * s);

    if (ControllerInput()) cameraBounds.Expand(0.5f);
    // Whatever was taken off or shifted above, the region still reaches at least one unit from the
    // drawing's centre in the four directions. It may move the region's centre, so it has to
    // follow the panel shift.
    const vl::Vec3 c = spriteBounds.center;
    cameraBounds.Encapsulate(c + vl::Vec3{1, 0, 0});
    cameraBounds.Encapsulate(c - vl::Vec3{1, 0, 0});
    cameraBounds.Encapsulate(c + vl::Vec3{0, 1, 0});
    cameraBounds.Encapsulate(c - vl::Vec3{0, 1, 0});
    if (AllowAnyZoomAndPosition()) cameraBounds.Expand(10);
}

// ---------------------------------------------------------------- frame step

void CameraControls::FrameStep() {
    if (!cam) return;
    Inp* inp = Inp::ut();
    if (!inp) return;
    const InputType type = ApplicationManager::currentInputType;

    // The press that began before the wait must be released first; until then neither pan nor zoom
    // runs, and the camera stands still.
    if (waitForInteraction) {
        const bool held = type == InputType::Controller ? Actions().GetButton("Tap") : inp->any();
        if (held) return;
        waitForInteraction = false;
    }
    if (!controlsEnabled) return;

    if (type == InputType::Controller) {
        // Computed anew each frame with its own slowdown, so the damping of the other branch isn't
        // applied to it.
        inertia = GetMoveInertiaFromKeyboardOrJoystick();
        const vl::Vec2 centre{static_cast<float>(vl::Screen::Width()) * 0.5f,
                              static_cast<float>(vl::Screen::Height()) * 0.5f};
        UpdateZoom(ControllerPointer::PositionOr(centre));
    } else {
        if (type == InputType::MouseAndKeyboard)
            MouseStep();
        else
            TouchStep();
        // Lets the camera glide out after a release, losing a tenth per frame: 1, 0.9, 0.81.
        // During a drag the offset is used in full, so the drawing stays under the finger.
        if (!inp->any() || inp->isOverUI() || waitForInteraction) inertia *= 0.9f;
    }

    if (!std::isfinite(wantedOrthographicSize)) wantedOrthographicSize = minimumOrthographicSize;
    // A pinch may go past the minimum for a while, but half of it is the floor, which keeps the
    // size above zero.
    wantedOrthographicSize = std::max(wantedOrthographicSize, minimumOrthographicSize * 0.5f);
    ApplySize(wantedOrthographicSize);
    CalculateVisibleCircle();

    // The mixer gets the opposite sense of ZoomFraction: 1 when fully zoomed in, 0 when fully
    // zoomed out.
    SoundManager::SetZoom(1 - ZoomFraction(wantedOrthographicSize));
    SetLevelsCorrection();

    if (!Finite(inertia)) inertia = {0, 0, 0};
    // Clamped after the offset is added, so a bounds change alone also pulls the camera back
    // inside, even with no inertia.
    PlaceCamera(cameraBounds.ClosestPoint(transform()->position() + inertia));
}

void CameraControls::MouseStep() {
    Inp* inp = Inp::ut();
    vl::InputMap& act = Actions();
    UpdateZoom(inp->Position(Inp::mouseId));

    if (act.GetButtonDown("Zoom In")) {
        // The levels go round: zooming in from level 0, the closest, jumps to the farthest, and
        // zooming out from the farthest returns to 0.
        buttonZoomLevel = buttonZoomLevel <= 0 ? buttonZoomLevelCount - 1 : buttonZoomLevel - 1;
        wantedOrthographicSize =
            minimumOrthographicSize + buttonZoomPerLevel * static_cast<float>(buttonZoomLevel);
    } else if (act.GetButtonDown("Zoom Out")) {
        buttonZoomLevel = buttonZoomLevel >= buttonZoomLevelCount - 1 ? 0 : buttonZoomLevel + 1;
        wantedOrthographicSize =
            minimumOrthographicSize + buttonZoomPerLevel * static_cast<float>(buttonZoomLevel);
    }

    if (!ScreenshotModifiersHeld() &&
        (act.GetAxis("Move Horizontal") != 0 || act.GetAxis("Move Vertical") != 0))
        inertia = GetMoveInertiaFromKeyboardOrJoystick();

    const bool tapDown = act.GetButtonDown("Tap");
    // A press that lands on the interface locks the camera from the next frame step until it is
    // released.
    if (tapDown && inp->isOverUI()) waitForInteraction = true;
    const vl::Vec2 mouse = inp->Position(Inp::mouseId);
    if (act.GetButton("Tap") && !tapDown)
        inertia = World(inp->PreviousPosition(Inp::mouseId, 1)) - World(mouse);
    if (act.GetButtonUp("Tap")) {
        const vl::Vec2 v = inp->DeltaPositionSample(Inp::mouseId, 3);
        // The release takes its glide from a longer sample of the movement; if that sample is
        // zero, the inertia stays as it was.
        if (v != vl::Vec2{0, 0}) inertia = World(mouse - v) - World(mouse);
    }
    // Has to come last, as it overrides the steps above: until the press outlasts a quick tap,
    // nothing may pan the view.
    if (inp->any() && !inp->firstIsPastQuickTap()) inertia = {0, 0, 0};
}

void CameraControls::TouchStep() {
    Inp* inp = Inp::ut();
    const int count = inp->touchCount();
    if (count == 1) {
        GetMoveInertiaFromTouch(0);
    } else if (count >= 2) {
        const int id0 = inp->GetTouch(0).fingerId;
        const int id1 = inp->GetTouch(1).fingerId;
        const vl::Vec2 p0 = inp->PreviousPosition(id0, 1), p1 = inp->PreviousPosition(id1, 1);
        const vl::Vec2 c0 = inp->Position(id0), c1 = inp->Position(id1);
        const float d0 = glm::distance(p0, p1);
        const float d1 = glm::distance(c0, c1);
        // Past a limit the pinch uses a fixed factor of its own: beyond the maximum, fingers
        // closing by 100 pixels add 0.3. The size isn't clamped here; the spring below brings it
        // back.
        float k = zoomSpeed;
        if (wantedOrthographicSize > maximumOrthographicSize)
            k = 0.003f;
        else if (wantedOrthographicSize < minimumOrthographicSize)
            k = 0.0015f;
        wantedOrthographicSize += (d0 - d1) * k;
        // The midpoint of the two fingers pans the view just as a single finger would, so both
        // gestures work at once.
        inertia = World((p0 + p1) * 0.5f) - World((c0 + c1) * 0.5f);
        RecalculateCameraBounds(wantedOrthographicSize);
    }
    // With fewer than two fingers down, an overshot size springs back by a tenth of the excess per
    // frame: with a maximum of 8, a size of 9 goes to 8.9, then 8.81. Within 0.01 of the limit it
    // stops.
    if (count <= 1) {
        const float maximum = maximumOrthographicSize, minimum = minimumOrthographicSize;
        bool sprang = false;
        if (wantedOrthographicSize > maximum + 0.01f) {
            wantedOrthographicSize -= (wantedOrthographicSize - maximum) * 0.1f;
            sprang = true;
        } else if (wantedOrthographicSize < minimum - 0.01f) {
            wantedOrthographicSize += (minimum - wantedOrthographicSize) * 0.1f;
            sprang = true;
        }
        if (sprang) {
            ApplySize(wantedOrthographicSize);
            RecalculateCameraBounds(cameraSize());
        }
    }
}

void CameraControls::GetMoveInertiaFromTouch(int touchIndex) {
    Inp* inp = Inp::ut();
    const vl::Touch& t = inp->GetTouch(touchIndex);
    const int id = t.fingerId;
    switch (t.phase) {
        case vl::TouchPhase::Began:
            // Makes the first movement frame after the quick tap count for nothing, so the offset
            // of that frame doesn't make the view jump.
            avoidCameraSnap = true;
            if (inp->isOverUI())
                waitForInteraction = true;
            else
                inertia = {0, 0, 0};
            break;
        case vl::TouchPhase::Moved:
        case vl::TouchPhase::Stationary:
            if (!inp->firstIsPastQuickTap()) break;
            if (avoidCameraSnap) {
                avoidCameraSnap = false;
                break;
            }
            inertia = World(inp->PreviousPosition(id, 1)) - World(inp->Position(id));
            break;
        case vl::TouchPhase::Ended:
        case vl::TouchPhase::Canceled: {
            if (!inp->firstIsPastQuickTap()) break;
            const vl::Vec2 v = inp->DeltaPositionSample(id, 3);
            const vl::Vec2 p = inp->Position(id);
            if (v != vl::Vec2{0, 0}) inertia = World(p - v) - World(p);
            break;
        }
    }
}

void CameraControls::UpdateZoom(vl::Vec2 p) {
    const float delta = scrollingDelta();
    if (delta == 0 || !std::isfinite(delta)) return;
    const float s0 = cameraSize();
    // Remembers the world point under the pointer. After the new size is tried, the difference to
    // the point now there is the shift that keeps it in place: a pointer 2 units above the centre
    // at size 4 is 1.5 above it at size 3, so the camera moves up by 0.5.
    const vl::Vec3 w0 = World(p);
    const vl::PlatformFamily family = vl::Platform::Family();
    const float k =
        (family == vl::PlatformFamily::Windows || family == vl::PlatformFamily::LinuxDesktop)
            ? 120.0f
            : 20.0f;
    const float f = ControllerInput() ? 0.25f : scrollSensitivity;
    // A positive delta zooms in. With k 20, delta 1, a frame of 0.02 s and sensitivity 0.2 the
    // size drops by 0.08; with k 120 by 0.48.
    wantedOrthographicSize = Clamp(s0 - k * delta * FrameTools::DeltaTime() * f,
                                   minimumOrthographicSize, maximumOrthographicSize);
    if (!std::isfinite(wantedOrthographicSize)) wantedOrthographicSize = s0;
    ApplySize(wantedOrthographicSize);
    const vl::Vec3 w1 = World(p);
    // The new size was applied only to measure; the old one returns, and FrameStep applies the
    // wanted size at its end. Screen to world conversions later in this step therefore still use
    // the old scale.
    ApplySize(s0);
    RecalculateCameraBounds(s0);
    CalculateVisibleCircle();
    if (w0 != w1) PlaceCamera(cameraBounds.ClosestPoint(transform()->position() + (w0 - w1)));
    UpdateButtonZoomLevel();
}

vl::Vec3 CameraControls::GetMoveInertiaFromKeyboardOrJoystick() {
    const float t = FrameTools::DeltaTime();
    vl::InputMap& act = Actions();
    vl::Vec3 r{act.GetAxis("Move Horizontal"), act.GetAxis("Move Vertical"), 0};
    if (ScreenshotModifiersHeld() || !Finite(r)) r = {0, 0, 0};
    // The last direction is kept, so the camera can slow down along it after the stick is let go
    // and no longer gives one.
    vl::Vec3 direction = controllerMoveDirection;
    if (r != vl::Vec3{0, 0, 0}) {
        direction = glm::normalize(r);
        controllerMoveDirection = direction;
    }
    const float m = Clamp(glm::length(r), 0, 1);
    float v = controllerMoveSpeed;
    if (m > 0.01f) {
        // Speed climbs or falls towards the stick's strength. At full strength it takes half a
        // second from 0 to 1, and once released a quarter of a second back to 0.
        if (m > v)
            v += 2 * m * t;
        else
            v -= 3 * m * t;
    } else {
        v -= 4 * t;
    }
    v = Clamp(v, 0, 1);
    controllerMoveSpeed = v;
    const float z = ZoomFraction(wantedOrthographicSize);
    // Movement is slower when zoomed in: at full speed the factor is 0.37 at the minimum size and
    // 1 at the maximum, which with the 5 below makes 1.85 and 5 units per second.
    float g = v * 0.9f * (0.3f + 0.7f * z) + v * 0.1f;
    if (act.GetButton("Move Multiplier")) g *= 2;
    if (invertMoveDirection) g = -g;
    const float now = static_cast<float>(FrameTools::Now());
    // For one second after WaitForInteraction the speed grows from nothing: a quarter of a second
    // later it is a quarter of its normal value.
    if (now > 1 && now - lastWaitForInteractionTime < 1) g *= (now - lastWaitForInteractionTime);
    return direction * g * t * 5.0f;
}

void CameraControls::SetLevelsCorrection() {
    const float z = ZoomFraction(cameraSize());
    // The correction fades in over the closest 15 percent of the zoom range: 0 at a fraction of
    // 0.15, 0.1 at 0.075 and 0.2 at the minimum size.
    CameraPostProcessing::SetLevelsCorrection(z < 0.15f ? (1 - z / 0.15f) * 0.2f : 0.0f);
}

// ---------------------------------------------------------------- helpers

float CameraControls::ZoomFraction(float size) {
    const float range = maximumOrthographicSize - minimumOrthographicSize;
    // Written as a negation so that a NaN range also ends here; equal limits give 0 instead of a
    // division by zero. With limits 1.8 and 8, a size of 4.9 gives 0.5.
    if (!(range > 1e-6f) || !std::isfinite(size)) return 0;
    return Clamp((size - minimumOrthographicSize) / range, 0, 1);
}

float CameraControls::cameraSize() const {
    const vl::Camera* c = cam.get();
    return c ? c->orthographicSize : wantedOrthographicSize;
}

float CameraControls::CameraAspect() const {
    vl::Camera* c = cam.get();
    const float a = c ? c->aspect() : 1.0f;
    // Callers divide by the aspect, so zero, negative or undefined values are replaced by 1.
    return std::isfinite(a) && a > 0 ? a : 1.0f;
}

vl::Vec3 CameraControls::World(vl::Vec2 screen) const {
    Inp* inp = Inp::ut();
    return inp ? inp->To2DWorld(screen, 0) : vl::Vec3{screen.x, screen.y, 0};
}

void CameraControls::ApplySize(float size) {
    // Leaves wantedOrthographicSize alone; a caller that wants the size to last must set that as
    // well.
    if (vl::Camera* c = cam.get()) c->SetOrthographicSize(size);
}

void CameraControls::PlaceCamera(const vl::Vec3& p) {
    // A position that isn't finite is dropped, and the camera stays where it was.
    if (!Finite(p)) return;
    transform()->SetPosition({p.x, p.y, cameraZ});
    StoreStatics();
}

void CameraControls::StoreStatics() {
    cameraPosition = transform()->position();
}

void CameraControls::UpdateButtonZoomLevel() {
    const float step = buttonZoomPerLevel;
    for (int i = 0; i < buttonZoomLevelCount; ++i) {
        // Picks the level less than half a step away: with a minimum of 1.8 and a step of 1.55,
        // size 3 is 0.35 from 3.35 and gives level 1. If no level is that close, the old one
        // stays.
        if (std::fabs(wantedOrthographicSize -
                      (minimumOrthographicSize + step * static_cast<float>(i))) < step / 2) {
            buttonZoomLevel = i;
            return;
        }
    }
}

VL_REGISTER_TYPE(CameraControls)

}  // namespace game
