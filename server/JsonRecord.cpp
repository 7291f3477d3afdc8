/*
 * Converts protobuf messages to JSON and back through reflection, so a new schema field of a
 * handled kind needs no code here. Writing walks the present fields and turns each value into
 * JSON, going back to RecordToJson for nested messages. Reading walks the JSON keys instead:
 * FromObject finds the field for each key and SetValue checks and stores the value, calling
 * FromObject again for nested messages. The path to the current value grows with each level and
 * begins the error text, and the first failure ends the whole reading.
 */
#include "server/JsonRecord.h"

#include <limits>

#include <google/protobuf/descriptor.h>

#include "protocol/EnumText.h"

namespace ZEL::Server {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// A negative index reads a singular field, 0 or more that element of a repeated one; reflection
// has separate getters for the two and must not be asked for the wrong kind.
Json ValueToJson(const Message& m, const FieldDescriptor* f, int index) {
  const Reflection* r = m.GetReflection();
  const bool rep = index >= 0;
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: return rep ? r->GetRepeatedInt32(m, f, index) : r->GetInt32(m, f);
    case FieldDescriptor::CPPTYPE_INT64: return rep ? r->GetRepeatedInt64(m, f, index) : r->GetInt64(m, f);
    case FieldDescriptor::CPPTYPE_UINT32: return rep ? r->GetRepeatedUInt32(m, f, index) : r->GetUInt32(m, f);
    case FieldDescriptor::CPPTYPE_UINT64: return rep ? r->GetRepeatedUInt64(m, f, index) : r->GetUInt64(m, f);
    case FieldDescriptor::CPPTYPE_DOUBLE: return rep ? r->GetRepeatedDouble(m, f, index) : r->GetDouble(m, f);
    case FieldDescriptor::CPPTYPE_FLOAT: return rep ? r->GetRepeatedFloat(m, f, index) : r->GetFloat(m, f);
    case FieldDescriptor::CPPTYPE_BOOL: return rep ? r->GetRepeatedBool(m, f, index) : r->GetBool(m, f);
    case FieldDescriptor::CPPTYPE_ENUM: {
      // A number the enum does not list stays a number, so it reads back.
      const int value = rep ? r->GetRepeatedEnumValue(m, f, index) : r->GetEnumValue(m, f);
      if (f->enum_type()->FindValueByNumber(value) == nullptr) return value;
      return Protocol::EnumText(*f->enum_type(), value);
    }
    case FieldDescriptor::CPPTYPE_STRING: return rep ? r->GetRepeatedString(m, f, index) : r->GetString(m, f);
    case FieldDescriptor::CPPTYPE_MESSAGE:
      return RecordToJson(rep ? r->GetRepeatedMessage(m, f, index) : r->GetMessage(m, f));
  }
  return nullptr;
}

// Stores the number only if T can hold it; otherwise `out` stays as it was. Parsed numbers without
// a minus sign are held as unsigned, so 3000000000 for a 32-bit signed field takes the first
// branch, exceeds 2147483647 and is refused. A number written with a fraction, even 1.0, is not an
// integer here.
template <typename T>
bool ReadInteger(const Json& value, T& out) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      const auto v = value.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
      out = static_cast<T>(v);
      return true;
    }
    const auto v = value.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      if (v < 0) return false;
      // Compared as unsigned, because the largest 64-bit unsigned value would turn into -1 as a
      // signed one.
      if (static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
    } else {
      if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
        return false;
      }
    }
    out = static_cast<T>(v);
    return true;
  }
  return false;
}

// A number is taken whether or not the enum lists it, as long as it fits an int. Text is tried as
// the text form first, then as the schema name.
bool ReadEnum(const Json& value, const google::protobuf::EnumDescriptor& type, int& out) {
  if (value.is_number_integer()) return ReadInteger(value, out);
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  if (const auto number = Protocol::EnumFromText(type, text)) {
    out = *number;
    return true;
  }
  if (const auto* declared = type.FindValueByName(text)) {
    out = declared->number();
    return true;
  }
  return false;
}

bool SetValue(const Json& value, Message& m, const FieldDescriptor* f, std::string& error, const std::string& where);

// Does not clear the record, and fields set before a failure stay set, so the caller must not use
// the record after false. Paths build up by level: key "items" gives "items", its third element
// "items[2]", and a key "id" inside that "items[2].id".
bool FromObject(const Json& json, Message& record, std::string& error, const std::string& where) {
  if (!json.is_object()) {
    error = (where.empty() ? std::string("record") : where) + ": expected an object";
    return false;
  }
  const auto* descriptor = record.GetDescriptor();
  for (const auto& [key, value] : json.items()) {
    const FieldDescriptor* f = descriptor->FindFieldByName(key);
    const std::string path = where.empty() ? key : where + "." + key;
    if (f == nullptr) {
      error = path + ": no such field of " + descriptor->name();
      return false;
    }
    // Null counts as an absent key. The lookup above comes first, so an unknown key is refused
    // even with null; a null inside an array is not skipped but refused by SetValue.
    if (value.is_null()) continue;
    if (f->is_repeated()) {
      if (!value.is_array()) {
        error = path + ": expected an array";
        return false;
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (!SetValue(value[i], record, f, error, path + "[" + std::to_string(i) + "]")) return false;
      }
    } else if (!SetValue(value, record, f, error, path)) {
      return false;
    }
  }
  return true;
}

