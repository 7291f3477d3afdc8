#pragma once
// The server's relays of the ByteDance, WeChat and U8 platforms. Each
// operation sends its envelope at once and hands back the reply's Result and
// record as they arrived (none when the slot is missing), without judging
// the Result; ByteApi::GetEcpm alone is queued.
#include <functional>
#include <optional>
#include <string>

#include "shell/api/ApiBase.h"

namespace ZEL::App::Api {

class ByteApi : public ApiBase {
 public:
  // Header only to "api/v1/byte/getecpm", queued; the callback (if any) gets
  // the Result and GetByteEcpmReply.json, or no text without the slot.
  static void GetEcpm(std::function<void(const Result&, const std::optional<std::string>&)> callback);
  static Engine::Task<ApiReply<GetByteSessionReply>> GetSession(std::string code);
};

class WeChatApi : public ApiBase {
 public:
  static Engine::Task<ApiReply<GetWeChatSessionReply>> GetSession(std::string code);
  static Engine::Task<ApiReply<GetWeChatAppUserDataReply>> GetAppUserData(std::string accessToken, std::string openid);
  // With the application identifier of the settings and scene 1.
  static Engine::Task<Result> MsgSecCheck(std::string openid, std::string content);
  static Engine::Task<ApiReply<GetWeChatAppDataReply>> GetAppData(std::string code);
};

class UEightApi : public ApiBase {
 public:
  static Engine::Task<ApiReply<GetU8TokenReply>> GetToken(std::string code);
  static Engine::Task<ApiReply<U8VerifyAccountReply>> VerifyAccount(std::string u8UserId, std::string token);
  // Every field present; osType and os the platform's text form in lower
  // case; userId the stored login's user id in decimal ("" without one).
  static Engine::Task<ApiReply<U8VerifyAccountReply>> Report(std::string u8UserId, std::string eventType,
                                                             std::string payAmount, std::string orderId,
                                                             std::string serverId, std::string extension);
  static Engine::Task<Result> MsgSecCheck(std::string u8UserId, std::string content);

  // What Report writes into osType and os.
  static std::string OsText(GamePlatform platform);
};

}  // namespace ZEL::App::Api
