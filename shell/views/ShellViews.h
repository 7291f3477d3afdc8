#pragma once
// The behaviour of the shell's screens (templates in content/ui/):
//
// EntryView   the title screen: the version label (version and channel),
//             "开始游戏" sends LoginStartEvent, "公告" shows the channel's
//             notice (or the toast "暂无公告").
// LoginView   the login choices: visitor (the default, first), TapTap,
//             WeChat.
// SettingView the account row (a visitor account can be bound to TapTap)
//             and the redeem row, shown only when the server's switch
//             GameFunction_RedeemCode allows it. The code's text is trimmed
//             of white space at each change; "兑换" sends it through
//             GiftPackCodeApi::Use, or toasts "兑换码不能为空！" when it is
//             empty; a failed Result is toasted with its errMsg; a successful
//             one sends GiftPackCodeExchangeEvent with the reply on
//             TypeEventSystem::Global(). While it is open, a WeChat login
//             (WeChatSDKManager::wechatLoginCallback) binds the account to
//             the openid (none or an empty one is refused); on close the
//             login screen's handler is back.
#include "protocol/ZEL.pb.h"

namespace ZEL::App::Views {

// A redeemed code's reply (its rewards are the account record's to grant).
struct GiftPackCodeExchangeEvent {
  UseGiftPackCodeReply data;
};

// Installs the behaviours and registers the screens (once is enough; again
// does no harm).
void RegisterShellViews();

// Element paths inside the templates, for the behaviours and for tests.
namespace ShellViewPaths {
inline constexpr const char* kEntryStart = "Buttons/BtnStart";
inline constexpr const char* kEntryNotice = "Buttons/BtnNotice";
inline constexpr const char* kEntryVersion = "TxtVersion";
inline constexpr const char* kLoginVisitor = "Panel/Buttons/BtnVisitor";
inline constexpr const char* kLoginTapTap = "Panel/Buttons/BtnTapTap";
inline constexpr const char* kLoginWeChat = "Panel/Buttons/BtnWeChat";
inline constexpr const char* kSettingAccount = "Panel/AccountRow/TxtAccount";
inline constexpr const char* kSettingBind = "Panel/AccountRow/BtnBind";
inline constexpr const char* kSettingRedeemRow = "Panel/RedeemRow";
inline constexpr const char* kSettingCode = "Panel/RedeemRow/InputCode";
inline constexpr const char* kSettingUse = "Panel/RedeemRow/BtnUse";
inline constexpr const char* kSettingClose = "Panel/BtnClose";
}  // namespace ShellViewPaths

}  // namespace ZEL::App::Views