// Appends to a repeated field and overwrites a singular one; FromObject calls it once per array
// element, so an empty array leaves the field absent.
bool SetValue(const Json& value, Message& m, const FieldDescriptor* f, std::string& error, const std::string& where) {
  const Reflection* r = m.GetReflection();
  const bool rep = f->is_repeated();
  auto wrong = [&](const char* expected) {
    error = where + ": expected " + expected;
    return false;
  };
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: {
      std::int32_t v = 0;
      if (!ReadInteger(value, v)) return wrong("a 32-bit integer");
      rep ? r->AddInt32(&m, f, v) : r->SetInt32(&m, f, v);
      return true;
    }
    case FieldDescriptor::CPPTYPE_INT64: {
      std::int64_t v = 0;
      if (!ReadInteger(value, v)) return wrong("a 64-bit integer");
      rep ? r->AddInt64(&m, f, v) : r->SetInt64(&m, f, v);
      return true;
    }
    case FieldDescriptor::CPPTYPE_UINT32: {
      std::uint32_t v = 0;
      if (!ReadInteger(value, v)) return wrong("an unsigned 32-bit integer");
      rep ? r->AddUInt32(&m, f, v) : r->SetUInt32(&m, f, v);
      return true;
    }
    case FieldDescriptor::CPPTYPE_UINT64: {
      std::uint64_t v = 0;
      if (!ReadInteger(value, v)) return wrong("an unsigned 64-bit integer");
      rep ? r->AddUInt64(&m, f, v) : r->SetUInt64(&m, f, v);
      return true;
    }
    case FieldDescriptor::CPPTYPE_DOUBLE:
    case FieldDescriptor::CPPTYPE_FLOAT: {
      if (!value.is_number()) return wrong("a number");
      const double v = value.get<double>();
      if (f->cpp_type() == FieldDescriptor::CPPTYPE_DOUBLE) {
        rep ? r->AddDouble(&m, f, v) : r->SetDouble(&m, f, v);
      } else {
        rep ? r->AddFloat(&m, f, static_cast<float>(v)) : r->SetFloat(&m, f, static_cast<float>(v));
      }
      return true;
    }
    case FieldDescriptor::CPPTYPE_BOOL:
      if (!value.is_boolean()) return wrong("true or false");
      rep ? r->AddBool(&m, f, value.get<bool>()) : r->SetBool(&m, f, value.get<bool>());
      return true;
    case FieldDescriptor::CPPTYPE_ENUM: {
      int v = 0;
      // The joined text is a temporary that lives until the end of this statement, long enough for
      // `wrong` to copy it into the error.
      if (!ReadEnum(value, *f->enum_type(), v)) return wrong(("a value of " + f->enum_type()->name()).c_str());
      // Set by number rather than by descriptor, since the number may be one the enum does not
      // list.
      rep ? r->AddEnumValue(&m, f, v) : r->SetEnumValue(&m, f, v);
      return true;
    }
    case FieldDescriptor::CPPTYPE_STRING:
      if (!value.is_string()) return wrong("a text");
      rep ? r->AddString(&m, f, value.get<std::string>()) : r->SetString(&m, f, value.get<std::string>());
      return true;
    case FieldDescriptor::CPPTYPE_MESSAGE: {
      // The parent creates and owns the child before its content is read, so an empty object still
      // makes a singular message field present.
      Message* child = rep ? r->AddMessage(&m, f) : r->MutableMessage(&m, f);
      return FromObject(value, *child, error, where);
    }
  }
  return wrong("a supported value");
}

}  // namespace

// Fields that are not present get no key, so an empty record gives {}. The JSON type keeps
// insertion order, which carries the field-number order into the output.
Json RecordToJson(const Message& record) {
  Json json = Json::object();
  const Reflection* r = record.GetReflection();
  std::vector<const FieldDescriptor*> fields;
  r->ListFields(record, &fields);  // present fields, in field-number order
  for (const FieldDescriptor* f : fields) {
    if (f->is_repeated()) {
      Json list = Json::array();
      for (int i = 0; i < r->FieldSize(record, f); ++i) list.push_back(ValueToJson(record, f, i));
      json[f->name()] = std::move(list);
    } else {
      json[f->name()] = ValueToJson(record, f, -1);
    }
  }
  return json;
}

// Clearing first means that keys left out or null end up at their defaults rather than at old
// values. The empty path marks the top level, which an error there calls "record".
bool RecordFromJson(const Json& json, Message& record, std::string& error) {
  record.Clear();
  return FromObject(json, record, error, "");
}

}  // namespace ZEL::Server
