/*
 * Turns a protobuf message into one line of text by walking it with reflection. AppendMessage
 * lists the fields that are present and hands each value to AppendValue, which calls AppendMessage
 * again for a nested message, so the hiding of secrets holds at any depth. The functions append to
 * one string that PrintableForm owns. DumpEnvelope parses raw bytes first and reaches the same
 * walk only when the parse succeeds.
 */
#include "protocol/Printable.h"

#include <cstdio>
#include <set>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>

#include "protocol/MessageFamily.h"

namespace ZEL::Protocol {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::UnknownField;
using google::protobuf::UnknownFieldSet;

// Tokens, and the auth ids of accounts: a visitor's auth id alone logs its
// account in.
bool IsSecretField(const FieldDescriptor* field) {
  // Matched exactly, case included, against the schema's field names, so renaming such a field in
  // the schema means changing this set too.
  static const std::set<std::string> names = {"accessToken", "refreshToken", "token", "authId"};
  return field->cpp_type() == FieldDescriptor::CPPTYPE_STRING &&
         field->type() != FieldDescriptor::TYPE_BYTES && names.count(field->name()) > 0;
}

// JSON text quoting; C1 controls (U+0080..U+009F), which JSON allows raw but
// a terminal may obey, are escaped too.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0 &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80) {
      char buf[8];
      // The increment consumes the second byte; without it the loop would copy that byte out again
      // after the escape.
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(text[++i]));
      out += buf;
      continue;
    }
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Bytes of 0x80 and up are copied unchanged, which keeps multi-byte UTF-8 text readable.
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// Declared ahead because AppendValue and AppendMessage call each other.
void AppendMessage(std::string& out, const Message& message);

// An index of 0 or more picks that entry of a repeated field; a negative one reads a singular
// field. The two need different reflection calls, and protobuf aborts when the wrong kind is used
// on a field.
void AppendValue(std::string& out, const Message& m, const FieldDescriptor* f, int index) {
  const Reflection* r = m.GetReflection();
  const bool rep = index >= 0;
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: out += std::to_string(rep ? r->GetRepeatedInt32(m, f, index) : r->GetInt32(m, f)); return;
    case FieldDescriptor::CPPTYPE_INT64: out += std::to_string(rep ? r->GetRepeatedInt64(m, f, index) : r->GetInt64(m, f)); return;
    case FieldDescriptor::CPPTYPE_UINT32: out += std::to_string(rep ? r->GetRepeatedUInt32(m, f, index) : r->GetUInt32(m, f)); return;
    case FieldDescriptor::CPPTYPE_UINT64: out += std::to_string(rep ? r->GetRepeatedUInt64(m, f, index) : r->GetUInt64(m, f)); return;
    // std::to_string gives six decimals, so 0.5 prints as 0.500000 and 0.0000001 as 0.000000.
    case FieldDescriptor::CPPTYPE_DOUBLE: out += std::to_string(rep ? r->GetRepeatedDouble(m, f, index) : r->GetDouble(m, f)); return;
    case FieldDescriptor::CPPTYPE_FLOAT: out += std::to_string(rep ? r->GetRepeatedFloat(m, f, index) : r->GetFloat(m, f)); return;
    case FieldDescriptor::CPPTYPE_BOOL: out += (rep ? r->GetRepeatedBool(m, f, index) : r->GetBool(m, f)) ? "true" : "false"; return;
    case FieldDescriptor::CPPTYPE_ENUM: {
      const int number = rep ? r->GetRepeatedEnumValue(m, f, index) : r->GetEnumValue(m, f);
      const auto* value = f->enum_type()->FindValueByNumber(number);
      if (value != nullptr) {
        AppendQuoted(out, value->name());
      } else {
        out += std::to_string(number);
      }
      return;
    }
    case FieldDescriptor::CPPTYPE_STRING: {
      const std::string text = rep ? r->GetRepeatedString(m, f, index) : r->GetString(m, f);
      // The bytes test comes first because protobuf reports bytes fields as CPPTYPE_STRING too.
      // Three bytes of data print as "<3 bytes>".
      if (f->type() == FieldDescriptor::TYPE_BYTES) {
        AppendQuoted(out, "<" + std::to_string(text.size()) + " bytes>");
      } else if (IsSecretField(f)) {
        // The mark is the same whatever the text's length, so not even the size of a token shows.
        AppendQuoted(out, kRedacted);
      } else {
        AppendQuoted(out, text);
      }
      return;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE:
      AppendMessage(out, rep ? r->GetRepeatedMessage(m, f, index) : r->GetMessage(m, f));
      return;
  }
}

// Gives number and wire type, plus the size for length-delimited data, but no values: field 7
// holding three bytes gives "7: 3 bytes". An unknown field has no name to test with IsSecretField,
// so its content must stay out.
std::string UnknownSummary(const UnknownField& field) {
  std::string text = std::to_string(field.number()) + ": ";
  switch (field.type()) {
    case UnknownField::TYPE_VARINT: return text + "varint";
    case UnknownField::TYPE_FIXED32: return text + "fixed32";
    case UnknownField::TYPE_FIXED64: return text + "fixed64";
    case UnknownField::TYPE_LENGTH_DELIMITED:
      return text + std::to_string(field.length_delimited().size()) + " bytes";
    case UnknownField::TYPE_GROUP: return text + "group";
  }
  return text + "?";
}

void AppendMessage(std::string& out, const Message& message) {
  const Reflection* r = message.GetReflection();
  std::vector<const FieldDescriptor*> fields;
  // Yields present fields only: an empty list, or a scalar without explicit presence that is at
  // its default, is left out of the text.
  r->ListFields(message, &fields);
  out += '{';
  bool first = true;
  for (const FieldDescriptor* f : fields) {
    if (!first) out += ',';
    first = false;
    AppendQuoted(out, f->name());
    out += ':';
    if (f->is_repeated()) {
      out += '[';
      const int n = r->FieldSize(message, f);
      for (int i = 0; i < n; ++i) {
        if (i > 0) out += ',';
        AppendValue(out, message, f, i);
      }
      out += ']';
    } else {
      // -1 tells AppendValue that the field is singular.
      AppendValue(out, message, f, -1);
    }
  }
  const UnknownFieldSet& unknown = r->GetUnknownFields(message);
  if (!unknown.empty()) {
    // `first` is still true when no known field was printed, so no comma is written then. The key
    // cannot clash with a schema name, as those cannot contain angle brackets.
    if (!first) out += ',';
    out += "\"<unknown>\":[";
    for (int i = 0; i < unknown.field_count(); ++i) {
      if (i > 0) out += ',';
      AppendQuoted(out, UnknownSummary(unknown.field(i)));
    }
    out += ']';
  }
  out += '}';
}

template <typename M>
DumpResult Dump(std::string_view bytes, const char* typeName) {
  auto message = ParseMessage<M>(bytes);
  if (!message) {
    // The error names the type and the byte count but not the bytes, which could hold a token.
    std::string error = "not a valid ";
    error += typeName;
    error += " (" + std::to_string(bytes.size()) + " bytes): malformed protobuf, or a text field that is not UTF-8";
    return {false, std::move(error)};
  }
  return {true, PrintableForm(*message)};
}

}  // namespace

std::string PrintableForm(const Message& message) {
  std::string out;
  AppendMessage(out, message);
  return out;
}

DumpResult DumpEnvelope(EnvelopeKind kind, std::string_view bytes) {
  return kind == EnvelopeKind::Client ? Dump<ClientMessage>(bytes, "ClientMessage")
                                      : Dump<ServerMessage>(bytes, "ServerMessage");
}

}  // namespace ZEL::Protocol
