/*
 * Keeps every canvas in step with the screen: interface scale, camera and safe area. Each helper
 * enters itself in a shared list in Awake and leaves it in OnDestroy. One active helper per frame
 * compares the screen with the last values seen, pushes changes to all helpers and publishes
 * resolution or orientation changes. The wanted scale and camera are shared too, so a helper that
 * wakes later picks them up. The size and safe-area queries answer in canvas units, derived from
 * screen pixels and the scaler.
 */
#include "game/ui/CanvasHelper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Ui.h"
#include "game/core/ApplicationManager.h"
#include "game/save/GamePrefs.h"

namespace game {

void CanvasHelper::Reflect(vl::TypeBuilder<CanvasHelper>&) {}

CanvasHelper* CanvasHelper::First() {
    for (const auto& h : helpers)
        if (CanvasHelper* c = h.get()) return c;
    return nullptr;
}

// Zeroing the reference resolution and the initialized flag makes the next Awake work out the
// scale and record the screen again.
void CanvasHelper::ResetStatics() {
    helpers.clear();
    screenChangeVarsInitialized = false;
    lastOrientation = vl::ScreenOrientation::Landscape;
    lastResolution = {0.0f, 0.0f};
    lastSafeArea = {};
    wantedReferenceResolution = {0.0f, 0.0f};
    wantedCanvasCamera = {};
}

// ---------------------------------------------------------------- lifecycle

void CanvasHelper::Awake() {
    const vl::Ref<CanvasHelper> self(this);
    // The search keeps a helper from being listed twice if Awake runs again.
    if (std::find(helpers.begin(), helpers.end(), self) == helpers.end()) helpers.push_back(self);
    canvas = GetComponent<vl::Canvas>();
    canvasScaler = GetComponent<vl::CanvasScaler>();
    canvasRect = GetComponent<vl::RectTransform>();
    if (!canvas) vl::Log::Warning("CanvasHelper needs a Canvas on the same object.", gameObject());
    // (0, 0) means not yet determined. The first helper works the value out and later ones reuse
    // it.
    if (wantedReferenceResolution == vl::Vec2(0.0f, 0.0f))
        wantedReferenceResolution = DetermineReferenceResolution();
    UpdateReferenceResolution();
    UpdateCanvasCamera();
    if (vl::Transform* child = transform()->Find(safeAreaChildName))
        safeArea = child->gameObject()->GetComponent<vl::RectTransform>();
    // The baseline is taken once, so the first Update does not mistake the reset values for a
    // screen change, and a helper that wakes later cannot hide a change not yet handled.
    if (!screenChangeVarsInitialized) {
        screenChangeVarsInitialized = true;
        lastOrientation = vl::Screen::Orientation();
        lastResolution = {static_cast<float>(vl::Screen::Width()),
                          static_cast<float>(vl::Screen::Height())};
        lastSafeArea = vl::Screen::SafeArea();
    }
}

void CanvasHelper::Start() {
    ApplySafeArea();
}

void CanvasHelper::OnDestroy() {
    // Drops references that are already empty along with this one.
    std::erase_if(helpers,
                  [this](const vl::Ref<CanvasHelper>& h) { return !h || h.get() == this; });
}

void CanvasHelper::Update() {
    // The first helper that runs watches: one on a hidden canvas gets no frames, and the
    // screen must not go unwatched while it is hidden.
    for (const auto& h : helpers) {
        const CanvasHelper* c = h.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (c != this) return;
        break;
    }
    const int w = vl::Screen::Width(), h = vl::Screen::Height();
    if (vl::Platform::IsMobile()) {
        const vl::ScreenOrientation o = vl::Screen::Orientation();
        if (o != lastOrientation) {
            lastOrientation = o;
            // Storing the size here keeps the resolution check below from publishing the same turn
            // twice. If the new size only arrives in a later frame, that check picks it up then.
            lastResolution = {static_cast<float>(w), static_cast<float>(h)};
            ApplicationManager::isLandscape = o == vl::ScreenOrientation::Landscape;
            OnResolutionOrOrientationChanged.Publish();
        }
    }
    const vl::ScreenRect safe = vl::Screen::SafeArea();
    // A changed safe area is applied to every helper but does not publish an event by itself.
    if (!(safe == lastSafeArea)) {
        lastSafeArea = safe;
        for (const auto& ref : helpers)
            if (CanvasHelper* c = ref.get()) c->ApplySafeArea();
    }
    const vl::Vec2 resolution{static_cast<float>(w), static_cast<float>(h)};
    if (resolution != lastResolution) {
        lastResolution = resolution;
        ApplicationManager::isLandscape = h < w;
        // The interface scale comes first, so that listeners read the new canvas size.
        wantedReferenceResolution = DetermineReferenceResolution();
        ApplyReferenceResolutionToAll();
        OnResolutionOrOrientationChanged.Publish();
    }
}

// ---------------------------------------------------------------- scale

vl::Vec2 CanvasHelper::DetermineReferenceResolution() {
    // The saved choice wins over detection: 0 gives 4096, 1 gives 3072 and other values except -1
    // give 2048. With -1 a handheld gets 3072, and otherwise the diagonal decides: 27 inches gives
    // 4096 off mobile, 10 inches gives 3072 and 7 inches gives 2048.
    const int wanted = GamePrefs::GetInt(PrefKeys::WantedInterfaceSize, -1);
    float n = 2048;
    if (wanted == 0) {
        n = 4096;
    } else if (wanted == 1) {
        n = 3072;
    } else if (wanted != -1) {
        n = 2048;
    } else if (vl::Platform::Family() == vl::PlatformFamily::Handheld) {
        n = 3072;
    } else {
        const float diagonal = ApplicationManager::diagonalScreenSizeInInches();
        if (!vl::Platform::IsMobile() && diagonal > 13.0f)
            n = 4096;
        else if (diagonal <= 8.0f)
            n = 2048;
        else
            n = 3072;
    }
    return {n, n};
}

void CanvasHelper::UpdateReferenceResolution() {
    vl::CanvasScaler* scaler = canvasScaler.get();
    // Only x is read, since DetermineReferenceResolution returns equal sides.
    if (!scaler || !(wantedReferenceResolution.x > 0)) return;
    if (scaler->referenceSize() != wantedReferenceResolution.x)
        scaler->SetReferenceSize(wantedReferenceResolution.x);
}

void CanvasHelper::ApplyReferenceResolutionToAll() {
    for (const auto& ref : helpers)
        if (CanvasHelper* c = ref.get()) c->UpdateReferenceResolution();
}

void CanvasHelper::ToggleBetweenReferenceResolutions() {
    int value = GamePrefs::GetInt(PrefKeys::WantedInterfaceSize, -1);
    // Cycles through 0, 1, 2 and back to 0, so the reference size goes 4096, 3072, 2048. An unset
    // -1 enters at 0, and the cycle does not return to -1.
    value = value < 0 || value >= 2 ? 0 : value + 1;
    GamePrefs::SetInt(PrefKeys::WantedInterfaceSize, value);
    wantedReferenceResolution = DetermineReferenceResolution();
    ApplyReferenceResolutionToAll();
}

// ---------------------------------------------------------------- camera

void CanvasHelper::SetAllCanvasCamera(vl::Camera* cam) {
    if (wantedCanvasCamera.get() == cam) return;
    wantedCanvasCamera = cam;
    for (const auto& ref : helpers)
        if (CanvasHelper* c = ref.get()) c->UpdateCanvasCamera();
}

void CanvasHelper::UpdateCanvasCamera() {
    vl::Canvas* c = canvas.get();
    // A canvas that already has a camera keeps it, so a newly wanted camera reaches only canvases
    // without one.
    if (!c || c->worldCamera || !wantedCanvasCamera) return;
    c->worldCamera = wantedCanvasCamera;
}

// ---------------------------------------------------------------- sizes and safe area

namespace {

// Screen pixels divided by the scale factor give canvas units: 1920 x 1080 at a factor of 0.5 is
// 3840 x 2160. Without an enabled scaler one unit is one pixel.
vl::Vec2 SizeOf(const CanvasHelper& h) {
    const int w = vl::Screen::Width(), hgt = vl::Screen::Height();
    const vl::CanvasScaler* scaler = h.canvasScaler.get();
    const float s = scaler && scaler->isActiveAndEnabled()
                        ? vl::CanvasScaleFactor(w, hgt, scaler->referenceSize())
                        : 1.0f;
    return {static_cast<float>(std::max(w, 0)) / s, static_cast<float>(std::max(hgt, 0)) / s};
}

}  // namespace

vl::Vec2 CanvasHelper::CanvasSize() {
    const CanvasHelper* first = First();
    return first ? SizeOf(*first) : vl::Vec2{0.0f, 0.0f};
}

vl::Rect2 CanvasHelper::SafeAreaRect() {
    // The first helper that has a safe-area child answers; without one the whole canvas does.
    for (const auto& ref : helpers) {
        const CanvasHelper* h = ref.get();
        const vl::RectTransform* rt = h ? h->safeArea.get() : nullptr;
        if (!rt) continue;
        // From the anchors, so that the answer holds before the next layout.
        const vl::Vec2 size = SizeOf(*h);
        // Subtracting 0.5 puts the origin at the canvas centre. On a canvas 2000 wide, an anchor
        // of 0.05 with no offset lies at 2000 * (0.05 - 0.5) = -900.
        const vl::Vec2 lo = size * (rt->anchorMin() - vl::Vec2(0.5f)) + rt->offsetMin();
        const vl::Vec2 hi = size * (rt->anchorMax() - vl::Vec2(0.5f)) + rt->offsetMax();
        return {lo, hi};
    }
    const vl::Vec2 size = CanvasSize();
    return {-size * 0.5f, size * 0.5f};
}

vl::Vec2 CanvasHelper::SafeAreaSize() {
    const vl::Rect2 r = SafeAreaRect();
    return r.max - r.min;
}

float CanvasHelper::GetSafeAreaGap(vl::Vec2 side) {
    const int w = vl::Screen::Width(), h = vl::Screen::Height();
    const vl::ScreenRect s = vl::Screen::SafeArea();
    // A safe area covering the whole screen has no gaps, and a height of 0 must not reach the
    // division below.
    if (s == vl::ScreenRect{0, 0, w, h} || h <= 0) return 0.0f;
    float gap = 0;
    // side points at an edge with y up, while screen y runs down, so (0, 1) reads the top inset
    // s.y. Directions other than these four leave the gap at 0.
    if (side == vl::Vec2(0, -1))
        gap = static_cast<float>(h - (s.y + s.height));
    else if (side == vl::Vec2(-1, 0))
        gap = static_cast<float>(s.x);
    else if (side == vl::Vec2(0, 1))
        gap = static_cast<float>(s.y);
    else if (side == vl::Vec2(1, 0))
        gap = static_cast<float>(w - (s.x + s.width));
    // The height ratio serves horizontal gaps too, because SizeOf divides both axes by the same
    // factor. A gap of 50 on a screen 1000 high with a canvas 2000 high is 100 units.
    return gap / static_cast<float>(h) * CanvasSize().y;
}

void CanvasHelper::ApplySafeArea() {
    vl::RectTransform* rt = safeArea.get();
    if (!rt) return;
    const float w = static_cast<float>(vl::Screen::Width());
    const float h = static_cast<float>(vl::Screen::Height());
    if (w <= 0 || h <= 0) return;
    const vl::ScreenRect s = vl::Screen::SafeArea();
    // Screen y runs down, anchors up: the bottom of the safe area is h - (y + height).
    const float bottom = h - static_cast<float>(s.y + s.height);
    // Anchors are fractions of the screen. On a 1000 x 2000 screen with y = 100 and height = 1800,
    // bottom is 100, so the vertical anchors become 0.05 and 0.95.
    rt->SetAnchorMin({static_cast<float>(s.x) / w, bottom / h});
    rt->SetAnchorMax(
        {static_cast<float>(s.x + s.width) / w, (bottom + static_cast<float>(s.height)) / h});
}

VL_REGISTER_TYPE(CanvasHelper)

}  // namespace game
