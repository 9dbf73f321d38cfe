// Scene files, templates and the scene list from outside: wrong types, numbers out of range,
// deep nesting and huge names warn or refuse; none throws, overflows or corrupts a value.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "engine/core/JsonRead.h"
#include "tests/engine/core/Probes.h"
#include "tests/testkit/SceneFixture.h"

namespace vl {
// The enumerator values 0, 1 and 2 double as indexes into the name table below, so both must keep
// the same order.
enum class Shade { Light, Dark, Grey };
template <>
struct EnumNames<Shade> {
    static constexpr const char* const kNames[] = {"Light", "Dark", "Grey"};
    static constexpr const char* const* names = kNames;
    // Must equal the number of names. Numbers are checked against it too: 2 is read as Grey, while
    // 7 and -1 are refused.
    static constexpr int count = 3;
};
}  // namespace vl

namespace vl::test {
namespace {

// Each default is non-zero and differs from the others, so a refused value that was zeroed, or
// written to a neighbouring field, shows up in the checks.
class RangeProbe : public Behaviour {
    VL_TYPE(RangeProbe, Behaviour)
  public:
    int whole = 5;
    int64_t big = 6;
    uint8_t small = 7;
    float f = 1.5f;
    double d = 2.5;
    Shade shade = Shade::Dark;
    std::vector<float> list{9};
    static void Reflect(TypeBuilder<RangeProbe>& b) {
        b.Field("whole", &RangeProbe::whole)
            .Field("big", &RangeProbe::big)
            .Field("small", &RangeProbe::small)
            .Field("f", &RangeProbe::f)
            .Field("d", &RangeProbe::d)
            .Field("shade", &RangeProbe::shade)
            .Field("list", &RangeProbe::list);
    }
};
VL_REGISTER_TYPE(RangeProbe)

using OutsideData = SceneFixture;

TEST_F(OutsideData, FieldValuesThatDoNotFitAreRefusedAndTheDefaultStays) {
    // The json text is spliced in without added quotes, so a case decides its own JSON type: 2.5
    // is a number, while "5" carries its quotes and is a string.
    struct Case {
        const char* field;
        const char* json;
    };
    // Each value is wrong for its field: out of the type's range, not whole, or infinite.
    const Case cases[] = {
        {"whole", "1e10"},       {"whole", "4294967297"}, {"whole", "1e300"},
        {"whole", "2.5"},        {"big", "1e300"},        {"big", "18446744073709551615"},
        {"small", "256"},        {"small", "-1"},         {"f", "1e40"},
        {"f", "-1e39"},          {"shade", "7"},          {"shade", "-1"},
        {"shade", "\"Purple\""}, {"whole", "\"5\""},
    };
    // Several cases would look valid if they were merely cast: 4294967297 is 2^32 + 1 and would
    // become 1 in an int, 256 would become 0 in a uint8_t, and -1 would become 255.
    for (const Case& c : cases) {
        // Fields repeat across cases, so without this the warning of an earlier case would satisfy
        // the check for a later one.
        log->Clear();
        // The first case gives
        // {"objects":[{"name":"A","components":[{"type":"RangeProbe","whole":1e10}]}]}.
        const std::string scene =
            std::string(R"({"objects":[{"name":"A","components":[{"type":"RangeProbe",")") +
            c.field + "\":" + c.json + "}]}]}";
        Load(scene);
        auto* p = Get<RangeProbe>("A");
        ASSERT_NE(p, nullptr) << c.field << " " << c.json;
        // The scalar fields are all compared, not just the one under test, so a bad value may not
        // spill into another member either.
        EXPECT_EQ(p->whole, 5) << c.json;
        EXPECT_EQ(p->big, 6) << c.json;
        EXPECT_EQ(p->small, 7) << c.json;
        EXPECT_EQ(p->f, 1.5f) << c.json;
        EXPECT_EQ(p->d, 2.5) << c.json;
        EXPECT_EQ(p->shade, Shade::Dark) << c.json;
        EXPECT_TRUE(log->Contains(std::string("wrong value type for field RangeProbe.") + c.field))
            << c.field << " " << c.json << "\n"
            << log->Dump();
    }
}

TEST_F(OutsideData, ValuesThatFitAreRead) {
    // These sit at or near the edges: the lowest int, the highest uint8_t, and a float just under
    // its maximum of about 3.4028e38. The value for big is 2^53 + 1, which a double cannot hold,
    // so it only survives if integers are never routed through a double.
    Load(R"({"objects":[{"name":"A","components":[{"type":"RangeProbe","whole":-2147483648,
        "big":9007199254740993,"small":255,"f":3.4e38,"d":1e300,"shade":2,"list":[1,2]}]}]})");
    auto* p = Get<RangeProbe>("A");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->whole, INT32_MIN);
    EXPECT_EQ(p->big, 9007199254740993);
    EXPECT_EQ(p->small, 255);
    EXPECT_FLOAT_EQ(p->f, 3.4e38f);
    EXPECT_EQ(p->d, 1e300);
    EXPECT_EQ(p->shade, Shade::Grey);
    EXPECT_EQ(p->list, (std::vector<float>{1, 2}));
    EXPECT_EQ(log->Lines().size(), 0u) << log->Dump();
}

