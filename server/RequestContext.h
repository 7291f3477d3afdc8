#pragma once
// One request while the service handles it: what came in, the reply being
// filled, the store lent to it and the account it came from. Private to the
// service's own sources.
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/ApiPaths.h"
#include "protocol/Client.pb.h"
#include "protocol/Server.pb.h"
#include "server/Service.h"
#include "server/Store.h"

namespace ZEL::Server {

struct RequestContext {
  const ClientMessage& request;
  const Protocol::ApiRoute& route;
  const ApiRequest& http;
  ServerMessage& reply;
  Store* store = nullptr;  // lent for the request; null for requests that need none
  std::int64_t userId = 0;
  std::int64_t nowMs = 0;

  std::int64_t Now() const { return nowMs / 1000; }
  void Fail(ErrorCode code, std::string_view message) {
    reply.mutable_result()->set_errcode(code);
    reply.mutable_result()->set_errmsg(std::string(message));
  }
};

}  // namespace ZEL::Server
