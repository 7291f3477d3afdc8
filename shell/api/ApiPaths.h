#pragma once
// The request paths of the game server, relative to its address (joined
// with "/"). Spelled exactly as the server serves them: the case differs
// between areas.
#include <string_view>

namespace ZEL::App::Api::Paths {

// account
inline constexpr std::string_view kLogin = "api/v1/user/login";
inline constexpr std::string_view kGetUserInfo = "api/v1/user/GetUserInfo";
inline constexpr std::string_view kBind = "api/v1/user/bind";
inline constexpr std::string_view kHeartbeat = "api/v1/user/heartbeat";
inline constexpr std::string_view kGetGravityUserData = "api/v1/user/GetGravityUserData";

// versions, feature switches, notices
inline constexpr std::string_view kGetVersion = "api/v1/version/get";
inline constexpr std::string_view kGetAllFunctions = "api/v1/function/GetAll";
inline constexpr std::string_view kGetNotice = "api/v1/notice/get";

// cloud save
inline constexpr std::string_view kGetArchiveInfo = "api/v1/archive/GetArchiveInfo";
inline constexpr std::string_view kUploadArchive = "api/v1/archive/UploadArchive";

// payment
inline constexpr std::string_view kGetAllProducts = "api/v1/Payment/GetAllProducts";
inline constexpr std::string_view kBuyProduct = "api/v1/Payment/BuyProduct";
inline constexpr std::string_view kGetAllPayTransaction = "api/v1/Payment/GetAllPayTransaction";
inline constexpr std::string_view kGetUserPayTransaction = "api/v1/Payment/GetUserPayTransaction";
inline constexpr std::string_view kVerifyTransaction = "api/v1/Payment/VerifyTransaction";
inline constexpr std::string_view kDoRewardTransaction = "api/v1/Payment/DoRewardTransaction";
inline constexpr std::string_view kCompleteTransaction = "api/v1/Payment/CompleteTransaction";

// redeem codes
inline constexpr std::string_view kUseGiftPackCode = "api/v1/GiftPackCode/use";

// ByteDance and WeChat
inline constexpr std::string_view kByteGetEcpm = "api/v1/byte/getecpm";
inline constexpr std::string_view kByteGetSession = "api/v1/byte/GetSession";
inline constexpr std::string_view kWeChatGetSession = "api/v1/wechat/GetSession";
inline constexpr std::string_view kWeChatGetAppUserData = "api/v1/wechat/GetAppUserData";
inline constexpr std::string_view kWeChatMsgSecCheck = "api/v1/wechat/MsgSecCheck";
inline constexpr std::string_view kWeChatGetAppData = "api/v1/wechat/GetAppData";

// U8
inline constexpr std::string_view kU8GetToken = "api/v1/ueight/GetToken";
inline constexpr std::string_view kU8VerifyAccount = "api/v1/ueight/VerifyAccount";
inline constexpr std::string_view kU8Report = "api/v1/ueight/report";
inline constexpr std::string_view kU8MsgSecCheck = "api/v1/ueight/MsgSecCheck";

}  // namespace ZEL::App::Api::Paths