TEST_F(OutsideData, AListWithABadElementSaysSo) {
    Load(R"({"objects":[{"name":"A","components":[{"type":"RangeProbe","list":[1,"x",3]}]}]})");
    auto* p = Get<RangeProbe>("A");
    ASSERT_NE(p, nullptr);
    // Unlike a scalar field, a list is replaced even when an element is bad: the default {9} is
    // gone, and the bad element becomes 0 so that the 3 keeps its index.
    EXPECT_EQ(p->list, (std::vector<float>{1, 0, 3}));
    // The index in the message counts from zero. A second warning then names the field as a whole.
    EXPECT_TRUE(log->Contains("wrong value type in list RangeProbe.list at 1")) << log->Dump();
    EXPECT_TRUE(log->Contains("wrong value type for field RangeProbe.list")) << log->Dump();
}

TEST_F(OutsideData, AVectorWithABadElementKeepsItsWholeValue) {
    Load(R"({"objects":[{"name":"A","position":[1,2,3]}]})");
    // This A is a new object, so the values expected below are the defaults and not the [1,2,3] of
    // the first scene. 1e40 and 1e39 are fine as doubles but too large for a float.
    Load(R"({"objects":[{"name":"A","position":[4,1e40,6],"scale":1e39}]})");
    Transform* t = Find("A")->transform();
    EXPECT_EQ(t->localPosition(), Vec3(0, 0, 0));  // untouched default, not [4, ?, ?]
    EXPECT_EQ(t->localScale(), Vec3(1, 1, 1));
    EXPECT_TRUE(log->Contains("wrong value type for position")) << log->Dump();
    EXPECT_TRUE(log->Contains("wrong value type for scale")) << log->Dump();
}

TEST_F(OutsideData, WrongHeaderTypesWarnAndNoneAborts) {
    // The faults share one scene on purpose: each warning below can only appear if loading went on
    // past the faults before it.
    Load(R"({"objects":[
        {"name":5}, {"name":null,"tag":3,"layer":"x"}, {"name":[1],"layer":4294967297},
        {"name":"Ok","position":[1e39,0]},
        {"name":"R","components":[{"type":"Probe","onPing":[{"method":"Ping","dynamic":"yes"}]}]},
        {"name":"H","children":5}, {"name":"I","components":{"type":"Probe"}}
    ]})");
    EXPECT_TRUE(log->Contains("object name is not text")) << log->Dump();
    EXPECT_TRUE(log->Contains("tag is not text")) << log->Dump();
    EXPECT_TRUE(log->Contains("layer is not a whole number in 0..31")) << log->Dump();
    // The two come from "x" and from 4294967297, which would pass as layer 1 if it were cut to 32
    // bits before the range check.
    EXPECT_EQ(log->Count(LogLevel::Warning, "layer is not a whole number"), 2) << log->Dump();
    EXPECT_TRUE(log->Contains("\"dynamic\" is not true or false in Probe.onPing")) << log->Dump();
    EXPECT_TRUE(log->Contains("children is not a list")) << log->Dump();
    EXPECT_TRUE(log->Contains("components is not a list")) << log->Dump();
    EXPECT_NE(Find("Ok"), nullptr);
    // GameObject is the name that objects without a usable name end up with.
    EXPECT_EQ(Find("GameObject")->layer(), 0);
}

