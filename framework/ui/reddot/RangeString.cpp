/*
 * Implements a text slice as a shared source plus inclusive bounds, so that slices of one path
 * share its storage. Equality and hashing both read the bytes through View, which clips the bounds
 * to the source.
 */
#include "framework/ui/reddot/RangeString.h"

#include <cstdint>

namespace ZEL::RedDot::Runtime {

RangeString::RangeString(std::string source)
    : RangeString(std::make_shared<const std::string>(std::move(source)), 0, 0) {
  // Set here because the source is moved in the delegated call: "abc" gives end 2 and length 3, an
  // empty text end -1 and length 0.
  _endIndex = static_cast<int>(_source->size()) - 1;
  _length = _endIndex - _startIndex + 1;
}

RangeString::RangeString(std::shared_ptr<const std::string> source, int startIndex, int endIndex)
    : _source(std::move(source)),
      _startIndex(startIndex),
      _endIndex(endIndex),
      _length(endIndex - startIndex + 1),
      _isSourceNullOrEmpty(_source == nullptr || _source->empty()) {}

std::string_view RangeString::View() const {
  if (_isSourceNullOrEmpty || _startIndex > _endIndex || _startIndex < 0) return {};
  const auto size = static_cast<int>(_source->size());
  if (_startIndex >= size) return {};
  // An end past the source is clipped: bounds 1 to 9 on "abc" view "bc".
  const int end = _endIndex < size ? _endIndex : size - 1;
  return std::string_view(*_source).substr(static_cast<std::size_t>(_startIndex),
                                           static_cast<std::size_t>(end - _startIndex + 1));
}

bool RangeString::Equals(const RangeString& other) const {
  if (_isSourceNullOrEmpty) return other._isSourceNullOrEmpty;
  if (other._isSourceNullOrEmpty) return false;
  if (_length != other._length) return false;
  return View() == other.View();
}

int RangeString::GetHashCode() const {
  // Zero doubles as "not computed yet", so a slice that hashes to 0 is merely computed again. "ab"
  // gives 97 * 31 + 98 = 3105.
  if (_hashCode != 0) return _hashCode;
  if (_isSourceNullOrEmpty || _startIndex > _endIndex) return 0;
  std::uint32_t h = 0;
  for (unsigned char c : View()) h = h * 31u + c;
  _hashCode = static_cast<int>(h);
  return _hashCode;
}

std::string RangeString::ToString() const { return std::string(View()); }

}  // namespace ZEL::RedDot::Runtime
