// The API areas over the scripted server: feature switches kept for the
// process, the cloud archive calls, redeem codes with a test signing key,
// and what the thin platform operations send.
#include <gtest/gtest.h>

#include "protocol/RedeemCode.h"
#include "shell/api/ApiPaths.h"
#include "shell/api/ArchiveApi.h"
#include "shell/api/FunctionApi.h"
#include "shell/api/GiftPackCodeApi.h"
#include "shell/api/PlatformApis.h"
#include "shell/api/UserApi.h"
#include "tests/shell/ShellTestSupport.h"

namespace ShellTest {
namespace {

using namespace ZEL::App::Api;

// The static is parsed once, on the first call. The scripted server signs and verifies with the
// same key that the redeem code test gives the client, so a mismatch in that test comes from the
// signed fields and not from the key.
const ZEL::Protocol::SigningKey& TestKey() {
  static const auto key = *ZEL::Protocol::SigningKey::FromText("ShellTestSigningKey00001");
  return key;
}

class ApiAreasTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The handler reads the fixture's members when a request arrives, so a test can change
    // switchesFail between two fetches without registering the reply again.
    server->OnReply(std::string(Paths::kFunctionGetAll), [this](const ClientMessage&) {
      if (switchesFail) return Reply(ZEL::ErrorCode_Fail, "维护");
      auto r = Reply();
      for (auto [fn, list] : switches) {
        auto* f = r.mutable_getallfunctionreply()->add_infos();
        f->set_gamefunction(fn);
        f->set_blacklist(list);
      }
      return r;
    });
  }
  // Each pair is a switch and its blacklist text. An empty text blocks nobody, "TapTap,1.0.1" hits
  // the channel and version these tests run as, and "KuaiShou" names another channel. Ads and
  // TransitionGame are left out on purpose, because the first test asks about missing switches.
  std::vector<std::pair<ZEL::GameFunction, std::string>> switches = {
      {ZEL::GameFunction_RedeemCode, ""},
      {ZEL::GameFunction_Pay, ""},
      {ZEL::GameFunction_AndroidPay, "TapTap,1.0.1"},
      {ZEL::GameFunction_MonthCard, "KuaiShou"},
  };
  bool switchesFail = false;
};

TEST_F(ApiAreasTest, FeatureSwitchesAreFetchedOnceAndAnsweredForThisChannelAndVersion) {
  EXPECT_TRUE(Run(FunctionApi::CanUnlockFunction(ZEL::GameFunction_RedeemCode)));
  EXPECT_TRUE(Run(FunctionApi::CanUnlockFunction(ZEL::GameFunction_MonthCard))) << "blocked for another channel only";
  EXPECT_FALSE(Run(FunctionApi::CanUnlockFunction(ZEL::GameFunction_Ads))) << "a missing switch is off";
  // Pay itself has an empty blacklist, so the refusal has to come from the AndroidPay entry:
  // CanPay looks at more than the one switch.
  EXPECT_FALSE(Run(FunctionApi::CanPay())) << "AndroidPay is blocked for TapTap 1.0.1";
  // A missing switch answers false here as well as in CanUnlockFunction. It is off, but it does
  // not count as blocked, because that needs an entry in the list.
  EXPECT_FALSE(Run(FunctionApi::IsListedAndBlocked(ZEL::GameFunction_TransitionGame)));
  EXPECT_TRUE(Run(FunctionApi::IsListedAndBlocked(ZEL::GameFunction_AndroidPay)));
  // Six questions were asked above, two of them about AndroidPay, and a single fetch answered
  // them.
  EXPECT_EQ(server->Count(std::string(Paths::kFunctionGetAll)), 1);
  const auto& req = server->Seen_()[0].message;
  // A message holding just the copied header must have the same encoded size as the request. Any
  // further field set in the request would make it longer.
  ClientMessage headerOnly;
  *headerOnly.mutable_protohead() = req.protohead();
  EXPECT_EQ(req.ByteSizeLong(), headerOnly.ByteSizeLong());
}

