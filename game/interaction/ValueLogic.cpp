/*
 * Turns numbers into stored values and events for scene objects. Values are pushed in through
 * SetCurrentValue, SmoothToValue or UpdateCurrentValue, or worked out when asked for, as the
 * covered-spot check does; the results go to the base's value store, to script events, or to both.
 * The smoothing and the position check work in Update, while the others act when they are called.
 * The types share no state with one another, but scene wiring by method name depends on the names
 * registered in the Reflect functions.
 */
#include "game/interaction/ValueLogic.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderComponents.h"

namespace game {

namespace {
// Without a world no time passes: SmoothDampStep then gets a step of 0 and, for a positive
// smoothing time, leaves value and velocity as they are.
float DeltaTime() {
    const vl::World* w = vl::World::Current();
    return w ? static_cast<float>(w->time.deltaTime) : 0.0f;
}
}  // namespace

// ------------------------------------------------------------------ ValueCollector
void ValueCollector::Reflect(vl::TypeBuilder<ValueCollector>& b) {
    b.Field("requiredTotal", &ValueCollector::requiredTotal)
        .Field("onValueChange", &ValueCollector::onValueChange)
        .Field("valueBehaviours", &ValueCollector::valueBehaviours);
    b.Method("UpdateCurrentValue", &ValueCollector::UpdateCurrentValue);
}

// Contributors of 0.5 and 1 against a total of 2 give 1.5 / 2 = 0.75; a sum of 3 is clamped to 1.
void ValueCollector::UpdateCurrentValue() {
    float sum = 0;
    int live = 0;
    for (const auto& r : valueBehaviours) {
        ValueBehaviour* v = r.get();
        // Dead references are not counted as live, so a list holding nothing else gives 0 even
        // when requiredTotal is 0 or less.
        if (!v) continue;
        sum += v->GetCurrentValue();
        ++live;
    }
    float value = 0;
    if (live == 0)
        value = 0;
    else if (requiredTotal <= 0)
        value = sum >= requiredTotal ? 1.0f : 0.0f;
    else
        value = std::clamp(sum / requiredTotal, 0.0f, 1.0f);
    // A contributor that is not a number (a one-drawing swap) must not poison the sum.
    if (std::isnan(value)) value = 0;
    // Stored before the event, so a listener that reads the collector back finds the new value.
    ValueBehaviour::SetCurrentValue(value);
    onValueChange.Invoke(value);
}

// ------------------------------------------------------------------ ValuePassSmooth
float SmoothDampStep(float current, float target, float& velocity, float smoothTime, float dt) {
    if (smoothTime <= 0) {
        velocity = 0;
        return target;
    }
    // A paused frame must return before the spring formula, which would otherwise run its
    // overshoot test on an unmoved value.
    if (dt <= 0) return current;
    // The factor e approximates exp(-x) by a polynomial, which stays stable for long frames. From
    // 0 to 1 at rest, with smoothTime 1 and dt 0.1, x is 0.2 and e about 0.819; temp is -0.2, so
    // the velocity becomes about 0.328 and the result 1 - 1.2 * 0.819, about 0.017. The slow start
    // comes from the velocity having to build up first, so the caller must keep it between steps.
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

void ValuePassSmooth::Reflect(vl::TypeBuilder<ValuePassSmooth>& b) {
    b.Field("smoothTime", &ValuePassSmooth::smoothTime).Field("onPass", &ValuePassSmooth::onPass);
    b.Method("SmoothToValue", &ValuePassSmooth::SmoothToValue)
        .Method("SetValue", &ValuePassSmooth::SetValue);
}

// Listeners get the target at once, while the stored value is left alone; if the two differ,
// Update glides from there.
void ValuePassSmooth::Start() {
    onPass.Invoke(targetValue);
}

// Jumps without a glide: value and target become equal, so Update has nothing to do and onPass is
// not raised. Clearing the velocity keeps an earlier glide from carrying into the next one.
void ValuePassSmooth::SetValue(float val) {
    targetValue = val;
    velocity = 0;
    ValueBehaviour::SetCurrentValue(val);
}

void ValuePassSmooth::Update() {
    // The exact comparison works because the snap below assigns the target itself; from then on no
    // more events go out.
    if (currentValue() == targetValue) return;
    float v = SmoothDampStep(currentValue(), targetValue, velocity, smoothTime, DeltaTime());
    // The spring only creeps up on its target, so the last 0.003 is skipped to bring the glide to
    // an end.
    if (std::fabs(v - targetValue) < 0.003f) {
        v = targetValue;
        velocity = 0;
    }
    ValueBehaviour::SetCurrentValue(v);
    onPass.Invoke(v);
}

// ------------------------------------------------------------------ CurrentValueSwitch
void CurrentValueSwitch::Reflect(vl::TypeBuilder<CurrentValueSwitch>& b) {
    b.Field("valueRangeOn", &CurrentValueSwitch::valueRangeOn)
        .Field("valueRangeOff", &CurrentValueSwitch::valueRangeOff)
        .Field("triggerEventsOnToggle", &CurrentValueSwitch::triggerEventsOnToggle)
        .Field("onOn", &CurrentValueSwitch::onOn)
        .Field("onOff", &CurrentValueSwitch::onOff);
    b.Method("SetCurrentValue", &CurrentValueSwitch::SetCurrentValue)
        .Method("Toggle", &CurrentValueSwitch::Toggle)
        .Method("Flip", &CurrentValueSwitch::Flip)
        .Method("TriggerEventsBasedOnCurrentValue",
                &CurrentValueSwitch::TriggerEventsBasedOnCurrentValue);
}

// With the default ranges, 0.5 changes nothing in either state: a switch that is off needs 0.8 to
// 1 to go on, and then stays on until a value from 0 to 0.2 arrives. A value outside both ranges,
// such as 1.1, is ignored too.
void CurrentValueSwitch::SetCurrentValue(float val) {
    if (on && IsInRange(val, valueRangeOff))
        Toggle(false);
    else if (!on && IsInRange(val, valueRangeOn))
        Toggle(true);
}

void CurrentValueSwitch::Toggle(bool value) {
    // Set first because the choice of event reads it; the stored value follows after the events.
    // The old state is not compared, so Toggle(true) on a switch that is on raises onOn again.
    on = value;
    if (triggerEventsOnToggle) TriggerEventsBasedOnCurrentValue();
    ValueBehaviour::SetCurrentValue(on ? 1.0f : 0.0f);
}

void CurrentValueSwitch::TriggerEventsBasedOnCurrentValue() {
    if (on)
        onOn.Invoke();
    else
        onOff.Invoke();
}

// ------------------------------------------------------------------ CurrentValueTrigger
void CurrentValueTrigger::Reflect(vl::TypeBuilder<CurrentValueTrigger>& b) {
    b.Field("onTrigger", &CurrentValueTrigger::onTrigger)
        .Field("valueRange", &CurrentValueTrigger::valueRange)
        .Field("wasTriggered", &CurrentValueTrigger::wasTriggered);
    b.Method("SetCurrentValue", &CurrentValueTrigger::SetCurrentValue)
        .Method("ResetTriggered", &CurrentValueTrigger::ResetTriggered);
}

void CurrentValueTrigger::SetCurrentValue(float val) {
    if (wasTriggered || !IsInRange(val)) return;
    // Marked before the event, so a listener that feeds a value back in cannot fire it twice, and
    // one that calls ResetTriggered has its reset kept.
    wasTriggered = true;
    onTrigger.Invoke();
}

// The inherited SetCurrentValue calls the overridden IsInRange, so both ranges share one
// wasTriggered: after 0.9 has fired, -0.9 does nothing until a reset.
void CurrentValueTriggerDual::Reflect(vl::TypeBuilder<CurrentValueTriggerDual>& b) {
    b.Field("valueRange2", &CurrentValueTriggerDual::valueRange2);
}

// ------------------------------------------------------------------ VisibilityCheck
void VisibilityCheck::Reflect(vl::TypeBuilder<VisibilityCheck>& b) {
    b.Field("localBounds", &VisibilityCheck::localBounds)
        .Field("renderersToCheck", &VisibilityCheck::renderersToCheck);
}

float VisibilityCheck::GetCurrentValue() {
    // Dead references go first, since the code below takes front() and uses each entry without a
    // null check.
    std::erase_if(renderersToCheck, [](const vl::Ref<vl::SpriteRenderer>& r) { return !r; });
    if (renderersToCheck.empty()) return 1;
    // The box follows the object's position only, not its rotation or scale. With the default size
    // at x = 1 it spans 0.975 to 1.025, and a sprite that just touches an edge counts as covering
    // it.
    const vl::Vec3 c = transform()->position() + localBounds.center;
    const vl::Vec3 half = localBounds.size * 0.5f;
    const int layer = renderersToCheck.front()->sortingLayerID();
    for (const auto& r : renderersToCheck) {
        vl::SpriteRenderer* sr = r.get();
        if (!sr->isActiveAndEnabled() || sr->sortingLayerID() != layer) continue;
        const vl::Bounds3 b = sr->bounds();
        // Sprites cover each other in the plane of the view; depth plays no part.
        if (b.min.x <= c.x + half.x && c.x - half.x <= b.max.x && b.min.y <= c.y + half.y &&
            c.y - half.y <= b.max.y)
            return 0;
    }
    return 1;
}

// ------------------------------------------------------------------ ToggleChildren
void ToggleChildren::Reflect(vl::TypeBuilder<ToggleChildren>& b) {
    b.Field("disableAfterAwake", &ToggleChildren::disableAfterAwake);
    b.Method("EnableChildren", &ToggleChildren::EnableChildren)
        .Method("DisableChildren", &ToggleChildren::DisableChildren);
}

void ToggleChildren::Awake() {
    objectsToToggle.clear();
    for (vl::Transform* child : transform()->children())
        objectsToToggle.emplace_back(child->gameObject());
    ValueBehaviour::SetCurrentValue(1);
    if (disableAfterAwake) {
        // Called by name, which needs the registration in Reflect. The value is set to 0 here as
        // well, so it does not depend on when that call lands.
        Invoke("DisableChildren", 0);
        ValueBehaviour::SetCurrentValue(0);
    }
}

void ToggleChildren::Show(bool active) {
    for (const auto& o : objectsToToggle)
        if (vl::GameObject* go = o.get()) go->SetActive(active);
    ValueBehaviour::SetCurrentValue(active ? 1.0f : 0.0f);
}

// ------------------------------------------------------------------ PositionMatchEvent
void PositionMatchEvent::Reflect(vl::TypeBuilder<PositionMatchEvent>& b) {
    b.Field("transforms", &PositionMatchEvent::transforms)
        .Field("onEachPositionMatch", &PositionMatchEvent::onEachPositionMatch)
        .Field("onAllPositionsMatch", &PositionMatchEvent::onAllPositionsMatch);
}

void PositionMatchEvent::Start() {
    vl::World* w = vl::World::Current();
    // Spread the checks of many of these over frames.
    if (w) frameCounter += w->random.Range(0, 10);
}

void PositionMatchEvent::Update() {
    // Ten frames are counted and the eleventh does the check; the random start only shortens the
    // first wait.
    if (frameCounter < 10) {
        ++frameCounter;
        return;
    }
    frameCounter = 0;
    // Walks backwards so that erasing an entry does not shift those still to be visited.
    for (size_t i = transforms.size(); i-- > 0;) {
        const vl::Transform* t = transforms[i].transform.get();
        if (!t) continue;
        const vl::Vec3 p = t->position();
        const float dx = p.x - transforms[i].matchPosition.x;
        const float dy = p.y - transforms[i].matchPosition.y;
        // Compares squared distances, so a match is closer than 0.1 units: offsets of 0.06 and
        // 0.07 give 0.0085 and match. Depth is ignored.
        if (dx * dx + dy * dy >= 0.01f) continue;
        transforms.erase(transforms.begin() + static_cast<std::ptrdiff_t>(i));
        onEachPositionMatch.Invoke();
    }
    if (transforms.empty()) {
        onAllPositionsMatch.Invoke();
        // Matched entries are gone for good, so without this the completion event would be raised
        // again at the next check.
        SetEnabled(false);
    }
}

VL_REGISTER_TYPE(ValueCollector)
VL_REGISTER_TYPE(ValuePassSmooth)
VL_REGISTER_TYPE(CurrentValueSwitch)
VL_REGISTER_TYPE(CurrentValueTrigger)
VL_REGISTER_TYPE(CurrentValueTriggerDual)
VL_REGISTER_TYPE(VisibilityCheck)
VL_REGISTER_TYPE(ToggleChildren)
VL_REGISTER_TYPE(PositionMatchEvent)

}  // namespace game
