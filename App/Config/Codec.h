/*
 * Chooses at compile time how a value is handled, from its type alone. ReadValue and WriteValue
 * forward to a ValueCodec specialisation, and the list and optional ones call the codec of what
 * they hold, so nested types unwind one layer at a time. Read and Write of a specialisation must
 * keep the same layout in the same order, because the codecs store no type mark except a
 * polymorphic value's id. AppendValue, ResolveValue and TranslateValue walk the same shapes
 * through overloads instead.
 */
#pragma once
// How each kind of schema value is read, written, printed and resolved. The
// generated classes call these for their fields, so the field code is one line
// whatever the type: numbers, bools, texts, vectors, enumerations, records,
// polymorphic records, lists and optionals of any of them.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "App/Config/ConfigReader.h"
#include "App/Config/ConfigTypes.h"
#include "App/Config/ConfigWriter.h"
#include "App/Config/RecordBase.h"

namespace cfg {

// Declared without a body, so using a type that has no specialisation fails at compile time.
template <class T>
struct ValueCodec;

template <>
struct ValueCodec<std::int32_t> {
  // The fewest bytes an encoded value can take. The list codec divides by it to limit how much
  // room it reserves, so a figure above the true minimum would make that reservation too small.
  static constexpr std::size_t MinSize = 1;
  static std::int32_t Read(ConfigReader& r) { return r.ReadInt(); }
  static void Write(ConfigWriter& w, std::int32_t v) { w.WriteInt(v); }
};

template <>
struct ValueCodec<std::int64_t> {
  static constexpr std::size_t MinSize = 1;
  static std::int64_t Read(ConfigReader& r) { return r.ReadLong(); }
  static void Write(ConfigWriter& w, std::int64_t v) { w.WriteLong(v); }
};

template <>
struct ValueCodec<float> {
  static constexpr std::size_t MinSize = 4;
  static float Read(ConfigReader& r) { return r.ReadFloat(); }
  static void Write(ConfigWriter& w, float v) { w.WriteFloat(v); }
};

template <>
struct ValueCodec<bool> {
  static constexpr std::size_t MinSize = 1;
  static bool Read(ConfigReader& r) { return r.ReadBool(); }
  static void Write(ConfigWriter& w, bool v) { w.WriteBool(v); }
};

template <>
struct ValueCodec<std::string> {
  static constexpr std::size_t MinSize = 1;
  static std::string Read(ConfigReader& r) { return r.ReadString(); }
  static void Write(ConfigWriter& w, const std::string& v) { w.WriteString(v); }
};

template <>
struct ValueCodec<Vector2> {
  // Two floats of 4 bytes each.
  static constexpr std::size_t MinSize = 8;
  static Vector2 Read(ConfigReader& r) { return r.ReadVector2(); }
  static void Write(ConfigWriter& w, const Vector2& v) { w.WriteVector2(v); }
};

template <>
struct ValueCodec<Vector3> {
  static constexpr std::size_t MinSize = 12;
  static Vector3 Read(ConfigReader& r) { return r.ReadVector3(); }
  static void Write(ConfigWriter& w, const Vector3& v) { w.WriteVector3(v); }
};

// Enumerations: their number as a compact int.
template <class E>
  requires std::is_enum_v<E>
struct ValueCodec<E> {
  static constexpr std::size_t MinSize = 1;
  // The number is not checked against the named values, so one without a name is kept and can be
  // written back unchanged.
  static E Read(ConfigReader& r) { return static_cast<E>(r.ReadInt()); }
  static void Write(ConfigWriter& w, E v) { w.WriteInt(static_cast<std::int32_t>(v)); }
};

// Records: their fields inline, through the class's reader constructor.
template <class R>
  requires(std::is_base_of_v<RecordBase, R> && !std::is_abstract_v<R>)
struct ValueCodec<R> {
  // Abstract records are excluded by the constraint above because Read must construct an R; they
  // go through the shared_ptr codec.
  static constexpr std::size_t MinSize = R::MinEncodedSize;
  static R Read(ConfigReader& r) { return R(r); }
  static void Write(ConfigWriter& w, const R& v) { v.Write(w); }
};

// Polymorphic records: the subtype's type id, then its fields.
template <class B>
struct ValueCodec<std::shared_ptr<B>> {
  static constexpr std::size_t MinSize = 1;
  // Deserialize has to consume the type id itself, since Write below puts it ahead of the fields.
  static std::shared_ptr<B> Read(ConfigReader& r) { return B::Deserialize(r); }
  static void Write(ConfigWriter& w, const std::shared_ptr<B>& v) {
    // A null pointer has no type id to write. A value that may be absent needs an optional around
    // the pointer, whose flag records the absence.
    if (!v) throw std::invalid_argument("a polymorphic value is null and cannot be written");
    w.WriteInt(v->GetTypeId());
    v->Write(w);
  }
};

// Lists: a count bounded by the unread bytes (negative fails), then the
// elements. Room is made only for as many elements as the bytes left can hold.
template <class T>
struct ValueCodec<std::vector<T>> {
  static constexpr std::size_t MinSize = 1;
  static std::vector<T> Read(ConfigReader& r) {
    const std::int32_t n = r.ReadListCount();
    // The floor of 1 keeps the division below valid for a record whose minimum size is 0.
    constexpr std::size_t elementMin = std::max<std::size_t>(ValueCodec<T>::MinSize, 1);
    std::vector<T> v;
    // With 40 bytes left and a count of 30 Vector2 values, room is made for 40 / 8 = 5, not 30.
    // The loop still tries to read 30, so this limits the allocation and not the number of
    // elements.
    v.reserve(std::min<std::size_t>(static_cast<std::size_t>(n), static_cast<std::size_t>(r.Size()) / elementMin));
    for (std::int32_t i = 0; i < n; ++i) v.push_back(ValueCodec<T>::Read(r));
    return v;
  }
  static void Write(ConfigWriter& w, const std::vector<T>& v) {
    // The count is stored as a 32-bit int, so the size is checked before the narrowing cast;
    // 2147483647 elements is the limit.
    if (v.size() > 0x7FFFFFFF) throw std::length_error("list too long for the pack");
    w.WriteSize(static_cast<std::int32_t>(v.size()));
    for (const auto& e : v) ValueCodec<T>::Write(w, e);
  }
};

// Optionals: a bool flag, then the value when it is true.
template <class T>
struct ValueCodec<std::optional<T>> {
  static constexpr std::size_t MinSize = 1;
  static std::optional<T> Read(ConfigReader& r) {
    // A false flag is the whole encoding, which is why MinSize is 1 whatever T needs.
    if (!r.ReadBool()) return std::nullopt;
    return ValueCodec<T>::Read(r);
  }
  static void Write(ConfigWriter& w, const std::optional<T>& v) {
    w.WriteBool(v.has_value());
    if (v) ValueCodec<T>::Write(w, *v);
  }
};

// T appears only in the return type, so callers must name it, as in
// ReadValue<std::vector<float>>(r).
template <class T>
T ReadValue(ConfigReader& r) {
  return ValueCodec<T>::Read(r);
}

// Here T is deduced from the argument, so the variable's exact type decides the layout.
template <class T>
void WriteValue(ConfigWriter& w, const T& v) {
  ValueCodec<T>::Write(w, v);
}

// ---- Debug text ------------------------------------------------------------

void AppendValue(std::string& s, std::int32_t v);
void AppendValue(std::string& s, std::int64_t v);
void AppendValue(std::string& s, float v);
void AppendValue(std::string& s, bool v);
void AppendValue(std::string& s, const std::string& v);
void AppendValue(std::string& s, const Vector2& v);
void AppendValue(std::string& s, const Vector3& v);
// The templates are declared ahead of their bodies so that they can call one another. For a list
// of optional ints, argument-dependent lookup searches only namespace std, so the optional
// overload must already be visible where the list body is defined.
template <class E>
  requires std::is_enum_v<E>
void AppendValue(std::string& s, E v);
template <class R>
  requires std::is_base_of_v<RecordBase, R>
void AppendValue(std::string& s, const R& v);
template <class B>
void AppendValue(std::string& s, const std::shared_ptr<B>& v);
template <class T>
void AppendValue(std::string& s, const std::vector<T>& v);
template <class T>
void AppendValue(std::string& s, const std::optional<T>& v);

// An enumeration prints its name, or its number when the value has no name
// (EnumName is generated beside each enumeration).
template <class E>
  requires std::is_enum_v<E>
void AppendValue(std::string& s, E v) {
  if (const char* name = EnumName(v)) {
    s += name;
  } else {
    // The cast selects the int32 overload; passing v itself would call this template again without
    // end.
    AppendValue(s, static_cast<std::int32_t>(v));
  }
}

template <class R>
  requires std::is_base_of_v<RecordBase, R>
void AppendValue(std::string& s, const R& v) {
  s += v.ToString();
}

template <class B>
void AppendValue(std::string& s, const std::shared_ptr<B>& v) {
  // A null pointer adds nothing to the text.
  if (v) s += v->ToString();
}

template <class T>
void AppendValue(std::string& s, const std::vector<T>& v) {
  s += '[';
  bool first = true;
  for (const auto& e : v) {
    // The comma has no space after it, unlike the one inside a vector: two Vector2 values print as
    // "[(1, 2),(3, 4)]", and an empty list as "[]".
    if (!first) s += ',';
    first = false;
    AppendValue(s, static_cast<const T&>(e));
  }
  s += ']';
}

template <class T>
void AppendValue(std::string& s, const std::optional<T>& v) {
  // An absent value prints as nothing, so inside a list it leaves a gap, as in "[1,,3]".
  if (v) AppendValue(s, *v);
}

// ---- Resolve and TranslateText walks over nested records ------------------

template <class T>
void ResolveValue(T& v, const TableMap& tables) {
  // Other types compile to an empty body, so generated code can make this call for a field without
  // first asking whether it holds records.
  if constexpr (std::is_base_of_v<RecordBase, T>) {
    v.Resolve(tables);
  }
}
template <class B>
void ResolveValue(std::shared_ptr<B>& v, const TableMap& tables) {
  if (v) v->Resolve(tables);
}
template <class T>
void ResolveValue(std::vector<T>& v, const TableMap& tables) {
  // Elements are taken by non-const reference, so records are resolved in place and not in copies.
  for (auto& e : v) ResolveValue(e, tables);
}
template <class T>
void ResolveValue(std::optional<T>& v, const TableMap& tables) {
  if (v) ResolveValue(*v, tables);
}

template <class T>
void TranslateValue(T& v, const Translator& translator) {
  // A bare std::string is not a RecordBase and passes through untouched, so translating it is left
  // to the TranslateText of the record that holds it.
  if constexpr (std::is_base_of_v<RecordBase, T>) {
    v.TranslateText(translator);
  }
}
template <class B>
void TranslateValue(std::shared_ptr<B>& v, const Translator& translator) {
  if (v) v->TranslateText(translator);
}
template <class T>
void TranslateValue(std::vector<T>& v, const Translator& translator) {
  // An empty list does nothing, and nested lists recurse through this same overload.
  for (auto& e : v) TranslateValue(e, translator);
}
template <class T>
void TranslateValue(std::optional<T>& v, const Translator& translator) {
  if (v) TranslateValue(*v, translator);
}

}  // namespace cfg
