/*
 * Builds living copies of level targets for interface slots and offers helpers for layout groups
 * and placeholder texts. CreateInterfaceFindable clones the target under the slot, matches its
 * rotation and scale, starts its animation, strips what would make it act as a target, and finally
 * sorts it into the slot's canvas. The order matters: the tap centre is read from the copy's
 * Findable, so that component is destroyed only after the copy has been placed.
 */
#include "game/ui/InterfaceTools.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Colliders2D.h"
#include "engine/render/RenderComponents.h"
#include "game/core/ApplicationManager.h"
#include "game/core/TargetRegistry.h"
#include "game/interaction/Findable.h"
#include "game/interaction/InteractionRequirement.h"
#include "game/scene/AnimationTools.h"
#include "game/scene/Character.h"
#include "game/scene/LevelTools.h"

namespace game {

void InterfaceTools::Configure(vl::HorizontalOrVerticalLayoutGroup& g, float spacing,
                               vl::TextAnchor alignment, bool controlWidth, bool controlHeight,
                               bool forceExpandWidth, bool forceExpandHeight) {
    g.spacing = spacing;
    g.childAlignment = alignment;
    g.childControlWidth = controlWidth;
    g.childControlHeight = controlHeight;
    g.childForceExpandWidth = forceExpandWidth;
    g.childForceExpandHeight = forceExpandHeight;
    // The fields are written directly, so the layout has to be told that it is out of date.
    if (auto* rt = g.GetComponent<vl::RectTransform>()) rt->MarkLayoutDirty();
}

std::string InterfaceTools::ReplaceAll(std::string text, std::string_view selector,
                                       std::string_view replacement) {
    // An empty selector matches at every position, and the loop below would never end.
    if (selector.empty()) return text;
    size_t at = 0;
    while ((at = text.find(selector, at)) != std::string::npos) {
        text.replace(at, selector.size(), replacement);
        // The search goes on behind the inserted text, so a replacement that contains the selector
        // is not replaced again: "a" to "aa" turns "ba" into "baa" and stops.
        at += replacement.size();
    }
    return text;
}

std::string InterfaceTools::GetReplacedText(std::string_view localisationId,
                                            std::string_view selector,
                                            std::string_view replacement) {
    return ReplaceAll(InterfaceText::Translate(localisationId), selector, replacement);
}

namespace {

// Without an override, or when the target names no interface animation, the copy takes up the
// original's current animation at its normalized time, so the two run in step. Otherwise the named
// interface animation plays from its default start.
void StartCopyAnimation(Character& original, Character& copy, const Findable& findable,
                        bool overrideAnimation) {
    const std::string& inInterface = findable.characterAnimationInInterface;
    if (!overrideAnimation || inInterface.empty()) {
        // The copy must keep moving even when the animator would count it as out of view.
        if (vl::Animator* a = copy.animator.get())
            a->cullingMode = vl::AnimatorCullingMode::AlwaysAnimate;
        const float t = AnimationTools::GetNormalizedTimeInState(original.animator.get());
        copy.PlayAnimation(original.currentAnimation, t);
    } else {
        copy.PlayAnimation(inInterface);
    }
}

// Puts the copy one step above its canvas: a canvas at order 7 gives 8. With no canvas the layer
// is "Interface" and the order 1. A sorting group carries the whole copy, so its renderers keep
// their inner order; without one the renderers are moved one by one, relative to the outermost.
void SortInto(vl::GameObject& copy, Character* character, const vl::Canvas* canvas) {
    const std::string layer = canvas ? canvas->sortingLayerName : std::string("Interface");
    const int order = (canvas ? canvas->sortingOrder : 0) + 1;
    vl::SortingGroup* group =
        character ? character->sortGroup.get() : copy.GetComponent<vl::SortingGroup>();
    if (group) {
        group->sortingLayerName = layer;
        group->sortingOrder = order;
        return;
    }
    std::vector<vl::SpriteRenderer*> all;
    copy.GetComponentsInChildren(all, true);
    LevelTools::Renderers renderers;
    renderers.reserve(all.size());
    for (vl::SpriteRenderer* s : all) renderers.emplace_back(s);
    LevelTools::SetSortLayer(renderers, layer);
    LevelTools::SortDepthRelativeToOutmost(renderers, order, false);
}

}  // namespace

vl::GameObject* InterfaceTools::CreateInterfaceFindable(vl::RectTransform* locator,
                                                        Findable* findable,
                                                        bool overrideAnimation) {
    vl::World* world = vl::World::Current();
    if (!world || !locator || !findable || !findable->gameObject()) return nullptr;
    vl::GameObject* original = findable->gameObject();
    vl::Transform* target = original->transform();

    // The copy is named "(Clone)" before any of its hooks run, so its target never signs up.
    vl::GameObject* copy = world->Instantiate(original, locator->transform(), false);
    if (!copy) return nullptr;
    // A copy of an inactive target wakes on activation: still under its "(Clone)" name, so
    // that it never signs up as a target nor makes a save record of its own.
    copy->SetActive(true);
    copy->SetName(original->name() + "Interface");
    vl::Transform* t = copy->transform();
    t->SetLocalPosition({0, 0, 0});
    // The slot turns first and the copy second. In the other order, turning the parent would carry
    // the copy's world rotation along with it.
    locator->transform()->SetRotation(target->rotation());
    t->SetRotation(target->rotation());
    // The target's world scale becomes the copy's local scale, so parents of the original count
    // too: a world scale of 0.5 gives 128.
    t->SetLocalScale(target->lossyScale() * interfaceScale);

    LevelTools::SetGameObjectLayer(copy, interfaceLayer);
    LevelTools::EnableSpriteRenderers(t, true);

    Character* originalCharacter = original->GetComponent<Character>();
    Character* character = originalCharacter ? copy->GetComponent<Character>() : nullptr;
    if (originalCharacter && character)
        StartCopyAnimation(*originalCharacter, *character, *findable, overrideAnimation);

    // The lists come from the copy's own Findable, not from the original's, and are emptied once
    // their components are destroyed so that no reference to them is left behind.
    Findable* copyFindable = copy->GetComponent<Findable>();
    if (copyFindable) {
        for (const auto& ref : copyFindable->componentsToRemoveInInterface)
            if (vl::Component* c = ref.get()) world->Destroy(c);
        for (const auto& ref : copyFindable->requirements)
            if (InteractionRequirement* r = ref.get()) world->Destroy(r);
        copyFindable->requirements.clear();
        copyFindable->componentsToRemoveInInterface.clear();
        // The tap area's centre goes onto the locator; it lies at the copy's own scale (the
        // target's world scale in interface units) and rotation.
        const vl::Vec3 centre = copyFindable->localCenter() * t->localScale();
        // The scaled centre is turned by the copy's rotation and negated. With a centre at (0.5,
        // 0), a scale of 128 and no local rotation, the copy moves to (-64, 0) and its tap centre
        // lands on the slot.
        t->SetLocalPosition(-(t->localRotation() * centre));
        TargetRegistry::Remove(*copyFindable);
        world->Destroy(copyFindable);
    }
    // The copy lives in interface units, hundreds of times the target's size, in the same
    // physics world as the level: its colliders would catch the level's taps.
    std::vector<vl::Collider2D*> colliders;
    copy->GetComponentsInChildren(colliders, true);
    for (vl::Collider2D* c : colliders) world->Destroy(c);

    // The canvas is looked up from the slot, so a copy is sorted by wherever its slot lives.
    SortInto(*copy, character, locator->gameObject()->GetComponentInParent<vl::Canvas>(true));
    return copy;
}

}  // namespace game
