/*
 * Shows a circle over a target that has just been found. The feedback component receives the find,
 * makes a circle from a template and refreshes the place and size of its circles late in each
 * frame. The circle itself runs a timed sequence: it turns open, shows the name, plays the
 * target's voice, ticks the target off in the panel, turns shut and destroys itself. The sequence
 * only rotates and switches parts, while the refresh only places and scales them, so the two can
 * run side by side.
 */
#include "game/ui/FoundFeedback.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/RenderComponents.h"
#include "game/audio/SoundManager.h"
#include "game/interaction/Findable.h"
#include "game/scene/AnimationTools.h"
#include "game/scene/Character.h"
#include "game/tools/FrameTools.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/InterfaceTools.h"
#include "game/ui/TargetsPanel.h"

namespace game {

// ---------------------------------------------------------------- FoundFeedback
void FoundFeedback::Reflect(vl::TypeBuilder<FoundFeedback>& b) {
    b.Field("foundCircleTemplate", &FoundFeedback::foundCircleTemplate);
    // After the camera has moved, before the frame is drawn.
    b.Band(vl::UpdateBand::DepthSort);
}

void FoundFeedback::LateUpdate() {
    // The circles follow their targets from the frame of the find on (a circle made during
    // this frame's updates has no frame hooks of its own before the next frame).
    vl::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (FoundCircle* c = t->GetChild(i)->gameObject()->GetComponent<FoundCircle>())
            if (c->isActiveAndEnabled() && c->connectedFindable) c->UpdatePositionAndSize();
}

void FoundFeedback::Awake() {
    instance = this;
    Findable::onShowFoundFeedback.Subscribe(*this, [this](Findable& f) {
        // Only the current instance answers, so a find gives one circle even if several feedbacks
        // are subscribed.
        if (instance.get() == this) Show(f);
    });
}

void FoundFeedback::OnDestroy() {
    if (instance.get() == this) instance = {};
}

FoundCircle* FoundFeedback::Show(Findable& findable) {
    FoundFeedback* feedback = instance.get();
    vl::World* w = vl::World::Current();
    if (!feedback || !w) return nullptr;
    const vl::Template* t = feedback->foundCircleTemplate.empty()
                                ? nullptr
                                : w->LoadTemplate(feedback->foundCircleTemplate);
    vl::GameObject* go = t ? w->Instantiate(*t, feedback->transform()) : nullptr;
    FoundCircle* circle = go ? go->GetComponent<FoundCircle>() : nullptr;
    // An empty name, a failed load and a template without the component all arrive here. An object
    // that was made without a FoundCircle is destroyed so that it does not stay on the canvas.
    if (!circle) {
        vl::Log::Error("The found circle template \"" + feedback->foundCircleTemplate +
                           "\" gives no FoundCircle; the find shows no circle.",
                       feedback->gameObject());
        if (go) w->Destroy(go);
        return nullptr;
    }
    circle->PlayFoundAnimation(findable);
    return circle;
}

// ---------------------------------------------------------------- FoundCircle
void FoundCircle::Reflect(vl::TypeBuilder<FoundCircle>& b) {
    b.Field("panelToPosition", &FoundCircle::panelToPosition)
        .Field("namePlate", &FoundCircle::namePlate)
        .Field("targetName", &FoundCircle::targetName)
        .Field("circleTransform", &FoundCircle::circleTransform)
        .Field("checkmark", &FoundCircle::checkmark)
        .Field("findableLocator", &FoundCircle::findableLocator);
}

vl::Quat FoundCircle::Flat() {
    // A quarter turn about the horizontal axis leaves a flat part edge-on, which serves as its
    // closed state.
    return glm::angleAxis(glm::radians(90.0f), vl::Vec3{1, 0, 0});
}

float FoundCircle::InterfaceUnitsPerWorldUnit() const {
    vl::Camera* cam = vl::Camera::main();
    const float size = cam && cam->orthographicSize > 0 ? cam->orthographicSize : 4.0f;
    const float aspect = cam ? cam->aspect() : 1.0f;
    // With an orthographic size of 4, an aspect of 1.5 and a reference of 1200, k is 0.667 and the
    // result 100. Halving the size to 2 doubles it to 200. An aspect below 1 counts as 1, and
    // without a camera the size is taken as 4 and the aspect as 1.
    const float k = 4.0f / size / std::max(aspect, 1.0f);
    float reference = CanvasHelper::wantedReferenceResolution.x;
    // A canvas without the helper keeps its own scaler's size.
    if (reference <= 0)
        if (const vl::Canvas* c = OwnCanvas())
            if (const auto* scaler = c->GetComponent<vl::CanvasScaler>())
                reference = scaler->referenceSize();
    return k * reference * 0.125f;
}

const vl::Canvas* FoundCircle::OwnCanvas() const {
    const vl::RectTransform* r = panelToPosition.get();
    return r ? r->canvas() : nullptr;
}

vl::Vec2 FoundCircle::CanvasSizeNow() const {
    const vl::Vec2 size = CanvasHelper::CanvasSize();
    // The helper reports (0, 0) when it has no canvas, and the circle's own canvas is asked
    // instead. If that is missing as well, the zero size puts the circle in the middle.
    if (size.x > 0 && size.y > 0) return size;
    const vl::Canvas* c = OwnCanvas();
    return c ? c->size() : vl::Vec2{0, 0};
}

bool FoundCircle::checkmarkShown() const {
    const vl::RectTransform* c = checkmark.get();
    return c && c->gameObject()->activeSelf();
}

vl::Transform* FoundCircle::CopyTransform() const {
    vl::GameObject* copy = findableInInterface.get();
    // There is no copy if the locator is missing or the copy could not be made, so callers must
    // expect null.
    return copy ? copy->transform() : nullptr;
}

void FoundCircle::PlayFoundAnimation(Findable& findable) {
    connectedFindable = &findable;
    // Stored before the first update, so there is a valid place to fall back on even if the target
    // is already inactive.
    lastKnownPosition = findable.transform()->TransformPoint(findable.localCenter());
    if (vl::Text* label = targetName.get()) label->SetTerm(findable.GetLocalisationKey("name"));
    if (vl::RectTransform* locator = findableLocator.get()) {
        if (vl::GameObject* copy =
                InterfaceTools::CreateInterfaceFindable(locator, &findable, false))
            findableInInterface = copy;
    }
    // Place and sizes are set before the sequence starts, because the feedback's LateUpdate may
    // come only later in the frame.
    UpdatePosition();
    UpdateSizes();
    StartRoutine(FoundSequence());
}

void FoundCircle::UpdatePositionAndSize() {
    UpdatePosition();
    UpdateSizes();
}

void FoundCircle::UpdatePosition() {
    Findable* f = connectedFindable.get();
    if (!f) return;
    // An inactive target keeps the circle at its last place, and the circle follows again if the
    // target comes back.
    revertToLastKnownPosition = !f->gameObject()->activeInHierarchy();
    vl::Vec3 p = lastKnownPosition;
    if (!revertToLastKnownPosition) {
        p = f->transform()->TransformPoint(f->localCenter());
        lastKnownPosition = p;
    }
    vl::Camera* cam = vl::Camera::main();
    vl::RectTransform* panel = panelToPosition.get();
    if (!cam || !panel) return;
    const vl::Vec2 v = cam->WorldToViewportPoint(p);
    const vl::Vec2 canvas = CanvasSizeNow();
    // Viewport positions run from 0 to 1 with the middle at 0.5. On a canvas of 1200 by 800,
    // (0.75, 0.5) becomes (300, 0). If the parent sits 50 units right of the canvas's middle, the
    // subtraction below makes that (250, 0).
    vl::Vec2 place{(v.x - 0.5f) * canvas.x, (v.y - 0.5f) * canvas.y};
    // The place is relative to the middle of the screen; the circles may sit in a rectangle
    // that is not centred on it (the safe area beside a notch).
    // The circle itself is stretched over its maker, which was laid out before the find.
    const vl::Canvas* c = OwnCanvas();
    const vl::Transform* parent = transform()->parent();
    if (c && parent) {
        const vl::Vec3 offset = c->transform()->InverseTransformPoint(parent->position());
        place -= vl::Vec2{offset.x, offset.y};
    }
    panel->SetAnchoredPosition(place);
}

void FoundCircle::UpdateSizes() {
    const float ks = InterfaceUnitsPerWorldUnit();
    // The parts keep their proportions at any zoom. With ks = 128 this is 0.5, so the name plate
    // sits 55.5 units below the middle and the checkmark measures 21 by 16.
    const float kE = ks / 256.0f;  // k × e: the circle's art is drawn 256 units across
    if (vl::RectTransform* c = circleTransform.get()) c->SetSizeDelta({ks, ks});
    if (vl::RectTransform* n = namePlate.get()) n->SetAnchoredPosition({0.0f, -111.0f * kE});
    if (vl::RectTransform* c = checkmark.get()) {
        c->SetSizeDelta({42.0f * kE, 32.0f * kE});
        c->SetAnchoredPosition({2.8f, -75.0f * kE});
    }
    Findable* f = connectedFindable.get();
    vl::Transform* copy = CopyTransform();
    if (!f || !copy) return;
    // The copy covers the target on screen: its own world scale (a mirrored target stays
    // mirrored) in interface units, with the centre of its tap area on the locator.
    const vl::Vec3 scale = f->transform()->lossyScale() * ks;
    copy->SetLocalScale({scale.x, scale.y, std::abs(ks)});
    const vl::Vec3 c = f->localCenter();
    // The offset uses the signed scale, so the centre also lands on the locator for a mirrored
    // target. With a scale of (-100, 100) and a centre of (0.5, 1) the copy goes to (50, -100),
    // and the centre comes out at 0.5 * -100 + 50 = 0 and 1 * 100 - 100 = 0.
    copy->SetLocalPosition({-c.x * scale.x, -c.y * scale.y, 0.0f});
}

void FoundCircle::StartFlip(const vl::Ref<vl::RectTransform>& rect, vl::Quat from, vl::Quat to,
                            double length) {
    vl::RectTransform* r = rect.get();
    if (!r) return;
    // The flip runs as a routine of its own and the caller does not wait for it. It gets a
    // reference instead of a pointer because the part may disappear between two frames.
    StartRoutine(Flip(vl::Ref<vl::Transform>(r->transform()), from, to, length));
}

vl::Routine FoundCircle::Flip(vl::Ref<vl::Transform> target, vl::Quat from, vl::Quat to,
                              double length) {
    if (vl::Transform* t = target.get()) t->SetLocalRotation(from);
    float t = 0;
    for (;;) {
        co_await vl::WaitEndOfFrame{};
        vl::Transform* tr = target.get();
        if (!tr) co_return;
        // A length of zero or less finishes the turn on the first step.
        t += length > 0 ? static_cast<float>(FrameTools::DeltaTime() / length) : 1.0f;
        if (t >= 1.0f) {
            // The exact end rotation is set instead of an interpolated one, so no small remainder
            // is left.
            tr->SetLocalRotation(to);
            co_return;
        }
        // Smoothing twice makes both ends of the turn gentler: t = 0.25 becomes 0.156 and then
        // about 0.066, while 0.5 stays 0.5.
        const float eased = glm::smoothstep(0.0f, 1.0f, glm::smoothstep(0.0f, 1.0f, t));
        tr->SetLocalRotation(glm::slerp(from, to, eased));
    }
}

vl::Routine FoundCircle::FoundSequence() {
    // The waits alone time this sequence, since StartFlip returns at once. References are fetched
    // again after each wait because target, copy or parts may be gone by then; a missing one skips
    // its step and the rest goes on.
    const vl::Quat flat = Flat();
    const vl::Quat open{1, 0, 0, 0};
    if (vl::RectTransform* n = namePlate.get()) n->transform()->SetLocalRotation(flat);
    if (vl::RectTransform* c = circleTransform.get()) c->transform()->SetLocalRotation(flat);
    if (vl::RectTransform* c = checkmark.get()) {
        // The checkmark waits hidden but already turned open, so switching it on later shows it at
        // once without a flip.
        c->transform()->SetLocalRotation(open);
        c->gameObject()->SetActive(false);
    }
    SoundManager::PlayInterfaceSound(Sound{"PrePling", true});
    co_await vl::WaitNextFrame{};

    StartFlip(circleTransform, flat, open, kCircleOpen);
    co_await vl::WaitSeconds{kAfterCircleOpen};
    StartFlip(namePlate, flat, open, kPlateOpen);
    co_await vl::WaitSeconds{kAfterPlateOpen};

    // Without a clip, or with one no longer than kShortVoice, the fixed wait holds. A longer voice
    // is heard to its end, plus a pause, before the checkmark appears.
    double voiceWait = kShortVoiceWait;
    if (Findable* f = connectedFindable.get()) {
        const vl::AudioClipPtr clip = SoundManager::PlayInterfaceSound(f->foundSound);
        if (!clip)
            vl::Log::Info("This findable doesn't have a valid found sound.", f->gameObject());
        else if (clip->length > kShortVoice)
            voiceWait = clip->length + kAfterVoice;
    }
    co_await vl::WaitSeconds{voiceWait};

    if (Findable* f = connectedFindable.get())
        if (auto* entry = dynamic_cast<TargetPreview*>(f->interfacePreview.get()))
            entry->SetFound(true);
    if (vl::RectTransform* c = checkmark.get()) c->gameObject()->SetActive(true);
    SoundManager::PlayInterfaceSound(Sound{"Pling", false});
    co_await vl::WaitSeconds{kCheckedPause};

    StartFlip(namePlate, open, flat, kPlateShut);
    co_await vl::WaitSeconds{kAfterPlateShut};

    StartFlip(circleTransform, open, flat, kCircleShut);
    if (vl::Transform* copy = CopyTransform()) {
        // The copy turns from whatever rotation it has now, not from the open one, so it does not
        // jump at the start.
        StartRoutine(Flip(vl::Ref<vl::Transform>(copy), copy->localRotation(), flat, kCopyShut));
        // A character's copy freezes in its pose as it turns away.
        Findable* f = connectedFindable.get();
        if (f && f->GetComponent<Character>()) {
            if (Character* c = copy->gameObject()->GetComponent<Character>())
                if (vl::Animator* a = c->animator.get()) a->SetEnabled(false);
            if (auto* o =
                    copy->gameObject()->GetComponentInChildren<OverrideAnimatedTransforms>(true))
                o->SetEnabled(false);
        }
    }
    StartFlip(checkmark, open, flat, kCheckShut);
    co_await vl::WaitSeconds{kAfterShut};

    if (vl::World* w = vl::World::Current()) w->Destroy(gameObject());
}

VL_REGISTER_TYPE(FoundFeedback)
VL_REGISTER_TYPE(FoundCircle)

}  // namespace game
