/*
 * Publishes a tapped credits figure to onShow and offers the name, role and centre that a listener
 * can read from it. Awake looks up the sound trigger and the character; the collider is fetched on
 * the first request for the centre.
 */
#include "game/interaction/TriggerCredits.h"

#include "game/interaction/TriggerSound.h"

namespace game {

void TriggerCredits::Reflect(vl::TypeBuilder<TriggerCredits>& b) {
    b.Field("creditsType", &TriggerCredits::creditsType);
}

void TriggerCredits::Awake() {
    TriggerBehaviour::Awake();
    componentsToRemoveInInterface.clear();
    if (auto* s = GetComponent<TriggerSoundQuickTap>())
        componentsToRemoveInInterface.emplace_back(s);
    character = GetComponent<Character>();
    // A maker may carry the figure as a child of the tap area.
    if (!character) character = gameObject()->GetComponentInChildren<Character>(true);
}

bool TriggerCredits::TriggerQuickTap() {
    // While a circle is set for this trigger, another tap is no reaction and publishes nothing.
    if (circle) return false;
    onShow.Publish(this);
    return true;
}

std::string TriggerCredits::GetName() const {
    return gameObject()->name();
}

std::string TriggerCredits::GetRole() const {
    const int i = static_cast<int>(creditsType);
    using Names = vl::EnumNames<CreditsType>;
    // A value outside the table, such as 15 with its 15 names, reads as names[0], "Undefined".
    return i >= 0 && i < Names::count ? Names::names[i] : Names::names[0];
}

vl::Vec3 TriggerCredits::localCenter() {
    if (!boxCollider) boxCollider = GetComponent<vl::BoxCollider2D>();
    if (!boxCollider) return vl::Vec3(0.0f);
    const vl::Vec2 o = boxCollider->offset;
    return vl::Vec3(o.x, o.y, 0.0f);
}

VL_REGISTER_TYPE(TriggerCredits)

}  // namespace game
