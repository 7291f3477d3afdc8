#pragma once
// Redeem codes. Use builds UseGiftPackCodeReq with the code (trimmed), the
// installation's channel and the request signature, queues it to
// "api/v1/GiftPackCode/use", checks the signature of a successful reply and
// calls back with the checked Result and the reply (Part of the envelope:
// empty when it lacks the slot). A failed check turns the Result into
// ErrorCode_Fail "Validation fail" (or "Invalid data" without the slot).
//
// The signing key is the setting "redeemSigningKey" of
// content/settings/protocol.json (or ZEL_REDEEM_SIGN_KEY); without a valid
// key nothing is sent and the callback gets ErrorCode_Fail.
#include <functional>
#include <optional>
#include <string>

#include "protocol/SigningKey.h"
#include "shell/api/ApiBase.h"

namespace ZEL::App::Api {

inline constexpr std::string_view kEmptyRedeemCodeMessage = "兑换码不能为空！";
inline constexpr std::string_view kNoSigningKeyMessage = "兑换功能暂不可用";

class GiftPackCodeApi : public ApiBase {
 public:
  using UseCallback = std::function<void(const Result&, const UseGiftPackCodeReply&)>;
  static void Use(const std::string& code, UseCallback callback);

  // The key in use: the one set here, else the one loaded from the settings
  // on first use.
  static void SetSigningKey(std::optional<Protocol::SigningKey> key);
  static const Protocol::SigningKey* SigningKey();
};

}  // namespace ZEL::App::Api
