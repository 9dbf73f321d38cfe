/*
 * Fires script events by time and gives script events simple operations on a transform. Timer
 * waits inside a routine, while DelayedEvent and RandomTrigger store a due moment and compare it
 * with the clock in Update. Those two read the clock through Now, and the random parts of waits
 * come from Random01. The components share no state with each other; script events reach them
 * through the names bound in the Reflect methods.
 */
#include "game/interaction/Timers.h"

#include <algorithm>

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

// ------------------------------------------------------------------ Timer
void Timer::Reflect(vl::TypeBuilder<Timer>& b) {
    b.Field("isRunning", &Timer::isRunning)
        .Field("defaultTime", &Timer::defaultTime)
        .Field("repeat", &Timer::repeat)
        .Field("randomTimeOffset", &Timer::randomTimeOffset)
        .Field("onTimerEnd", &Timer::onTimerEnd);
    // StartTimer is overloaded, so the form with a time needs the cast to pick it, and the form
    // without one is bound through StartTimerDefault.
    b.Method("StartTimer", &Timer::StartTimerDefault)
        .Method("StartTimerWithTime", static_cast<void (Timer::*)(float)>(&Timer::StartTimer))
        .Method("StopTimer", &Timer::StopTimer);
}

void Timer::Start() {
    // Here isRunning set beforehand is a request to run. A timer that other code started before
    // this point begins again with defaultTime.
    if (isRunning) StartTimer(defaultTime);
}

void Timer::StartTimer(float time) {
    // Ends the wait still pending from the earlier start, so two countdowns never run side by
    // side.
    if (isRunning) StopAllRoutines();
    isRunning = true;
    // The routine keeps its own copy of the new run number. A later start or stop raises run_, and
    // the older routine sees that it has been replaced.
    StartRoutine(Run(time, ++run_));
}

vl::Routine Timer::Run(float time, int run) {
    // Each round is one loop turn rather than a new routine, so a repeating timer never
    // nests routines however long it runs.
    for (;;) {
        // Each round begins from the plain time again, so random offsets do not add up over
        // repeats.
        float wait = time;
        // The offset scales with defaultTime, not with the time passed in: time 3, defaultTime 2
        // and a draw of 0.5 wait 3 + 2 * 0.5 = 4 seconds.
        if (randomTimeOffset) wait += defaultTime * Random01();
        co_await vl::WaitSeconds{wait};
        onTimerEnd.Invoke();
        // A listener may have stopped or restarted the timer: then this round is not ours.
        if (run != run_) co_return;
        // Clearing isRunning from outside also ends a repeating timer, but only after the event of
        // the current round.
        if (!repeat || !isRunning) break;
    }
    // Reached only by the current run; a replaced one has returned above and so cannot clear the
    // flag of its successor.
    isRunning = false;
}

void Timer::StopTimer(bool endWithInvoke) {
    isRunning = false;
    // Marks a Run that is just now inside its onTimerEnd call as replaced, so it returns once its
    // listeners are done.
    ++run_;
    StopAllRoutines();
    // Invoked last, when the timer is fully stopped, so a listener may start it again and that
    // start stays in force.
    if (endWithInvoke) onTimerEnd.Invoke();
}

// ------------------------------------------------------------------ DelayedEvent
void DelayedEvent::Reflect(vl::TypeBuilder<DelayedEvent>& b) {
    b.Field("scriptEvent", &DelayedEvent::scriptEvent);
    b.Method("InvokeInOneFrame", &DelayedEvent::InvokeInOneFrame)
        .Method("InvokeInSeconds", &DelayedEvent::InvokeInSeconds)
        .Method("CancelEvents", &DelayedEvent::CancelEvents);
}

// There is one due moment, so a second call replaces the first instead of adding an event. With 0
// seconds the moment is already reached at the next Update.
void DelayedEvent::InvokeInSeconds(float seconds) {
    invokeTime = Now() + seconds;
    update = true;
}

void DelayedEvent::CancelEvents() {
    update = false;
    // Clearing update is enough to stop the check; this puts the due moment back to the value it
    // has before any call.
    invokeTime = std::numeric_limits<float>::max();
}

void DelayedEvent::Update() {
    if (!update || Now() < invokeTime) return;
    // Cleared before the event, so a listener can schedule the next one; the other order would
    // wipe out its request.
    update = false;
    scriptEvent.Invoke();
}

// ------------------------------------------------------------------ RandomTrigger
void RandomTrigger::Reflect(vl::TypeBuilder<RandomTrigger>& b) {
    b.Field("randomlyTriggered", &RandomTrigger::randomlyTriggered)
        .Field("onTrigger", &RandomTrigger::onTrigger)
        .Field("minMaxWaitTime", &RandomTrigger::minMaxWaitTime);
    b.Method("Trigger", &RandomTrigger::Trigger).Method("QuickFire", &RandomTrigger::QuickFire);
}

float RandomTrigger::NextWait() {
    const float lo = minMaxWaitTime.min;
    const float hi = minMaxWaitTime.max;
    if (hi <= lo) return lo;
    // With 1 to 10 and a draw of 0.5 the wait is 1 + 9 * 0.5 = 5.5 seconds.
    return lo + (hi - lo) * Random01();
}

void RandomTrigger::Start() {
    // Without this first draw the due time would still be 0, and Update would fire as soon as the
    // clock had passed it.
    nextTriggerTime = Now() + NextWait();
}

