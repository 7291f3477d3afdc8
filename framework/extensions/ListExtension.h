#pragma once
// Popping the last element of a growable list.
#include <utility>
#include <vector>

namespace ZEL::Core::Extensions {

struct ListExtension {
  ListExtension() = delete;

  // Removes and returns the last element; an empty list gives T{} and stays
  // empty.
  template <class T, class A>
  static T Pop(std::vector<T, A>& list) {
    if (list.empty()) return T{};
    T last = std::move(list.back());
    list.pop_back();
    return last;
  }
};

}  // namespace ZEL::Core::Extensions
