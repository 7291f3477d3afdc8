#pragma once
// A slice of a text, compared and hashed without making a substring: the
// red-dot tree looks its children up by slices of the path being walked.
//
// Bounds are inclusive ([startIndex, endIndex], in bytes of the UTF-8
// source). A none or empty source equals only another none or empty source.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace ZEL::RedDot::Runtime {

class RangeString {
 public:
  RangeString() = default;
  // The whole of `source`.
  explicit RangeString(std::string source);
  RangeString(std::shared_ptr<const std::string> source, int startIndex, int endIndex);

  bool Equals(const RangeString& other) const;
  // h = h * 31 + c over the slice's bytes (32-bit, wrapping); 0 for an empty
  // source or an inverted slice. Kept once computed.
  int GetHashCode() const;
  std::string ToString() const;
  // The slice itself (empty for a none source or an inverted slice).
  std::string_view View() const;

  friend bool operator==(const RangeString& a, const RangeString& b) { return a.Equals(b); }

 private:
  std::shared_ptr<const std::string> _source;
  int _startIndex = 0;
  int _endIndex = -1;
  int _length = 0;
  bool _isSourceNullOrEmpty = true;
  mutable int _hashCode = 0;
};

struct RangeStringHash {
  std::size_t operator()(const RangeString& s) const { return static_cast<std::size_t>(s.GetHashCode()); }
};

}  // namespace ZEL::RedDot::Runtime
