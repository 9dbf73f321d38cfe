/*
 * Decides what a walker does when it reaches the end of a path: take the neighbouring path in a
 * list, wait, or turn round. Walkers call ArrivedAtEnd, which leads to WalkPath or Wait, and a
 * waiting walker is released by SetNextSelector. A selection made while nobody waits is held in a
 * queue of one, which Update applies once a walker is waiting. The selector steers by writing the
 * walker's path, speed sign and flags, and walkAfterEndInvoke tells the walker that its end has
 * been handled.
 */
#include "game/scene/LinePathSelector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/tools/MathVector.h"

namespace game {

using ::game::MathVector;

void LinePathSelector::Reflect(vl::TypeBuilder<LinePathSelector>& b) {
    b.Field("waitOnEnd", &LinePathSelector::waitOnEnd)
        .Field("onWait", &LinePathSelector::onWait)
        .Field("isLinePathSequence", &LinePathSelector::isLinePathSequence)
        .Field("linePathsInOrder", &LinePathSelector::linePathsInOrder);
}

void LinePathSelector::Awake() {
    if (linePathsInOrder.empty())
        vl::Log::Error("This selector doesn't have enough paths to select from!", gameObject());
}

// The reference is held as a component and cast across to the walker interface; an empty reference
// gives null.
RedirectableWalker* LinePathSelector::waitingWalker() const {
    return dynamic_cast<RedirectableWalker*>(waitingWalker_.get());
}

void LinePathSelector::Update() {
    if (!hasQueue_ || !waitingWalker()) return;
    LinePathSelector* s = queuedSelector.get();
    LinePath* p = queuedPath.get();
    // The queue is emptied before the selection is applied, so a selection without a path is
    // warned about once and dropped instead of being retried each frame.
    hasQueue_ = false;
    queuedSelector.reset();
    queuedPath.reset();
    SetNextSelector(s, p);
}

bool LinePathSelector::SetNextSelector(LinePathSelector* selector, LinePath* path) {
    RedirectableWalker* w = waitingWalker();
    if (!w) {
        queuedSelector = selector;
        queuedPath = path;
        hasQueue_ = true;
        return false;
    }
    if (!path) {
        // A walker sent onto no path would stand on nothing; it keeps waiting here.
        vl::Log::Warning("LinePathSelector: a selection without a path was ignored", gameObject());
        return false;
    }
    // Speed, selector, path and flag are set before StartWalking, so the walker sets off with its
    // new route complete.
    SetSpeedToWalkPath(*w, *path);
    w->currentSelector = selector;
    w->path = path;
    w->walkAfterEndInvoke = true;
    w->StartWalking();
    // Let go last; from then on new selections are queued until a walker waits here again.
    waitingWalker_.reset();
    return true;
}

void LinePathSelector::ArrivedAtEnd(RedirectableWalker& walker) {
    if (isLinePathSequence)
        WalkPath(walker);
    else
        Wait(walker);
}

// walkingForward is the direction through the list, separate from the sign of speed, because a
// path may be entered from either of its ends. With three paths, a forward walker on index 1 goes
// to index 2; on index 2 it waits or has its list direction reversed. In the reversing case
// walkAfterEndInvoke is not set here, which leaves the turn on the path to the walker.
void LinePathSelector::WalkPath(RedirectableWalker& walker) {
    const auto it = std::find_if(linePathsInOrder.begin(), linePathsInOrder.end(),
                                 [&](const vl::Ref<LinePath>& p) { return p == walker.path; });
    // The null check matters because a walker without a path could match an empty entry in the
    // list.
    if (it == linePathsInOrder.end() || !walker.path) {
        vl::Log::Error("This path isn't in the list of this selector.", gameObject());
        return;
    }
    const auto index = static_cast<size_t>(it - linePathsInOrder.begin());
    const bool forward = walker.walkingForward;
    const bool hasNext = forward ? index + 1 < linePathsInOrder.size() : index > 0;
    LinePath* next = hasNext ? linePathsInOrder[forward ? index + 1 : index - 1].get() : nullptr;
    // An empty entry counts as the end of the list.
    if (hasNext && next) {
        walker.walkAfterEndInvoke = true;
        walker.path = next;
        SetSpeedToWalkPath(walker, *next);
        walker.UpdateAnimation();
        return;
    }
    if (waitOnEnd)
        Wait(walker);
    else
        walker.walkingForward = !walker.walkingForward;
}

void LinePathSelector::Wait(RedirectableWalker& walker) {
    // Stored before onWait runs, so a handler that calls SetNextSelector finds the walker and
    // sends it on at once instead of queueing.
    waitingWalker_ = walker.walkerComponent();
    walker.StopWalking();
    onWait.Invoke();
}

// Sends the walker towards the end farther from it by choosing the sign of speed and keeping its
// size. On a path from (0, 0) to (10, 0), a walker at x = 3 is 7 from the higher end and 3 from
// the lower, so speed becomes positive. At the exact middle it becomes negative, and on a path
// without length positive, as the lower end is tested first.
void LinePathSelector::SetSpeedToWalkPath(RedirectableWalker& walker, const LinePath& path) const {
    const vl::Vec3 p = walker.walkerComponent()->transform()->position();
    const vl::Vec2 lower = path.lowerPointWorldSpace();
    const vl::Vec2 higher = path.higherPointWorldSpace();
    const vl::Vec2 c = MathVector::ClosestPointOnLineSegment(lower, higher, {p.x, p.y});
    bool positive = false;
    if (LinePath::SamePoint(c, lower))
        positive = true;
    else if (LinePath::SamePoint(c, higher))
        positive = false;
    else
        positive = glm::length(c - higher) > glm::length(c - lower);
    const float mag = std::abs(walker.speed);
    walker.speed = positive ? mag : -mag;
}

void LinePathSelectorHelper::Reflect(vl::TypeBuilder<LinePathSelectorHelper>& b) {
    b.Field("currentSelector", &LinePathSelectorHelper::currentSelector)
        .Field("nextSelector", &LinePathSelectorHelper::nextSelector)
        .Field("nextPath", &LinePathSelectorHelper::nextPath);
    b.Method("SetNextSelector", &LinePathSelectorHelper::SetNextSelector);
}

// Goes through the current selector, so the choice is applied or queued there, depending on
// whether a walker waits.
void LinePathSelectorHelper::SetNextSelector() {
    if (LinePathSelector* s = currentSelector.get())
        s->SetNextSelector(nextSelector.get(), nextPath.get());
    else
        vl::Log::Warning("LinePathSelectorHelper: no current selector", gameObject());
}

VL_REGISTER_TYPE(LinePathSelector)
VL_REGISTER_TYPE(LinePathSelectorHelper)

}  // namespace game
