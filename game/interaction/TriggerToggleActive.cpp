/*
 * Flips objects between shown and hidden, or sprites between white and black, and mirrors the
 * state in the trigger's value, where 1 stands for on. Tap handlers read that value back to choose
 * the next state, so it is working state and not just output. Awake or Start sets it before the
 * first tap. Where objects have to begin hidden, the value goes to 0 at once while the hiding
 * itself is deferred through Invoke.
 */
#include "game/interaction/TriggerToggleActive.h"

#include "engine/core/Log.h"
#include "engine/render/RenderComponents.h"
#include "game/tools/FrameTools.h"

namespace game {

namespace {
float Now() {
    return static_cast<float>(FrameTools::Now());
}
float Random01() {
    return FrameTools::Random01();
}
}  // namespace

void TriggerToggleActive::Reflect(vl::TypeBuilder<TriggerToggleActive>& b) {
    b.Field("objectsToToggle", &TriggerToggleActive::objectsToToggle)
        .Field("disableOnAwake", &TriggerToggleActive::disableOnAwake)
        .Field("once", &TriggerToggleActive::once);
    b.Method("DisableAll", &TriggerToggleActive::DisableAll);
}

void TriggerToggleActive::Awake() {
    if (disableOnAwake) {
        // After the creation pass, so the hidden objects still get created and wired.
        Invoke("DisableAll", 0);
        SetCurrentValue(0);
        return;
    }
    // Starts at 1 only if every listed object exists and is active. An empty list or a single
    // missing object leaves the value untouched.
    bool allActive = !objectsToToggle.empty();
    for (const auto& o : objectsToToggle)
        if (vl::GameObject* go = o.get(); !go || !go->activeSelf()) allActive = false;
    if (allActive) SetCurrentValue(1);
}

void TriggerToggleActive::DisableAll() {
    for (const auto& o : objectsToToggle)
        if (vl::GameObject* go = o.get()) go->SetActive(false);
}

bool TriggerToggleActive::TriggerQuickTap() {
    return ToggleObjects();
}

// Flips each object by its own state, so a list with one shown and one hidden swaps them. Answers
// false, changing nothing, once a single-use trigger has fired.
bool TriggerToggleActive::ToggleObjects() {
    if (wasTriggered && once) return false;
    // Nothing to show or hide is no reaction (the tap may get the generic feedback).
    if (objectsToToggle.empty()) return false;
    wasTriggered = true;
    for (const auto& o : objectsToToggle)
        if (vl::GameObject* go = o.get()) go->SetActive(!go->activeSelf());
    // A single object can be read directly, so the value is right even if something else switched
    // it in between. Several objects may differ, so there the value simply alternates.
    if (objectsToToggle.size() == 1) {
        const vl::GameObject* go = objectsToToggle.front().get();
        SetCurrentValue(go && go->activeSelf() ? 1.0f : 0.0f);
    } else {
        SetCurrentValue(currentValue() == 1 ? 0.0f : 1.0f);
    }
    return true;
}

void TriggerToggleActiveAutoBack::Reflect(vl::TypeBuilder<TriggerToggleActiveAutoBack>& b) {
    b.Field("minAutoBackTime", &TriggerToggleActiveAutoBack::minAutoBackTime)
        .Field("maxAutoBackTime", &TriggerToggleActiveAutoBack::maxAutoBackTime);
}

bool TriggerToggleActiveAutoBack::TriggerQuickTap() {
    // A value of 1 means the objects are still out, so taps are refused until Update has put them
    // back.
    if (currentValue() == 1) return false;
    // Draws a wait between the two limits: with 2 and 4 seconds and a draw of 0.5, the objects go
    // back after 3. It is set before the toggle, so Update never compares a new value of 1 with an
    // old time.
    backTime = Now() + minAutoBackTime + (maxAutoBackTime - minAutoBackTime) * Random01();
    return ToggleObjects();
}

void TriggerToggleActiveAutoBack::Update() {
    // The toggle brings the value back to 0, which also ends this check until the next tap.
    if (currentValue() == 1 && Now() > backTime) ToggleObjects();
}

void TriggerToggleChildrenActive::Reflect(vl::TypeBuilder<TriggerToggleChildrenActive>& b) {
    b.Field("disableOnAwake", &TriggerToggleChildrenActive::disableOnAwake)
        .Field("once", &TriggerToggleChildrenActive::once)
        .Field("oneByOne", &TriggerToggleChildrenActive::oneByOne)
        .Field("keepFirstEnabled", &TriggerToggleChildrenActive::keepFirstEnabled);
    b.Method("DisableChildren", &TriggerToggleChildrenActive::DisableChildren);
}

void TriggerToggleChildrenActive::Awake() {
    // The list is built from the direct children present now; children added later are not
    // toggled.
    objectsToToggle.clear();
    for (vl::Transform* child : transform()->children())
        objectsToToggle.emplace_back(child->gameObject());
    SetCurrentValue(1);
    if (disableOnAwake) {
        Invoke("DisableChildren", 0);
        SetCurrentValue(0);
    }
}

void TriggerToggleChildrenActive::DisableChildren() {
    // Starting at index 1 leaves the first child visible, which gives one-by-one mode an active
    // child to move on from.
    for (size_t i = keepFirstEnabled ? 1 : 0; i < objectsToToggle.size(); ++i)
        if (vl::GameObject* go = objectsToToggle[i].get()) go->SetActive(false);
}

bool TriggerToggleChildrenActive::TriggerQuickTap() {
    if (objectsToToggle.empty() || (once && wasActivated)) return false;
    const size_t n = objectsToToggle.size();
    // Hides the first active child and shows the one after it, wrapping around: with three
    // children, the last is followed by the first. The value is not changed in this mode.
    if (oneByOne) {
        for (size_t i = 0; i < n; ++i) {
            vl::GameObject* go = objectsToToggle[i].get();
            if (!go || !go->activeInHierarchy()) continue;
            go->SetActive(false);
            if (vl::GameObject* next = objectsToToggle[(i + 1) % n].get()) next->SetActive(true);
            // Stops after one step; otherwise the loop would reach the child just shown and pass
            // the turn on again.
            break;
        }
        return true;
    }
    for (const auto& o : objectsToToggle)
        if (vl::GameObject* go = o.get()) go->SetActive(!go->activeSelf());
    SetCurrentValue(currentValue() == 1 ? 0.0f : 1.0f);
    wasActivated = true;
    return true;
}

void TriggerToggleColor::Reflect(vl::TypeBuilder<TriggerToggleColor>& b) {
    b.Field("spriteRenderersToToggle", &TriggerToggleColor::spriteRenderersToToggle)
        .Field("darkOnStart", &TriggerToggleColor::darkOnStart);
}

// The value is set before Paint, which takes its colour from it. When not dark at start nothing is
// painted, so the sprites keep their own colours until the first tap.
void TriggerToggleColor::Start() {
    if (spriteRenderersToToggle.empty())
        vl::Log::Warning("No SpriteRenderers to Toggle in: " + gameObject()->name(), gameObject());
    if (darkOnStart) {
        SetCurrentValue(0);
        Paint();
    } else {
        SetCurrentValue(1);
    }
}

bool TriggerToggleColor::TriggerQuickTap() {
    // Any value other than 1 counts as dark and turns to 1.
    SetCurrentValue(currentValue() == 1 ? 0.0f : 1.0f);
    Paint();
    return true;
}

void TriggerToggleColor::Paint() {
    // Alpha is 1 in both states, so a sprite that was partly transparent becomes opaque when
    // painted.
    const vl::Color c = currentValue() == 1 ? vl::Color{1, 1, 1, 1} : vl::Color{0, 0, 0, 1};
    for (const auto& r : spriteRenderersToToggle)
        if (vl::SpriteRenderer* sr = r.get()) sr->SetColor(c);
}

VL_REGISTER_TYPE(TriggerToggleActive)
VL_REGISTER_TYPE(TriggerToggleActiveAutoBack)
VL_REGISTER_TYPE(TriggerToggleChildrenActive)
VL_REGISTER_TYPE(TriggerToggleColor)

}  // namespace game