// 1e309 is beyond the largest double, about 1.8e308, so the parser itself fails and the whole file
// is refused. 1e40 in the tests above still parses and is refused later, for one field only.
TEST_F(OutsideData, NumbersBeyondTheDoubleRangeRefuseTheFileWithTheirPosition) {
    Load(R"({"objects":[{"name":"Old"}]})", "Old");
    EXPECT_EQ(world->LoadSceneFromText("Big", "{\"objects\":[\n{\"position\":[1e309,0]}]}",
                                       LoadSceneMode::Single, "big.json"),
              nullptr);
    EXPECT_TRUE(
        log->Contains("cannot parse scene file big.json: line 2, column 18: number "
                      "overflow parsing '1e309'; the load is refused"))
        << log->Dump();
    // The load mode is Single, yet the old scene is still there, because a refused file must not
    // unload anything.
    EXPECT_NE(Find("Old"), nullptr);
}

TEST_F(OutsideData, DeepNestingIsRefusedNamingTheFile) {
    std::string deep = R"({"objects":[)";
    // Each level opens an object and a list, so the text nests about 100,000 brackets deep, enough
    // to exhaust the stack of a reader that recurses without a limit.
    const int levels = 50000;
    for (int i = 0; i < levels; ++i) deep += R"({"name":"n","children":[)";
    for (int i = 0; i < levels; ++i) deep += "]}";
    deep += "]}";
    Load(R"({"objects":[{"name":"Old"}]})", "Old");
    EXPECT_EQ(world->LoadSceneFromText("Deep", deep, LoadSceneMode::Single, "deep.json"), nullptr);
    EXPECT_TRUE(log->Contains("cannot parse scene file deep.json: line 1, column ")) << log->Dump();
    EXPECT_TRUE(log->Contains("nested deeper than 256 levels")) << log->Dump();
    EXPECT_NE(Find("Old"), nullptr);
}

TEST_F(OutsideData, NestingUpToTheLimitBuildsTheWholeChain) {
    // 127 objects nest in 254 levels of brackets (the list, then each object and its list).
    std::string deep = R"({"objects":[)";
    // With the outermost brace counted as well, the depth is 2 + 2 * 126 + 1 = 255, just inside
    // the limit of 256. One more level would need 257.
    const int levels = 126;
    for (int i = 0; i < levels; ++i) deep += R"({"name":"n","children":[)";
    deep += R"({"name":"leaf"})";
    for (int i = 0; i < levels; ++i) deep += "]}";
    deep += "]}";
    Load(deep);
    std::string path = "n";
    // Adds 125 more names to the first, so the path has one n for each of the 126 levels before
    // the leaf.
    for (int i = 1; i < levels; ++i) path += "/n";
    EXPECT_NE(Find(path + "/leaf"), nullptr) << log->Dump();
}

TEST_F(OutsideData, WarningsStayLinearInTheDepth) {
    // Every object reuses one id: a warning each, each naming the object's path.
    std::string deep = R"({"objects":[)";
    // 2 + 2 * 120 = 242 brackets, which stays below the nesting limit so that the file is loaded
    // and not refused.
    const int levels = 120;
    for (int i = 0; i < levels; ++i) deep += R"({"id":1,"name":"n","children":[)";
    for (int i = 0; i < levels; ++i) deep += "]}";
    deep += "]}";
    Load(deep);
    // The first object takes the id and each of the other 119 draws one warning.
    EXPECT_EQ(log->Count(LogLevel::Warning, "duplicate id 1"), levels - 1);
}

