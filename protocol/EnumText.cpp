/*
 * Converts protobuf enum numbers to text and back through their descriptors. Both directions take
 * the spelling from TextOf, so a change there alters what is printed and what is accepted
 * together.
 */
#include "protocol/EnumText.h"

namespace ZEL::Protocol {
namespace {

// Text form of one declared value.
std::string TextOf(const google::protobuf::EnumValueDescriptor& value) {
  const std::string& name = value.name();
  // The enum type is checked first because the same number can stand for an unrelated value in
  // another enum.
  if (value.type() == PayChannel_descriptor()) {
    if (value.number() == PayChannel_AppleIAP) return "AppleIap";
    if (value.number() == PayChannel_GoogleIAP) return "GoogleIap";
  }
  const std::string prefix = value.type()->name() + "_";
  if (name.compare(0, prefix.size(), prefix) == 0) return name.substr(prefix.size());
  return name;
}

}  // namespace

std::string EnumText(const google::protobuf::EnumDescriptor& descriptor, int value) {
  const auto* declared = descriptor.FindValueByNumber(value);
  // Printing an undeclared number is one-way: EnumFromText compares declared values only, so the
  // digits don't parse back.
  if (declared == nullptr) return std::to_string(value);
  return TextOf(*declared);
}

std::optional<int> EnumFromText(const google::protobuf::EnumDescriptor& descriptor,
                                std::string_view text) {
  for (int i = 0; i < descriptor.value_count(); ++i) {
    const auto& value = *descriptor.value(i);
    if (TextOf(value) == text) return value.number();
  }
  return std::nullopt;
}

GameChannel ParseChannel(std::string_view name) {
  return TryParseText<GameChannel>(name).value_or(GameChannel_None);
}

}  // namespace ZEL::Protocol
