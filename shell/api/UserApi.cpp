/*
 * Builds the account requests and sends each one at once through SendImmediate. Login and Bind
 * fill the same LoginReq from their arguments; the other requests add nothing to what NewRequest
 * gives. Login, TokenLogin, GetUserInfo and Bind hand back the whole ServerMessage, so their
 * caller has to judge the result.
 */
#include "shell/api/UserApi.h"

#include "shell/api/ApiPaths.h"

namespace ZEL::App::Api {

Engine::Task<ServerMessage> UserApi::Login(AuthSource source, std::string authId, bool allowRegister) {
  auto request = NewRequest();
  auto* req = request.mutable_loginreq();
  req->set_authsource(source);
  req->set_authid(std::move(authId));
  req->set_allowregister(allowRegister);
  return SendImmediate(Paths::kUserLogin, std::move(request));
}

Engine::Task<ServerMessage> UserApi::TokenLogin() {
  SendOptions options;
  // The path is the same as Login's; this request differs by leaving LoginReq unset.
  options.callerHandlesInvalidToken = true;
  return SendImmediate(Paths::kUserLogin, NewRequest(), options);
}

Engine::Task<ServerMessage> UserApi::GetUserInfo() { return SendImmediate(Paths::kUserGetUserInfo, NewRequest()); }

Engine::Task<ServerMessage> UserApi::Bind(AuthSource source, std::string authId) {
  auto request = NewRequest();
  auto* req = request.mutable_loginreq();
  req->set_authsource(source);
  req->set_authid(std::move(authId));
  // Binding never asks for a new account, whereas Login leaves that choice to its caller.
  req->set_allowregister(false);
  return SendImmediate(Paths::kUserBind, std::move(request));
}

Engine::Task<ApiReply<GetGravityUserDataReply>> UserApi::GetGravityUserData() {
  auto reply = co_await SendImmediate(Paths::kUserGetGravityUserData, NewRequest());
  co_return ZEL_API_TAKE(reply, getgravityuserdatareply);
}

void UserApi::ByteLogin(const std::function<void(bool, const GetByteSessionReply*)>& callback) {
  // True comes with a null reply, so a callback has to test the pointer before reading it.
  if (callback) callback(true, nullptr);
}

void UserApi::WeChatLogin(const std::function<void(bool, const GetWeChatSessionReply*)>& callback) {
  if (callback) callback(true, nullptr);
}

void UserApi::U8Login(const std::function<void(bool, const U8VerifyAccountReply*, const GetU8TokenReply*)>& callback) {
  if (callback) callback(true, nullptr, nullptr);
}

}  // namespace ZEL::App::Api