TEST_F(OutsideData, HugeNamesAreCutInLogLines) {
    const std::string huge(5'000'000, 'x');
    Load(R"({"objects":[{"name":"A","components":[{"type":")" + huge + R"("}]}]})");
    // The dump is cut to 500 characters so that a failure does not print megabytes. This has to be
    // an ASSERT, since the checks below read the first log line.
    ASSERT_TRUE(log->Contains("unknown component type xxx")) << log->Dump().substr(0, 500);
    for (const LogLine& l : log->Lines()) EXPECT_LE(l.text.size(), kLogLineLimit + 8);
    EXPECT_LE(log->Lines()[0].text.size(), 300u);
    // The character after the x is an ellipsis, which marks where the name was cut.
    EXPECT_NE(log->Lines()[0].text.find("x\u2026"), std::string::npos);
}

TEST_F(OutsideData, OverrideFieldsThatAreNoObjectWarn) {
    WriteFile("t.json",
              R"({"objects":[{"name":"T","id":1,"components":[{"type":"Probe","id":2}]}]})");
    // The list and the string in fields each cause a warning. The third override is well formed
    // and must not add to the count.
    Load(R"({"objects":[{"template":"t.json","id":5,"overrides":[
        {"target":2,"fields":[1,2]},{"target":2,"fields":"x"},{"target":2,"fields":{"tag":"ok"}}]},
        {"template":"t.json","id":5}]})");
    EXPECT_EQ(log->Count(LogLevel::Warning, "override fields of target 2 are not an object"), 2)
        << log->Dump();
    EXPECT_TRUE(log->Contains("duplicate id 5")) << log->Dump();
    ASSERT_NE(Get<Probe>("T"), nullptr);
    // A duplicate id costs a warning but not the object: both placements are built.
    EXPECT_EQ(world->activeScene()->roots().size(), 2u);
}

TEST_F(OutsideData, TemplatesPlacedInTemplatesStopAtADepth) {
    // t0 places t1, which places t2, ... up to t39: a chain far longer than allowed.
    for (int i = 0; i < 40; ++i)
        WriteFile("t" + std::to_string(i) + ".json",
                  R"({"objects":[{"name":"L)" + std::to_string(i) +
                      R"(","children":[{"template":"t)" + std::to_string(i + 1) + R"(.json"}]}]})");
    // File i holds an object L(i) whose only child is a placement of file i + 1, so the chain
    // appears in the scene as the path L0/L1/L2 and so on.
    Load(R"({"objects":[{"template":"t0.json"}]})");
    // Exactly one error, because each level places a single template and nothing below the refused
    // one is visited.
    EXPECT_EQ(log->Count(LogLevel::Error, "templates deep; the placement is refused"), 1)
        << log->Dump();
    // Only the placement that goes too deep is dropped; the levels above it stay.
    EXPECT_NE(Find("L0/L1/L2"), nullptr);
}

TEST_F(OutsideData, KeysInAnyOrderBuildTheSameScene) {
    // The awkward orders are children before name, component fields before the type that gives
    // them meaning, and a reference to id 1 before that id is read.
    Load(R"({"components":"ignored","objects":[{"children":[{"name":"C"}],"name":"P",
        "components":[{"tag":"late","id":3,"type":"Probe","other":{"ref":1}}],"id":1}],"x":[1,{}]})");
    auto* p = Get<Probe>("P");
    ASSERT_NE(p, nullptr) << log->Dump();
    EXPECT_EQ(p->tag, "late");
    EXPECT_EQ(p->other.get(), Find("P"));
    EXPECT_NE(Find("P/C"), nullptr);
    // The unknown top-level keys "components" and "x" are passed over without a warning.
    EXPECT_EQ(log->Lines().size(), 0u) << log->Dump();
}

