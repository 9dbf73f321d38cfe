#pragma once
#include <cstdint>

namespace vl {

// Seedable random source. Integer ranges are [min, max): an empty or inverted range answers
// min. Float ranges include both ends; an inverted range answers within [max, min].
class Random {
  public:
    explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    float Value();  // [0, 1]
    int Range(int min, int max);
    float Range(float min, float max);
    uint64_t seed() const { return seed_; }

  private:
    uint64_t s_[4];
    uint64_t seed_ = 0;
};

}  // namespace vl
