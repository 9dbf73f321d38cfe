#pragma once
// In-place helpers for any indexable list (std::vector, std::array, std::deque, spans...).
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

class ListTools {
  public:
    ListTools() = delete;

    // The one generator every Shuffle draws from. It is seeded once per process from the
    // clock; SetSeed makes the following shuffles repeatable (tests, replays). The game runs
    // on one thread, so the shared generator needs no lock.
    static vl::Random& Generator();
    static void SetSeed(uint64_t seed) { Generator().Seed(seed); }

    // Forward Fisher-Yates: element i swaps with one drawn uniformly from i..count-1.
    template <class List>
    static void Shuffle(List& list) {
        const std::size_t count = std::size(list);
        if (count < 2) return;
        vl::Random& random = Generator();
        for (std::size_t i = 0; i < count; ++i) {
            const auto j = static_cast<std::size_t>(
                random.Range(static_cast<int>(i), static_cast<int>(count)));
            using std::swap;
            swap(list[i], list[j]);
        }
    }

    // Exchanges two elements; an index outside the list changes nothing and warns.
    template <class List>
    static void Swap(List& list, int i, int j) {
        const auto count = static_cast<long long>(std::size(list));
        if (i < 0 || j < 0 || i >= count || j >= count) {
            vl::Log::Write(vl::LogLevel::Warning,
                           "Swap of " + std::to_string(i) + " and " + std::to_string(j) +
                               " in a list of " + std::to_string(count) + " ignored",
                           "ListTools.Swap");
            return;
        }
        using std::swap;
        swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }

    // Appends each item in order. Appending a list to itself doubles it.
    template <class List, class Items>
    static void Add(List& list, const Items& itemsToAdd) {
        if constexpr (std::is_same_v<List, Items>) {
            if (&list == &itemsToAdd) {
                const Items copy = itemsToAdd;
                AppendAll(list, copy);
                return;
            }
        }
        AppendAll(list, itemsToAdd);
    }

  private:
    template <class List, class Items>
    static void AppendAll(List& list, const Items& items) {
        if constexpr (requires { list.reserve(std::size_t{}); })
            list.reserve(std::size(list) + std::size(items));
        for (const auto& item : items) list.push_back(item);
    }
};

}  // namespace game
