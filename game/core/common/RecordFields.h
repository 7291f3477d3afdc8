#pragma once
// JSON of stored records that name their fields once, in declared order:
//
//   struct PlotUserData {
//     std::vector<std::int32_t> plots;
//     std::optional<std::string> note;                 // none: written as null
//     template <class V> void VisitFields(V& v) { v("plots", plots); v("note", note); }
//   };
//   template <class J> void to_json(J& j, const PlotUserData& d) { RecordFields::ToJson(j, d); }
//   template <class J> void from_json(const J& j, PlotUserData& d) { RecordFields::FromJson(j, d); }
//
// Writing gives every field under its name, in that order: lists as arrays,
// maps as objects keyed by the key's decimal text (or the text key), nested
// records (anything with VisitFields) as objects, enumerations as their
// integer values, an empty optional as null; any other type through its own
// to_json. Reading is for outside input (RecordJson.h): members the record
// does not name are skipped, fields the text lacks keep the values the
// record was constructed with, null empties an optional, a text, a list or a
// map and leaves a number or a flag as it was, 32-bit numbers are held at
// their range, and a member of the wrong kind fails with a nlohmann type
// error that names it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/common/RecordJson.h"

namespace App::Runtime::RecordFields {

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};

template <class T>
struct HasFields {
  struct Probe {
    template <class U>
    void operator()(const char*, U&) {}
  };
  static constexpr bool value = requires(T& t, Probe& p) { t.VisitFields(p); };
};

template <class J, class T>
void Write(J& j, const T& value);

template <class J>
struct FieldWriter {
  J& object;
  template <class T>
  void operator()(const char* name, T& field) {
    J v;
    Write(v, static_cast<const T&>(field));
    object[name] = std::move(v);
  }
};

template <class J, class T>
void Write(J& j, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    j = value;
  } else if constexpr (std::is_enum_v<T>) {
    j = static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    j = value;
  } else if constexpr (IsOptional<T>::value) {
    if (value) {
      Write(j, *value);
    } else {
      j = nullptr;
    }
  } else if constexpr (IsVector<T>::value) {
    j = J::array();
    for (const auto& e : value) {
      J v;
      Write(v, e);
      j.push_back(std::move(v));
    }
  } else if constexpr (IsMap<T>::value) {
    j = J::object();
    for (const auto& [k, e] : value) {
      J v;
      Write(v, e);
      if constexpr (std::is_same_v<typename T::key_type, std::string>) {
        j[k] = std::move(v);
      } else {
        j[std::to_string(k)] = std::move(v);
      }
    }
  } else if constexpr (HasFields<T>::value) {
    j = J::object();
    FieldWriter<J> writer{j};
    const_cast<T&>(value).VisitFields(writer);  // the writer only reads
  } else {
    j = value;  // the type's own to_json
  }
}

template <class J, class T>
void Read(const J& j, T& value, const std::string& path);

template <class J>
struct FieldReader {
  const J& object;
  const std::string& path;
  template <class T>
  void operator()(const char* name, T& field) {
    auto it = object.find(name);
    if (it == object.end()) return;  // keeps the constructed value
    Read(*it, field, path + "." + name);
  }
};

template <class J, class T>
void Read(const J& j, T& value, const std::string& path) {
  if constexpr (IsOptional<T>::value) {
    if (j.is_null()) {
      value.reset();
    } else {
      if (!value) value.emplace();
      Read(j, *value, path);
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    if (j.is_null()) return;
    if (!j.is_boolean()) RecordJson::Fail(j, path, "true or false");
    value = j.template get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    if (j.is_null()) return;
    static_assert(sizeof(T) <= sizeof(std::int32_t), "enumerations of stored records are 32-bit");
    value = static_cast<T>(RecordJson::ReadInt32(j, path));
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    if (j.is_null()) return;
    value = RecordJson::ReadInt32(j, path);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (j.is_null()) return;
    if (!j.is_number()) RecordJson::Fail(j, path, "a number");
    value = static_cast<T>(j.template get<double>());
  } else if constexpr (std::is_same_v<T, std::string>) {
    value = RecordJson::ReadText(j, path);
  } else if constexpr (IsVector<T>::value) {
    value.clear();
    if (j.is_null()) return;
    if (!j.is_array()) RecordJson::Fail(j, path, "an array");
    for (const auto& e : j) {
      typename T::value_type item{};
      Read(e, item, path);
      value.push_back(std::move(item));
    }
  } else if constexpr (IsMap<T>::value) {
    value.clear();
    if (j.is_null()) return;
    if (!j.is_object()) RecordJson::Fail(j, path, "an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      typename T::mapped_type item{};
      Read(it.value(), item, path);
      if constexpr (std::is_same_v<typename T::key_type, std::string>) {
        value[it.key()] = std::move(item);
      } else {
        static_assert(std::is_same_v<typename T::key_type, std::int32_t>, "map keys are texts or 32-bit numbers");
        value[RecordJson::ReadIntKey(it.key(), j, path)] = std::move(item);
      }
    }
  } else if constexpr (HasFields<T>::value) {
    if (j.is_null()) return;
    if (!j.is_object()) RecordJson::Fail(j, path, "an object");
    FieldReader<J> reader{j, path};
    value.VisitFields(reader);
  } else {
    from_json(j, value);  // the type's own from_json
  }
}

}  // namespace detail

template <class J, class T>
void ToJson(J& j, const T& record) {
  detail::Write(j, record);
}

// `name` prefixes the member paths of errors ("GlobalStorageSaveData.Stone").
template <class J, class T>
void FromJson(const J& j, T& record, const std::string& name) {
  if (j.is_null()) return;
  if (!j.is_object()) RecordJson::Fail(j, name, "an object");
  detail::FieldReader<J> reader{j, name};
  record.VisitFields(reader);
}

}  // namespace App::Runtime::RecordFields
