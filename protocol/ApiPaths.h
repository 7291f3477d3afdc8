#pragma once
// The game server's request paths, shared by the client's API areas and the
// local server. A request is an HTTP POST of a ClientMessage to the server
// address + "/" + path, with the headers "Content-Type: application/x-protobuf"
// and "Access-Token: <token>" (empty before the first login); the reply body
// is a ServerMessage whose `result` is always set.
//
// Each route names the request slot it carries (0: the envelope carries only
// the header) and the reply slot it answers with (0: `result` only). The
// server takes the request from the slot that is set and refuses a path that
// names another request. Paths compare without regard to ASCII case.
#include <cstddef>
#include <string_view>

#include "protocol/Client.pb.h"
#include "protocol/Server.pb.h"

namespace ZEL::Protocol {

// Who may send a request.
enum class ApiAccess {
  Public,  // before login too: no token needed (a token sent along is not looked at)
  User,    // a valid user token in "Access-Token"
  Admin,   // the server's administrative token; user tokens are refused
};

struct ApiRoute {
  std::string_view path;
  int requestSlot;  // ClientMessage field number, 0: header only
  int replySlot;    // ServerMessage field number, 0: `result` only
  ApiAccess access;
};

namespace ApiPaths {

inline constexpr std::string_view kPrefix = "api/v1/";

// Account. "login" with `loginReq` logs in (or registers) by auth source and
// id; "login" without a body logs in with the token in "Access-Token" (token
// login). "bind" moves the logged-in visitor account to the `loginReq`'s
// auth source and id.
inline constexpr std::string_view kUserLogin = "api/v1/user/login";
inline constexpr std::string_view kUserBind = "api/v1/user/bind";
inline constexpr std::string_view kUserGetUserInfo = "api/v1/user/GetUserInfo";
inline constexpr std::string_view kUserGetGravityUserData = "api/v1/user/GetGravityUserData";
inline constexpr std::string_view kUserHeartbeat = "api/v1/user/heartbeat";

inline constexpr std::string_view kVersionCreateOrUpdate = "api/v1/version/CreateOrUpdate";
inline constexpr std::string_view kVersionGet = "api/v1/version/get";
inline constexpr std::string_view kVersionGetAll = "api/v1/version/GetAll";
inline constexpr std::string_view kVersionDelete = "api/v1/version/delete";

inline constexpr std::string_view kFunctionCreateOrUpdate = "api/v1/function/CreateOrUpdate";
inline constexpr std::string_view kFunctionGet = "api/v1/function/Get";
inline constexpr std::string_view kFunctionGetAll = "api/v1/function/GetAll";
inline constexpr std::string_view kFunctionDelete = "api/v1/function/Delete";

inline constexpr std::string_view kNoticeCreateOrUpdate = "api/v1/notice/CreateOrUpdate";
inline constexpr std::string_view kNoticeGet = "api/v1/notice/get";
inline constexpr std::string_view kNoticeGetAll = "api/v1/notice/GetAll";
inline constexpr std::string_view kNoticeDelete = "api/v1/notice/delete";

inline constexpr std::string_view kAgreementCreateOrUpdate = "api/v1/agreement/CreateOrUpdate";
inline constexpr std::string_view kAgreementGet = "api/v1/agreement/get";
inline constexpr std::string_view kAgreementGetAll = "api/v1/agreement/GetAll";
inline constexpr std::string_view kAgreementDelete = "api/v1/agreement/delete";

inline constexpr std::string_view kPaymentBuyProduct = "api/v1/Payment/BuyProduct";
inline constexpr std::string_view kPaymentGetUserPayTransaction = "api/v1/Payment/GetUserPayTransaction";
inline constexpr std::string_view kPaymentGetAllPayTransaction = "api/v1/Payment/GetAllPayTransaction";
inline constexpr std::string_view kPaymentVerifyTransaction = "api/v1/Payment/VerifyTransaction";
inline constexpr std::string_view kPaymentDoRewardTransaction = "api/v1/Payment/DoRewardTransaction";
inline constexpr std::string_view kPaymentCompleteTransaction = "api/v1/Payment/CompleteTransaction";
inline constexpr std::string_view kPaymentGetAllProducts = "api/v1/Payment/GetAllProducts";

inline constexpr std::string_view kGiftPackCreateOrUpdate = "api/v1/GiftPack/CreateOrUpdate";
inline constexpr std::string_view kGiftPackGet = "api/v1/GiftPack/get";
inline constexpr std::string_view kGiftPackGetAll = "api/v1/GiftPack/GetAll";
inline constexpr std::string_view kGiftPackDelete = "api/v1/GiftPack/delete";
inline constexpr std::string_view kGiftPackCodeCreate = "api/v1/GiftPackCode/create";
inline constexpr std::string_view kGiftPackCodeUse = "api/v1/GiftPackCode/use";

inline constexpr std::string_view kByteGetEcpm = "api/v1/byte/getecpm";
inline constexpr std::string_view kByteGetSession = "api/v1/byte/GetSession";
inline constexpr std::string_view kWeChatGetSession = "api/v1/wechat/GetSession";
inline constexpr std::string_view kWeChatGetAppUserData = "api/v1/wechat/GetAppUserData";
inline constexpr std::string_view kWeChatMsgSecCheck = "api/v1/wechat/MsgSecCheck";
inline constexpr std::string_view kWeChatGetAppData = "api/v1/wechat/GetAppData";
inline constexpr std::string_view kUEightGetToken = "api/v1/ueight/GetToken";
inline constexpr std::string_view kUEightVerifyAccount = "api/v1/ueight/VerifyAccount";
inline constexpr std::string_view kUEightReport = "api/v1/ueight/report";
inline constexpr std::string_view kUEightMsgSecCheck = "api/v1/ueight/MsgSecCheck";

inline constexpr std::string_view kArchiveGetArchiveInfo = "api/v1/archive/GetArchiveInfo";
inline constexpr std::string_view kArchiveUploadArchive = "api/v1/archive/UploadArchive";
// Not a POST: GetArchiveInfoReply.url is an HTTP GET of this path with the
// query "user=<userId>&key=<download key>"; the body is the archive's bytes.
inline constexpr std::string_view kArchiveDownload = "api/v1/archive/download";

}  // namespace ApiPaths

inline constexpr ApiRoute kApiRoutes[] = {
    {ApiPaths::kUserLogin, ClientMessage::kLoginReqFieldNumber, ServerMessage::kLoginReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kUserLogin, 0, ServerMessage::kLoginReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kUserBind, ClientMessage::kLoginReqFieldNumber, ServerMessage::kLoginReplyFieldNumber, ApiAccess::User},
    {ApiPaths::kUserGetUserInfo, 0, ServerMessage::kGetUserInfoReplyFieldNumber, ApiAccess::User},
    {ApiPaths::kUserGetGravityUserData, 0, ServerMessage::kGetGravityUserDataReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kUserHeartbeat, 0, 0, ApiAccess::Public},

    {ApiPaths::kVersionCreateOrUpdate, ClientMessage::kCreateOrUpdateVersionReqFieldNumber, 0, ApiAccess::Admin},
    {ApiPaths::kVersionGet, ClientMessage::kGetVersionReqFieldNumber, ServerMessage::kGetVersionReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kVersionGetAll, 0, ServerMessage::kGetAllVersionReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kVersionDelete, ClientMessage::kDeleteVersionReqFieldNumber, 0, ApiAccess::Admin},

    {ApiPaths::kFunctionCreateOrUpdate, ClientMessage::kCreateOrUpdateFunctionReqFieldNumber, 0, ApiAccess::Admin},
    {ApiPaths::kFunctionGet, ClientMessage::kGetFunctionReqFieldNumber, ServerMessage::kGetFunctionReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kFunctionGetAll, 0, ServerMessage::kGetAllFunctionReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kFunctionDelete, ClientMessage::kDeleteFunctionReqFieldNumber, 0, ApiAccess::Admin},

    {ApiPaths::kNoticeCreateOrUpdate, ClientMessage::kCreateOrUpdateNoticeReqFieldNumber, 0, ApiAccess::Admin},
    {ApiPaths::kNoticeGet, ClientMessage::kGetNoticeReqFieldNumber, ServerMessage::kGetNoticeReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kNoticeGetAll, 0, ServerMessage::kGetAllNoticeReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kNoticeDelete, ClientMessage::kDeleteNoticeReqFieldNumber, 0, ApiAccess::Admin},

    {ApiPaths::kAgreementCreateOrUpdate, ClientMessage::kCreateOrUpdateAgreementReqFieldNumber, 0, ApiAccess::Admin},
    {ApiPaths::kAgreementGet, ClientMessage::kGetAgreementReqFieldNumber, ServerMessage::kGetAgreementReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kAgreementGetAll, 0, ServerMessage::kGetAllAgreementReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kAgreementDelete, ClientMessage::kDeleteAgreementReqFieldNumber, 0, ApiAccess::Admin},

    {ApiPaths::kPaymentBuyProduct, ClientMessage::kBuyProductReqFieldNumber, ServerMessage::kBuyProductRespFieldNumber, ApiAccess::User},
    {ApiPaths::kPaymentGetUserPayTransaction, ClientMessage::kGetUserPayTransactionReqFieldNumber, ServerMessage::kGetUserPayTransactionRespFieldNumber, ApiAccess::User},
    {ApiPaths::kPaymentGetAllPayTransaction, ClientMessage::kGetAllPayTransactionReqFieldNumber, ServerMessage::kGetAllPayTransactionRespFieldNumber, ApiAccess::User},
    {ApiPaths::kPaymentVerifyTransaction, ClientMessage::kVerifyTransactionReqFieldNumber, ServerMessage::kVerifyTransactionRespFieldNumber, ApiAccess::User},
    {ApiPaths::kPaymentDoRewardTransaction, ClientMessage::kDoRewardReqFieldNumber, ServerMessage::kDoRewardRespFieldNumber, ApiAccess::User},
    {ApiPaths::kPaymentCompleteTransaction, ClientMessage::kCompletePayReqFieldNumber, ServerMessage::kCompletePayRespFieldNumber, ApiAccess::User},
    {ApiPaths::kPaymentGetAllProducts, ClientMessage::kGetAllProductsReqFieldNumber, ServerMessage::kGetAllProductsRespFieldNumber, ApiAccess::User},

    {ApiPaths::kGiftPackCreateOrUpdate, ClientMessage::kCreateOrUpdateGiftPackReqFieldNumber, 0, ApiAccess::Admin},
    {ApiPaths::kGiftPackGet, ClientMessage::kGetGiftPackReqFieldNumber, ServerMessage::kGetGiftPackReplyFieldNumber, ApiAccess::User},
    {ApiPaths::kGiftPackGetAll, 0, ServerMessage::kGetAllGiftPackReplyFieldNumber, ApiAccess::User},
    {ApiPaths::kGiftPackDelete, ClientMessage::kDeleteGiftPackReqFieldNumber, 0, ApiAccess::Admin},
    {ApiPaths::kGiftPackCodeCreate, ClientMessage::kCreateGiftPackCodeReqFieldNumber, 0, ApiAccess::Admin},
    {ApiPaths::kGiftPackCodeUse, ClientMessage::kUseGiftPackCodeReqFieldNumber, ServerMessage::kUseGiftPackCodeReplyFieldNumber, ApiAccess::User},

    {ApiPaths::kByteGetEcpm, 0, ServerMessage::kGetByteEcpmReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kByteGetSession, ClientMessage::kGetByteSessionReqFieldNumber, ServerMessage::kGetByteSessionReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kWeChatGetSession, ClientMessage::kGetWeChatSessionReqFieldNumber, ServerMessage::kGetWeChatSessionReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kWeChatGetAppUserData, ClientMessage::kGetWeChatAppUserDataReqFieldNumber, ServerMessage::kGetWeChatAppUserDataReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kWeChatMsgSecCheck, ClientMessage::kWeChatMsgSecCheckReqFieldNumber, 0, ApiAccess::Public},
    {ApiPaths::kWeChatGetAppData, ClientMessage::kGetWeChatAppDataReqFieldNumber, ServerMessage::kGetWeChatAppDataReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kUEightGetToken, ClientMessage::kGetU8TokenReqFieldNumber, ServerMessage::kGetU8TokenReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kUEightVerifyAccount, ClientMessage::kU8VerifyAccountReqFieldNumber, ServerMessage::kU8VerifyAccountReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kUEightReport, ClientMessage::kU8ReportReqFieldNumber, ServerMessage::kU8VerifyAccountReplyFieldNumber, ApiAccess::Public},
    {ApiPaths::kUEightMsgSecCheck, ClientMessage::kU8MsgSecCheckReqFieldNumber, 0, ApiAccess::Public},

    {ApiPaths::kArchiveGetArchiveInfo, ClientMessage::kGetArchiveInfoReqFieldNumber, ServerMessage::kGetArchiveInfoReplyFieldNumber, ApiAccess::User},
    {ApiPaths::kArchiveUploadArchive, ClientMessage::kUploadArchiveReqFieldNumber, 0, ApiAccess::User},
};

// ASCII case-insensitive equality of two paths.
constexpr bool SamePath(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The area of a path under kPrefix: the segment after it ("user" for
// "api/v1/user/login"); empty when the path is not under kPrefix.
constexpr std::string_view PathArea(std::string_view path) {
  if (path.size() <= ApiPaths::kPrefix.size() ||
      !SamePath(path.substr(0, ApiPaths::kPrefix.size()), ApiPaths::kPrefix)) {
    return {};
  }
  const std::string_view rest = path.substr(ApiPaths::kPrefix.size());
  return rest.substr(0, rest.find('/'));
}

// The route of this path carrying this request slot, or null.
constexpr const ApiRoute* FindApiRoute(std::string_view path, int requestSlot) {
  for (const auto& route : kApiRoutes) {
    if (route.requestSlot == requestSlot && SamePath(route.path, path)) return &route;
  }
  return nullptr;
}

// The first route that carries this request slot (its usual path), or null.
constexpr const ApiRoute* FindApiRouteBySlot(int requestSlot) {
  for (const auto& route : kApiRoutes) {
    if (route.requestSlot == requestSlot) return &route;
  }
  return nullptr;
}

// The first route of this path, whatever it carries, or null.
constexpr const ApiRoute* FindApiRouteByPath(std::string_view path) {
  for (const auto& route : kApiRoutes) {
    if (SamePath(route.path, path)) return &route;
  }
  return nullptr;
}

constexpr bool IsKnownPath(std::string_view path) { return FindApiRouteByPath(path) != nullptr; }

// Whether any route lies in this area (compared without regard to case).
constexpr bool IsKnownArea(std::string_view area) {
  for (const auto& route : kApiRoutes) {
    if (SamePath(PathArea(route.path), area)) return true;
  }
  return false;
}

}  // namespace ZEL::Protocol
