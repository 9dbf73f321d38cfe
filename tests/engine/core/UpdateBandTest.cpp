// The every-frame order: bands first, then a step within a band, then the type name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/testkit/SceneFixture.h"

namespace vl::test {
namespace {
// Log shared by the behaviours below: each Update appends its short name. The static is built on
// the first call and lives until the program ends, so entries pile up across frames unless a
// caller clears them.
std::vector<std::string>& Order() {
    static std::vector<std::string> order;
    return order;
}
}  // namespace

// Registered here in the reverse of the expected order, so registration order cannot be
// what puts them right.
class BandZebra : public Behaviour {
    VL_TYPE(BandZebra, Behaviour)
  public:
    // Gives the same band and no step, just as BandAardvark does, which leaves the type name as
    // the tie-break between the two.
    static void Reflect(TypeBuilder<BandZebra>& b) { b.Band(UpdateBand::Default); }
    void Update() override { Order().push_back("Zebra"); }
};
class BandLate : public Behaviour {
    VL_TYPE(BandLate, Behaviour)
  public:
    static void Reflect(TypeBuilder<BandLate>& b) { b.Band(UpdateBand::Late); }
    void Update() override { Order().push_back("Late"); }
};
class BandMover : public Behaviour {
    VL_TYPE(BandMover, Behaviour)
  public:
    static void Reflect(TypeBuilder<BandMover>& b) { b.Band(UpdateBand::Motion); }
    void Update() override { Order().push_back("Mover"); }
};
class BandInputSecond : public Behaviour {
    VL_TYPE(BandInputSecond, Behaviour)
  public:
    // The second argument is the step inside the band. BandInputFirst passes none and is expected
    // ahead of step 1.
    static void Reflect(TypeBuilder<BandInputSecond>& b) { b.Band(UpdateBand::Input, 1); }
    void Update() override { Order().push_back("InputSecond"); }
};
class BandInputFirst : public Behaviour {
    VL_TYPE(BandInputFirst, Behaviour)
  public:
    static void Reflect(TypeBuilder<BandInputFirst>& b) { b.Band(UpdateBand::Input); }
    void Update() override { Order().push_back("InputFirst"); }
};
class BandAardvark : public Behaviour {
    VL_TYPE(BandAardvark, Behaviour)
  public:
    static void Reflect(TypeBuilder<BandAardvark>& b) { b.Band(UpdateBand::Default); }
    void Update() override { Order().push_back("Aardvark"); }
};
VL_REGISTER_TYPE(BandZebra)
VL_REGISTER_TYPE(BandLate)
VL_REGISTER_TYPE(BandMover)
VL_REGISTER_TYPE(BandInputSecond)
VL_REGISTER_TYPE(BandInputFirst)
VL_REGISTER_TYPE(BandAardvark)

namespace {
using UpdateBands = SceneFixture;

TEST_F(UpdateBands, BandsThenStepsThenNamesWhateverTheRegistrationOrder) {
    Load(R"({"objects":[{"name":"A","components":[{"type":"BandZebra"},{"type":"BandLate"},
        {"type":"BandMover"},{"type":"BandInputSecond"},{"type":"BandAardvark"},
        {"type":"BandInputFirst"}]}]})");
    Step();  // the first frame also runs Start
    // Throws away what the first frame logged, so the comparison below sees exactly one frame.
    Order().clear();
    Step();
    // Input comes first with its two steps, then Default sorted by name (Aardvark before Zebra),
    // then Motion, then Late.
    EXPECT_EQ(Order(), (std::vector<std::string>{"InputFirst", "InputSecond", "Aardvark", "Zebra",
                                                 "Mover", "Late"}));
    // Confirms the premise: Zebra holds the lower registry index yet updated after Aardvark, so
    // the index cannot have decided the order.
    EXPECT_LT(TypeRegistry::Find("BandZebra")->index, TypeRegistry::Find("BandAardvark")->index);
}

}  // namespace
}  // namespace vl::test
