/*
 * Reads one press per frame, from the controller or from the first pointer, and carries it from
 * press to release. The press step fills triggersOnDown with what must be let go and triggered
 * with what reacted; the release step empties the first and adds to the second. Tap feedback then
 * looks at triggered, so it has to run after the release. Triggers may destroy objects, add
 * components or ask for a release while they are being called, which is why the walks hold
 * references and use flags to put off nested releases.
 */
#include "game/interaction/InteractionManager.h"

#include <span>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Colliders2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "game/audio/SoundManager.h"
#include "game/core/ApplicationManager.h"
#include "game/device/MobileVibrate.h"
#include "game/input/ControllerPointer.h"
#include "game/input/Inp.h"
#include "game/scene/SpriteSwapAnimator.h"
#include "game/tools/FrameTools.h"

namespace game {

namespace {

// Room for the triggers of one press before the lists would grow.
constexpr size_t kReservedTriggers = 64;

}  // namespace

void InteractionManager::TapParticle::StartAtPosition(const vl::Vec3& position) {
    vl::Transform* t = transform.get();
    // Without a loaded template the ring entries stay empty, and a puff request does nothing.
    if (!t) return;
    vl::World* w = vl::World::Current();
    const bool mirror = w && w->random.Value() < 0.5f;
    t->SetLocalScale(mirror ? vl::Vec3{-1, 1, 1} : vl::Vec3{1, 1, 1});
    t->SetPosition(position);
    if (SpriteSwapAnimator* a = animator.get()) a->Play();
}

void InteractionManager::Reflect(vl::TypeBuilder<InteractionManager>& b) {
    b.Field("tapSmoke", &InteractionManager::tapSmoke)
        .Field("tapSound", &InteractionManager::tapSound);
    b.Method("SetInteractable", &InteractionManager::SetInteractable);
    b.Method("AvoidInputAfterUIEvent", &InteractionManager::AvoidInputAfterUIEvent);
}

void InteractionManager::Awake() {
    instance = this;
    hits.fill(nullptr);
    hitCount = 0;
    triggersOnDown.reserve(kReservedTriggers);
    triggered.reserve(kReservedTriggers);

    vl::World* w = vl::World::Current();
    const vl::Template* tmpl = w && !tapSmoke.empty() ? w->LoadTemplate(tapSmoke) : nullptr;
    for (TapParticle& p : tapParticles) {
        p = {};
        if (!tmpl) continue;
        vl::GameObject* copy = w->Instantiate(*tmpl);
        if (!copy) continue;
        p.transform = copy->transform();
        SpriteSwapAnimator* a = copy->GetComponent<SpriteSwapAnimator>();
        p.animator = a;
        // Holds the copy still until StartAtPosition plays it.
        if (a) a->playing = false;
    }

    // The listener holds a reference instead of a bare this, so a call that arrives after the
    // manager is gone finds null and does nothing.
    inputTypeListener_ = ApplicationManager::onInputTypeChange.AddListener(
        [ref = vl::Ref<InteractionManager>(this)] {
            if (InteractionManager* m = ref.get()) m->OnInputTypeChange();
        });
}

void InteractionManager::OnDestroy() {
    if (inputTypeListener_)
        ApplicationManager::onInputTypeChange.RemoveListener(inputTypeListener_);
    inputTypeListener_ = 0;
    // Cleared only while it still points here; another manager that woke later keeps its place.
    if (instance.get() == this) instance = {};
}

int InteractionManager::TapParticlesMade() const {
    int n = 0;
    for (const TapParticle& p : tapParticles)
        if (p.transform) ++n;
    return n;
}

void InteractionManager::SetInteractable(bool interactable) {
    canInteract = interactable;
    // Held triggers are let go at once, without a quick tap, because Update accepts no new press
    // while interaction is off.
    if (!interactable) CheckTriggerUp(false);
}

void InteractionManager::OnInputTypeChange() {
    CheckTriggerUp(false);
}

void InteractionManager::Update() {
    bool down = false;
    bool up = false;
    bool quickTap = false;
    bool overUi = false;
    vl::Vec2 position{0, 0};

    if (ApplicationManager::currentInputType == InputType::Controller) {
        vl::InputMap& actions = vl::Input::Actions();
        down = actions.GetButtonDown(tapAction);
        up = actions.GetButtonUp(tapAction);
        // Measured from the last accepted press: pressed at 10.0 s and released at 10.3 s is a
        // quick tap under the 0.4 s limit, released at 10.5 s it is not.
        quickTap = FrameTools::Now() - static_cast<double>(tapStartTime) < kControllerQuickTap;
        // After an interface event, presses are ignored until the button comes up. That release
        // still lets go of held triggers but gives no feedback, and normal handling resumes on the
        // next frame.
        if (waitForUpAfterUiInteraction) {
            if (up) {
                waitForUpAfterUiInteraction = false;
                CheckTriggerUp(quickTap);
            }
            return;
        }
        position = ControllerPointer::PositionOr(
            vl::Vec2{vl::Screen::Width() * 0.5f, vl::Screen::Height() * 0.5f});
    } else {
        Inp* in = Inp::ut();
        if (!in || !in->any()) return;
        down = in->firstDown();
        up = in->firstUp();
        quickTap = in->firstQuickTap();
        overUi = in->isOverUI();
        position = in->firstPosition();
    }

    // Only the press is gated. A release passes even over a widget or with interaction off, so
    // nothing stays held. Clearing triggered here limits it to the reactions of this press.
    if (!overUi && down && canInteract) {
        tapStartTime = static_cast<float>(FrameTools::Now());
        triggered.clear();
        triggersOnDown.clear();
        CheckTriggerDown(position);
    }
    if (!up) return;

    CheckTriggerUp(quickTap);
    if (quickTap && !overUi) Feedback(position);
}

void InteractionManager::Feedback(vl::Vec2 screenPosition) {
    MobileVibrate::Tap();
    // The vibration comes first, so it is felt whether or not something reacted; sound and puff
    // are for taps that hit nothing responsive.
    if (!triggered.empty()) return;
    Inp* in = Inp::ut();
    const vl::Vec3 world = in ? in->To2DWorld(screenPosition, 0) : vl::Vec3{0, 0, 0};
    SoundManager::PlaySound(tapSound, world, true);
    tapParticles[static_cast<size_t>(tapParticleId)].StartAtPosition(world);
    // Ids run 0 to 4 and (4 + 1) % 5 is 0, so a sixth tap reuses the first puff.
    tapParticleId = (tapParticleId + 1) % kTapParticleCount;
}

void InteractionManager::CheckTriggerDown(vl::Vec2 screenPosition) {
    hitCount = 0;
    vl::Camera* cam = vl::Camera::main();
    if (!cam) return;
    const vl::Vec3 worldPoint = cam->ScreenToWorldPoint(screenPosition);
    const float cameraZ = cam->transform()->position().z;
    // The query brings every collider up to date with this frame's movements first.
    hitCount = static_cast<int>(vl::Physics2D::RaycastPoint(
        {worldPoint.x, worldPoint.y}, cameraZ, kRayDistance, std::span<vl::Collider2D*>(hits)));
    if (hitCount == 0) return;

    // While this is set, a release asked for from inside a trigger's TriggerDown only raises
    // releaseAfterPress_. Both press loops then stop, and the release runs below once the lists
    // are no longer being filled.
    pressing_ = true;
    releaseAfterPress_ = false;
    for (int i = 0; i < hitCount && !releaseAfterPress_; ++i) {
        vl::Collider2D* c = hits[static_cast<size_t>(i)];
        // An earlier trigger of this press may have destroyed a later hit.
        if (!c || c->IsDestroyed() || !c->gameObject()) continue;
        PressObject(c->gameObject());
    }
    pressing_ = false;
    // These are bare pointers, so they are dropped before a later destroy could leave them
    // dangling.
    hits.fill(nullptr);
    if (releaseAfterPress_) {
        releaseAfterPress_ = false;
        CheckTriggerUp(false);
    }
}

void InteractionManager::PressObject(vl::GameObject* go) {
    const vl::TypeInfo* triggerType = TriggerBehaviour::StaticType();
    // By index and re-reading the size: a trigger may add components to its own object.
    for (size_t k = 0; k < go->components().size() && !releaseAfterPress_; ++k) {
        vl::Component* comp = go->components()[k].get();
        if (!comp || comp->IsDestroyed() || !comp->GetType()->IsA(triggerType)) continue;
        auto* t = static_cast<TriggerBehaviour*>(comp);
        if (!t->enabled() || !t->RequirementsMet()) continue;
        // A singled-out trigger is not pressed, only remembered for the release. If the press
        // meets several, the last one is kept.
        if (t->ShouldBeOnlyObjectTriggered()) {
            forcedSingledOutTrigger = t;
            continue;
        }
        // Taken before the call, because TriggerDown may destroy the trigger. Each pressed trigger
        // joins triggersOnDown even when it did not react, since it still needs its TriggerUp.
        const vl::Ref<TriggerBehaviour> ref(t);
        if (t->TriggerDown()) triggered.push_back(ref);
        triggersOnDown.push_back(ref);
    }
}

void InteractionManager::CheckTriggerUp(bool quickTap) {
    if (releasing_) return;  // the walk in progress releases everything that is held
    if (pressing_) {
        releaseAfterPress_ = true;
        return;
    }
    // A press that met only a singled-out trigger leaves the list empty, so both are checked.
    if (triggersOnDown.empty() && !forcedSingledOutTrigger.WasSet()) return;
    releasing_ = true;

    // Walks from the last pressed to the first, so erasing entry 2 of three leaves 0 and 1 in
    // place. The check inside covers a call that shortened the list meanwhile.
    for (size_t i = triggersOnDown.size(); i-- > 0;) {
        if (i >= triggersOnDown.size()) continue;
        const vl::Ref<TriggerBehaviour> ref = triggersOnDown[i];
        TriggerBehaviour* t = ref.get();
        if (!t) {
            triggersOnDown.erase(triggersOnDown.begin() + static_cast<long>(i));
            continue;
        }
        if (!t->enabled()) continue;  // stays; the next accepted press clears it
        if (t->TriggerUp()) triggered.push_back(ref);
        // The release itself may have destroyed the trigger.
        if (quickTap && ref.get() && ref->TriggerQuickTap()) triggered.push_back(ref);
        if (i < triggersOnDown.size())
            triggersOnDown.erase(triggersOnDown.begin() + static_cast<long>(i));
    }

    const vl::Ref<TriggerBehaviour> single = forcedSingledOutTrigger;
    // Cleared on slow releases as well, so it cannot carry over into the next press.
    forcedSingledOutTrigger = {};
    TriggerBehaviour* s = single.get();
    // The singled-out trigger acts only if no other object reacted; reactions from its own object
    // do not hold it back. If a door and a lamp overlap and the lamp reacted, the door's
    // singled-out trigger stays quiet.
    if (quickTap && s && s->enabled()) {
        const vl::GameObject* own = s->gameObject();
        bool othersReacted = false;
        for (const auto& r : triggered) {
            // A reacting trigger that is gone cannot be placed; it counts as another object's.
            const TriggerBehaviour* t = r.get();
            if (!t || t->gameObject() != own) {
                othersReacted = true;
                break;
            }
        }
        if (!othersReacted && s->TriggerQuickTap()) triggered.push_back(single);
    }
    releasing_ = false;
}

VL_REGISTER_TYPE(InteractionManager)

}  // namespace game
