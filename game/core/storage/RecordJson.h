#pragma once
// JSON of storage records, without reflection: a record names its fields
// once, in declared order, and the same description writes and reads it.
//
//   struct PlotHistory {
//     std::vector<int> plots;
//     std::optional<std::vector<int>> seen;     // may be none: written as null
//     std::map<int, std::int64_t> counts;       // keys as decimal text
//     template <class V> void VisitFields(V& v) {
//       v("plots", plots);
//       v("seen", seen);
//       v("counts", counts);
//     }
//   };
//
// Writing gives every field under its name, in that order: lists as arrays,
// maps as objects keyed by the key's decimal text (or the text key), nested
// records (anything with VisitFields) as objects, enumerations as their
// integer values, bools and numbers as literals, texts as strings, an empty
// optional or shared pointer as null. Reading skips members the record does
// not name and leaves fields the text lacks at the values the record was
// constructed with; null leaves a number or bool as it was and empties a
// text, list or map. A member of the wrong kind fails the whole record with
// RecordJsonError naming the member. A type whose shape is not a list of
// fields may bring its own to_json/from_json instead of VisitFields.
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <deque>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace ZEL::App::Storage {

class RecordJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Compact JSON text, appended to a string. Texts are written as UTF-8; bytes
// that are not valid UTF-8 become U+FFFD, so the output always parses.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : _out(out) {}

  void Null() { _out += "null"; }
  void Bool(bool v) { _out += v ? "true" : "false"; }
  void Integer(std::int64_t v);
  void Unsigned(std::uint64_t v);
  // Shortest text that reads back the same value; whole numbers get ".0";
  // NaN and infinities are written as null.
  void Double(double v);
  void String(std::string_view text);
  // A fragment that is JSON already.
  void Raw(std::string_view json) { _out += json; }

  void BeginObject() { _out += '{'; _first = true; }
  void Key(std::string_view name) {
    if (!_first) _out += ',';
    _first = false;
    String(name);
    _out += ':';
  }
  void EndObject() { _out += '}'; _first = false; }
  void BeginArray() { _out += '['; _first = true; }
  // Before each array element.
  void Element() {
    if (!_first) _out += ',';
    _first = false;
  }
  void EndArray() { _out += ']'; _first = false; }

 private:
  std::string& _out;
  bool _first = true;
};

namespace detail {

// Anything with a VisitFields member template.
template <class T>
struct IsRecordImpl {
  struct Probe {
    template <class U>
    void operator()(const char*, U&) {}
  };
  static constexpr bool value = requires(T& t, Probe& p) { t.VisitFields(p); };
};
template <class T>
inline constexpr bool kIsRecord = IsRecordImpl<T>::value;

// A type with a JSON form of its own (free to_json/from_json found by
// argument lookup, as nlohmann expects), for records whose shape is not a
// plain list of fields. Consulted only for types no other rule covers.
template <class T>
inline constexpr bool kHasOwnJson = requires(const T& t, T& u, nlohmann::json& j, const nlohmann::json& cj) {
  to_json(j, t);
  from_json(cj, u);
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsSequence : std::false_type {};
template <class T, class A>
struct IsSequence<std::vector<T, A>> : std::true_type {};
template <class T, class A>
struct IsSequence<std::list<T, A>> : std::true_type {};
template <class T, class A>
struct IsSequence<std::deque<T, A>> : std::true_type {};
template <class T>
struct IsSet : std::false_type {};
template <class T, class C, class A>
struct IsSet<std::set<T, C, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

template <class T>
inline constexpr bool kDependentFalse = false;

template <class K>
std::string KeyText(const K& key) {
  if constexpr (std::is_same_v<K, std::string>) {
    return key;
  } else if constexpr (std::is_enum_v<K>) {
    return std::to_string(static_cast<std::underlying_type_t<K>>(key));
  } else if constexpr (std::is_integral_v<K>) {
    return std::to_string(key);
  } else {
    static_assert(kDependentFalse<K>, "map keys are texts, integers or enumerations");
  }
}

template <class K>
K KeyFromText(const std::string& text) {
  if constexpr (std::is_same_v<K, std::string>) {
    return text;
  } else {
    using N = std::conditional_t<std::is_enum_v<K>, std::underlying_type<K>, std::type_identity<K>>::type;
    N value{};
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) throw RecordJsonError("the key \"" + text + "\" is not a number");
    return static_cast<K>(value);
  }
}

class RecordWriter;

template <class T>
void WriteValue(JsonWriter& w, const T& value);

class RecordWriter {
 public:
  explicit RecordWriter(JsonWriter& w) : _w(w) {}
  template <class T>
  void operator()(const char* name, T& field) {
    _w.Key(name);
    WriteValue(_w, static_cast<const T&>(field));
  }

