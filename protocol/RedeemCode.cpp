/*
 * Signs redeem-code requests and checks the signatures of replies. Both directions build a text
 * that ends with the signing key and pass it to Md5Hex. Part order, number format and separators
 * must match the server's exactly, since any difference gives another digest.
 */
#include "protocol/RedeemCode.h"

#include <array>
#include <stdexcept>

#include <openssl/evp.h>

#include "protocol/EnumText.h"
#include "protocol/ReplyHandling.h"
#include "protocol/TextRules.h"

namespace ZEL::Protocol {
namespace {

// MD5 looked up once: a digest named by EVP_md5() is looked up in the
// library's shared method store at every use, under a lock that many
// threads at once queue on.
const EVP_MD* Md5() {
  // Kept for the life of the process and not freed; if the fetch fails, EVP_md5() serves instead.
  static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return fetched != nullptr ? fetched : EVP_md5();
}

}  // namespace

std::string Md5Hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, Md5(), nullptr) != 1) {
    throw std::runtime_error("MD5 digest failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, so the byte 0x0A gives "0a" and the 16 bytes of an MD5 give 32 characters.
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0F]);
  }
  return hex;
}

std::string ConvertToRewardsString(const google::protobuf::RepeatedPtrField<RewardsInfo>& rewards) {
  std::string text;
  for (const auto& reward : rewards) {
    // Ten of item 3 and one of item 5 give "3,10|5,1".
    if (!text.empty()) text += '|';
    text += std::to_string(reward.itemid());
    text += ',';
    text += std::to_string(reward.itemcount());
  }
  return text;
}

std::string SignUseGiftPackCodeReq(std::string_view code, GameChannel channel, const SigningKey& key) {
  std::string text(code);
  text += ToText(channel);
  text += key.Reveal();
  return Md5Hex(text);
}

std::string SignUseGiftPackCodeReply(const UseGiftPackCodeReply& reply, const SigningKey& key) {
  // Pack 12, privilege 0 and ten of item 3 give "1203,10" followed by the key.
  std::string text = std::to_string(reply.giftpackid());
  text += std::to_string(reply.privilegeid());
  text += ConvertToRewardsString(reply.rewards());
  text += key.Reveal();
  return Md5Hex(text);
}

std::optional<UseGiftPackCodeReq> MakeUseGiftPackCodeReq(std::string_view typedCode,
                                                         GameChannel channel, const SigningKey& key) {
  const std::string_view code = TrimWhiteSpace(typedCode);
  if (code.empty()) return std::nullopt;
  UseGiftPackCodeReq request;
  request.set_code(std::string(code));
  request.set_gamechannel(channel);
  // Signs the trimmed code, the same text that is sent; signing the typed text would break the
  // match whenever it had outer spaces.
  request.set_sign(SignUseGiftPackCodeReq(code, channel, key));
  return request;
}

bool CheckUseGiftPackCodeReply(ServerMessage& reply, const SigningKey& key) {
  // Replies that already failed return here, before any signature test, and so keep the server's
  // own error.
  if (!IsSuccess(reply.result())) return false;
  auto fail = [&](std::string_view message) {
    // Edits the existing result in place: its other fields, such as the timestamp, stay, and so
    // does the reply record. Callers must go by the return value or the result, not by the
    // record's presence.
    Result* result = reply.mutable_result();
    result->set_errcode(ErrorCode_Fail);
    result->set_errmsg(std::string(message));
    return false;
  };
  if (!reply.has_usegiftpackcodereply()) return fail(kInvalidDataMessage);
  const auto& record = reply.usegiftpackcodereply();
  if (SignUseGiftPackCodeReply(record, key) != record.sign()) return fail(kValidationFailMessage);
  return true;
}

}  // namespace ZEL::Protocol
