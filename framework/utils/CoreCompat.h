#pragma once
// Sequence conversion helpers.
#include <vector>

namespace ZEL::Core::Utils {

class CoreCompat {
 public:
  // A new list of converter(x) for each element, in order.
  template <class Seq, class Conv>
  static auto ConvertAll(const Seq& objects, Conv converter) {
    std::vector<std::decay_t<decltype(converter(*std::begin(objects)))>> out;
    for (const auto& x : objects) out.push_back(converter(x));
    return out;
  }
};

}  // namespace ZEL::Core::Utils
