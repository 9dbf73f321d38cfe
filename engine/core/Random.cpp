/*
 * Produces a repeatable number stream: the seed fills four state words, and integer and float
 * draws all advance that same state, so the order of calls shapes later results.
 */
#include "engine/core/Random.h"

namespace vl {

static uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    for (auto& s : s_) s = SplitMix(x);
}

static inline uint64_t Rotl(uint64_t x, int k) {
    // k must stay within 1..63, since shifting by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}

// xoshiro256**
uint64_t Random::Next() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

int Random::Range(int min, int max) {
    // An empty range consumes no draw, leaving the stream where it was.
    if (max <= min) return min;
    // Widened first because max - min can overflow an int, as from -2000000000 to 2000000000.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

float Random::Range(float min, float max) {
    if (max < min) {
        float t = min;
        min = max;
        max = t;
    }
    float v = min + (max - min) * Value();
    return v > max ? max : v;
}

}  // namespace vl
