#pragma once
// What every reply goes through before its caller sees it, the names under
// which reply records are published, and the request slots the client never
// fills.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/message.h>

#include "protocol/Client.pb.h"
#include "protocol/Server.pb.h"
#include "protocol/ZEL.pb.h"

namespace ZEL::Protocol {

// The alert texts of the central handling.
inline constexpr std::string_view kServerExceptionPrefix = "服务器异常: ";
inline constexpr std::string_view kInvalidTokenAlert = "无效访问";
inline constexpr std::string_view kQuitButton = "退出游戏";
// errMsg of a reply envelope that came without its `result`.
inline constexpr std::string_view kInvalidDataMessage = "Invalid data";

// Only ErrorCode_Success is success; every other value, listed or not, fails.
bool IsSuccess(const Result& result);

// Results the client makes for failures it detects itself.
Result MakeFailResult(std::string_view message);
Result MakeExceptionResult(std::string_view message);

enum class ReplyOutcome {
  Success,          // hand the reply to the caller
  Failure,          // hand the reply to the caller, who reports errMsg
  ServerException,  // quit-only alert; the request never completes
  InvalidToken,     // quit-only alert; the reply is still handed on
};

struct ReplyHandling {
  ReplyOutcome outcome = ReplyOutcome::Success;
  // Whether the awaiting caller receives the reply.
  bool completeRequest = true;
  // Non-empty: show this alert with the single button kQuitButton, which
  // quits the application.
  std::string alertText;
  // The server's clock to apply (SetServerTime) when its timestamp is > 0.
  std::optional<std::int64_t> serverTime;
  // The status the caller works with (the reply's, or the one made for a
  // missing reply or a reply without `result`).
  Result result;
};

// The central handling of a reply. `reply` null means no reply: the request
// failed or its body could not be parsed; `failureMessage` then says why. A
// reply without `result` is not taken as success: it is handled as a server
// exception with errMsg "Invalid data".
ReplyHandling HandleReply(const ServerMessage* reply, std::string_view failureMessage = {});

// The name a reply record is published under on the named-event bus:
// "ZEL.Protobuf." followed by the message name, e.g. "ZEL.Protobuf.GetNoticeReply".
inline constexpr std::string_view kPublishedNamespace = "ZEL.Protobuf";
std::string PublishedName(const google::protobuf::Descriptor& descriptor);
template <typename M>
std::string PublishedName() {
  return PublishedName(*M::descriptor());
}

// Every slot present in the reply envelope (`result` included), in slot-number
// order, with the name it is published under.
void ForEachReply(const ServerMessage& reply,
                  const std::function<void(const std::string& publishedName,
                                           const google::protobuf::Message& record)>& visit);

// The administrative requests (create, update, delete of switches, notices,
// versions, gift packs, redeem codes and agreements) belong to the server's
// tools; the client's sender refuses an envelope that carries one.
std::vector<int> AdministrativeSlots();
bool CarriesAdministrativeRequest(const ClientMessage& request);

}  // namespace ZEL::Protocol
