#pragma once
// Dictionaries whose values are built on first use, each by the constructor
// function given with its key.
// - LazyDictionary<K, V>: V is pointer-like (shared_ptr, raw pointer); a
//   constructor that returns null is called again on the next access.
// - LazyValueDictionary<K, V>: V is a plain value; its constructor runs at
//   most once per key.
// The indexer wraps any failure in LazyDictionaryItemError ("Failed
// returning item for key {0}.") with the failure as its nested error.
#include <charconv>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "framework/extensions/ArgumentErrors.h"
#include "platform/content/Assets.h"

namespace ZEL::Core::Types {

namespace detail {
template <class K>
std::string KeyText(const K& key) {
  if constexpr (std::is_convertible_v<const K&, std::string_view>) {
    return std::string(std::string_view(key));
  } else if constexpr (std::is_arithmetic_v<K>) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, key);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
  } else if constexpr (std::is_enum_v<K>) {
    return KeyText(static_cast<std::underlying_type_t<K>>(key));
  } else {
    std::ostringstream out;
    out << key;
    return out.str();
  }
}
template <class K>
bool IsNullKey(const K& key) {
  if constexpr (std::is_pointer_v<K>) {
    return key == nullptr;
  } else {
    return false;
  }
}
}  // namespace detail

// A key that the dictionary does not hold.
class KeyNotFoundError : public std::out_of_range {
 public:
  explicit KeyNotFoundError(const std::string& key)
      : std::out_of_range("The given key '" + key + "' was not present in the dictionary.") {}
};

// A failure of the indexer; the original failure is nested inside it
// (std::rethrow_if_nested).
class LazyDictionaryItemError : public std::runtime_error, public std::nested_exception {
 public:
  explicit LazyDictionaryItemError(const std::string& key)
      : std::runtime_error("Failed returning item for key " + key + ".") {}
};

template <class K, class V>
class LazyDictionaryBase {
 public:
  virtual ~LazyDictionaryBase() = default;

  // GetValue, with any failure wrapped in LazyDictionaryItemError, which
  // carries that failure as its nested error.
  V operator[](const K& key) {
    try {
      return GetValue(key);
    } catch (...) {
      throw LazyDictionaryItemError(detail::KeyText(key));
    }
  }

 protected:
  virtual V GetValue(const K& key) = 0;
};

template <class K, class V>
class LazyDictionary : public LazyDictionaryBase<K, V> {
 public:
  using Constructor = std::function<V()>;

  // A null key or an empty constructor is an argument-null error; a key
  // already present is an argument error. A failed Add changes nothing.
  void Add(const K& key, Constructor constructor) {
    if (detail::IsNullKey(key)) throw Extensions::ArgumentNullError("key");
    if (!constructor) throw Extensions::ArgumentNullError("constructor");
    if (_values.count(key) > 0)
      throw Extensions::ArgumentError("An item with the same key has already been added. Key: " +
                                      detail::KeyText(key));
    _values.emplace(key, Container(std::move(constructor)));
  }

  bool ContainsKey(const K& key) const { return _values.count(key) > 0; }
  std::size_t Count() const { return _values.size(); }

 protected:
  // The value, built on first use; KeyNotFoundError for a missing key.
  V GetValue(const K& key) override {
    auto it = _values.find(key);
    if (it == _values.end()) throw KeyNotFoundError(detail::KeyText(key));
    return it->second.Value();
  }

 private:
  class Container {
   public:
    explicit Container(Constructor constructor) : _constructor(std::move(constructor)) {}
    V Value() {
      if (_value != nullptr) return _value;
      _value = _constructor();
      return _value;
    }

   private:
    Constructor _constructor;
    V _value{};
  };

  std::unordered_map<K, Container> _values;
};

template <class K, class V>
class LazyValueDictionary : public LazyDictionaryBase<K, V> {
 public:
  using Constructor = std::function<V()>;

  // A null key or an empty constructor is an error ("Name of property is
  // null", "Constructor of {0} is null."); a key already present is an
  // argument error. A failed Add changes nothing.
  void Add(const K& key, Constructor constructor) {
    if (detail::IsNullKey(key)) throw std::runtime_error("Name of property is null");
    if (!constructor) throw std::runtime_error("Constructor of " + detail::KeyText(key) + " is null.");
    if (_values.count(key) > 0)
      throw Extensions::ArgumentError("An item with the same key has already been added. Key: " +
                                      detail::KeyText(key));
    _values.emplace(key, Container(std::move(constructor)));
  }

  bool ContainsKey(const K& key) const { return _values.count(key) > 0; }
  std::size_t Count() const { return _values.size(); }

 protected:
  V GetValue(const K& key) override {
    auto it = _values.find(key);
    if (it == _values.end()) throw KeyNotFoundError(detail::KeyText(key));
    return it->second.Value();
  }

 private:
  class Container {
   public:
    explicit Container(Constructor constructor) : _constructor(std::move(constructor)) {}
    V Value() {
      if (!_nullableValue) _nullableValue = _constructor();
      return *_nullableValue;
    }

   private:
    Constructor _constructor;
    std::optional<V> _nullableValue;
  };

  std::unordered_map<K, Container> _values;
};

// Textures by name, each built by its constructor on first use.
class LazyTexture2DCache : public LazyDictionary<std::string, std::shared_ptr<Engine::Texture2D>> {};

}  // namespace ZEL::Core::Types
