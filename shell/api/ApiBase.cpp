/*
 * Forwards each call to the process-wide client, which is looked up afresh every time, so no state
 * is kept here.
 */
#include "shell/api/ApiBase.h"

#include <stdexcept>

namespace ZEL::App::Api {

ApiManager& ApiBase::Manager() {
  ApiManager* manager = ApiManager::Instance();
  // Thrown from this one place, so the callers below need no null check.
  if (manager == nullptr) throw std::runtime_error("the server API client is gone (the application is quitting)");
  return *manager;
}

ClientMessage ApiBase::NewRequest() { return Manager().NewRequest(); }

Engine::Task<ServerMessage> ApiBase::SendImmediate(std::string_view path, ClientMessage request, SendOptions options) {
  // The path is copied so the request does not depend on the caller's view.
  return Manager().SendImmediate(std::string(path), std::move(request), options);
}

void ApiBase::Send(std::string_view path, ClientMessage request, ApiManager::ReplyCallback onReply) {
  Manager().Enqueue(std::string(path), std::move(request), std::move(onReply));
}

}  // namespace ZEL::App::Api
