#pragma once
// Draws from lists: one uniform item, distinct uniform items, weighted items.
// Every draw comes from GameRandom.
//
// Weighted draws use exponential sampling keys: every entry gets the key
// u^(1/weight) for a fresh uniform u in [0, 1]; the list is sorted by key,
// highest first, and the first entry (or the first n) win. An entry's chance
// of winning one draw is its weight over the sum of the weights. A weight of
// 0 or below (or not a number) counts as 0: such an entry wins only when
// every entry's weight is 0.
//
//   RandomHelper::WeightList<int> plots;
//   for (auto* p : candidates) plots.push_back(RandomHelper::Weighted(p->ID(), p->WeightSet().W2()));
//   int next = RandomHelper::SampleWeight(plots);
//
// A draw that cannot be made (an empty weighted list, more items than the
// list holds, a negative size) gives an empty result (the default value for
// the single draws) and logs an error; the list is left as it was.
//
// Main thread only: the weighted draws rewrite the entries' keys and reorder
// the caller's list.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/common/GameRandom.h"
#include "platform/core/Log.h"

namespace App::Runtime {

class RandomHelper {
 public:
  // One entry of a weighted list, shared between the caller's list and the
  // draws.
  template <class T>
  class WeightObject {
   public:
    T Data{};
    // The sampling key of the last draw.
    float w = 0.0f;
    // The entry's weight, set by the caller.
    float Weight = 0.0f;

    // w = u^(1 / Weight) in single precision, u a fresh draw in [0, 1];
    // a weight of 0 or below gives 0 (1 only when u is exactly 1).
    void CalcW() {
      const float u = GameRandom::value();
      const float weight = Weight > 0.0f ? Weight : 0.0f;
      w = weight == 0.0f ? (u >= 1.0f ? 1.0f : 0.0f) : std::pow(u, 1.0f / weight);
    }
    float GetW() const { return w; }
  };
  template <class T>
  using WeightList = std::vector<std::shared_ptr<WeightObject<T>>>;

  RandomHelper() = delete;

  template <class T>
  static std::shared_ptr<WeightObject<T>> Weighted(T data, float weight) {
    auto entry = std::make_shared<WeightObject<T>>();
    entry->Data = std::move(data);
    entry->Weight = weight;
    return entry;
  }

  // One uniform item; the default value for an empty list.
  template <class T>
  static T Sample(const std::vector<T>& list) {
    if (list.empty()) return T{};
    return list[static_cast<std::size_t>(GameRandom::Range(0, static_cast<int>(list.size())))];
  }

  // `size` items at distinct positions, drawn from a copy (the caller's list
  // is untouched); empty for an empty list.
  template <class T>
  static std::vector<T> SampleSize(const std::vector<T>& list, int size) {
    if (list.empty()) return {};
    std::vector<T> copy = list;
    return ShuffleSelf(copy, size);
  }

  // Shuffles the first `size` positions of the list in place (a partial
  // Fisher-Yates shuffle) and returns them as a new list.
  template <class T>
  static std::vector<T> ShuffleSelf(std::vector<T>& list, int size) {
    if (!CheckSize("ShuffleSelf", list.size(), size)) return {};
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < size; ++i) {
      const int j = GameRandom::Range(i, count);
      std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
    // (size <= count here; the min keeps the bound plain to the compiler.)
    const auto taken = static_cast<std::ptrdiff_t>(std::min(static_cast<std::size_t>(size), list.size()));
    return std::vector<T>(list.begin(), list.begin() + taken);
  }

  // The Data of the winner. Rewrites every key and sorts the list by them.
  template <class T>
  static T SampleWeight(WeightList<T>& list) {
    if (list.empty()) {
      Engine::Debug::LogError("random: SampleWeight has an empty list; no entry can win");
      return T{};
    }
    SortByKeys(list);
    return list.front() ? list.front()->Data : T{};
  }

  // The Data of the `size` winners in key order. Rewrites every key and
  // sorts the list by them.
  template <class T>
  static std::vector<T> SampleWeightSize(WeightList<T>& list, int size) {
    if (!CheckSize("SampleWeightSize", list.size(), size)) return {};
    SortByKeys(list);
    std::vector<T> winners;
    winners.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
      const auto& entry = list[static_cast<std::size_t>(i)];
      winners.push_back(entry ? entry->Data : T{});
    }
    return winners;
  }

 private:
  static bool CheckSize(const char* operation, std::size_t count, int size) {
    if (size >= 0 && static_cast<std::size_t>(size) <= count) return true;
    Engine::Debug::LogError(std::string("random: ") + operation + " cannot take " + std::to_string(size) +
                            " of " + std::to_string(count) + " items");
    return false;
  }

  template <class T>
  static void SortByKeys(WeightList<T>& list) {
    for (auto& entry : list) {
      if (entry) entry->CalcW();
    }
    // Highest key first; an empty slot sorts last.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
      if (!a || !b) return a && !b;
      return b->w < a->w;
    });
  }
};

}  // namespace App::Runtime
