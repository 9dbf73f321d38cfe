// Two registered types with one name: the first keeps it and start-up reports both.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/testkit/SceneFixture.h"

namespace vl::test {
namespace clash_a {
class Twin : public Behaviour {
    VL_TYPE(Twin, Behaviour)
};
VL_REGISTER_TYPE(Twin)
}  // namespace clash_a
namespace clash_b {
class Twin : public Behaviour {
    VL_TYPE(Twin, Behaviour)
};
VL_REGISTER_TYPE(Twin)
}  // namespace clash_b

namespace {
using TypeNames = SceneFixture;

TEST_F(TypeNames, ASecondTypeUnderOneNameIsAnErrorNamingBoth) {
    ASSERT_EQ(TypeRegistry::NameClashes().size(), 1u);
    const auto& c = TypeRegistry::NameClashes()[0];
    // Which one registers first follows the order of static initialisation: either way the
    // first keeps the name and both are named.
    EXPECT_EQ(TypeRegistry::Find("Twin"), c.first);
    EXPECT_NE(c.first, c.second);
    EXPECT_FALSE(TypeRegistry::ReportNameClashes());
    const std::string line = log->Dump();
    EXPECT_NE(line.find("vl::test::clash_a::Twin"), std::string::npos) << line;
    EXPECT_NE(line.find("vl::test::clash_b::Twin"), std::string::npos) << line;
    EXPECT_EQ(log->Count(LogLevel::Error, "Two types are registered under the name \"Twin\""), 1);
}

}  // namespace
}  // namespace vl::test
