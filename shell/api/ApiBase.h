#pragma once
// What every area of the server API shares: a fresh request envelope, the
// two ways of sending (ApiManager.h), and taking a record out of a reply.
//
// SendImmediate: a transport failure or a server exception ends in the
// quit-only dialog and the awaiting call never completes; an invalid token
// shows its dialog and the reply is returned.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/tasks/Task.h"
#include "shell/api/ApiManager.h"

namespace ZEL::App::Api {

// A reply's status and one record of it (none when the slot is missing).
template <class T>
struct ApiReply {
  Result result;
  std::optional<T> data;
};

class ApiBase {
 public:
  ApiBase() = delete;

  // The process-wide client; std::runtime_error while the application quits.
  static ApiManager& Manager();
  static ClientMessage NewRequest();
  static Engine::Task<ServerMessage> SendImmediate(std::string_view path, ClientMessage request,
                                                   SendOptions options = {});
  // Queued; `onReply` runs with the reply (never after a failure).
  static void Send(std::string_view path, ClientMessage request, ApiManager::ReplyCallback onReply = {});

  // The status and, when present, the record in `slot`.
  template <class T>
  static ApiReply<T> Take(const ServerMessage& reply, bool present, const T& record) {
    ApiReply<T> out;
    out.result = reply.result();
    if (present) out.data = record;
    return out;
  }
};

#define ZEL_API_TAKE(reply, slot) ::ZEL::App::Api::ApiBase::Take((reply), (reply).has_##slot(), (reply).slot())

}  // namespace ZEL::App::Api