 private:
  JsonWriter& _w;
};

template <class T>
void WriteValue(JsonWriter& w, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    w.Bool(value);
  } else if constexpr (std::is_enum_v<T>) {
    w.Integer(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    w.Integer(value);
  } else if constexpr (std::is_integral_v<T>) {
    w.Unsigned(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    w.Double(static_cast<double>(value));
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.String(value);
  } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
    if (value) WriteValue(w, *value);
    else w.Null();
  } else if constexpr (IsSequence<T>::value || IsSet<T>::value) {
    w.BeginArray();
    for (const auto& e : value) {
      w.Element();
      WriteValue(w, e);
    }
    w.EndArray();
  } else if constexpr (IsMap<T>::value) {
    w.BeginObject();
    for (const auto& [k, v] : value) {
      w.Key(KeyText(k));
      WriteValue(w, v);
    }
    w.EndObject();
  } else if constexpr (kIsRecord<T>) {
    w.BeginObject();
    RecordWriter fields(w);
    const_cast<T&>(value).VisitFields(fields);  // the writer only reads
    w.EndObject();
  } else if constexpr (kHasOwnJson<T>) {
    // Members in the order the type writes them, where it can say one.
    if constexpr (requires(nlohmann::ordered_json& oj) { to_json(oj, value); }) {
      nlohmann::ordered_json j;
      to_json(j, value);
      w.Raw(j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    } else {
      nlohmann::json j;
      to_json(j, value);
      w.Raw(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
  } else {
    static_assert(kDependentFalse<T>, "this field type has no JSON form");
  }
}

template <class T>
void ReadValue(const nlohmann::json& j, T& value, const std::string& path);

class RecordReader {
 public:
  RecordReader(const nlohmann::json& object, std::string path) : _object(object), _path(std::move(path)) {}
  template <class T>
  void operator()(const char* name, T& field) {
    const auto found = _object.find(name);
    if (found == _object.end()) return;  // keeps the constructed value
    ReadValue(*found, field, _path.empty() ? std::string(name) : _path + "." + name);
  }

 private:
  const nlohmann::json& _object;
  std::string _path;
};

[[noreturn]] inline void WrongKind(const std::string& path, const char* expected, const nlohmann::json& j) {
  throw RecordJsonError("\"" + path + "\" should be " + expected + ", not " + j.type_name());
}

template <class N>
N ReadNumber(const nlohmann::json& j, const std::string& path) {
  if constexpr (std::is_floating_point_v<N>) {
    if (!j.is_number()) WrongKind(path, "a number", j);
    return static_cast<N>(j.get<double>());
  } else {
    if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<N>::max()))
        throw RecordJsonError("\"" + path + "\" is out of range");
      return static_cast<N>(v);
    }
    if (j.is_number_integer()) {
      const auto v = j.get<std::int64_t>();
      if constexpr (std::is_signed_v<N>) {
        if (v < static_cast<std::int64_t>(std::numeric_limits<N>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<N>::max()))
          throw RecordJsonError("\"" + path + "\" is out of range");
      } else {
        if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<N>::max()))
          throw RecordJsonError("\"" + path + "\" is out of range");
      }
      return static_cast<N>(v);
    }
    if (j.is_number_float()) {
      const double d = j.get<double>();
      if (std::floor(d) != d || d < static_cast<double>(std::numeric_limits<N>::min()) ||
          !(d < static_cast<double>(std::numeric_limits<N>::max()) + 1.0))
        throw RecordJsonError("\"" + path + "\" is not a whole number in range");
      return static_cast<N>(d);
    }
    WrongKind(path, "an integer", j);
  }
}

