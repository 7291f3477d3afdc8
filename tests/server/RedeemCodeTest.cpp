// Redeem codes: signed both ways with the shared key, limited per player,
// per code and per gift pack; failures limited per account and address.
#include "tests/server/ServerFixture.h"

#include "protocol/RedeemCode.h"

namespace ServerTest {
namespace {

// Redeems gift codes through signed requests and checks both what is granted and how refusals are
// worded. Use signs and posts a code for one login, while AddPack and AddCode prepare packs and
// codes through Admin, which sends the running server's admin token. CULTIVATION2025 is redeemed
// without any setup, so a fresh server already offers it. The limit tests restart the server with
// small failure limits and then move the shared clock forward an hour to see them lifted.
class RedeemCodeTest : public ServerFixture {
 protected:
  // The channel goes into both the header and the signed request. The default key is the one the
  // server was started with; another key gives a well-formed request whose signature the server
  // refuses.
  Reply Use(const Login& login, const std::string& code, GameChannel channel = GameChannel_None,
            const Protocol::SigningKey& key = TestKey()) {
    ClientMessage message = Envelope(&login, channel);
    *message.mutable_usegiftpackcodereq() = *Protocol::MakeUseGiftPackCodeReq(code, channel, key);
    return Post(Paths::kGiftPackCodeUse, message, login);
  }

