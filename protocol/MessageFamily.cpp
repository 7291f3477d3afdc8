/*
 * Compares and hashes protobuf messages through reflection, so the same two functions work across
 * message types. Equals walks the declared fields, recursing into submessages through
 * SingularEquals and RepeatedEquals, then compares unknown fields. Hash makes the same walk with
 * ValueHash and Combine. The two must be changed together: whatever Equals treats as the same has
 * to hash the same, which is why Hash leaves out the fields that ReadsDefault reports.
 */
#include "protocol/MessageFamily.h"

#include <functional>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>

namespace ZEL::Protocol {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// Serialises the unknown fields of this message alone; those of a submessage are covered when
// Equals or Hash recurses into it. The bytes follow the stored order, so the same unknown fields
// in another order give a different string.
std::string UnknownBytes(const Message& message) {
  std::string bytes;
  message.GetReflection()->GetUnknownFields(message).SerializeToString(&bytes);
  return bytes;
}

// The scalar getters return the default for an absent field, so absent and explicitly default
// scalars compare equal. `f` must be a singular field of the type both messages share.
bool SingularEquals(const Message& a, const Message& b, const FieldDescriptor* f) {
  const Reflection* ra = a.GetReflection();
  const Reflection* rb = b.GetReflection();
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: return ra->GetInt32(a, f) == rb->GetInt32(b, f);
    case FieldDescriptor::CPPTYPE_INT64: return ra->GetInt64(a, f) == rb->GetInt64(b, f);
    case FieldDescriptor::CPPTYPE_UINT32: return ra->GetUInt32(a, f) == rb->GetUInt32(b, f);
    case FieldDescriptor::CPPTYPE_UINT64: return ra->GetUInt64(a, f) == rb->GetUInt64(b, f);
    case FieldDescriptor::CPPTYPE_DOUBLE: return ra->GetDouble(a, f) == rb->GetDouble(b, f);
    case FieldDescriptor::CPPTYPE_FLOAT: return ra->GetFloat(a, f) == rb->GetFloat(b, f);
    case FieldDescriptor::CPPTYPE_BOOL: return ra->GetBool(a, f) == rb->GetBool(b, f);
    // Enums are compared by number, which also works for numbers the enum doesn't declare.
    case FieldDescriptor::CPPTYPE_ENUM: return ra->GetEnumValue(a, f) == rb->GetEnumValue(b, f);
    case FieldDescriptor::CPPTYPE_STRING: return ra->GetString(a, f) == rb->GetString(b, f);
    case FieldDescriptor::CPPTYPE_MESSAGE: {
      // Presence counts for submessages. GetMessage on an unset field returns a default instance,
      // so without this check an absent submessage would equal a present but empty one.
      const bool ha = ra->HasField(a, f);
      if (ha != rb->HasField(b, f)) return false;
      return !ha || Equals(ra->GetMessage(a, f), rb->GetMessage(b, f));
    }
  }
  return false;
}

// Elements are compared position by position, so {1, 2} and {2, 1} differ.
bool RepeatedEquals(const Message& a, const Message& b, const FieldDescriptor* f) {
  const Reflection* ra = a.GetReflection();
  const Reflection* rb = b.GetReflection();
  const int n = ra->FieldSize(a, f);
  // Besides settling unequal lengths early, this keeps index i within range for `b`.
  if (n != rb->FieldSize(b, f)) return false;
  for (int i = 0; i < n; ++i) {
    bool same = false;
    switch (f->cpp_type()) {
      case FieldDescriptor::CPPTYPE_INT32: same = ra->GetRepeatedInt32(a, f, i) == rb->GetRepeatedInt32(b, f, i); break;
      case FieldDescriptor::CPPTYPE_INT64: same = ra->GetRepeatedInt64(a, f, i) == rb->GetRepeatedInt64(b, f, i); break;
      case FieldDescriptor::CPPTYPE_UINT32: same = ra->GetRepeatedUInt32(a, f, i) == rb->GetRepeatedUInt32(b, f, i); break;
      case FieldDescriptor::CPPTYPE_UINT64: same = ra->GetRepeatedUInt64(a, f, i) == rb->GetRepeatedUInt64(b, f, i); break;
      case FieldDescriptor::CPPTYPE_DOUBLE: same = ra->GetRepeatedDouble(a, f, i) == rb->GetRepeatedDouble(b, f, i); break;
      case FieldDescriptor::CPPTYPE_FLOAT: same = ra->GetRepeatedFloat(a, f, i) == rb->GetRepeatedFloat(b, f, i); break;
      case FieldDescriptor::CPPTYPE_BOOL: same = ra->GetRepeatedBool(a, f, i) == rb->GetRepeatedBool(b, f, i); break;
      case FieldDescriptor::CPPTYPE_ENUM: same = ra->GetRepeatedEnumValue(a, f, i) == rb->GetRepeatedEnumValue(b, f, i); break;
      case FieldDescriptor::CPPTYPE_STRING: same = ra->GetRepeatedString(a, f, i) == rb->GetRepeatedString(b, f, i); break;
      case FieldDescriptor::CPPTYPE_MESSAGE: same = Equals(ra->GetRepeatedMessage(a, f, i), rb->GetRepeatedMessage(b, f, i)); break;
    }
    if (!same) return false;
  }
  return true;
}

