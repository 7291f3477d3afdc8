#pragma once
// The bridge of the WeChat SDK. The SDK reports a login attempt as a text:
// a refusal or cancellation ("用户拒绝授权", "用户取消授权"), or the
// authorisation code, which the server exchanges for the account's openid.
// The handler left by the screen that started the login then receives the
// openid, or none. An empty openid counts as none: it would log every
// caller into one account. In this build no text arrives (WeChat is not
// installed).
#include <functional>
#include <optional>
#include <string>

#include "platform/tasks/Task.h"

namespace ZEL::App::Services {

class WeChatSDKManager {
 public:
  WeChatSDKManager() = delete;

  inline static std::function<void(std::optional<std::string> openid)> wechatLoginCallback;

  static Engine::Task<void> LoginCallback(std::string text);
};

}  // namespace ZEL::App::Services
