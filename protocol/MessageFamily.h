#pragma once
// Operations every protocol message has beyond the generated ones: parsing
// that yields a message or nothing, equality by read value and a hash that
// agrees with it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <google/protobuf/message.h>

#include "protocol/Client.pb.h"
#include "protocol/Server.pb.h"

namespace ZEL::Protocol {

// All or nothing: bytes that are not a valid message give no message.
template <typename M>
std::optional<M> ParseMessage(std::string_view bytes) {
  M message;
  if (!message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) return std::nullopt;
  return message;
}

inline std::optional<ClientMessage> ParseClientMessage(std::string_view bytes) {
  return ParseMessage<ClientMessage>(bytes);
}
inline std::optional<ServerMessage> ParseServerMessage(std::string_view bytes) {
  return ParseMessage<ServerMessage>(bytes);
}

// Equal when every scalar field reads the same (an absent field compares as
// its default), message fields are equal or both absent, lists are equal
// entry by entry and the kept unknown fields are the same bytes.
bool Equals(const google::protobuf::Message& a, const google::protobuf::Message& b);

// Starts from 1 and combines the present values, lists and unknown fields;
// equal messages hash alike.
std::size_t Hash(const google::protobuf::Message& message);

}  // namespace ZEL::Protocol
