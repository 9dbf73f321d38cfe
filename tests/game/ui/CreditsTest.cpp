// The credits scene as shipped: the makers swap places and voices each visit, a tap opens a
// circle with the name and the translated role, and the back button and the controller's
// cancel return to the level selection.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "game/core/ApplicationManager.h"
#include "game/interaction/TriggerSound.h"
#include "game/ui/Credits.h"
#include "tests/game/ui/ShippedMenuFixture.h"

namespace game::test {
namespace {

// Loads the shipped credits scene and plays through it as a visitor would. Visit reloads the scene
// and lets it run its first frames, which is when the makers are placed. The tests compare the
// result with the authored layout, follow a circle from tap to removal, and leave the scene again.
class CreditsScene : public ShippedMenuFixture {
  protected:
    // Name → (position, voice) after the scene's first frame.
    std::map<std::string, std::pair<vl::Vec3, std::string>> Visit() {
        // A non-fatal check, because the fatal kind cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(world->LoadSceneImmediate("Menu-Credits"));
        Step(2);
        std::map<std::string, std::pair<vl::Vec3, std::string>> out;
        for (TriggerCredits* t : world->FindObjectsOfType<TriggerCredits>())
            out[t->GetName()] = {t->transform()->position(),
                                 t->GetComponent<TriggerSoundQuickTap>()->soundOnQuickTap.name};
        return out;
    }
};

// The makers move between authored places while each voice stays with its place. A pair of place
// and voice seen after a visit must therefore be one of the authored pairs, whoever stands there.
TEST_F(CreditsScene, EachVisitPlacesTheMakersAnewWithTheirVoicesMovingAlong) {
    // The places and voices as written in the scene: pairs that must survive any shuffle.
    std::set<std::pair<std::pair<float, float>, std::string>> authored;
    {
        // No step may come between loading and reading, or the set would already hold shuffled
        // places.
        ASSERT_TRUE(world->LoadSceneImmediate("Menu-Credits"));  // before any Start
        for (TriggerCredits* t : world->FindObjectsOfType<TriggerCredits>())
            authored.insert({{t->transform()->position().x, t->transform()->position().y},
                             t->GetComponent<TriggerSoundQuickTap>()->soundOnQuickTap.name});
    }
    ASSERT_GE(authored.size(), 10u);
    const auto first = Visit();
    const auto second = Visit();
    ASSERT_EQ(first.size(), second.size());
    int moved = 0;
    for (const auto& [name, placeAndVoice] : first) {
        const vl::Vec3 p = placeAndVoice.first;
        // The floats are compared exactly, which works because places are handed on and not
        // recalculated.
        EXPECT_TRUE(authored.count({{p.x, p.y}, placeAndVoice.second}))
            << name << ": the voice belongs to the place";
        moved += second.at(name).first != p;
    }
    // One moved maker is enough, since a shuffle may leave some of them where they were.
    EXPECT_GT(moved, 0) << "two visits look different";
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 0) << log->Dump();
}

TEST_F(CreditsScene, ATapOpensOneCircleWithNameAndRoleThatClosesByItself) {
    Visit();
    TriggerCredits* maker = nullptr;
    // Searched by name, because the position of a maker changes with each visit.
    for (TriggerCredits* t : world->FindObjectsOfType<TriggerCredits>())
        if (t->GetName() == "SDL2 · zlib licence") maker = t;
    ASSERT_NE(maker, nullptr);
    EXPECT_TRUE(maker->TriggerQuickTap());
    EXPECT_FALSE(maker->TriggerQuickTap()) << "one circle at a time per maker";
    Step();
    std::vector<CreditsCircle*> circles = world->FindObjectsOfType<CreditsCircle>();
    ASSERT_EQ(circles.size(), 1u);
    CreditsCircle* c = circles[0];
    EXPECT_EQ(c->connectedCharacter.get(), maker);
    EXPECT_EQ(c->targetName->text(), "SDL2 · zlib licence");
    EXPECT_EQ(c->targetRole->term(), "Interface/AwesomeSoftware");
    EXPECT_EQ(c->targetRole->shownText(), "Free software");
    Step(60);
    // The circle opens by turning about its y axis and faces the viewer at 0 degrees.
    EXPECT_NEAR(c->circleTransform->transform()->localEulerAngles().y, 0, 0.5f) << "open";
    // The circle follows its maker.
    const vl::Vec2 before = c->panelToPosition->anchoredPosition();
    maker->transform()->SetPosition(maker->transform()->position() + vl::Vec3(1, 0, 0));
    Step();
    // A step of one world unit must move the panel by more than 10 canvas units, so the check also
    // covers the conversion from world to canvas.
    EXPECT_GT(c->panelToPosition->anchoredPosition().x, before.x + 10);
    Step(60 * 4);
    EXPECT_TRUE(world->FindObjectsOfType<CreditsCircle>().empty());
    // The maker's reference to its circle is empty once the circle is gone, and only then is the
    // next tap accepted.
    EXPECT_FALSE(maker->circle);
    EXPECT_TRUE(maker->TriggerQuickTap()) << "it can be opened again";
}

TEST_F(CreditsScene, BackHidesWithAControllerAndCancelReturnsToTheMenu) {
    Visit();
    vl::GameObject* back = Find("Canvas/Back");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->activeSelf());
    ApplicationManager::currentInputType = InputType::Controller;
    ApplicationManager::onInputTypeChange.Invoke();
    EXPECT_FALSE(back->activeSelf());
    ApplicationManager::currentInputType = InputType::MouseAndKeyboard;
    ApplicationManager::onInputTypeChange.Invoke();
    EXPECT_TRUE(back->activeSelf());

    // The key goes down in one step, and the release is queued for the steps that StepUntilScene
    // makes while it waits for the menu.
    feed.Add([](vl::InputState& st) { st.FeedKey(SDLK_ESCAPE, true); });
    Step();
    feed.Add([](vl::InputState& st) { st.FeedKey(SDLK_ESCAPE, false); });
    EXPECT_TRUE(StepUntilScene("Menu-LevelSelection"));
}

}  // namespace
}  // namespace game::test