// The old seed feeds into each step, so the order of calls matters. With a 64-bit size_t, seed 1
// and value 0 give 1 ^ (0 + 0x9e3779b97f4a7c15 + 64 + 0) = 0x9e3779b97f4a7c54, so even a zero
// value changes the seed.
void Combine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Whether a singular scalar reads as its default (absent, or present with the
// default value): such fields stay out of the hash, as they do of equality.
bool ReadsDefault(const Message& m, const FieldDescriptor* f) {
  const Reflection* r = m.GetReflection();
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: return r->GetInt32(m, f) == f->default_value_int32();
    case FieldDescriptor::CPPTYPE_INT64: return r->GetInt64(m, f) == f->default_value_int64();
    case FieldDescriptor::CPPTYPE_UINT32: return r->GetUInt32(m, f) == f->default_value_uint32();
    case FieldDescriptor::CPPTYPE_UINT64: return r->GetUInt64(m, f) == f->default_value_uint64();
    case FieldDescriptor::CPPTYPE_DOUBLE: return r->GetDouble(m, f) == f->default_value_double();
    case FieldDescriptor::CPPTYPE_FLOAT: return r->GetFloat(m, f) == f->default_value_float();
    case FieldDescriptor::CPPTYPE_BOOL: return r->GetBool(m, f) == f->default_value_bool();
    case FieldDescriptor::CPPTYPE_ENUM: return r->GetEnumValue(m, f) == f->default_value_enum()->number();
    case FieldDescriptor::CPPTYPE_STRING: return r->GetString(m, f).empty();
    // A submessage that is present but empty is not a default: it enters the hash, matching the
    // presence check in SingularEquals.
    case FieldDescriptor::CPPTYPE_MESSAGE: return !r->HasField(m, f);
  }
  return true;
}

// A negative index reads `f` as a singular field; otherwise index selects an element of a repeated
// one. The caller must pass the form that fits the field, because the reflection getters for one
// kind don't accept the other.
std::size_t ValueHash(const Message& m, const FieldDescriptor* f, int index) {
  const Reflection* r = m.GetReflection();
  const bool rep = index >= 0;
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: return std::hash<std::int32_t>{}(rep ? r->GetRepeatedInt32(m, f, index) : r->GetInt32(m, f));
    case FieldDescriptor::CPPTYPE_INT64: return std::hash<std::int64_t>{}(rep ? r->GetRepeatedInt64(m, f, index) : r->GetInt64(m, f));
    case FieldDescriptor::CPPTYPE_UINT32: return std::hash<std::uint32_t>{}(rep ? r->GetRepeatedUInt32(m, f, index) : r->GetUInt32(m, f));
    case FieldDescriptor::CPPTYPE_UINT64: return std::hash<std::uint64_t>{}(rep ? r->GetRepeatedUInt64(m, f, index) : r->GetUInt64(m, f));
    case FieldDescriptor::CPPTYPE_DOUBLE: return std::hash<double>{}(rep ? r->GetRepeatedDouble(m, f, index) : r->GetDouble(m, f));
    case FieldDescriptor::CPPTYPE_FLOAT: return std::hash<float>{}(rep ? r->GetRepeatedFloat(m, f, index) : r->GetFloat(m, f));
    case FieldDescriptor::CPPTYPE_BOOL: return (rep ? r->GetRepeatedBool(m, f, index) : r->GetBool(m, f)) ? 1 : 0;
    case FieldDescriptor::CPPTYPE_ENUM: return std::hash<int>{}(rep ? r->GetRepeatedEnumValue(m, f, index) : r->GetEnumValue(m, f));
    case FieldDescriptor::CPPTYPE_STRING:
      return std::hash<std::string>{}(rep ? r->GetRepeatedString(m, f, index) : r->GetString(m, f));
    case FieldDescriptor::CPPTYPE_MESSAGE: return Hash(rep ? r->GetRepeatedMessage(m, f, index) : r->GetMessage(m, f));
  }
  return 0;
}

}  // namespace

bool Equals(const Message& a, const Message& b) {
  const auto* descriptor = a.GetDescriptor();
  // Messages of different types are unequal even if their fields look alike. The check must also
  // come first, because the fields taken from a's descriptor are used below to read `b`.
  if (descriptor != b.GetDescriptor()) return false;
  for (int i = 0; i < descriptor->field_count(); ++i) {
    const FieldDescriptor* f = descriptor->field(i);
    const bool same = f->is_repeated() ? RepeatedEquals(a, b, f) : SingularEquals(a, b, f);
    if (!same) return false;
  }
  return UnknownBytes(a) == UnknownBytes(b);
}

// Relies on std::hash, whose results are only guaranteed to agree within one run of the program,
// so the value is not fit for storing or sending to a peer. A message with only default or empty
// fields and no unknown ones returns the starting seed, 1.
std::size_t Hash(const Message& message) {
  std::size_t seed = 1;
  const Reflection* r = message.GetReflection();
  const auto* descriptor = message.GetDescriptor();
  for (int i = 0; i < descriptor->field_count(); ++i) {
    const FieldDescriptor* f = descriptor->field(i);
    if (f->is_repeated()) {
      const int n = r->FieldSize(message, f);
      if (n == 0) continue;
      // Mixing in the field number first ties the values to their field, so 5 in field 1 and 5 in
      // field 2 feed different sequences into the seed.
      Combine(seed, static_cast<std::size_t>(f->number()));
      for (int k = 0; k < n; ++k) Combine(seed, ValueHash(message, f, k));
    } else if (!ReadsDefault(message, f)) {
      Combine(seed, static_cast<std::size_t>(f->number()));
      Combine(seed, ValueHash(message, f, -1));
    }
  }
  const std::string unknown = UnknownBytes(message);
  // Unknown fields count here because Equals compares them too; when there are none, the seed
  // stays as the declared fields left it.
  if (!unknown.empty()) Combine(seed, std::hash<std::string>{}(unknown));
  return seed;
}

}  // namespace ZEL::Protocol