template <class T>
void ReadValue(const nlohmann::json& j, T& value, const std::string& path) {
  if constexpr (IsOptional<T>::value) {
    if (j.is_null()) {
      value.reset();
    } else {
      if (!value) value.emplace();
      ReadValue(j, *value, path);
    }
  } else if constexpr (IsSharedPtr<T>::value) {
    if (j.is_null()) {
      value.reset();
    } else {
      if (!value) value = std::make_shared<typename T::element_type>();
      ReadValue(j, *value, path);
    }
  } else if (j.is_null()) {
    // Null empties texts and containers; numbers and flags keep their value.
    if constexpr (std::is_same_v<T, std::string> || IsSequence<T>::value || IsSet<T>::value || IsMap<T>::value)
      value.clear();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) WrongKind(path, "true or false", j);
    value = j.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    value = static_cast<T>(ReadNumber<std::underlying_type_t<T>>(j, path));
  } else if constexpr (std::is_arithmetic_v<T>) {
    value = ReadNumber<T>(j, path);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) WrongKind(path, "a string", j);
    value = j.get<std::string>();
  } else if constexpr (IsSequence<T>::value) {
    if (!j.is_array()) WrongKind(path, "an array", j);
    T items;
    for (std::size_t i = 0; i < j.size(); ++i) {
      typename T::value_type item{};
      ReadValue(j[i], item, path + "[" + std::to_string(i) + "]");
      items.push_back(std::move(item));
    }
    value = std::move(items);
  } else if constexpr (IsSet<T>::value) {
    if (!j.is_array()) WrongKind(path, "an array", j);
    T items;
    for (std::size_t i = 0; i < j.size(); ++i) {
      typename T::value_type item{};
      ReadValue(j[i], item, path + "[" + std::to_string(i) + "]");
      items.insert(std::move(item));
    }
    value = std::move(items);
  } else if constexpr (IsMap<T>::value) {
    if (!j.is_object()) WrongKind(path, "an object", j);
    T items;
    for (auto it = j.begin(); it != j.end(); ++it) {
      typename T::mapped_type item{};
      ReadValue(it.value(), item, path + "." + it.key());
      items[KeyFromText<typename T::key_type>(it.key())] = std::move(item);
    }
    value = std::move(items);
  } else if constexpr (kIsRecord<T>) {
    if (!j.is_object()) WrongKind(path, "an object", j);
    RecordReader fields(j, path);
    value.VisitFields(fields);
  } else if constexpr (kHasOwnJson<T>) {
    try {
      from_json(j, value);
    } catch (const nlohmann::json::exception& e) {
      throw RecordJsonError((path.empty() ? std::string() : "\"" + path + "\": ") + e.what());
    }
  } else {
    static_assert(kDependentFalse<T>, "this field type has no JSON form");
  }
}

// Deep copies: a copy of a value shares nothing with it. Values are copied
// as they are; what a shared pointer holds is copied too, in records,
// containers and optionals at any depth.
class RecordDeepener;

template <class T>
void Deepen(T& value);

// Whether a value of T may hold a shared pointer (records: always assumed).
template <class T>
constexpr bool MayShare() {
  if constexpr (IsSharedPtr<T>::value || kIsRecord<T>) return true;
  else if constexpr (IsOptional<T>::value || IsSequence<T>::value) return MayShare<typename T::value_type>();
  else if constexpr (IsMap<T>::value) return MayShare<typename T::mapped_type>();
  else return false;
}

class RecordDeepener {
 public:
  template <class T>
  void operator()(const char*, T& field) {
    Deepen(field);
  }
};

template <class T>
void Deepen(T& value) {
  if constexpr (!MayShare<T>()) {
    return;  // numbers, texts, enumerations, sets, flat containers: values already
  } else if constexpr (IsSharedPtr<T>::value) {
    if (value) {
      value = std::make_shared<typename T::element_type>(*value);
      Deepen(*value);
    }
  } else if constexpr (IsOptional<T>::value) {
    if (value) Deepen(*value);
  } else if constexpr (IsSequence<T>::value) {
    for (auto& e : value) Deepen(e);
  } else if constexpr (IsMap<T>::value) {
    for (auto& [k, v] : value) Deepen(v);
  } else if constexpr (kIsRecord<T>) {
    RecordDeepener fields;
    value.VisitFields(fields);
  }
}

}  // namespace detail

// A copy of the record that shares nothing with it (see detail::Deepen).
template <class T>
std::shared_ptr<T> CopyRecord(const T& record) {
  auto copy = std::make_shared<T>(record);
  detail::Deepen(*copy);
  return copy;
}

// The record as a JSON object, appended to `out`.
template <class T>
void WriteRecord(JsonWriter& w, const T& record) {
  detail::WriteValue(w, record);
}
template <class T>
std::string RecordToJson(const T& record) {
  std::string out;
  JsonWriter w(out);
  WriteRecord(w, record);
  return out;
}
// Reads the members of an object into the record (RecordJsonError on a
// mismatch; the record may then be half filled).
template <class T>
void ReadRecord(const nlohmann::json& j, T& record) {
  detail::ReadValue(j, record, std::string());
}

}  // namespace ZEL::App::Storage
