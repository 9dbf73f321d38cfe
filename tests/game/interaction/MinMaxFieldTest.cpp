// A (min, max) pair from a scene file: a bad pair, in either form, leaves the field whole.
#include <gtest/gtest.h>

#include "game/interaction/InteractionRequirement.h"
#include "tests/testkit/SceneFixture.h"

namespace game {
namespace {

using MinMaxField = vl::test::SceneFixture;

TEST_F(MinMaxField, BadPairsKeepTheDefaultAndWarn) {
    // 1e40 is valid JSON but exceeds the largest float, about 3.4e38, so it has to be refused just
    // like a string or a missing element.
    const char* bad[] = {R"([0.2, 1e40])",    R"([0.2, "x"])",
                         R"([0.2])",          R"({"min": 0.2, "max": 1e40})",
                         R"({"min": "low"})", R"("wide")"};
    for (const char* pair : bad) {
        // Without this, the warning logged for an earlier pair could satisfy the check for the
        // current one.
        log->Clear();
        Load(std::string(R"({"objects":[{"name":"R","components":[
            {"type":"InteractionRequirement","triggerRange":)") +
             pair + "}]}]}");
        auto* r = Get<InteractionRequirement>("R");
        // The bad field must not cost the object its component.
        ASSERT_NE(r, nullptr);
        // Four of the pairs carry a readable 0.2 as min, so a reader that stored it before failing
        // on the second half would show up here as 0.2 instead of 0.7.
        EXPECT_EQ(r->triggerRange.min, 0.7f) << pair;
        EXPECT_EQ(r->triggerRange.max, 1.0f) << pair;
        EXPECT_TRUE(log->Contains("wrong value type for field InteractionRequirement.triggerRange"))
            << pair << "\n"
            << log->Dump();
    }
}

TEST_F(MinMaxField, BothFormsRead) {
    Load(
        R"({"objects":[{"name":"A","components":[{"type":"InteractionRequirement","triggerRange":[0.1,0.2]}]},
        {"name":"B","components":[{"type":"InteractionRequirement","triggerRange":{"max":0.9}}]}]})");
    EXPECT_EQ(Get<InteractionRequirement>("A")->triggerRange.min, 0.1f);
    EXPECT_EQ(Get<InteractionRequirement>("A")->triggerRange.max, 0.2f);
    // B names only max, which is legal in the object form: 0.9 is taken and min stays at its
    // default.
    EXPECT_EQ(Get<InteractionRequirement>("B")->triggerRange.min, 0.7f);
    EXPECT_EQ(Get<InteractionRequirement>("B")->triggerRange.max, 0.9f);
}

}  // namespace
}  // namespace game