TEST_F(ApiAreasTest, CallersAskingTogetherShareOneFetchAndAFailureIsNotKept) {
  // Holding the replies keeps the first fetch open while the second question is asked. Without it
  // the first answer could already be kept, and the test would not show two callers sharing a
  // fetch in flight.
  server->Hold(true);
  auto a = FunctionApi::CanUnlockFunction(ZEL::GameFunction_RedeemCode);
  auto b = FunctionApi::CanUnlockFunction(ZEL::GameFunction_Pay);
  Step(3);
  EXPECT_EQ(server->Seen_().size(), 1u);
  server->ReleaseOne();
  Step(3);
  EXPECT_TRUE(a.IsCompleted() && b.IsCompleted());
  EXPECT_TRUE(a.Result());
  EXPECT_TRUE(b.Result());
  server->Hold(false);

  // The kept switches would otherwise answer the next question, and the failing reply would never
  // be asked for.
  FunctionApi::ClearCache();
  switchesFail = true;
  EXPECT_FALSE(Run(FunctionApi::CanUnlockFunction(ZEL::GameFunction_RedeemCode)));
  switchesFail = false;
  EXPECT_TRUE(Run(FunctionApi::CanUnlockFunction(ZEL::GameFunction_RedeemCode)));
  // One shared fetch, one that failed and one after the failure make three. Had the failure been
  // kept, the last question would have been answered false from memory and the count would be two.
  EXPECT_EQ(server->Count(std::string(Paths::kFunctionGetAll)), 3);
}

