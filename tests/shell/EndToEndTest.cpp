// The client against the real local game server, started in-process on a
// free loopback port with a data folder and a signing key of its own, over
// libcurl: the start of the application through the entry screen and a
// visitor login (and its token login at the next start), a payment that
// completes and credits once (also across a restart between payment and
// verification), redeem codes and the cloud archive.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "protocol/RedeemCode.h"
#include "server/GameServer.h"
#include "shell/api/ApiPaths.h"
#include "shell/api/ArchiveApi.h"
#include "shell/api/GiftPackCodeApi.h"
#include "shell/login/LoginSystem.h"
#include "shell/payment/PaymentManager.h"
#include "shell/payment/StandInPayProvider.h"
#include "shell/views/ShellViews.h"
#include "tests/shell/ShellTestSupport.h"

namespace ShellTest {
namespace {

using namespace ZEL::App;
using namespace ZEL::App::Views;

// The key is parsed on the first call and the same object is handed out afterwards. Server options
// and client API both take it from here, so what the client signs verifies at the server; the
// redeem test swaps the client's copy alone to get a refusal.
const ZEL::Protocol::SigningKey& TestKey() {
  static const auto key = *ZEL::Protocol::SigningKey::FromText("EndToEndSigningKey000001");
  return key;
}

// Gives a test its own server process state, its own data folder and a client configured against
// it. Restart renews the client side while the server and its data live on, which is what lets a
// test look at recovery.
class EndToEndTest : public ShellFixture {
 protected:
  // The order matters: the base fixture first, then the server, then Connect, which needs a
  // started server to ask for its BaseUrl. A failed ASSERT leaves SetUp with the reason in the
  // message, and the test body is then skipped.
  void SetUp() override {
    ShellFixture::SetUp();
    ZEL::Server::ServerOptions options;
    options.dataDir = serverData.Path();
    options.signingKey = TestKey();
    options.threads = 8;
    options.quiet = true;
    options.log = [](std::string_view) {};
    std::string error;
    gameServer = ZEL::Server::GameServer::Open(options, error);
    ASSERT_TRUE(gameServer) << error;
    ASSERT_TRUE(gameServer->Start(error)) << error;
    transport = std::make_shared<Net::CurlTransport>(4);
    Connect();
  }
  // The client goes down before the server it talks to: frame loop, transport, server, and the
  // base fixture last.
  void TearDown() override {
    FrameDriver::Reset();  // nothing may wait on the transport any more
    transport.reset();
    // gtest runs TearDown even when SetUp stopped at a failed ASSERT, so the pointer may still be
    // null here.
    if (gameServer) gameServer->Stop();
    ShellFixture::TearDown();
  }
  // Points the client at the running server. SetUp and Restart share it, so a restarted client
  // gets the same server, transport and signing key as the first one.
  void Connect() {
    auto prefs = TestPreferences();
    prefs.server.production = gameServer->BaseUrl();
    prefs.server.requestTimeoutSeconds = 10;
    Configure(prefs, transport);
    Api::GiftPackCodeApi::SetSigningKey(TestKey());
    Login::LoginSystem::SetSceneLoader([this](const std::string& scene) { scenes.push_back(scene); });
  }
  // A new process on this device: the world and the preferences anew.
  void Restart() {
    // The server, the transport and the fixture's own vectors are left alone, so a test that waits
    // for new entries in scenes has to clear the list itself.
    FrameDriver::Reset();
    Preferences::Reload();
    ZEL::Core::UI::RegisterFrameworkUIComponents();
    Connect();
  }
  // Steps frames, in real time, until the condition holds (at most 10 s).
  template <class F>
  bool Until(F done) {
    // The steady clock keeps the limit at ten real seconds even if the system time is changed
    // meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      // Game time runs ahead of real time: a step counts as 1/60 s but takes little more than the
      // 1 ms sleep, so ten seconds allow up to about 10000 steps, some 166 s of game time. The
      // sleep leaves the network and server threads time to work.
      FrameDriver::Step(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asks once more after the loop, so a condition that came true in the last step still counts.
    // The condition is called many times and must therefore have no side effects.
    return done();
  }
  // Tasks move forward while frames are stepped, so waiting for one means driving the frame loop
  // here; a blocking wait on this thread would stand still.
  template <class T>
  T Await(Task<T> task) {
    EXPECT_TRUE(Until([&] { return task.IsCompleted(); }));
    return task.Result();
  }
  void Await(Task<void> task) {
    EXPECT_TRUE(Until([&] { return task.IsCompleted(); }));
    task.Result();
  }
  // A missed click is recorded with its path and the test goes on, so the wait that follows
  // usually fails as well; the path in the message names the first cause.
  void Tap(const UIView& view, const std::string& path) { EXPECT_TRUE(TapIn(view, path).wasClicked()) << path; }
  // Calls the login with a given account directly, past the screens, for tests whose subject
  // begins after the login.
  bool LoginAsTapTap(const std::string& account) {
    return Await(Login::LoginSystem::Login(ZEL::AuthSource_TapTap, account, true));
  }

  // Declared before gameServer, and members are destroyed in reverse order, so the folder outlives
  // the server that writes to it.
  ZelTest::TempDir serverData{"zel-shell-server"};
  std::unique_ptr<ZEL::Server::GameServer> gameServer;
  std::shared_ptr<Net::CurlTransport> transport;
  // The names the scene loader was asked for; no scene is really loaded. A new entry is the sign
  // that a login has run through to its end.
  std::vector<std::string> scenes;
};

TEST_F(EndToEndTest, StartThroughTheEntryScreenVisitorLoginThenTokenLoginAtTheNextStart) {
  auto start = Scenes::AppStart::Run();
  // The start must be waiting at the agreement: the view is open and the task is not yet complete.
  // A start that ran past the agreement would never satisfy this and would time out.
  ASSERT_TRUE(Until([&] {
    auto* views = UIManager::Instance()->GetViews<AgreementView>();
    return views != nullptr && !views->empty() && !start.IsCompleted();
  }));
  Step(5);
  Tap(*UIManager::Instance()->GetViews<AgreementView>()->back(), "Panel/Buttons/BtnConfirm");
  ASSERT_TRUE(Until([&] { return start.IsCompleted(); }));
  EXPECT_EQ(start.Result(), Scenes::LoaderOutcome::EntryShown);
  auto entry = OpenView<EntryView>();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(Child(*entry, ShellViewPaths::kEntryVersion)->GetComponent<Text>()->text(), "v1.0.1 TapTap");

  Tap(*entry, ShellViewPaths::kEntryStart);
  ASSERT_TRUE(Until([&] { return OpenView<LoginView>() != nullptr; }));
  Step(5);
  Tap(*OpenView<LoginView>(), ShellViewPaths::kLoginVisitor);
  ASSERT_TRUE(Until([&] { return !scenes.empty(); }));
  // Compares the whole list, so a scene requested twice fails as well as a wrong one.
  EXPECT_EQ(scenes, (std::vector<std::string>{"Playground"}));
  ASSERT_TRUE(Login::LoginSystem::UserInfo());
  // A copy, because the login state is dropped by the restart below and the id is compared with
  // the new one afterwards.
  const auto user = *Login::LoginSystem::UserInfo();
  EXPECT_GT(user.userId, 0);
  EXPECT_EQ(user.authSource, ZEL::AuthSource_Visitor);
  EXPECT_TRUE(alerts.empty());

  Restart();
  // Without this the wait below would end at once on the "Playground" left by the first login.
  scenes.clear();
  Login::LoginSystem::StartLogin().Forget();
  ASSERT_TRUE(Until([&] { return !scenes.empty(); }));
  EXPECT_EQ(OpenView<LoginView>(), nullptr) << "the stored login needs no login screen";
  EXPECT_EQ(Login::LoginSystem::UserInfo()->userId, user.userId);

  // A visitor logging in again from scratch finds its own account.
  Login::LoginSystem::Logout();
  EXPECT_TRUE(Await(Login::LoginSystem::LoginAsVisitor()));
  EXPECT_EQ(Login::LoginSystem::UserInfo()->userId, user.userId);
}

class EndToEndPayment : public EndToEndTest {
 protected:
  // Runs at the start of a test and again after Restart, as a new process would. The login comes
  // first because Initialize takes its user id, and the product list last, since a purchase is
  // checked against it. The provider is a new one each time, so a hold set on the former one is
  // gone.
  void Prepare() {
    ASSERT_TRUE(LoginAsTapTap("tap-buyer"));
    provider = std::make_shared<Payment::StandInPayProvider>(ZEL::PayChannel_WeChatPay);
    Payment::PaymentManager::RegisterProvider(provider);
    Payment::PaymentManager::ChangeProvider(ZEL::PayChannel_WeChatPay);
    // Notes one id per call and answers true, so the transaction may complete. It has no memory of
    // earlier credits, so a second credit of the same transaction would show up as a second id.
    Payment::PaymentManager::SetCreditor([this](const Payment::TransactionRewards& reward, const std::string& id) -> Task<bool> {
      credits.push_back(id);
      rewards = reward.RewardsInfos.value_or(std::vector<ZEL::RewardsInfo>{});
      co_return true;
    });
    // Replaces the waiting time between verifications with a single frame, so retries don't use up
    // the ten seconds of Until.
    Payment::PaymentManager::SetRetryDelay([](double) -> Task<void> { co_await Tasks::NextFrame(); });
    Payment::PaymentManager::Initialize(std::to_string(Login::LoginSystem::UserInfo()->userId), "tap-buyer");
    ASSERT_TRUE(Await(Payment::PaymentManager::UpdateProducts()));
  }
  // A missing product is recorded as a failure and yields 0, which also fails the caller's
  // comparison with a real price.
  int Cents(const std::string& product) {
    for (const auto& item : Payment::PaymentManager::Payouts())
      if (item.productId == product) return item.cents;
    ADD_FAILURE() << "no product " << product;
    return 0;
  }
  // Asks the server itself, not the client's list, so it still tells the truth after the client
  // has dropped or lost a transaction. Calling the mutable accessor is what marks the empty
  // request as present in the message.
  std::vector<ZEL::TransactionInfo> Unfinished() {
    auto reply = Await(Api::ApiBase::SendImmediate(Api::Paths::kPaymentGetAllPayTransaction, [] {
      auto r = Api::ApiBase::NewRequest();
      r.mutable_getallpaytransactionreq();
      return r;
    }()));
    return {reply.getallpaytransactionresp().transactions().begin(), reply.getallpaytransactionresp().transactions().end()};
  }