TEST_F(OutsideData, SceneListWithABadOpeningIsUnusable) {
    WriteFile("scenes.json", R"({"opening":5,"scenes":[{"name":"A","path":"a.json"}]})");
    // The same scenes.json is rewritten twice below, and each LoadSceneList call has to read the
    // new text.
    world->SetContentRoot(TempDir());
    EXPECT_FALSE(world->LoadSceneList());
    EXPECT_TRUE(log->Contains("\"opening\" is not text")) << log->Dump();
    WriteFile("scenes.json", R"({"scenes":[{"name":"A","path":"a.json","x":1e309},{"name":7}]})");
    // Key x means nothing to the list, but a bad number anywhere refuses the whole file.
    EXPECT_FALSE(world->LoadSceneList());  // a number out of range does not parse
    WriteFile("scenes.json", R"({"scenes":[{"name":"A","path":"a.json"},{"name":7,"path":"b"}]})");
    EXPECT_TRUE(world->LoadSceneList());
    // With no "opening" key, the remaining usable entry becomes the opening scene. The entry named
    // 7 is skipped with a warning and does not fail the list.
    EXPECT_EQ(world->openingScene(), "A");
    EXPECT_TRUE(log->Contains("scene list entry without name or path")) << log->Dump();
}

TEST_F(OutsideData, SceneFilesThatNeverEndAreRefused) {
    WriteFile(
        "scenes.json",
        R"({"scenes":[{"name":"Zero","path":"zero.json"},{"name":"Fifo","path":"fifo.json"}]})");
    world->SetContentRoot(TempDir());
    // Neither scene file exists yet, so loading the list must not depend on opening the files it
    // names.
    ASSERT_TRUE(world->LoadSceneList());
    // Reading /dev/zero never reaches an end, and opening a FIFO for reading normally blocks until
    // a writer appears. Both must be recognised before any such read or open can hang the test.
    ASSERT_EQ(::symlink("/dev/zero", (TempDir() + "/zero.json").c_str()), 0);
    ASSERT_EQ(::mkfifo((TempDir() + "/fifo.json").c_str(), 0600), 0);
    Load(R"({"objects":[{"name":"Old"}]})", "Old");
    // The result is true although the file is refused: the name is in the list, and the failure to
    // read shows up only in the log.
    EXPECT_TRUE(world->LoadSceneImmediate("Zero"));
    EXPECT_TRUE(world->LoadSceneImmediate("Fifo"));  // returns: nothing waits for a writer
    EXPECT_EQ(log->Count(LogLevel::Error, "not a regular file"), 2) << log->Dump();
    EXPECT_EQ(log->Count(LogLevel::Error, "cannot read scene file"), 2) << log->Dump();
    EXPECT_NE(Find("Old"), nullptr);
}

TEST(JsonRead, ParseReportsPositionAndNeverThrows) {
    // In order: a number beyond double, a list cut short, a missing colon, a byte that is not
    // valid UTF-8, and empty text.
    const char* bad[] = {"{\"a\":1e309}", "[1,2", "{\"a\" 1}", "\xff", ""};
    for (const char* text : bad) {
        // Fresh objects on each round, so that the line and reason of an earlier error cannot pass
        // for this one.
        Json j;
        JsonError e;
        EXPECT_FALSE(ParseJsonText(text, j, e)) << text;
        EXPECT_GE(e.line, 1);
        EXPECT_FALSE(e.reason.empty());
    }
    Json j;
    JsonError e;
    // The limit is inclusive: 256 open brackets parse, and the 257th is refused at its own column.
    EXPECT_TRUE(ParseJsonText(std::string(256, '[') + std::string(256, ']'), j, e));
    EXPECT_FALSE(ParseJsonText(std::string(257, '[') + std::string(257, ']'), j, e));
    EXPECT_EQ(e.column, 257);
    // Brackets inside strings do not count.
    EXPECT_TRUE(ParseJsonText("\"" + std::string(1000, '[') + "\"", j, e));
}

// A plain cast of a double outside the int range is undefined behaviour in C++, so values past
// either end stop at that end, NaN becomes 0, and the rest is cut toward zero.
TEST(JsonRead, ClampToIntCoversTheWholeDoubleRange) {
    EXPECT_EQ(ClampToInt(1e10), INT32_MAX);
    EXPECT_EQ(ClampToInt(-3.4e38), INT32_MIN);
    EXPECT_EQ(ClampToInt(std::numeric_limits<double>::infinity()), INT32_MAX);
    EXPECT_EQ(ClampToInt(std::nan("")), 0);
    EXPECT_EQ(ClampToInt(-7.9), -7);
}

}  // namespace
}  // namespace vl::test
