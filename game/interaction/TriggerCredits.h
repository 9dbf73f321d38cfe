#pragma once
// A maker of the game standing in the credits scene: a tap opens a circle over them with
// their name (the scene object's name) and their role. The circle belongs to the interface
// layer, which listens to `onShow`.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/physics/Colliders2D.h"
#include "game/interaction/TriggerBehaviour.h"
#include "game/scene/Character.h"

namespace game {

class TriggerCredits : public TriggerBehaviour {
    VL_TYPE(TriggerCredits, TriggerBehaviour)
  public:
    enum class CreditsType {
        Undefined = 0,
        GameDesigner = 1,
        Illustrator = 2,
        ProducerFilmmaker = 3,
        SoundDesigner = 4,
        Writer = 5,
        AssistantProgrammer = 6,
        QualityAssurance = 7,
        AwesomeSoftware = 8,
        FantasticAdvice = 9,
        OurHero = 10,
        Family = 11,
        SpecialThanks = 12,
        Translator = 13,
        Playtester = 14,
    };

    // Asks the credits interface for a circle over the trigger.
    static inline vl::Event<TriggerCredits*> onShow;

    CreditsType creditsType = CreditsType::Undefined;
    vl::Ref<vl::BoxCollider2D> boxCollider;
    std::vector<vl::Ref<vl::Component>> componentsToRemoveInInterface;
    vl::Ref<Character> character;
    // The circle showing for this trigger now, set and cleared by the circle itself.
    vl::Ref<vl::Component> circle;

    static void Reflect(vl::TypeBuilder<TriggerCredits>& b);
    void Awake() override;
    bool TriggerQuickTap() override;

    std::string GetName() const;
    std::string GetRole() const;
    vl::Vec3 localCenter();
};

}  // namespace game

namespace vl {
template <>
struct EnumNames<game::TriggerCredits::CreditsType> {
    static constexpr const char* const kNames[] = {
        "Undefined",           "GameDesigner",     "Illustrator",
        "ProducerFilmmaker",   "SoundDesigner",    "Writer",
        "AssistantProgrammer", "QualityAssurance", "AwesomeSoftware",
        "FantasticAdvice",     "OurHero",          "Family",
        "SpecialThanks",       "Translator",       "Playtester"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 15;
};
}  // namespace vl
