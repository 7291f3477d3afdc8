#pragma once
// The printable form of a message for log lines: one line of JSON-like text
// with the schema's field names, in field-number order, enums by their schema
// name (an unlisted number by its digits). It never shows secrets: tokens
// (accessToken, refreshToken, token) and auth ids (authId: a visitor's logs
// its account in) print as "<redacted>", bytes fields (the
// archive data) as "<N bytes>", and kept unknown fields only by number, wire
// type and size.
#include <string>
#include <string_view>

#include <google/protobuf/message.h>

namespace ZEL::Protocol {

inline constexpr std::string_view kRedacted = "<redacted>";

std::string PrintableForm(const google::protobuf::Message& message);

enum class EnvelopeKind { Client, Server };

struct DumpResult {
  bool ok = false;
  // The printable form when ok, else a one-line error.
  std::string text;
};

// Decodes a ClientMessage or ServerMessage from raw bytes into its printable
// form.
DumpResult DumpEnvelope(EnvelopeKind kind, std::string_view bytes);

}  // namespace ZEL::Protocol
