#include <gtest/gtest.h>

#include "engine/core/ScriptEvent.h"
#include "engine/core/World.h"
#include "game/tools/ColorTools.h"
#include "game/tools/EventTools.h"
#include "tests/testkit/SceneFixture.h"

namespace game {
using namespace vl;

// Stand-ins for a sprite renderer: one with a plain colour field, one with a setter.
class TintField : public Component {
    VL_TYPE(TintField, Component)
  public:
    // Not reflected, so the scene JSON does not set it; a component that is never coloured keeps
    // the default, which the test expects to be white.
    Color color;
    static void Reflect(TypeBuilder<TintField>&) {}
};

class TintSetter : public Component {
    VL_TYPE(TintSetter, Component)
  public:
    void SetColor(Color c) {
        color_ = c;
        ++sets;
    }
    Color color() const { return color_; }
    // Counts SetColor calls, which shows both that an untouched component got none and that one
    // pass colours it just once.
    int sets = 0;
    static void Reflect(TypeBuilder<TintSetter>&) {}

  private:
    Color color_;
};

class Bell : public Behaviour {
    VL_TYPE(Bell, Behaviour)
  public:
    ScriptEvent onRing;
    void Ring() {}
    void Mute() {}
    // The JSON fills onRing and refers to Ring by these names. Mute is registered but wired to
    // nothing, so a query for it must fail for lack of a call, not for lack of a method.
    static void Reflect(TypeBuilder<Bell>& b) {
        b.Field("onRing", &Bell::onRing);
        b.Method("Ring", &Bell::Ring);
        b.Method("Mute", &Bell::Mute);
    }
};

}  // namespace game

namespace game {
using namespace vl;
VL_REGISTER_TYPE(TintField)
VL_REGISTER_TYPE(TintSetter)
VL_REGISTER_TYPE(Bell)

namespace {

using Tools = test::SceneFixture;

TEST(ColorTools, WithAlphaKeepsTheColourChannels) {
    EXPECT_EQ(ColorTools::WithAlpha(Color(0.1f, 0.2f, 0.3f, 1), 0.5f),
              Color(0.1f, 0.2f, 0.3f, 0.5f));
    // Clear has zero in its colour channels, so raising the alpha alone gives opaque black.
    EXPECT_EQ(ColorTools::WithAlpha(Color::Clear(), 1), Color::Black());
}

TEST_F(Tools, SetSpriteColorChildrenSkipsInactiveBranches) {
    Load(R"({"objects":[{"id":1,"name":"Root","components":[{"type":"TintField","id":2},
        {"type":"TintSetter","id":3}],
      "children":[
        {"id":4,"name":"On","components":[{"type":"TintField","id":5,"enabled":false}],
         "children":[{"id":6,"name":"Deep","components":[{"type":"TintField","id":7}]}]},
        {"id":8,"name":"Off","active":false,"components":[{"type":"TintField","id":9}],
         "children":[{"id":10,"name":"Under","components":[{"type":"TintField","id":11}]}]}]}]})");
    const Color red(1, 0, 0, 0.5f);
    ColorTools::SetSpriteColorChildren<TintField>(Find("Root"), red);
    EXPECT_EQ(Get<TintField>("Root")->color, red);
    EXPECT_EQ(Get<TintField>("Root/On")->color, red);  // a disabled renderer still takes it
    EXPECT_EQ(Get<TintField>("Root/On/Deep")->color, red);
    EXPECT_EQ(Get<TintField>("Root/Off")->color, Color::White());
    // Under is not switched off itself; it keeps its colour because it sits below the inactive
    // Off.
    EXPECT_EQ(Get<TintField>("Root/Off/Under")->color, Color::White());
    // Only the asked-for renderer type is touched; a setter is used where there is one.
    EXPECT_EQ(Get<TintSetter>("Root")->sets, 0);
    ColorTools::SetSpriteColorChildren<TintSetter>(Find("Root"), red);
    EXPECT_EQ(Get<TintSetter>("Root")->sets, 1);
    EXPECT_EQ(Get<TintSetter>("Root")->color(), red);
    ColorTools::SetSpriteColorChildren<TintField>(nullptr, red);  // no parent: nothing
}

TEST_F(Tools, HasListenerLooksAtAuthoredCallsOnly) {
    Load(R"({"objects":[
      {"id":1,"name":"Tower","components":[{"type":"Bell","id":2,
        "onRing":[{"target":{"ref":4},"method":"Ring"}]}]},
      {"id":3,"name":"Chapel","components":[{"type":"Bell","id":4}]}]})");
    const ScriptEvent& e = Get<Bell>("Tower")->onRing;
    // The target is component 4, the Bell on Chapel. Part of its description "Chapel (Bell)" is
    // enough for className, so even an empty string matches, while method is compared whole and
    // with its case.
    struct Case {
        const char* className;
        const char* method;
        bool expected;
    } cases[] = {
        {"Bell", "Ring", true},
        {"Chapel (Bell)", "Ring", true},  // the object's name is part of the description
        {"Chapel", "Ring", true},
        {"", "Ring", true},
        {"Bell", "ring", false},  // the method must match exactly
        {"Bell", "Rin", false},
        {"Bell", "Mute", false},
        {"Tower", "Ring", false},  // the event's own object is not the target
    };
    for (auto c : cases)
        EXPECT_EQ(EventTools::HasListener(e, c.className, c.method), c.expected)
            << c.className << "." << c.method;

    ScriptEvent& chapel = Get<Bell>("Chapel")->onRing;
    // A lambda added at run time carries no target description or method name to compare, so an
    // event holding nothing else reports no match.
    chapel.AddListener([] {});
    EXPECT_FALSE(EventTools::HasListener(chapel, "Bell", "Ring"));

    // The event lives on Tower, so the reference stays valid when Chapel goes. A call whose target
    // has been destroyed no longer counts.
    world->Destroy(Find("Chapel"));
    EXPECT_FALSE(EventTools::HasListener(e, "Bell", "Ring"));
}

}  // namespace
}  // namespace game