  // A failed assertion leaves only this helper, so the calling test goes on without the pack or
  // code it wanted to add.
  void Admin(std::string_view path, const ClientMessage& message) {
    const Reply reply = Post(path, message, server->AdminToken());
    ASSERT_EQ(reply.code(), ErrorCode_Success) << reply.text();
  }
  // The pack's maxTimes counts per player: with 1, a player who got the pack through one code is
  // refused a second code of the same pack, while other players can still receive it.
  void AddPack(int id, int maxTimes) {
    ClientMessage message = Envelope();
    auto* info = message.mutable_createorupdategiftpackreq()->mutable_info();
    info->set_id(id);
    info->set_maxtimes(maxTimes);
    info->set_privilegeid(5);
    info->set_name("礼包");
    auto* reward = info->add_rewards();
    reward->set_itemid(1001);
    reward->set_itemcount(3);
    Admin(Paths::kGiftPackCreateOrUpdate, message);
  }
  // Here maxTimes counts the uses by all players together, and 0 sets no limit. Start and end are
  // Unix seconds, where 0 leaves that side of the period open.
  void AddCode(const std::string& code, int pack, int maxTimes, std::int64_t start = 0, std::int64_t end = 0,
               GameChannel channel = GameChannel_None) {
    ClientMessage message = Envelope();
    auto* info = message.mutable_creategiftpackcodereq()->mutable_info();
    info->set_code(code);
    info->set_giftpackid(pack);
    info->set_maxtimes(maxTimes);
    info->set_starttime(start);
    info->set_endtime(end);
    info->set_gamechannel(channel);
    Admin(Paths::kGiftPackCodeCreate, message);
  }
};

TEST_F(RedeemCodeTest, ASignedCodeGivesASignedReplyOncePerPlayer) {
  const Login player = Visitor("device-1");
  // The blanks around the code are ignored, so the second attempt below without them counts as the
  // same code.
  Reply reply = Use(player, "  CULTIVATION2025 ");
  ASSERT_EQ(reply.code(), ErrorCode_Success) << reply.text();
  EXPECT_TRUE(Protocol::CheckUseGiftPackCodeReply(reply.message, TestKey()));
  const auto& gift = reply.message.usegiftpackcodereply();
  EXPECT_EQ(gift.giftpackid(), 1);
  ASSERT_EQ(gift.rewards_size(), 1);
  EXPECT_EQ(gift.rewards(0).itemid(), 4005004);
  EXPECT_EQ(gift.rewards(0).itemcount(), 100);

  const Reply twice = Use(player, "CULTIVATION2025");
  EXPECT_EQ(twice.code(), ErrorCode_Fail);
  EXPECT_EQ(twice.text(), "兑换码无效或已被使用");
  EXPECT_FALSE(twice.message.has_usegiftpackcodereply());
  // The code itself is not used up by the first player; the refusal above concerned that player
  // alone.
  EXPECT_EQ(Use(Visitor("device-2"), "CULTIVATION2025").code(), ErrorCode_Success);
}

TEST_F(RedeemCodeTest, RefusalsDoNotTellUnknownCodesFromUsedOnes) {
  // The clock gives milliseconds and the code periods are in seconds, hence the division.
  const std::int64_t now = Server::SystemMilliseconds() / 1000;
  AddPack(2, 1);
  AddCode("ONCE", 2, 1);
  AddCode("AGAIN", 2, 0);
  AddCode("LATER", 2, 0, now + 3600, 0);
  AddCode("OLD", 2, 0, 0, now - 3600);
  AddCode("TAPONLY", 2, 0, 0, 0, GameChannel_TapTap);
  const Login first = Visitor("device-1");
  const Login second = Visitor("device-2");
  const auto otherKey = *Protocol::SigningKey::FromText("AnotherKeyForTheRedeem01");

  // This one success prepares three rows of the table: ONCE is used up for second, used before by
  // first, and pack 2 is already received by first when AGAIN is tried.
  ASSERT_EQ(Use(first, "ONCE").code(), ErrorCode_Success);
  // Logins and keys are held by reference, so they must outlive the table; TestKey returns a
  // static object and the others are locals declared above.
  struct Case {
    const char* what;
    const Login& login;
    std::string code;
    GameChannel channel;
    const Protocol::SigningKey& key;
    ErrorCode code_;
    const char* message;
  };
  // Only the wrong key has a text of its own. The other seven rows expect the same one, so a
  // player who guesses cannot learn whether a code exists.
  const std::vector<Case> cases = {
      {"signed with another key", second, "AGAIN", GameChannel_None, otherKey, ErrorCode_Fail, "Validation fail"},
      {"no such code", second, "NOPE", GameChannel_None, TestKey(), ErrorCode_Fail, "兑换码无效或已被使用"},
      {"code used up", second, "ONCE", GameChannel_None, TestKey(), ErrorCode_Fail, "兑换码无效或已被使用"},
      {"used before", first, "ONCE", GameChannel_None, TestKey(), ErrorCode_Fail, "兑换码无效或已被使用"},
      {"pack already received", first, "AGAIN", GameChannel_None, TestKey(), ErrorCode_Fail, "兑换码无效或已被使用"},
      {"not yet valid", second, "LATER", GameChannel_None, TestKey(), ErrorCode_Fail, "兑换码无效或已被使用"},
      {"expired", second, "OLD", GameChannel_None, TestKey(), ErrorCode_Fail, "兑换码无效或已被使用"},
      {"another channel", second, "TAPONLY", GameChannel_KuaiShou, TestKey(), ErrorCode_Fail, "兑换码无效或已被使用"},
  };
  for (const Case& c : cases) {
    const Reply reply = Use(c.login, c.code, c.channel, c.key);
    EXPECT_EQ(reply.code(), c.code_) << c.what;
    EXPECT_EQ(reply.text(), c.message) << c.what;
  }
  // Shows that the channel was the reason for the last refusal. Six of the rows above were
  // refusals for second, so the default failure limits have to leave room for this attempt.
  EXPECT_EQ(Use(second, "TAPONLY", GameChannel_TapTap).code(), ErrorCode_Success);

  // An unsigned request is refused too.
  ClientMessage bare = Envelope(&second);
  bare.mutable_usegiftpackcodereq()->set_code("AGAIN");
  EXPECT_EQ(Post(Paths::kGiftPackCodeUse, bare, second).text(), "Validation fail");
}

TEST_F(RedeemCodeTest, FailedAttemptsAreLimitedPerAccountAndPerAddressForAnHour) {
  RestartServer([](Server::ServerOptions& o) {
    o.codeFailuresPerAccount = 3;
    o.codeFailuresPerAddress = 5;
  });
  const Login guesser = Visitor("device-1");
  // Each failure counts twice: afterwards the account stands at 3 of 3 and the address at 3 of 5.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Use(guesser, "GUESS" + std::to_string(i)).code(), ErrorCode_Fail) << i;
  // Refused now, even the good code, until the first failure is an hour old.
  const Reply limited = Use(guesser, "CULTIVATION2025");
  EXPECT_EQ(limited.code(), ErrorCode_TimesLimit);
  EXPECT_EQ(limited.text(), "兑换失败次数过多，请稍后再试");
  EXPECT_FALSE(limited.message.has_usegiftpackcodereply());

  // Another account from the same address has the address's two left.
  const Login second = Visitor("device-2");
  // The attempt refused by the limit was not counted itself. Otherwise the address would have
  // stood at 4, and GUESS-B would be met with TimesLimit instead of Fail.
  EXPECT_EQ(Use(second, "GUESS-A").code(), ErrorCode_Fail);
  EXPECT_EQ(Use(second, "GUESS-B").code(), ErrorCode_Fail);
  EXPECT_EQ(Use(Visitor("device-3"), "CULTIVATION2025").code(), ErrorCode_TimesLimit) << "the address is used up";

  // 3600000 ms later the failures are at least an hour old, which frees both the account and the
  // address.
  clockOffsetMs += 60 * 60 * 1000;
  EXPECT_EQ(Use(guesser, "CULTIVATION2025").code(), ErrorCode_Success);
  EXPECT_EQ(Use(Visitor("device-3"), "CULTIVATION2025").code(), ErrorCode_Success);
}

TEST_F(RedeemCodeTest, FailedAttemptsOfAllAccountsAndAddressesTogetherAreLimitedToo) {
  // Guesses spread over many accounts, each well within its own limits.
  RestartServer([](Server::ServerOptions& o) {
    o.codeFailuresPerAccount = 3;
    o.codeFailuresPerAddress = 1000;
    o.codeFailuresPerServer = 5;
  });
  // One failure per account and five from the address stay below 3 and 1000, so only the server's
  // total of 5 can cause the refusal that follows.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Use(Visitor("guesser-" + std::to_string(i)), "GUESS" + std::to_string(i)).code(), ErrorCode_Fail) << i;
  }
  const Reply limited = Use(Visitor("honest"), "CULTIVATION2025");
  EXPECT_EQ(limited.code(), ErrorCode_TimesLimit) << "the whole server is used up";
  EXPECT_EQ(limited.text(), "兑换失败次数过多，请稍后再试");
  EXPECT_FALSE(limited.message.has_usegiftpackcodereply());

  clockOffsetMs += 60 * 60 * 1000;
  EXPECT_EQ(Use(Visitor("honest"), "CULTIVATION2025").code(), ErrorCode_Success);
}

}  // namespace
}  // namespace ServerTest
