#pragma once
// The account area of the server.
//   Login              LoginReq to "api/v1/user/login": the reply's
//                      loginReply carries the token and the account
//   TokenLogin         header only to "api/v1/user/login": logs in with the
//                      stored token (the caller handles a refused token
//                      itself: it shows the login screen)
//   GetUserInfo        header only to "api/v1/user/GetUserInfo": the account
//                      of the request's token
//   Bind               LoginReq with the new way of logging in to
//                      "api/v1/user/bind", for the account of the token
//   GetGravityUserData header only to "api/v1/user/GetGravityUserData"
// All are sent at once. ByteLogin, WeChatLogin and U8Login belong to other
// flavours: they call back at once with success and no reply.
#include <functional>
#include <string>

#include "shell/api/ApiBase.h"

namespace ZEL::App::Api {

class UserApi : public ApiBase {
 public:
  static Engine::Task<ServerMessage> Login(AuthSource source, std::string authId, bool allowRegister);
  static Engine::Task<ServerMessage> TokenLogin();
  static Engine::Task<ServerMessage> GetUserInfo();
  static Engine::Task<ServerMessage> Bind(AuthSource source, std::string authId);
  static Engine::Task<ApiReply<GetGravityUserDataReply>> GetGravityUserData();

  static void ByteLogin(const std::function<void(bool, const GetByteSessionReply*)>& callback);
  static void WeChatLogin(const std::function<void(bool, const GetWeChatSessionReply*)>& callback);
  static void U8Login(const std::function<void(bool, const U8VerifyAccountReply*, const GetU8TokenReply*)>& callback);
};

}  // namespace ZEL::App::Api
