/*
 * Tests in-place list helpers that shuffle, swap and append, on vectors, arrays and deques.
 * Shuffles draw from one shared generator that SetSeed restarts, so the tests that compare orders
 * or count them set the seed first and give the same result on every run. The swap test also
 * captures the log, because a refused swap is reported there and leaves the list as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/tools/ListTools.h"

namespace game {
using namespace vl;
namespace {

std::vector<int> Iota(int n) {
    std::vector<int> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

TEST(ListTools, ShuffleIsAPermutationRepeatableFromTheSeed) {
    ListTools::SetSeed(42);
    auto first = Iota(20);
    ListTools::Shuffle(first);
    ListTools::SetSeed(42);
    auto again = Iota(20);
    ListTools::Shuffle(again);
    EXPECT_EQ(first, again);
    // Guards against a shuffle that does nothing, which would pass both the repeat check above and
    // the sorted check below.
    EXPECT_NE(first, Iota(20));
    auto sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, Iota(20));
}

TEST(ListTools, ShuffleCallsDrawFromOneGeneratorInTurn) {
    // Back-to-back calls must not repeat each other, as a per-call clock seed could.
    ListTools::SetSeed(7);
    auto a = Iota(20), b = Iota(20);
    ListTools::Shuffle(a);
    ListTools::Shuffle(b);
    EXPECT_NE(a, b);
    // Both a and c are the first shuffle after a seeding, so only the seed differs between them.
    ListTools::SetSeed(8);
    auto c = Iota(20);
    ListTools::Shuffle(c);
    EXPECT_NE(a, c);
}

TEST(ListTools, ShuffleMakesEveryOrderEquallyLikely) {
    // A bias (drawing j from the whole list, or never keeping an element in place) shows
    // up as uneven counts of the six orders of three elements.
    ListTools::SetSeed(1234);
    std::map<std::array<int, 3>, int> counts;
    const int runs = 60000;
    for (int r = 0; r < runs; ++r) {
        std::array<int, 3> v{0, 1, 2};
        ListTools::Shuffle(v);
        ++counts[v];
    }
    ASSERT_EQ(counts.size(), 6u);
    // Each order is expected 10000 times, give or take 500. Drawing j from the whole list would
    // spread 27 equal paths over six orders, 4 or 5 each, giving about 8889 or 11111 and failing
    // here.
    for (auto& [order, n] : counts) EXPECT_NEAR(n, runs / 6, runs / 6 / 20) << order[0] << order[1];
}

TEST(ListTools, ShuffleOfTinyListsAndOtherContainers) {
    std::vector<int> empty;
    // With no elements, a loop bound of size() - 1 would wrap round to a huge unsigned number.
    ListTools::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<int> one{5};
    ListTools::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{5});
    std::deque<std::string> words{"a", "b", "c", "d"};
    ListTools::Shuffle(words);
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (std::deque<std::string>{"a", "b", "c", "d"}));
}

TEST(ListTools, SwapExchangesAndIgnoresIndicesOutsideTheList) {
    std::vector<int> v{1, 2, 3};
    ListTools::Swap(v, 0, 2);
    EXPECT_EQ(v, (std::vector<int>{3, 2, 1}));
    ListTools::Swap(v, 1, 1);
    EXPECT_EQ(v, (std::vector<int>{3, 2, 1}));
    // One index past the end, one negative, and an equal pair outside the list: equal indices must
    // not skip the range check, and two bad ones still give a single warning.
    for (auto [i, j] : {std::pair{0, 3}, {-1, 0}, {3, 3}}) {
        LogCapture log;
        ListTools::Swap(v, i, j);
        EXPECT_EQ(v, (std::vector<int>{3, 2, 1}));
        EXPECT_EQ(log.Count(LogLevel::Warning, "Swap"), 1);
    }
}

TEST(ListTools, AddAppendsInOrder) {
    std::vector<std::string> v{"x"};
    ListTools::Add(v, std::array<std::string, 2>{"a", "b"});
    EXPECT_EQ(v, (std::vector<std::string>{"x", "a", "b"}));
    ListTools::Add(v, std::vector<std::string>{});
    EXPECT_EQ(v.size(), 3u);
    // Appending a list to itself reads it before it grows.
    ListTools::Add(v, v);
    EXPECT_EQ(v, (std::vector<std::string>{"x", "a", "b", "x", "a", "b"}));
}

}  // namespace
}  // namespace game
