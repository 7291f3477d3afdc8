#pragma once
// Text forms of the wire enums. A value's text form is its schema name
// without the "<Enum>_" prefix ("GameChannel_TapTap" -> "TapTap"), except
// PayChannel_AppleIAP -> "AppleIap" and PayChannel_GoogleIAP -> "GoogleIap".
// The enums are open: a number the enum doesn't list prints as its decimal
// digits. Parsing is exact and case-sensitive, and accepts text forms only.
#include <optional>
#include <string>
#include <string_view>

#include <google/protobuf/generated_enum_reflection.h>

#include "protocol/ZEL.pb.h"

namespace ZEL::Protocol {

template <typename E>
concept WireEnum = google::protobuf::is_proto_enum<E>::value;

std::string EnumText(const google::protobuf::EnumDescriptor& descriptor, int value);
std::optional<int> EnumFromText(const google::protobuf::EnumDescriptor& descriptor,
                                std::string_view text);

template <WireEnum E>
std::string ToText(E value) {
  return EnumText(*google::protobuf::GetEnumDescriptor<E>(), static_cast<int>(value));
}

template <WireEnum E>
std::optional<E> TryParseText(std::string_view text) {
  const auto value = EnumFromText(*google::protobuf::GetEnumDescriptor<E>(), text);
  if (!value) return std::nullopt;
  return static_cast<E>(*value);
}

// The channel of this installation from the name the device reports: a text
// form of GameChannel, else GameChannel_None ("taptap", "GameChannel_TapTap"
// and "" all give None).
GameChannel ParseChannel(std::string_view name);

}  // namespace ZEL::Protocol
