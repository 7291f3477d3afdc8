#pragma once
// Redeem codes: the signed request and the check of a signed reply. Both
// signatures are the lower-case hexadecimal MD5 of their parts joined without
// separators, the signing key last:
//   request: code + channel text form + key
//   reply:   giftPackId + privilegeId (decimal, 0 when absent) + reward text + key
#include <optional>
#include <string>
#include <string_view>

#include <google/protobuf/repeated_ptr_field.h>

#include "protocol/Server.pb.h"
#include "protocol/SigningKey.h"
#include "protocol/ZEL.pb.h"

namespace ZEL::Protocol {

inline constexpr std::string_view kValidationFailMessage = "Validation fail";

// Lower-case hexadecimal MD5 of the bytes.
std::string Md5Hex(std::string_view bytes);

// The reward text: "itemId,count" per reward in list order, joined by "|";
// no rewards give the empty text.
std::string ConvertToRewardsString(const google::protobuf::RepeatedPtrField<RewardsInfo>& rewards);

std::string SignUseGiftPackCodeReq(std::string_view code, GameChannel channel, const SigningKey& key);
std::string SignUseGiftPackCodeReply(const UseGiftPackCodeReply& reply, const SigningKey& key);

// The request for a code as the player typed it: trimmed of white space, with
// the installation's channel and the signature. A code that is blank after
// trimming gives no request: an empty code is never sent.
std::optional<UseGiftPackCodeReq> MakeUseGiftPackCodeReq(std::string_view typedCode,
                                                         GameChannel channel, const SigningKey& key);

// Checks a reply envelope to UseGiftPackCodeReq in place. A Success reply
// without the useGiftPackCodeReply slot becomes ErrorCode_Fail "Invalid data";
// one whose sign differs in any character becomes ErrorCode_Fail
// "Validation fail". Other replies are left as they are. Returns whether the
// reply may be used (Success after the check).
bool CheckUseGiftPackCodeReply(ServerMessage& reply, const SigningKey& key);

}  // namespace ZEL::Protocol
