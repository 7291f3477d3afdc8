/*
 * Wraps the server's requests for the Byte, WeChat and U8 platforms. GetEcpm reports through a
 * callback; the other requests are coroutines that fill one slot of a fresh envelope, await
 * SendImmediate and return either the Result with the matching reply slot or, for the message
 * checks, the Result alone. Values such as platform, app identifier and user id are read from the
 * manager at the time of the call.
 */
#include "shell/api/PlatformApis.h"

#include <algorithm>
#include <cctype>

#include "protocol/EnumText.h"
#include "shell/api/ApiPaths.h"

namespace ZEL::App::Api {

// The request has a header and no body. A null callback is allowed: the request is still sent and
// its reply is dropped here.
void ByteApi::GetEcpm(std::function<void(const Result&, const std::optional<std::string>&)> callback) {
  Send(Paths::kByteGetEcpm, NewRequest(), [callback = std::move(callback)](const ServerMessage& reply) {
    if (!callback) return;
    std::optional<std::string> json;
    // Stays none when the slot is missing, so the callback can tell that apart from a reply whose
    // json is an empty string.
    if (reply.has_getbyteecpmreply()) json = reply.getbyteecpmreply().json();
    callback(reply.result(), json);
  });
}

Engine::Task<ApiReply<GetByteSessionReply>> ByteApi::GetSession(std::string code) {
  auto request = NewRequest();
  request.mutable_getbytesessionreq()->set_code(std::move(code));
  auto reply = co_await SendImmediate(Paths::kByteGetSession, std::move(request));
  co_return ZEL_API_TAKE(reply, getbytesessionreply);
}

Engine::Task<ApiReply<GetWeChatSessionReply>> WeChatApi::GetSession(std::string code) {
  auto request = NewRequest();
  request.mutable_getwechatsessionreq()->set_code(std::move(code));
  auto reply = co_await SendImmediate(Paths::kWeChatGetSession, std::move(request));
  co_return ZEL_API_TAKE(reply, getwechatsessionreply);
}

// Both arguments are strings, so swapping them still compiles; the access token comes first, then
// the openid.
Engine::Task<ApiReply<GetWeChatAppUserDataReply>> WeChatApi::GetAppUserData(std::string accessToken,
                                                                            std::string openid) {
  auto request = NewRequest();
  auto* req = request.mutable_getwechatappuserdatareq();
  req->set_accesstoken(std::move(accessToken));
  req->set_openid(std::move(openid));
  auto reply = co_await SendImmediate(Paths::kWeChatGetAppUserData, std::move(request));
  co_return ZEL_API_TAKE(reply, getwechatappuserdatareply);
}

Engine::Task<Result> WeChatApi::MsgSecCheck(std::string openid, std::string content) {
  auto request = NewRequest();
  auto* req = request.mutable_wechatmsgseccheckreq();
  // The app identifier comes from the head settings, not from the caller, so those must be set
  // before the first check.
  req->set_appidentifier(Manager().HeadSettings().appIdentifier);
  req->set_openid(std::move(openid));
  req->set_content(std::move(content));
  req->set_scene(1);
  auto reply = co_await SendImmediate(Paths::kWeChatMsgSecCheck, std::move(request));
  // No reply record is read: the outcome of the check reaches the caller only as this Result.
  co_return reply.result();
}

Engine::Task<ApiReply<GetWeChatAppDataReply>> WeChatApi::GetAppData(std::string code) {
  auto request = NewRequest();
  request.mutable_getwechatappdatareq()->set_code(std::move(code));
  auto reply = co_await SendImmediate(Paths::kWeChatGetAppData, std::move(request));
  co_return ZEL_API_TAKE(reply, getwechatappdatareply);
}

Engine::Task<ApiReply<GetU8TokenReply>> UEightApi::GetToken(std::string code) {
  auto request = NewRequest();
  request.mutable_getu8tokenreq()->set_code(std::move(code));
  auto reply = co_await SendImmediate(Paths::kUEightGetToken, std::move(request));
  co_return ZEL_API_TAKE(reply, getu8tokenreply);
}

Engine::Task<ApiReply<U8VerifyAccountReply>> UEightApi::VerifyAccount(std::string u8UserId, std::string token) {
  auto request = NewRequest();
  auto* req = request.mutable_u8verifyaccountreq();
  req->set_u8userid(std::move(u8UserId));
  req->set_token(std::move(token));
  auto reply = co_await SendImmediate(Paths::kUEightVerifyAccount, std::move(request));
  co_return ZEL_API_TAKE(reply, u8verifyaccountreply);
}

// Lower-cases the platform's enum text, so a text of "Ios" would go out as "ios". The unsigned
// char parameter matters because tolower is undefined for negative char values.
std::string UEightApi::OsText(GamePlatform platform) {
  std::string text = Protocol::ToText(platform);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// All six parameters are strings, so a wrong order compiles unnoticed. Note that serverId comes
// before extension here, while the body below fills them the other way round.
Engine::Task<ApiReply<U8VerifyAccountReply>> UEightApi::Report(std::string u8UserId, std::string eventType,
                                                               std::string payAmount, std::string orderId,
                                                               std::string serverId, std::string extension) {
  auto request = NewRequest();
  auto* req = request.mutable_u8reportreq();
  req->set_u8userid(std::move(u8UserId));
  req->set_eventtype(std::move(eventType));
  // Read once, so that ostype and os carry the same text.
  const GamePlatform platform = Manager().HeadSettings().platform;
  req->set_ostype(OsText(platform));
  req->set_os(OsText(platform));
  req->set_payamount(std::move(payAmount));
  req->set_orderid(std::move(orderId));
  req->set_extension(std::move(extension));
  req->set_serverid(std::move(serverId));
  const auto login = Manager().CurrentCredentials();
  // The id goes out as decimal text, 42 as "42". Without a stored login the field is empty, and
  // the report is sent all the same.
  req->set_userid(login ? std::to_string(login->userId) : std::string());
  auto reply = co_await SendImmediate(Paths::kUEightReport, std::move(request));
  co_return ZEL_API_TAKE(reply, u8verifyaccountreply);
}

// Unlike the WeChat check this one identifies the user by U8 id and sends no app identifier; it
// too returns only the Result.
Engine::Task<Result> UEightApi::MsgSecCheck(std::string u8UserId, std::string content) {
  auto request = NewRequest();
  auto* req = request.mutable_u8msgseccheckreq();
  req->set_u8userid(std::move(u8UserId));
  req->set_content(std::move(content));
  req->set_scene(1);
  auto reply = co_await SendImmediate(Paths::kUEightMsgSecCheck, std::move(request));
  co_return reply.result();
}

}  // namespace ZEL::App::Api
