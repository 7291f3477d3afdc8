// Redeem codes: the signed request, the bounds on guesses, the uses.
#include "server/Service.h"

#include <string>

#include "protocol/RedeemCode.h"
#include "protocol/TextRules.h"
#include "server/RequestContext.h"
#include "server/Secrets.h"

namespace ZEL::Server {

namespace {

constexpr std::string_view kEmptyCode = "兑换码不能为空！";
constexpr std::string_view kCodeUnusable = "兑换码无效或已被使用";
constexpr std::string_view kCodeTooManyTries = "兑换失败次数过多，请稍后再试";

}  // namespace

void Service::UseGiftPackCode(RequestContext& c) {
  const UseGiftPackCodeReq& req = c.request.usegiftpackcodereq();
  if (Protocol::IsBlank(req.code())) return c.Fail(ErrorCode_Fail, kEmptyCode);
  const std::string account = std::to_string(c.userId);
  const std::string& address = c.http.remoteAddress;
  // Guesses are bounded per account, per address, and for the whole server
  // (against guesses spread over many accounts and addresses).
  if (_codeFailuresByAccount.Refused(account, c.nowMs) || _codeFailuresByAddress.Refused(address, c.nowMs) ||
      _codeFailuresOfServer.Refused(std::string(), c.nowMs)) {
    return c.Fail(ErrorCode_TimesLimit, kCodeTooManyTries);
  }
  // Counts one failure in each of the three tallies. A blank code and a request already turned
  // away above are not counted, a wrong signature is.
  auto refuse = [&](std::string_view why) {
    _codeFailuresByAccount.Failed(account, c.nowMs);
    _codeFailuresByAddress.Failed(address, c.nowMs);
    _codeFailuresOfServer.Failed(std::string(), c.nowMs);
    c.Fail(ErrorCode_Fail, why);
  };
  const std::string expected = Protocol::SignUseGiftPackCodeReq(req.code(), req.gamechannel(), _settings.signingKey);
  if (!ConstantTimeEquals(expected, req.sign())) return refuse(Protocol::kValidationFailMessage);

  // Every code this player cannot use gets the same answer, so guessing
  // learns nothing of which codes exist.
  const auto code = _catalog->Code(req.code());
  if (!code) return refuse(kCodeUnusable);
  // Both ends belong to the span and 0 leaves an end open: with 100 and 200, redeeming works at
  // 100 and at 200, not at 99 or 201.
  if (code->starttime() > 0 && c.Now() < code->starttime()) return refuse(kCodeUnusable);
  if (code->endtime() > 0 && c.Now() > code->endtime()) return refuse(kCodeUnusable);
  // GameChannel_None on a code admits requests from any channel.
  if (code->gamechannel() != GameChannel_None && code->gamechannel() != req.gamechannel()) {
    return refuse(kCodeUnusable);
  }
  const auto pack = _catalog->GiftPack(code->giftpackid());
  if (!pack) return refuse(kCodeUnusable);

  // The counts and the insert belong in one transaction: with maxtimes 1, two requests that both
  // count 0 before either inserts would both get the pack.
  Transaction tx(c.store->Db());
  if (c.store->HasUsedCode(req.code(), c.userId)) return refuse(kCodeUnusable);
  // The code's maxtimes bounds its uses by all players together, the pack's bounds one player over
  // the codes that lead to it: with 1, a second code for the same pack is refused.
  if (code->maxtimes() > 0 && c.store->CodeUseCount(req.code()) >= code->maxtimes()) return refuse(kCodeUnusable);
  if (pack->maxtimes() > 0 && c.store->GiftPackUseCount(pack->id(), c.userId) >= pack->maxtimes()) {
    return refuse(kCodeUnusable);
  }
  c.store->RecordCodeUse(req.code(), c.userId, pack->id(), c.Now());
  tx.Commit();

  auto* reply = c.reply.mutable_usegiftpackcodereply();
  reply->set_giftpackid(pack->id());
  reply->set_privilegeid(pack->privilegeid());
  *reply->mutable_rewards() = pack->rewards();
  // Set last, since the signature is computed from the reply as filled in above.
  reply->set_sign(Protocol::SignUseGiftPackCodeReply(*reply, _settings.signingKey));
}

}  // namespace ZEL::Server