  std::shared_ptr<Payment::StandInPayProvider> provider;
  std::vector<std::string> credits;
  std::vector<ZEL::RewardsInfo> rewards;
};

TEST_F(EndToEndPayment, AnOrderCompletesAndCreditsOnce) {
  Prepare();
  EXPECT_EQ(Cents("qx_600"), 600);
  Await(Payment::PaymentManager::PurchaseOffer(Login::LoginSystem::UserInfo()->userId, "qx_600", "1002",
                                               "1001,60|1002,5", 600));
  // An empty list alone would also fit an order that was dropped, so a credit is awaited too.
  ASSERT_TRUE(Until([&] { return Payment::PaymentManager::Transactions().empty() && !credits.empty(); }));
  ASSERT_EQ(credits.size(), 1u);
  // The server's package is credited, not the rewards the client named.
  ASSERT_EQ(rewards.size(), 3u) << "the pack's rewards come with the transaction";
  // The order named item 1001 with 60 and item 1002 with 5; item 4005004 with 300 can only have
  // come from the server.
  EXPECT_EQ(rewards[0].itemid(), 4005004);
  EXPECT_EQ(rewards[0].itemcount(), 300);
  EXPECT_EQ(rewards[1].itemcount(), 5);
  EXPECT_EQ(provider->Finished(), credits) << "the transaction reached Complete";
  EXPECT_TRUE(Unfinished().empty());
  EXPECT_FALSE(Payment::PaymentManager::WasCredited(credits[0]));
  // Recovery at the next start finds nothing more to credit.
  Await(Payment::PaymentManager::RecoverUnfinishTransaction(Login::LoginSystem::UserInfo()->userId));
  Step(10);
  EXPECT_EQ(credits.size(), 1u);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(EndToEndPayment, ARestartBetweenPaymentAndVerificationStillCreditsOnce) {
  Prepare();
  // The provider accepts the order but does not report the payment back, so the client stops short
  // of verifying: one order at the provider, one unfinished transaction at the server, no credit.
  provider->SetHoldsPayments(true);
  const auto userId = Login::LoginSystem::UserInfo()->userId;
  Await(Payment::PaymentManager::PurchaseOffer(userId, "qx_1800", "card_lab", "1001,180", 1800));
  ASSERT_EQ(provider->Orders().size(), 1u);
  EXPECT_EQ(Unfinished().size(), 1u);
  EXPECT_TRUE(credits.empty());

  Restart();
  Login::LoginSystem::StartLogin().Forget();
  ASSERT_TRUE(Until([&] { return Login::LoginSystem::UserInfo().has_value(); }));
  // Logs in to the same account again and installs a provider that holds nothing back; recovery
  // then continues the order from the server's list.
  Prepare();
  Await(Payment::PaymentManager::RecoverUnfinishTransaction(userId));
  ASSERT_TRUE(Until([&] { return !credits.empty() && Payment::PaymentManager::Transactions().empty(); }));
  EXPECT_EQ(credits.size(), 1u);
  EXPECT_TRUE(Unfinished().empty());
  Await(Payment::PaymentManager::RecoverUnfinishTransaction(userId));
  Step(10);
  EXPECT_EQ(credits.size(), 1u);
}

TEST_F(EndToEndTest, RedeemCodeWithTheTestSigningKey) {
  ASSERT_TRUE(LoginAsTapTap("tap-redeemer"));
  struct Outcome {
    ZEL::Result result;
    ZEL::UseGiftPackCodeReply reply;
    bool called = false;
  };
  auto use = [&](const std::string& code) {
    // Shared with the callback, so a reply that arrives after the wait has timed out still writes
    // to living memory and not to a finished stack frame.
    auto out = std::make_shared<Outcome>();
    Api::GiftPackCodeApi::Use(code, [out](const ZEL::Result& r, const ZEL::UseGiftPackCodeReply& reply) {
      out->result = r;
      out->reply = reply;
      out->called = true;
    });
    EXPECT_TRUE(Until([&] { return out->called; }));
    return *out;
  };
  // The blanks around the code are ignored, and the next call without them counts as the same code
  // being used again.
  auto first = use(" CULTIVATION2025 ");
  EXPECT_TRUE(ZEL::Protocol::IsSuccess(first.result)) << first.result.errmsg();
  EXPECT_GT(first.reply.rewards_size(), 0);
  auto again = use("CULTIVATION2025");
  EXPECT_EQ(again.result.errcode(), ZEL::ErrorCode_Fail);
  EXPECT_FALSE(again.result.errmsg().empty());
  // A client with another key is refused by the server.
  Api::GiftPackCodeApi::SetSigningKey(*ZEL::Protocol::SigningKey::FromText("SomeOtherSigningKey00001"));
  // The code is used up by now, so a failure alone would prove little; the exact text ties the
  // refusal to the signature.
  EXPECT_EQ(use("CULTIVATION2025").result.errmsg(), "Validation fail");
}

TEST_F(EndToEndTest, CloudArchiveUploadInfoAndDownload) {
  ASSERT_TRUE(LoginAsTapTap("tap-saver"));
  const auto userId = Login::LoginSystem::UserInfo()->userId;
  // The length is given because a plain literal would end at the zero byte inside it. 24 covers
  // the 23 characters written and the literal's closing zero, so the bytes that must survive the
  // round trip include two zeros and 0xff.
  const std::string archive("\x10\x20 encrypted archive \x00\xff", 24);
  auto uploaded = Await(Api::ArchiveApi::UploadArchive(userId, archive, 3));
  ASSERT_TRUE(ZEL::Protocol::IsSuccess(uploaded)) << uploaded.errmsg();
  auto [infoResult, info] = Await(Api::ArchiveApi::GetArchiveInfo(userId));
  ASSERT_TRUE(ZEL::Protocol::IsSuccess(infoResult));
  EXPECT_EQ(info.progress(), 3);
  EXPECT_EQ(info.hash(), ZEL::Protocol::Md5Hex(archive));
  auto [downResult, bytes] = Await(Api::ArchiveApi::DownloadArchive(info.url(), info.hash()));
  ASSERT_TRUE(ZEL::Protocol::IsSuccess(downResult)) << downResult.errmsg();
  EXPECT_EQ(bytes, archive);
  // The address is the good one and the hash has the right length of 32 digits, so the comparison
  // after the download is what fails; the bytes are then withheld.
  auto [badResult, none] = Await(Api::ArchiveApi::DownloadArchive(info.url(), std::string(32, 'f')));
  EXPECT_EQ(badResult.errcode(), ZEL::ErrorCode_Fail);
  EXPECT_EQ(badResult.errmsg(), "校验失败");
  EXPECT_TRUE(none.empty());
}

TEST_F(EndToEndTest, AForgedTokenShowsTheInvalidTokenDialogAndAStoppedServerTheQuitDialog) {
  ASSERT_TRUE(LoginAsTapTap("tap-forger"));
  auto request = api->NewRequest();
  request.mutable_protohead()->set_accesstoken(std::string(64, 'a'));
  auto reply = Await(api->SendImmediate(std::string(Api::Paths::kUserGetUserInfo), request));
  EXPECT_EQ(reply.result().errcode(), ZEL::ErrorCode_InvalidToken);
  EXPECT_EQ(alerts, (std::vector<std::string>{"无效访问"}));

  // Otherwise the wait below would be met by the first dialog.
  alerts.clear();
  // TearDown stops the server again, so Stop has to bear a second call.
  gameServer->Stop();
  // Kept as a task and not awaited, since it stays open after the connection fails and Await would
  // run into its time limit.
  auto lost = api->SendImmediate(std::string(Api::Paths::kNoticeGet), api->NewRequest());
  ASSERT_TRUE(Until([&] { return !alerts.empty(); }));
  // Searching backwards from position 0 can match at the very start alone, so this is a prefix
  // test; what follows the prefix may vary.
  EXPECT_EQ(alerts[0].rfind("服务器异常: 网络连接失败", 0), 0u) << alerts[0];
  Step(5);
  EXPECT_FALSE(lost.IsCompleted()) << "a failed request never completes";
}

}  // namespace
}  // namespace ShellTest
