/*
 * The credits scene runs on three components. The scene component shuffles the makers once at the
 * start, hides the back button while a controller is in use, and leaves for the menu. The feedback
 * component listens for a maker asking to be shown and copies a circle template for it. From then
 * on the circle drives itself: each frame it computes its whole look from the time since its
 * start, follows the maker, and finally destroys itself. Maker and circle refer to each other, so
 * the circle takes its link back when it goes.
 */
#include "game/ui/Credits.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/RenderComponents.h"
#include "game/audio/Sound.h"
#include "game/core/ApplicationManager.h"
#include "game/core/LevelManager.h"
#include "game/interaction/TriggerSound.h"
#include "game/tools/FrameTools.h"

namespace game {

// ---------------------------------------------------------------- the scene
void CreditsInterface::Reflect(vl::TypeBuilder<CreditsInterface>& b) {
    b.Field("buttonBack", &CreditsInterface::buttonBack);
    b.Method("BackToMenu", &CreditsInterface::BackToMenu);
    b.Method("OnInputTypeChanged", &CreditsInterface::OnInputTypeChanged);
}

void CreditsInterface::Awake() {
    // The listener holds a Ref instead of the bare pointer and tests it before the call. The
    // returned id is kept for OnDestroy, where 0 means that nothing was registered.
    inputTypeListener_ =
        ApplicationManager::onInputTypeChange.AddListener([self = vl::Ref<CreditsInterface>(this)] {
            if (self) self->OnInputTypeChanged();
        });
    // The event reports only later changes, so the button is set once here for the input type
    // already in use.
    OnInputTypeChanged();
}

void CreditsInterface::OnDestroy() {
    if (inputTypeListener_)
        ApplicationManager::onInputTypeChange.RemoveListener(inputTypeListener_);
}

void CreditsInterface::OnInputTypeChanged() {
    if (buttonBack)
        buttonBack->SetActive(ApplicationManager::currentInputType != InputType::Controller);
}

void CreditsInterface::Shuffle(std::vector<TriggerCredits*>& makers) {
    const size_t n = makers.size();
    // With no makers the loop body is not entered, so n - 1 below cannot wrap around.
    for (size_t i = 0; i < n; ++i) {
        size_t j = static_cast<size_t>(FrameTools::Random01() * static_cast<float>(n));
        // The product can reach n if the random number is 1 or rounds up to it. With 4 makers 0.6
        // gives 2.4 and so index 2, while 1.0 would give 4 and is held at 3.
        j = std::min(j, n - 1);
        if (i == j) continue;
        vl::Transform* a = makers[i]->transform();
        vl::Transform* b = makers[j]->transform();
        const vl::Vec3 pa = a->position();
        a->SetPosition(b->position());
        b->SetPosition(pa);
        auto* sa = makers[i]->GetComponent<TriggerSoundQuickTap>();
        auto* sb = makers[j]->GetComponent<TriggerSoundQuickTap>();
        // Voices change hands only if both makers have the component. Otherwise the places are
        // still swapped and each keeps its own voice.
        if (sa && sb) std::swap(sa->soundOnQuickTap, sb->soundOnQuickTap);
    }
}

void CreditsInterface::Start() {
    if (vl::World* w = vl::World::Current()) {
        std::vector<TriggerCredits*> makers = w->FindObjectsOfType<TriggerCredits>();
        Shuffle(makers);
    }
}

void CreditsInterface::Update() {
    const vl::InputMap& a = vl::Input::Actions();
    if (a.GetButtonDown("UICancel") || a.GetButtonDown("Next Area")) BackToMenu();
}

void CreditsInterface::BackToMenu() {
    Sound("Toot", true).PlayInInterface();
    // The sound comes before this check, so repeated presses are still heard while the menu is
    // loaded only once.
    if (leaving_) return;
    leaving_ = true;
    LevelManager::LoadMenu();
}

// ---------------------------------------------------------------- circles
void CreditsFeedback::Reflect(vl::TypeBuilder<CreditsFeedback>& b) {
    b.Field("creditsCircleTemplate", &CreditsFeedback::creditsCircleTemplate)
        .Field("canvasRect", &CreditsFeedback::canvasRect);
}

void CreditsFeedback::Awake() {
    instance = this;
    TriggerCredits::onShow.Subscribe(*this, [](TriggerCredits* t) { Show(t); });
}

void CreditsFeedback::OnDestroy() {
    // A feedback that woke later may have taken over the instance, and it must stay registered
    // when this one goes.
    if (instance.get() == this) instance = nullptr;
}

CreditsCircle* CreditsFeedback::Show(TriggerCredits* trigger) {
    CreditsFeedback* f = instance.get();
    if (!f || !f->creditsCircleTemplate || !trigger) return nullptr;
    vl::GameObject* copy =
        vl::World::Current()->Instantiate(f->creditsCircleTemplate.get(), f->transform(), false);
    copy->SetActive(true);
    CreditsCircle* c = copy->GetComponent<CreditsCircle>();
    if (c) c->PlayFoundAnimation(trigger);
    return c;
}

void CreditsCircle::Reflect(vl::TypeBuilder<CreditsCircle>& b) {
    b.Field("panelToPosition", &CreditsCircle::panelToPosition)
        .Field("namePanel", &CreditsCircle::namePanel)
        .Field("rolePanel", &CreditsCircle::rolePanel)
        .Field("circleTransform", &CreditsCircle::circleTransform)
        .Field("characterLocator", &CreditsCircle::characterLocator)
        .Field("targetName", &CreditsCircle::targetName)
        .Field("targetRole", &CreditsCircle::targetRole);
}

void CreditsCircle::PlayFoundAnimation(TriggerCredits* trigger) {
    // The trigger is used without a check here; Show has already turned a null one away.
    connectedCharacter = trigger;
    trigger->circle = this;
    if (targetName) targetName->SetText(trigger->GetName());
    if (targetRole) targetRole->SetTerm("Interface/" + trigger->GetRole());
    lastKnownPosition = trigger->transform()->position() + trigger->localCenter();
    startTime_ = FrameTools::Now();
    UpdatePositionAndSize();
    // Time 0 puts all three parts in the closed state at once, so nothing shows open before the
    // first LateUpdate. For the name, (0 - 0.3) / 0.3 is -1, which is clamped to 0.
    const double t = 0;
    Flip(circleTransform.get(), 0, 0.5, true, t);
    Flip(namePanel.get(), kNameOpenAt, 0.3, true, t);
    Flip(rolePanel.get(), kNameOpenAt, 0.3, true, t);
}

// A quarter turn about the vertical axis is the closed (edge-on) state.
void CreditsCircle::Flip(vl::RectTransform* rt, double from, double duration, bool open, double t) {
    if (!rt) return;
    // Progress is clamped, so before its window a part rests in the first state and after it in
    // the last. That lets LateUpdate call this every frame without remembering what has finished.
    // For an opening from 0.3 over 0.3 seconds, t = 0.45 gives k = 0.5, e = 0.5 and an angle of 45
    // degrees. The duration must not be zero.
    const float k = static_cast<float>(std::clamp((t - from) / duration, 0.0, 1.0));
    const float e = k * k * (3.0f - 2.0f * k);
    const float openness = open ? e : 1.0f - e;
    rt->transform()->SetLocalEulerAngles({0.0f, 90.0f * (1.0f - openness), 0.0f});
}

void CreditsCircle::UpdatePositionAndSize() {
    // A maker that is gone or inactive leaves the circle at the last position seen.
    TriggerCredits* t = connectedCharacter.get();
    if (t && t->gameObject()->activeInHierarchy())
        lastKnownPosition = t->transform()->position() + t->localCenter();
    CreditsFeedback* f = CreditsFeedback::instance.get();
    vl::Camera* cam = vl::Camera::main();
    if (!f || !f->canvasRect || !cam || !panelToPosition) return;
    float worldHeight = 1.0f;
    if (t && t->boxCollider) worldHeight = std::max(0.2f, t->boxCollider->size.y);
    // The maker's height is measured on the canvas by projecting two points one above the other,
    // so the circle's size follows the camera's zoom. If either point cannot be converted, the
    // previous place and size stay.
    const vl::Vec2 s0 = cam->WorldToScreenPoint(lastKnownPosition);
    const vl::Vec2 s1 = cam->WorldToScreenPoint(lastKnownPosition + vl::Vec3(0, worldHeight, 0));
    vl::Vec2 l0, l1;
    if (!f->canvasRect->ScreenPointToLocalPoint(s0, l0) ||
        !f->canvasRect->ScreenPointToLocalPoint(s1, l1))
        return;
    panelToPosition->SetAnchoredPosition(l0);
    // A projected height of 200 gives a circle of 280, and one of 100 would give 140 and is raised
    // to 180. At 280 the name sits at -180 and the role at -240; the role's fallback without a
    // name panel also comes to -240.
    const float size = std::max(180.0f, std::fabs(l1.y - l0.y) * 1.4f);
    if (circleTransform) circleTransform->SetSizeDelta({size, size});
    if (namePanel) namePanel->SetAnchoredPosition({0, -0.5f * size - 40.0f});
    if (rolePanel)
        rolePanel->SetAnchoredPosition(namePanel
                                           ? namePanel->anchoredPosition() + vl::Vec2(0, -60.0f)
                                           : vl::Vec2(0, -0.5f * size - 100.0f));
}

void CreditsCircle::LateUpdate() {
    if (startTime_ < 0) return;
    const double t = FrameTools::Now() - startTime_;
    UpdatePositionAndSize();
    // All openings are over by 0.6 seconds, so changing to the closing calls at 3.3 causes no
    // jump. The circle stays fully open until its own window starts at 3.4 and is shut at 3.8,
    // just when the object is destroyed.
    if (t < kNameCloseAt) {
        Flip(circleTransform.get(), 0, 0.5, true, t);
        Flip(namePanel.get(), kNameOpenAt, 0.3, true, t);
        Flip(rolePanel.get(), kNameOpenAt, 0.3, true, t);
    } else {
        Flip(namePanel.get(), kNameCloseAt, 0.3, false, t);
        Flip(rolePanel.get(), kNameCloseAt, 0.3, false, t);
        Flip(circleTransform.get(), kCircleCloseAt, 0.4, false, t);
    }
    if (t >= kGoneAt) {
        // A negative start time makes any further LateUpdate return at once.
        startTime_ = -1;
        vl::World::Current()->Destroy(gameObject());
    }
}

void CreditsCircle::OnDestroy() {
    // The maker may already point to a newer circle, and that link must not be cleared.
    if (TriggerCredits* t = connectedCharacter.get())
        if (t->circle.get() == this) t->circle = nullptr;
}

VL_REGISTER_TYPE(CreditsInterface)
VL_REGISTER_TYPE(CreditsFeedback)
VL_REGISTER_TYPE(CreditsCircle)

}  // namespace game