void RandomTrigger::Update() {
    if (Now() <= nextTriggerTime) return;
    Trigger();
    // Counted from now and not from the old due time, so one long frame causes one firing and no
    // burst to catch up. Direct calls to Trigger leave the schedule as it is.
    nextTriggerTime = Now() + NextWait();
}

void RandomTrigger::Trigger() {
    // Drops references to destroyed triggers first, so the index drawn below cannot land on an
    // empty one.
    std::erase_if(randomlyTriggered, [](const vl::Ref<TriggerBehaviour>& t) { return !t; });
    if (randomlyTriggered.empty()) {
        // Logged once per component, as Update would otherwise repeat it at every firing.
        if (!warned_) vl::Log::Warning("RandomTrigger has no triggers to fire", gameObject());
        warned_ = true;
    } else {
        vl::World* w = vl::World::Current();
        const int n = static_cast<int>(randomlyTriggered.size());
        // The clamp keeps the index inside the list whatever the range returns at its upper end.
        // Without a world the first trigger is taken.
        const int i = w ? std::clamp(w->random.Range(0, n), 0, n - 1) : 0;
        randomlyTriggered[static_cast<size_t>(i)]->TriggerQuickTap();
    }
    // Fires even when the list is empty or the chosen trigger did not react.
    onTrigger.Invoke();
}

// Each call starts a routine of its own, so overlapping calls fire side by side, and the schedule
// in Update goes on as well.
void RandomTrigger::QuickFire(float time) {
    StartRoutine(QuickFireRoutine(time));
}

vl::Routine RandomTrigger::QuickFireRoutine(float time) {
    const float end = Now() + time;
    for (;;) {
        // Comes before the first time check, so a time of 0 or less still gives one firing.
        Trigger();
        if (Now() >= end) break;
        co_await vl::WaitSeconds{0.05f};
        // A wake-up past the end must not fire again. With time 0.12 and wake-ups near 0.05, 0.10
        // and 0.15 there are three firings, the first at once.
        if (Now() > end) break;
    }
}

// ------------------------------------------------------------------ OnStartEvent
void OnStartEvent::Reflect(vl::TypeBuilder<OnStartEvent>& b) {
    b.Field("onStart", &OnStartEvent::onStart);
}

// ------------------------------------------------------------------ TransformExposer
void TransformExposer::Reflect(vl::TypeBuilder<TransformExposer>& b) {
    b.Method("ChangePositionX", &TransformExposer::ChangePositionX)
        .Method("ChangePositionY", &TransformExposer::ChangePositionY)
        .Method("ChangeRotationZ", &TransformExposer::ChangeRotationZ)
        .Method("SetParent", &TransformExposer::SetParent)
        .Method("CopyPosition", &TransformExposer::CopyPosition)
        .Method("ToggleSpriteRenderers", &TransformExposer::ToggleSpriteRenderers)
        .Method("ToggleGameObjectActive", &TransformExposer::ToggleGameObjectActive)
        .Method("ToggleSpriteFlipX", &TransformExposer::ToggleSpriteFlipX)
        .Method("ToggleScaleX", &TransformExposer::ToggleScaleX)
        .Method("SetSprite", &TransformExposer::SetSprite);
}

void TransformExposer::ChangePositionX(float x) {
    transform()->SetPosition(transform()->position() + transform()->right() * x);
}

void TransformExposer::ChangePositionY(float y) {
    transform()->SetPosition(transform()->position() + transform()->up() * y);
}

void TransformExposer::ChangeRotationZ(float change) {
    // The change counts whole turns: 0.25 passes 90 to Rotate.
    transform()->Rotate({0, 0, change * 360});
}

void TransformExposer::SetParent(vl::Transform* t) {
    transform()->SetParent(t, true);
}

void TransformExposer::CopyPosition(vl::Transform* t) {
    if (t) transform()->SetPosition(t->position());
}

void TransformExposer::ToggleSpriteRenderers(bool active) {
    std::vector<vl::SpriteRenderer*> all;
    gameObject()->GetComponentsInChildren(all, false);
    // Sets the given state on all of them; nothing is flipped, despite the name.
    for (vl::SpriteRenderer* sr : all) sr->SetEnabled(active);
}

void TransformExposer::ToggleGameObjectActive() {
    gameObject()->SetActive(!gameObject()->activeSelf());
}

vl::SpriteRenderer* TransformExposer::Renderer() {
    // Looked up on first use and kept. A renderer assigned beforehand wins, and callers must
    // expect null when the object has none.
    if (!spriteRenderer) spriteRenderer = GetComponent<vl::SpriteRenderer>();
    return spriteRenderer.get();
}

void TransformExposer::ToggleSpriteFlipX() {
    if (vl::SpriteRenderer* sr = Renderer()) sr->flipX = !sr->flipX;
}

void TransformExposer::ToggleScaleX() {
    vl::Vec3 s = transform()->localScale();
    s.x = -s.x;
    transform()->SetLocalScale(s);
}

void TransformExposer::SetSprite(const std::string& sprite) {
    if (vl::SpriteRenderer* sr = Renderer()) sr->sprite = sprite;
}

VL_REGISTER_TYPE(Timer)
VL_REGISTER_TYPE(DelayedEvent)
VL_REGISTER_TYPE(RandomTrigger)
VL_REGISTER_TYPE(OnStartEvent)
VL_REGISTER_TYPE(TransformExposer)

}  // namespace game
