/*
 * Turns the SDK's login text into an openid, or none, and hands it to the registered handler.
 */
#include "shell/services/WeChatSDKManager.h"

#include "platform/core/Log.h"
#include "protocol/ReplyHandling.h"
#include "shell/api/PlatformApis.h"

namespace ZEL::App::Services {

Engine::Task<void> WeChatSDKManager::LoginCallback(std::string text) {
  std::optional<std::string> openid;
  if (text != "用户拒绝授权" && text != "用户取消授权") {
    auto reply = co_await Api::WeChatApi::GetAppData(std::move(text));
    if (Protocol::IsSuccess(reply.result) && reply.data) {
      if (!reply.data->openid().empty()) openid = reply.data->openid();
      else Engine::Debug::LogWarning("wechat: the login data carries no openid");
    }
  }
  // The handler is read after the await, so one swapped in during the exchange gets the result.
  if (wechatLoginCallback) wechatLoginCallback(std::move(openid));
}

}  // namespace ZEL::App::Services