TEST_F(ApiAreasTest, ArchiveInfoUploadAndDownloadWithItsDigest) {
  // The reply echoes the user id as the progress, so reading 5 back shows that the id travelled in
  // the request.
  server->OnReply(std::string(Paths::kArchiveGetArchiveInfo), [](const ClientMessage& m) {
    auto r = Reply();
    r.mutable_getarchiveinforeply()->set_progress(static_cast<int>(m.getarchiveinforeq().userid()));
    r.mutable_getarchiveinforeply()->set_url(std::string(kBase) + "/api/v1/archive/download?user=5&key=K");
    return r;
  });
  auto [infoResult, info] = Run(ArchiveApi::GetArchiveInfo(5));
  EXPECT_TRUE(ZEL::Protocol::IsSuccess(infoResult));
  EXPECT_EQ(info.progress(), 5);

  server->OnReply(std::string(Paths::kArchiveUploadArchive), [](const ClientMessage&) { return Reply(); });
  const std::string archive("\x01\x02salted-and-encrypted\x00bytes", 28);
  auto uploaded = Run(ArchiveApi::UploadArchive(5, archive, 12));
  EXPECT_TRUE(ZEL::Protocol::IsSuccess(uploaded));
  const auto& up = server->Seen_().back().message.uploadarchivereq();
  EXPECT_EQ(up.userid(), 5);
  EXPECT_EQ(up.data(), archive);
  // The digest is taken over the same bytes that go into the data field, so an upload that altered
  // either one would fail here.
  EXPECT_EQ(up.hash(), ZEL::Protocol::Md5Hex(archive));
  EXPECT_EQ(up.progress(), 12);

  const std::string url = std::string(kBase) + "/api/v1/archive/download?user=5&key=K";
  // Registers a raw HTTP response for the download path, replacing the one before, since a
  // download answers with plain bytes and not with a reply envelope. The response is captured by
  // value because the parameter is gone by the time the handler runs.
  auto body = [&](HttpResponse r) {
    server->On("api/v1/archive/download?user=5&key=K", [r](const ClientMessage&) { return r; });
  };
  HttpResponse good;
  good.ok = true;
  good.status = 200;
  good.body = archive;
  body(good);
  auto [okResult, bytes] = Run(ArchiveApi::DownloadArchive(url, ZEL::Protocol::Md5Hex(archive)));
  EXPECT_TRUE(ZEL::Protocol::IsSuccess(okResult));
  EXPECT_EQ(bytes, archive);
  EXPECT_EQ(server->Seen_().back().http.method, ZEL::App::Net::HttpMethod::Get);

  struct Case {
    const char* name;
    std::string url;
    std::string hash;
    HttpResponse response;
    int code;
    const char* message;
  };
  HttpResponse refused;
  refused.error = "Couldn't connect to server";
  HttpResponse missing;
  missing.ok = true;
  missing.status = 404;
  // Each row breaks one thing. The 404 row has ok set, as an exchange that worked but brought a
  // bad status, while the refused row leaves ok unset and its error text is handed on. The last
  // row offers a good response, so its refusal comes from the address.
  const Case cases[] = {
      {"digest differs", url, std::string(32, '0'), good, -1, "校验失败"},
      {"transport error", url, ZEL::Protocol::Md5Hex(archive), refused, -1, "Couldn't connect to server"},
      {"not found", url, ZEL::Protocol::Md5Hex(archive), missing, -1, "HTTP 404"},
      {"plain http elsewhere", "http://downloads.example.com/a", "", good, -1, "下载地址不可用"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    body(k.response);
    auto [result, data] = Run(ArchiveApi::DownloadArchive(k.url, k.hash));
    EXPECT_EQ(result.errcode(), k.code);
    // rfind with position 0 matches only at the start, so the message may go on after the expected
    // text.
    EXPECT_EQ(result.errmsg().rfind(k.message, 0), 0u) << result.errmsg();
    EXPECT_TRUE(data.empty());
  }
}

TEST_F(ApiAreasTest, RedeemCodesAreQueuedSignedAndTheirRepliesChecked) {
  GiftPackCodeApi::SetSigningKey(TestKey());
  // Both flags are captured by reference and read at each request, so one handler serves the good
  // reply, the badly signed one and the one without its record.
  bool badSign = false, noSlot = false;
  server->OnReply(std::string(Paths::kGiftPackCodeUse), [&](const ClientMessage& m) {
    const auto& req = m.usegiftpackcodereq();
    // The server signs the code and channel it received and compares. A client that signed the
    // untrimmed code but sent the trimmed one would be refused here.
    if (req.sign() != ZEL::Protocol::SignUseGiftPackCodeReq(req.code(), req.gamechannel(), TestKey()))
      return Reply(ZEL::ErrorCode_Fail, "Validation fail");
    auto r = Reply();
    if (noSlot) return r;
    auto* reply = r.mutable_usegiftpackcodereply();
    reply->set_giftpackid(1);
    auto* reward = reply->add_rewards();
    reward->set_itemid(1001);
    reward->set_itemcount(500);
    // The signature is set last because it is computed from the filled reply; a reward added
    // afterwards would not be covered by it.
    reply->set_sign(badSign ? "0" : ZEL::Protocol::SignUseGiftPackCodeReply(*reply, TestKey()));
    return r;
  });
  struct Outcome {
    ZEL::Result result;
    ZEL::UseGiftPackCodeReply reply;
    bool called = false;
  };
  // The callback writes into a local through a reference, so it has to run within the five frames,
  // before the function returns. The called flag tells a missing callback from a default result.
  auto use = [&](const std::string& code) {
    Outcome out;
    GiftPackCodeApi::Use(code, [&out](const ZEL::Result& r, const ZEL::UseGiftPackCodeReply& reply) {
      out.result = r;
      out.reply = reply;
      out.called = true;
    });
    Step(5);
    return out;
  };
  auto ok = use("  CULTIVATION2025 ");
  ASSERT_TRUE(ok.called);
  EXPECT_TRUE(ZEL::Protocol::IsSuccess(ok.result)) << ok.result.errmsg();
  EXPECT_EQ(ok.reply.rewards_size(), 1);
  const auto& sent = server->Seen_().back().message.usegiftpackcodereq();
  EXPECT_EQ(sent.code(), "CULTIVATION2025");
  EXPECT_EQ(sent.gamechannel(), ZEL::GameChannel_TapTap);

  // The server uses the same words for a bad request, but this request is signed like the accepted
  // one before it. The message therefore comes from the client's own check of the reply.
  badSign = true;
  EXPECT_EQ(use("CULTIVATION2025").result.errmsg(), "Validation fail");
  badSign = false;
  noSlot = true;
  EXPECT_EQ(use("CULTIVATION2025").result.errmsg(), "Invalid data");
  // An empty code is never sent.
  const auto before = server->Seen_().size();
  // Three spaces trim to nothing. The caller still hears back through the callback, and the
  // unchanged request count shows that the refusal was local.
  auto empty = use("   ");
  EXPECT_EQ(empty.result.errmsg(), "兑换码不能为空！");
  EXPECT_EQ(server->Seen_().size(), before);
  // Without a key nothing is sent either.
  GiftPackCodeApi::SetSigningKey(std::nullopt);
  EXPECT_EQ(use("CULTIVATION2025").result.errcode(), ZEL::ErrorCode_Fail);
  EXPECT_EQ(server->Seen_().size(), before);
}

TEST_F(ApiAreasTest, ThinPlatformOperationsSendTheirRequestsAndHandRepliesOn) {
  server->OnReply(std::string(Paths::kByteGetEcpm), [](const ClientMessage&) { return Reply(); });
  server->OnReply(std::string(Paths::kUEightReport), [](const ClientMessage&) {
    auto r = Reply(ZEL::ErrorCode_Fail, "本地服务器不提供此服务");
    r.mutable_u8verifyaccountreply()->set_username("u");
    return r;
  });
  server->OnReply(std::string(Paths::kUserGetGravityUserData), [](const ClientMessage&) {
    auto r = Reply();
    r.mutable_getgravityuserdatareply()->set_adplatform("tencent");
    return r;
  });
  // Starts with a value so that the empty result below proves the callback ran and overwrote it.
  std::optional<std::string> json = "unset";
  ByteApi::GetEcpm([&](const ZEL::Result&, const std::optional<std::string>& text) { json = text; });
  Step(3);
  EXPECT_FALSE(json.has_value()) << "no slot gives no text";

  // The scripted reply carries a failure code and a record together. Both must reach the caller,
  // so the API may not drop the data because the code is bad.
  auto report = Run(UEightApi::Report("u8-1", "98", "", "", "1", "{}"));
  EXPECT_EQ(report.result.errcode(), ZEL::ErrorCode_Fail) << "handed on unjudged";
  ASSERT_TRUE(report.data);
  EXPECT_EQ(report.data->username(), "u");
  const auto& r = server->Seen_().back().message.u8reportreq();
  EXPECT_EQ(r.ostype(), "android");
  EXPECT_EQ(r.os(), "android");
  // These fields were given as empty strings or have no value yet, but they must be present in the
  // message. The has_ checks tell a field sent empty from one left out.
  EXPECT_TRUE(r.has_payamount() && r.has_orderid() && r.has_userid());
  EXPECT_EQ(r.userid(), "") << "no login record";
  EXPECT_EQ(r.serverid(), "1");

  Run(WeChatApi::MsgSecCheck("openid", "文本"));
  const auto& check = server->Seen_().back().message.wechatmsgseccheckreq();
  EXPECT_EQ(check.appidentifier(), "com.zel.cultivationlife");
  EXPECT_TRUE(check.has_scene());
  EXPECT_EQ(check.scene(), 1);
  Run(ByteApi::GetSession("c"));
  // The opposite rule to the report: an anonymous code that was not given is left out, not sent
  // empty.
  EXPECT_FALSE(server->Seen_().back().message.getbytesessionreq().has_anonymouscode());
  auto gravity = Run(UserApi::GetGravityUserData());
  ASSERT_TRUE(gravity.data);
  EXPECT_EQ(gravity.data->adplatform(), "tencent");

  // Five calls, in the order made. The paths are compared with their exact letter case, which is
  // not uniform, so they must not be normalised.
  const std::vector<std::string> expected = {"api/v1/byte/getecpm", "api/v1/ueight/report", "api/v1/wechat/MsgSecCheck",
                                             "api/v1/byte/GetSession", "api/v1/user/GetGravityUserData"};
  EXPECT_EQ(server->Paths(), expected);
  // No frame is stepped between the call and the check, so U8Login must call back before it
  // returns, with success and without either record.
  bool called = false;
  UserApi::U8Login([&](bool ok, const ZEL::U8VerifyAccountReply* a, const ZEL::GetU8TokenReply* t) {
    called = ok && a == nullptr && t == nullptr;
  });
  EXPECT_TRUE(called);
}

}  // namespace
}  // namespace ShellTest
