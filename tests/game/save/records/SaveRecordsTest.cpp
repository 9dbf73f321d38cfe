// The save records' index by key and the field table's report of mistyped members.
#include <gtest/gtest.h>

#include <string>

#include "game/save/SaveFields.h"
#include "game/save/SaveRecords.h"

namespace game::test {
// Checks the record containers and the JSON reader directly, without the game fixture or files.
// One test changes a container in several ways and looks targets up after each change; the other
// reads texts with mistyped members and compares the field path in the report.
extern const bool kSaveRecordTestsBuilt;
// A const at namespace scope is local to its file by default; the extern declaration above lets
// the folder's tests link to it.
const bool kSaveRecordTestsBuilt = true;
}  // namespace game::test
namespace game::test {
namespace {

TEST(SaveRecords, TargetsAreFoundByLevelAndNameWhicheverWayTheyWereAdded) {
    FindableDataContainer c;
    for (int i = 0; i < 100; ++i) c.AddFindableData({"Farm", "One", "T" + std::to_string(i)});
    c.findableData.push_back({"Desert", "One", "T5", true});  // behind the index's back
    ASSERT_NE(c.HasFindableData("Desert", "T5"), nullptr);
    EXPECT_TRUE(c.HasFindableData("Desert", "T5")->found);
    EXPECT_FALSE(c.HasFindableData("Farm", "T5")->found);
    // The key is the pair, not the text joined: "Far"+"mT5" is another target.
    EXPECT_EQ(c.HasFindableData("Far", "mT5"), nullptr);
    // The removal moves Desert's record from position 100 to 0, so the lookup below fails if the
    // index keeps old positions.
    EXPECT_EQ(c.RemoveIf([](const FindableData& r) { return r.level == "Farm"; }), 100u);
    EXPECT_EQ(c.HasFindableData("Farm", "T5"), nullptr);
    ASSERT_NE(c.HasFindableData("Desert", "T5"), nullptr);
    const FindableDataContainer copy = c;
    EXPECT_NE(copy.HasFindableData("Desert", "T5"), nullptr);
}

TEST(SaveRecords, ReadingReportsTheFirstMemberOfTheWrongType) {
    // An empty firstBad means that every member read well. For a bad coordinate the path stops at
    // cameraPosition and does not name x.
    const struct {
        const char* text;
        const char* firstBad;
    } cases[] = {
        {R"({"levelSessions":[{"level":"Farm","unlocked":true}]})", ""},
        {R"({"levelSessions":[{"level":"Farm"},{"unlocked":1,"visited":"yes"}]})",
         "levelSessions[1].unlocked"},
        {R"({"lastResetTime":"yesterday","levelSessions":"lots"})", "lastResetTime"},
        {R"({"levelSessions":[{"cameraPosition":{"x":"left"}}]})",
         "levelSessions[0].cameraPosition"},
        {R"({"levelSessions":[5]})", "levelSessions[0]"},
    };
    for (const auto& c : cases) {
        std::string error;
        SaveReadReport report;
        auto read = SaveFields::SessionsFromJson(c.text, error, &report);
        // A mistyped member does not fail the read; only the report tells of it.
        ASSERT_TRUE(read) << c.text;
        EXPECT_EQ(report.firstBadField, c.firstBad) << c.text;
    }
    std::string error;
    SaveReadReport report;
    ASSERT_TRUE(
        SaveFields::FindablesFromJson(R"({"findableData":[{"found":"true"}]})", error, &report));
    EXPECT_EQ(report.firstBadField, "findableData[0].found");
}

}  // namespace
}  // namespace game::test
