// Signature vectors computed independently of this code, with a test key.
#include <gtest/gtest.h>

#include "protocol/RedeemCode.h"
#include "protocol/ReplyHandling.h"

namespace {

using namespace ZEL;
using namespace ZEL::Protocol;

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The result of FromText is dereferenced unchecked, so the text must be one it accepts.
const SigningKey& TestKey() {
  static const SigningKey key = *SigningKey::FromText("TestKeyForRedeemSigning1");
  return key;
}

TEST(RedeemCode, Md5KnownAnswers) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

// Rewards become "id,count" pairs joined by '|', in list order, with no trailing separator.
TEST(RedeemCode, RewardText) {
  google::protobuf::RepeatedPtrField<RewardsInfo> rewards;
  EXPECT_EQ(ConvertToRewardsString(rewards), "");
  auto* a = rewards.Add();
  a->set_itemid(1001);
  a->set_itemcount(5);
  EXPECT_EQ(ConvertToRewardsString(rewards), "1001,5");
  rewards.Add()->set_itemid(1002);  // count absent reads 0
  EXPECT_EQ(ConvertToRewardsString(rewards), "1001,5|1002,0");
}

TEST(RedeemCode, RequestSignatureVectors) {
  EXPECT_EQ(SignUseGiftPackCodeReq("ABC123", GameChannel_TapTap, TestKey()), "3d9439f39ed90b9525c30cda5bd70c7c");
  EXPECT_EQ(SignUseGiftPackCodeReq("ABC123", GameChannel_None, TestKey()), "502f2e22e574aeaf1ca674caa690db23");
  EXPECT_EQ(SignUseGiftPackCodeReq("兑换码", GameChannel_TapTap, TestKey()), "af5d2ff628232fb3e7697828662f4862");
}

// Trimming comes before signing: the signature equals the vector for the bare "ABC123", although
// the input had spaces, a tab and a wide space around it. A code that is blank after trimming
// yields no request.
TEST(RedeemCode, RequestIsTrimmedAndSignedAsSent) {
  const auto request = MakeUseGiftPackCodeReq(" \tABC123\u3000 ", GameChannel_TapTap, TestKey());
  ASSERT_TRUE(request);
  EXPECT_EQ(request->code(), "ABC123");
  EXPECT_EQ(request->gamechannel(), GameChannel_TapTap);
  EXPECT_EQ(request->sign(), "3d9439f39ed90b9525c30cda5bd70c7c");

  const auto none = MakeUseGiftPackCodeReq("ABC123", GameChannel_None, TestKey());
  ASSERT_TRUE(none);
  // None is written explicitly and has a signature of its own, different from TapTap's for the
  // same code.
  EXPECT_TRUE(none->has_gamechannel());
  EXPECT_EQ(none->sign(), "502f2e22e574aeaf1ca674caa690db23");

  EXPECT_FALSE(MakeUseGiftPackCodeReq("", GameChannel_TapTap, TestKey()));
  EXPECT_FALSE(MakeUseGiftPackCodeReq("  ", GameChannel_TapTap, TestKey()));
}

// Builds a successful reply. A pack or privilege id of 0 leaves its field unset, which lets the
// table show that absent ids are signed as zeros. The signature is always set, even when empty.
ServerMessage Reply(int giftPackId, int privilegeId, std::vector<std::pair<int, long>> rewards, std::string sign) {
  ServerMessage reply;
  reply.mutable_result()->set_errcode(ErrorCode_Success);
  auto* record = reply.mutable_usegiftpackcodereply();
  if (giftPackId != 0) record->set_giftpackid(giftPackId);
  if (privilegeId != 0) record->set_privilegeid(privilegeId);
  for (const auto& [id, count] : rewards) {
    auto* reward = record->add_rewards();
    reward->set_itemid(id);
    reward->set_itemcount(count);
  }
  record->set_sign(std::move(sign));
  return reply;
}

// Rows two and three carry the same signature and differ just in reward order, so order is part of
// what is signed. The signature must also match in letter case.
TEST(RedeemCode, ReplyCheckTable) {
  struct Case {
    const char* what;
    ServerMessage reply;
    bool accepted;
    const char* errMsg;
  };
  std::vector<Case> cases = {
      {"empty reply signed over two zeros", Reply(0, 0, {}, "9ec968f4ca232a20f9bb7cc0dcd697be"), true, ""},
      {"signed rewards", Reply(7, 1, {{1001, 5}, {1002, 10}}, "f2987f8928cf477d319c8ce47fb08d35"), true, ""},
      {"same rewards, other order", Reply(7, 1, {{1002, 10}, {1001, 5}}, "f2987f8928cf477d319c8ce47fb08d35"),
       false, "Validation fail"},
      {"upper-case signature", Reply(0, 0, {}, "9EC968F4CA232A20F9BB7CC0DCD697BE"), false, "Validation fail"},
      {"absent signature", Reply(0, 0, {}, ""), false, "Validation fail"},
  };
  // Reply sets an empty signature, and clearing it makes the field truly absent. The index refers
  // to the last row of the table, so it must follow if rows are moved or inserted before it.
  cases[4].reply.mutable_usegiftpackcodereply()->clear_sign();
  ServerMessage missing;
  missing.mutable_result()->set_errcode(ErrorCode_Success);
  cases.push_back({"no reply slot", missing, false, "Invalid data"});

  // The loop variable is not const because the check rewrites the reply: on rejection, a result
  // that said Success becomes Fail with a message.
  for (auto& c : cases) {
    const bool accepted = CheckUseGiftPackCodeReply(c.reply, TestKey());
    EXPECT_EQ(accepted, c.accepted) << c.what;
    if (c.accepted) {
      EXPECT_EQ(c.reply.result().errcode(), ErrorCode_Success) << c.what;
    } else {
      EXPECT_EQ(c.reply.result().errcode(), ErrorCode_Fail) << c.what;
      EXPECT_EQ(c.reply.result().errmsg(), c.errMsg) << c.what;
    }
  }
}

// A reply that already reports an error returns false without its signature being judged, and the
// server's code and message survive. False alone therefore doesn't mean that the signature was
// wrong.
TEST(RedeemCode, FailedRepliesPassUnchecked) {
  ServerMessage refused = Reply(0, 0, {}, "whatever");
  refused.mutable_result()->set_errcode(ErrorCode_TimesLimit);
  refused.mutable_result()->set_errmsg("已兑换");
  const ServerMessage before = refused;
  EXPECT_FALSE(CheckUseGiftPackCodeReply(refused, TestKey()));
  // Comparing the serialized bytes shows that nothing in the reply was altered.
  EXPECT_EQ(refused.SerializeAsString(), before.SerializeAsString());
}

}  // namespace
