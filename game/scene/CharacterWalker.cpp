/*
 * Walks a character along a line path, with the sign of the speed as its heading. Update counts
 * down to random pauses, advances the position and, at a path end, calls OnPathEnd before it
 * turns, jumps back or stops. Pauses run as a routine that clears walking and sets it again, with
 * pausing_ telling a pause from a real stop. Code that changes walking, speed or path calls
 * UpdateAnimation afterwards, which brings animator, character state and sorting orders into line.
 * The multipath and redirectable variants override OnPathEnd to choose where the walk goes on.
 */
#include "game/scene/CharacterWalker.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/tools/FrameTools.h"

namespace game {

void CharacterWalker::Reflect(vl::TypeBuilder<CharacterWalker>& b) {
    // path and speed are RedirectableWalker's: the member pointers are taken as this type's
    // so that the field table reaches them through the component's own layout.
    b.Field("path", static_cast<vl::Ref<LinePath> CharacterWalker::*>(&CharacterWalker::path))
        .Field("walking", &CharacterWalker::walking)
        .Field("speed", static_cast<float CharacterWalker::*>(&CharacterWalker::speed))
        .Field("walkBackAndForth", &CharacterWalker::walkBackAndForth)
        .Field("walkBackAndForthOnce", &CharacterWalker::walkBackAndForthOnce)
        .Field("teleportBack", &CharacterWalker::teleportBack)
        .Field("pauseAtRandom", &CharacterWalker::pauseAtRandom)
        .Field("minTimeUntilPause", &CharacterWalker::minTimeUntilPause)
        .Field("maxTimeUntilPause", &CharacterWalker::maxTimeUntilPause)
        .Field("randomDirectionAfterPause", &CharacterWalker::randomDirectionAfterPause)
        .Field("onWalkerAtEnd", &CharacterWalker::onWalkerAtEnd);
    b.Method("StartWalking", &CharacterWalker::StartWalking)
        .Method("StopWalking", &CharacterWalker::StopWalking)
        .Method("InvertSpeed", &CharacterWalker::InvertSpeed)
        .Method("ResetWalkedBack", &CharacterWalker::ResetWalkedBack)
        .Method("UpdateAnimation", &CharacterWalker::UpdateAnimation)
        .Method("OnSort", &CharacterWalker::OnSort);
    b.Band(vl::UpdateBand::Motion);
}

void CharacterWalker::Awake() {
    myTransform = transform();
    animator = GetComponent<vl::Animator>();
    character = GetComponent<Character>();
    if (Character* c = character.get()) {
        c->hasCustomAnimation = true;
        c->customAnimationName = "Idle";
        c->PlayAnimation("Idle");
        // Records the state just played, so that UpdateAnimation calls PlayAnimation only when the
        // state changes.
        playing_ = "Idle";
    }
}

void CharacterWalker::OnEnable() {
    if (!path) {
        vl::Log::Error("This Walker has no path!", gameObject());
        SetEnabled(false);
        return;
    }
    // Each enabling draws a fresh countdown, so time left over from before does not count.
    if (pauseAtRandom) DrawTimeUntilPause();
    if (walking) UpdateAnimation();
}

void CharacterWalker::OnDisable() {
    // A pause cut short leaves the walker standing until StartWalking().
    StopAllRoutines();
    pausing_ = false;
}

void CharacterWalker::DrawTimeUntilPause() {
    // With the defaults 2 and 10, a draw of 0.25 gives 2 + 0.25 * 8 = 4 seconds.
    timeUntilPause =
        minTimeUntilPause + FrameTools::Random01() * (maxTimeUntilPause - minTimeUntilPause);
}

bool CharacterWalker::CanMove() {
    return CanMove(transform()->position());
}

// Gates both movement and animation, so a walker that cannot move also shows Idle. A path without
// length and a speed of 0 share one warning flag.
bool CharacterWalker::CanMove(const vl::Vec3& position) {
    LinePath* p = path.get();
    if (!p) return false;
    if (!std::isfinite(speed) || !vl::IsFinite(position)) {
        MoverWarnings::Once(warnings_.nonFinite,
                            "CharacterWalker: non-finite speed or position; it stands still",
                            gameObject());
        return false;
    }
    if (p->HasNoLength()) {
        MoverWarnings::Once(warnings_.standsStill,
                            "CharacterWalker: its path has no length, so it stands still",
                            gameObject());
        return false;
    }
    if (speed == 0) {
        MoverWarnings::Once(warnings_.standsStill,
                            "CharacterWalker: its speed is 0, so it stands still", gameObject());
        return false;
    }
    return true;
}

void CharacterWalker::Update() {
    if (!walking) return;
    vl::Transform* t = myTransform.get();
    vl::Vec3 pos = t->position();
    // Comes before the countdown, so time spent unable to move does not bring a pause nearer.
    if (!CanMove(pos)) return;
    LinePath* p = path.get();
    if (pauseAtRandom) {
        timeUntilPause -= FrameTools::DeltaTime();
        if (timeUntilPause <= 0) {
            // The heading may flip before the pause starts; the walk played when the pause ends
            // then already fits the new sign.
            if (randomDirectionAfterPause && !(FrameTools::Random01() > 0.5f)) speed = -speed;
            StartPause();
            return;
        }
    }
    // False means pos holds the next point on the path; true means the end was reached.
    if (!p->GetNextPosition(pos, speed)) {
        t->SetPosition(pos);
        return;
    }
    // The frame that reaches the end does not move the walker, however long it was.
    OnPathEnd();
    // An OnPathEnd override sets this flag once it has put a new path in place. The turn, jump or
    // stop below would act on the old path p, so it is skipped and the next Update walks the new
    // one.
    if (walkAfterEndInvoke) {
        walkAfterEndInvoke = false;
        return;
    }
    // Stopped by the end handler (a selector that makes it wait): it stays where it is.
    if (!walking) return;
    if (walkBackAndForth) {
        speed = -speed;
        // The first end sets walkedBack and turns the walker round; the second stops it. The flag
        // stays set until ResetWalkedBack, so a walker restarted without that call stops at the
        // very next end.
        if (walkBackAndForthOnce) {
            if (walkedBack) {
                StopWalking();
                return;
            }
            walkedBack = true;
        }
        StartPause();
    } else if (teleportBack) {
        // Jumps a whole path length against the heading: with lowerToHigher (5, 0, 0) and a
        // positive speed the offset is (-5, 0, 0), turned by the object's rotation.
        TranslateSelf(speed > 0 ? -p->lowerToHigher : p->lowerToHigher);
    } else {
        StopWalking();
    }
}

void CharacterWalker::TranslateSelf(const vl::Vec3& d) {
    vl::Transform* t = myTransform.get();
    const vl::Vec3 next = t->position() + t->TransformDirection(d);
    // A non-finite position would make CanMove refuse every later step, so such a move is dropped.
    if (vl::IsFinite(next)) t->SetPosition(next);
}

// Clearing walking makes Update return early, so neither position nor countdown changes during the
// pause. walking must be true again before the second UpdateAnimation, or the state would stay
// Idle.
vl::Routine CharacterWalker::Pause() {
    pausing_ = true;
    walking = false;
    UpdateAnimation();
    co_await vl::WaitSeconds{kPauseSeconds};
    pausing_ = false;
    walking = true;
    UpdateAnimation();
    // A pause at a path end can begin with countdown time left; that rest is kept, and only a
    // used-up countdown is drawn again.
    if (pauseAtRandom && timeUntilPause <= 0) DrawTimeUntilPause();
}

void CharacterWalker::StartPause() {
    // Ends any earlier pause first, so two routines never compete over walking and pausing_.
    StopAllRoutines();
    StartRoutine(Pause());
}

void CharacterWalker::StartWalking() {
    if (pausing_) {
        StopAllRoutines();
        pausing_ = false;
        // The routine cut short here never reaches its own draw. Without this one, a countdown at
        // or below 0 would start another pause on the next moving Update.
        if (pauseAtRandom && timeUntilPause <= 0) DrawTimeUntilPause();
    }
    walking = true;
    UpdateAnimation();
}

void CharacterWalker::StopWalking() {
    // Stopped means stopped: a pause under way would otherwise set it walking again.
    if (pausing_) {
        StopAllRoutines();
        pausing_ = false;
    }
    walking = false;
    UpdateAnimation();
}

void CharacterWalker::InvertSpeed() {
    speed = -speed;
    UpdateAnimation();
}

const char* CharacterWalker::AnimationState() {
    // CanMove also proves that path is set and speed is finite and not 0, which the lines below
    // rely on.
    if (!walking || !CanMove()) return "Idle";
    if (path->isHorizontal) return speed > 0 ? "WalkRight" : "WalkLeft";
    return speed > 0 ? "WalkUp" : "WalkDown";
}

void CharacterWalker::UpdateAnimation() {
    const bool moving = walking && path && CanMove();
    if (vl::Animator* a = animator.get()) {
        if (moving) {
            a->SetFloat(path->isHorizontal ? "speedLeftRight" : "speedUpDown", speed > 0 ? 1 : -1);
        } else {
            a->SetFloat("speedLeftRight", 0);
            a->SetFloat("speedUpDown", 0);
        }
        // A pace that is no number would stop the animator's clock for good.
        a->SetFloat("walkSpeed", std::isfinite(speed) ? std::abs(4 * speed) : 0);
    }
    // The animator plays one state at a time: the walk of the heading stands for the blend
    // of the three parameters.
    const char* state = AnimationState();
    // Compares pointers, not text, and playing_ keeps only the pointer, so AnimationState must go
    // on returning string literals. An unchanged state skips PlayAnimation and lets the running
    // walk continue.
    if (Character* c = character.get(); c && state != playing_) {
        playing_ = state;
        c->customAnimationName = state;
        c->PlayAnimation(c->customAnimationName);
    }
    OnSort();
}

// Orders are worked out from the body's own, which is never written here, so repeated calls do not
// drift. With the body at 10, the legs get 9 and 8, while arms and head get 9 walking up or 11
// walking down. On a horizontal path the orders stay as they are.
void CharacterWalker::OnSort() {
    LinePath* p = path.get();
    Character* c = character.get();
    if (!p || !c || p->isHorizontal) return;
    vl::SpriteRenderer* body = c->body.get();
    if (!body) return;
    const int b = body->sortingOrder;
    if (vl::SpriteRenderer* s = c->legL.get()) s->sortingOrder = b - 1;
    if (vl::SpriteRenderer* s = c->legR.get()) s->sortingOrder = b - 2;
    // Walking up the path the figure shows its back: arms and head go behind the body.
    const int upper = speed > 0 ? b - 1 : b + 1;
    for (vl::SpriteRenderer* s : {c->armL.get(), c->armR.get(), c->head.get()})
        if (s) s->sortingOrder = upper;
}

void CharacterWalker::OnPathEnd() {
    BaseOnPathEnd();
}

// Runs before Update sets walkedBack, so a once-only walk raises the event at its second end, not
// at its first.
void CharacterWalker::BaseOnPathEnd() {
    // The turn of a back-and-forth-once walk is not an end yet.
    if (walkBackAndForth && walkBackAndForthOnce && !walkedBack) return;
    onWalkerAtEnd.Invoke();
}

void CharacterWalkerMultipath::Reflect(vl::TypeBuilder<CharacterWalkerMultipath>& b) {
    b.Field("multiLinePath", &CharacterWalkerMultipath::multiLinePath);
}

void CharacterWalkerMultipath::Start() {
    if (!multiLinePath)
        vl::Log::Warning("This Multipath walker doesn't have a Multipath!", gameObject());
}

// Replaces the base handling, so onWalkerAtEnd is not raised here. Without a chain it returns with
// walkAfterEndInvoke unset, and Update applies the usual turn, jump or stop.
void CharacterWalkerMultipath::OnPathEnd() {
    MultiLinePath* m = multiLinePath.get();
    if (!m || m->linePaths.empty()) return;
    const auto& list = m->linePaths;
    // The list size stands for "not found". The search stops at the first match, so a path listed
    // twice goes on from its first place: in A, B, A, C the second A leads to B again.
    size_t index = list.size();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == path) {
            index = i;
            break;
        }
    if (index + 1 < list.size()) {
        // The next path is expected to start where this one ended.
        path = list[index + 1];
    } else if (index == list.size() - 1) {
        vl::Vec3 sum{0.0f, 0.0f, 0.0f};
        for (const auto& lp : list)
            if (const LinePath* l = lp.get()) sum += l->lowerToHigher;
        path = list.front();
        TranslateSelf(sum);
    } else {
        // Not on the chain at all: join it at its first path.
        path = list.front();
    }
    if (!path) {
        vl::Log::Warning("CharacterWalkerMultipath: the next path of its chain is missing",
                         gameObject());
        // Clears walking, so Update leaves right after this call and does not use the turn or jump
        // settings.
        StopWalking();
        return;
    }
    walkAfterEndInvoke = true;
    UpdateAnimation();
}

void CharacterWalkerRedirectable::Reflect(vl::TypeBuilder<CharacterWalkerRedirectable>& b) {
    b.Field("currentSelector",
            static_cast<vl::Ref<LinePathSelector> CharacterWalkerRedirectable::*>(
                &CharacterWalkerRedirectable::currentSelector));
}

void CharacterWalkerRedirectable::Start() {
    if (!currentSelector)
        vl::Log::Warning("This Redirectable walker doesn't have a selector!", gameObject());
}

void CharacterWalkerRedirectable::OnPathEnd() {
    // The selector goes first, so listeners of the end event see the path, speed and walking state
    // it leaves behind.
    if (LinePathSelector* s = currentSelector.get()) s->ArrivedAtEnd(*this);
    BaseOnPathEnd();
}

VL_REGISTER_TYPE(CharacterWalker)
VL_REGISTER_TYPE(CharacterWalkerMultipath)
VL_REGISTER_TYPE(CharacterWalkerRedirectable)

}  // namespace game
