// Payments against a scripted server that keeps transactions the way the
// game server does: the product list, an order end to end, crediting once
// (also across restarts, with a creditor that keeps its archive as the game
// does), the verify schedule on a fake clock, and the recovery at start.
#include <gtest/gtest.h>

#include "shell/api/ApiPaths.h"
#include "shell/payment/PaymentManager.h"
#include "shell/payment/StandInPayProvider.h"
#include "shell/services/StatsService.h"
#include "tests/shell/ShellTestSupport.h"

namespace ShellTest {
namespace {

using namespace ZEL::App::Payment;
namespace Paths = ZEL::App::Api::Paths;

// The server's side of the transactions.
struct PaymentBook {
  // Belongs to the fixture and not to the client, so transactions survive Restart as they would on
  // a server.
  std::map<std::string, ZEL::TransactionInfo> tx;
  int verifyFailures = 0;  // verifications that answer "not paid" first
  // Takes precedence over verifyFailures: with both set the answer is already-handled.
  bool alreadyHandled = false;
  bool listFails = false;
  // The transaction does complete here, but the reply leaves out its record, so the client has
  // nothing to read the new status from.
  bool completeWithoutSlot = false;
  bool completeUnreachable = false;
  // When set, an order is refused before a transaction is made: the book stays empty and no id is
  // used up.
  std::optional<std::pair<ZEL::ErrorCode, std::string>> refuseOrders;
  int next = 1;

  // The handlers keep a pointer to this book, so it must live as long as the server may call them.
  // They read the flags at each request, which lets a test switch them in the middle of a flow.
  void Install(ScriptedServer& server) {
    server.OnReply(std::string(Paths::kPaymentGetAllProducts), [](const ClientMessage&) {
      auto r = Reply();
      auto* p = r.mutable_getallproductsresp()->add_productdatalist();
      p->set_productid("qx_648");
      p->set_name("648 灵玉");
      p->set_cents(64800);
      auto* q = r.mutable_getallproductsresp()->add_productdatalist();
      q->set_productid("qx_6");
      q->set_cents(600);
      return r;
    });
    // Copies product, package and price from the order but gives a fixed reward of item 1001 with
    // 60, whatever reward text the client sent. Ids run T1, T2 and so on.
    server.OnReply(std::string(Paths::kPaymentBuyProduct), [this](const ClientMessage& m) {
      if (refuseOrders) return Reply(refuseOrders->first, refuseOrders->second);
      const auto& req = m.buyproductreq();
      ZEL::TransactionInfo t;
      t.set_id("T" + std::to_string(next++));
      t.set_productid(req.productid());
      t.set_packageid(req.packageid());
      t.set_cents(req.cents());
      t.set_channel(req.channel());
      t.set_status(ZEL::TransactionStatus_Create);
      auto* reward = t.add_rewards();
      reward->set_itemid(1001);
      reward->set_itemcount(60);
      tx[t.id()] = t;
      auto r = Reply();
      *r.mutable_buyproductresp()->mutable_transactioninfo() = t;
      r.mutable_buyproductresp()->set_extrainfo("{\"provider\":\"test\"}");
      return r;
    });
    // Counts the failures down before it accepts: with verifyFailures at 3, three answers fail and
    // the fourth marks the order paid. Only Create moves on to Pay, so verifying again later does
    // not set a transaction back.
    server.OnReply(std::string(Paths::kPaymentVerifyTransaction), [this](const ClientMessage& m) {
      auto& t = tx[m.verifytransactionreq().transactionid()];
      if (alreadyHandled) return Reply(ZEL::ErrorCode_PaymentAlreadyHandleInOtherTrans, "已在其他订单处理");
      if (verifyFailures > 0) {
        --verifyFailures;
        return Reply(ZEL::ErrorCode_Fail, "订单尚未支付");
      }
      if (t.status() == ZEL::TransactionStatus_Create) t.set_status(ZEL::TransactionStatus_Pay);
      auto r = Reply();
      *r.mutable_verifytransactionresp()->mutable_transactioninfo() = t;
      return r;
    });
    // Accepts SendReward as well as Pay, so a client that stopped after this step can repeat it on
    // recovery and get the rewards again. An unpaid order is refused.
    server.OnReply(std::string(Paths::kPaymentDoRewardTransaction), [this](const ClientMessage& m) {
      auto& t = tx[m.dorewardreq().transactionid()];
      if (t.status() != ZEL::TransactionStatus_Pay && t.status() != ZEL::TransactionStatus_SendReward)
        return Reply(ZEL::ErrorCode_Fail, "订单尚未支付");
      t.set_status(ZEL::TransactionStatus_SendReward);
      auto r = Reply();
      *r.mutable_dorewardresp()->mutable_transactioninfo() = t;
      return r;
    });
    // Registered with On and not OnReply, because it must also be able to return a bare
    // HttpResponse, which the client sees as a failed connection and not as an error reply.
    server.On(std::string(Paths::kPaymentCompleteTransaction), [this](const ClientMessage& m) {
      if (completeUnreachable) return HttpResponse{};  // the client "dies" here
      auto& t = tx[m.completepayreq().transactionid()];
      if (t.status() == ZEL::TransactionStatus_SendReward) t.set_status(ZEL::TransactionStatus_Complete);
      auto r = Reply();
      if (!completeWithoutSlot) *r.mutable_completepayresp()->mutable_transactioninfo() = t;
      return Ok(r);
    });
    server.OnReply(std::string(Paths::kPaymentGetAllPayTransaction), [this](const ClientMessage&) {
      // With listFails set the reply says Fail and still carries the transactions, which is what
      // the recovery test needs.
      auto r = listFails ? Reply(ZEL::ErrorCode_Fail, "维护中") : Reply();
      // Relies on the order of the status values: everything up to SendReward is unfinished,
      // Complete is not.
      for (const auto& [id, t] : tx)
        if (t.status() <= ZEL::TransactionStatus_SendReward) *r.mutable_getallpaytransactionresp()->add_transactions() = t;
      return r;
    });
  }
};

class PaymentTest : public ShellFixture {
 protected:
  // The handlers go in first, since Start already requests the product list.
  void SetUp() override {
    ShellFixture::SetUp();
    book.Install(*server);
    Start();
  }
  // What a fresh process sets up: the provider, the creditor, the list.
  void Start() {
    // A new provider starts without a hold and with empty order lists, so after Restart a payment
    // that was held back goes through.
    provider = std::make_shared<StandInPayProvider>(ZEL::PayChannel_WeChatPay);
    PaymentManager::RegisterProvider(provider);
    PaymentManager::ChangeProvider(ZEL::PayChannel_WeChatPay);
    // The game's creditor: what its archive on the disk holds is only
    // completed; a credit whose write does not come (false) is lost.
    PaymentManager::SetCreditor([this](const TransactionRewards& reward, const std::string& id) -> Task<bool> {
      // Looks in the archive before crediting. Answering true for a known id lets the transaction
      // complete without a second credit, and that is the rule which makes recovery harmless to
      // repeat.
      if (archive.count(id) != 0) {
        completedOnly.push_back(id);
        co_return true;
      }
      // Notes the attempt before the outcome is known, so a credit answered with false is counted
      // too. An entry reads "T1:Pack648:1": transaction, package, number of rewards.
      credited.push_back(id + ":" + reward.PackageId + ":" + std::to_string(reward.RewardsInfos->size()));
      if (creditorAnswer) archive.insert(id);
      co_return creditorAnswer;
    });
    // Records the requested seconds and returns at once, so the tests can check the schedule
    // without waiting for it.
    PaymentManager::SetRetryDelay([this](double seconds) -> Task<void> {
      delays.push_back(seconds);
      co_return;
    });
    statusEvents.clear();
    statusHandle = ZEL::Event::TypeEventSystem::Global().Register<TransactionStatusEvent>(
        ZEL::Event::TypeEventSystem::Handler<TransactionStatusEvent>([this](const TransactionStatusEvent& e) {
          statusEvents.push_back(e.clientTransaction->Status());
        }));
    PaymentManager::Initialize("5", "");
    ASSERT_TRUE(Run(PaymentManager::UpdateProducts()));
  }
  // A new process on the same device: the world, the preferences read anew.
  void Restart() {
    // The book, the archive and the list of credits are kept. Tests that count credits after a
    // restart clear that list first.
    FrameDriver::Reset();
    Preferences::Reload();
    ZEL::Core::UI::RegisterFrameworkUIComponents();
    Configure(TestPreferences());
    Start();
  }
  // Leaves out the product list, which each Start requests, so what remains is the course of the
  // orders. Cutting 15 characters removes the common front part and leaves names such as
  // "BuyProduct".
  std::vector<std::string> PaymentPaths() const {
    std::vector<std::string> out;
    for (const auto& p : server->Paths())
      if (p.find("Payment/") != std::string::npos && p.find("GetAllProducts") == std::string::npos) out.push_back(p.substr(15));
    return out;
  }
  // Product and price match the list from the book; with a price of 600 the same product would not
  // be ordered at all.
  void Buy() { Run(PaymentManager::PurchaseOffer(5, "qx_648", "Pack648", "1001,60", 64800)); }

  PaymentBook book;
  std::shared_ptr<StandInPayProvider> provider;
  std::vector<std::string> credited;
  std::set<std::string> archive;  // the transactions in the game's archive: kept across restarts
  std::vector<std::string> completedOnly;
  std::vector<double> delays;
  bool creditorAnswer = true;
  std::vector<ZEL::TransactionStatus> statusEvents;
  std::shared_ptr<ZEL::Event::IUnregister> statusHandle;
};

TEST_F(PaymentTest, ProductListPricesAreCentsOverAHundred) {
  const auto& list = PaymentManager::Payouts();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].productId, "qx_648");
  EXPECT_EQ(list[0].title, "648 灵玉");
  EXPECT_EQ(list[0].cents, 64800);
  EXPECT_DOUBLE_EQ(list[0].price, 648.0);
  EXPECT_DOUBLE_EQ(list[1].price, 6.0);
  // A failed reply keeps the list and answers false.
  server->OnReply(std::string(Paths::kPaymentGetAllProducts), [](const ClientMessage&) { return Reply(ZEL::ErrorCode_Fail); });
  EXPECT_FALSE(Run(PaymentManager::UpdateProducts()));
  EXPECT_EQ(PaymentManager::Payouts().size(), 2u);
}

TEST_F(PaymentTest, AnOrderIsVerifiedRewardedCreditedOnceAndCompleted) {
  ZEL::App::Services::StatsService::SetBackends({std::make_shared<ZEL::App::Services::UmengStats>()});
  Buy();
  Step(10);
  EXPECT_EQ(PaymentPaths(), (std::vector<std::string>{"BuyProduct", "VerifyTransaction", "DoRewardTransaction",
                                                      "CompleteTransaction"}));
  // Entry 0 is the product list that Start requested, so the order is entry 1.
  const auto& order = server->Seen_()[1].message.buyproductreq();
  EXPECT_EQ(order.productid(), "qx_648");
  EXPECT_EQ(order.packageid(), "Pack648");
  EXPECT_EQ(order.cents(), 64800);
  EXPECT_EQ(order.rewards(), "1001,60");
  EXPECT_EQ(order.channel(), ZEL::PayChannel_WeChatPay);
  EXPECT_TRUE(order.has_gameid());
  EXPECT_FALSE(order.has_gamechannel());
  ASSERT_EQ(provider->Orders().size(), 1u);
  EXPECT_EQ(provider->Orders()[0].extraInfo, "{\"provider\":\"test\"}");

  EXPECT_EQ(credited, (std::vector<std::string>{"T1:Pack648:1"}));
  EXPECT_EQ(book.tx["T1"].status(), ZEL::TransactionStatus_Complete);
  EXPECT_EQ(provider->Finished(), (std::vector<std::string>{"T1"}));
  // Listeners hear of the new order and of its completion; the steps through Pay and SendReward
  // raise no event.
  EXPECT_EQ(statusEvents, (std::vector<ZEL::TransactionStatus>{ZEL::TransactionStatus_Create,
                                                               ZEL::TransactionStatus_Complete}));
  EXPECT_FALSE(PaymentManager::WasCredited("T1")) << "the record of a completed transaction is dropped";
  EXPECT_TRUE(PaymentManager::Transactions().empty());
  bool reported = false;
  // The three parts have to be in the same line, so an id from one report and an amount from
  // another don't count. The amount is reported in cents.
  for (const auto& line : ZEL::App::Services::StatsService::Lines())
    reported = reported || (line.find("\"payment\"") != std::string::npos && line.find("\"orderId\":\"T1\"") != std::string::npos &&
                            line.find("\"amount\":64800") != std::string::npos);
  EXPECT_TRUE(reported);

  // The next start finds nothing to do.
  Run(PaymentManager::RecoverUnfinishTransaction(5));
  Step(5);
  EXPECT_EQ(credited.size(), 1u);
}

TEST_F(PaymentTest, UnknownProductOrPriceOrdersNothing) {
  // 600 is a valid price, but of qx_6. The price must fit the product that is named, so nothing is
  // sent, and the same goes for an unknown product.
  Run(PaymentManager::PurchaseOffer(5, "qx_648", "Pack648", "", 600));
  Run(PaymentManager::PurchaseOffer(5, "qx_none", "Pack", "", 600));
  EXPECT_TRUE(PaymentPaths().empty());
}

TEST_F(PaymentTest, AnOrderRefusedForALimitIsToldInTheServersWords) {
  struct Case {
    ZEL::ErrorCode code;
    std::string text;
    std::string toast;
  };
  // The two limit codes show the server's text to the player as it is. The plain Fail expects an
  // empty toast, so its text stays hidden.
  const Case cases[] = {
      {ZEL::ErrorCode_TimesLimit, "该礼包今日购买次数已达上限，请明日再来", "该礼包今日购买次数已达上限，请明日再来"},
      {ZEL::ErrorCode_ReachedLimit, "未完成的订单过多", "未完成的订单过多"},
      {ZEL::ErrorCode_Fail, "商品礼包不存在", ""},
  };
  for (const Case& c : cases) {
    // A fresh client for each case, so a toast or an event from the case before can't be taken for
    // this one's.
    Restart();
    book.refuseOrders = std::make_pair(c.code, c.text);
    Buy();
    Step(3);
    EXPECT_EQ(LastToast(), c.toast) << c.text;
    EXPECT_TRUE(PaymentManager::Transactions().empty()) << c.text;
    EXPECT_TRUE(provider->Orders().empty()) << c.text;
    EXPECT_TRUE(statusEvents.empty()) << c.text;
  }
}

TEST_F(PaymentTest, VerificationFollowsTheScheduleElevenTimesThenStops) {
  // Far more failures than the client has attempts, so the schedule ends it and not a success.
  book.verifyFailures = 1000;
  Buy();
  Step(30);
  EXPECT_EQ(server->Count(std::string(Paths::kPaymentVerifyTransaction)), 11);
  // The waits follow the schedule from its first entry to its last, in order and without repeats.
  EXPECT_EQ(delays, std::vector<double>(kVerifySchedule.begin(), kVerifySchedule.end()));
  EXPECT_EQ(server->Count(std::string(Paths::kPaymentDoRewardTransaction)), 0);
  EXPECT_TRUE(credited.empty());
  EXPECT_TRUE(PaymentManager::Transactions().empty()) << "dropped: the next start finds it again";
  EXPECT_EQ(book.tx["T1"].status(), ZEL::TransactionStatus_Create);
}

TEST_F(PaymentTest, VerificationSucceedsAfterSomeRetries) {
  book.verifyFailures = 3;
  Buy();
  Step(30);
  EXPECT_EQ(server->Count(std::string(Paths::kPaymentVerifyTransaction)), 4);
  // Each failure is followed by the next wait: fail, 2, fail, 5, fail, 8, and the fourth attempt
  // succeeds.
  EXPECT_EQ(delays, (std::vector<double>{2, 5, 8}));
  EXPECT_EQ(credited.size(), 1u);
}

TEST_F(PaymentTest, PaymentHandledByAnotherTransactionStopsRetrying) {
  book.alreadyHandled = true;
  Buy();
  Step(10);
  EXPECT_EQ(server->Count(std::string(Paths::kPaymentVerifyTransaction)), 1);
  EXPECT_TRUE(delays.empty());
  // The provider is told to close the transaction although nothing was credited, as the payment
  // has been used elsewhere and a retry could not change that.
  EXPECT_EQ(provider->Finished(), (std::vector<std::string>{"T1"}));
  EXPECT_TRUE(credited.empty());
}

TEST_F(PaymentTest, RestartBetweenCreditAndCompletionCreditsOnce) {
  book.completeUnreachable = true;
  Buy();
  Step(10);
  EXPECT_EQ(credited.size(), 1u);
  EXPECT_EQ(alerts.size(), 1u) << "the failed completion shows the quit dialog";
  EXPECT_FALSE(PaymentManager::WasCredited("T1")) << "the game's archive keeps it, not the preferences";

  book.completeUnreachable = false;
  Restart();
  // From here the list shows new credits alone, while the archive still holds T1.
  credited.clear();
  Run(PaymentManager::RecoverUnfinishTransaction(5));
  Step(10);
  EXPECT_TRUE(credited.empty()) << "credited before the restart";
  EXPECT_EQ(completedOnly, std::vector<std::string>{"T1"}) << "the creditor is asked, and only completes it";
  // At the restart the book has T1 at SendReward, so recovery passes through the reward step again
  // and then completes it.
  EXPECT_EQ(book.tx["T1"].status(), ZEL::TransactionStatus_Complete);
}

TEST_F(PaymentTest, ATransactionAnEarlierVersionRecordedAsCreditedIsOnlyCompleted) {
  book.completeUnreachable = true;
  Buy();
  Step(10);
  ASSERT_EQ(credited.size(), 1u);
  // An earlier version recorded the credit in the preferences, not in the
  // game's archive.
  archive.clear();
  // The preference holds a JSON list of transaction ids as text.
  ZEL::Core::Storage::PlayerPrefs::SetString(kCreditedPreference, "[\"T1\"]");
  // Restart reads the preferences anew from the disk, so an unsaved entry would be lost there.
  ZEL::Core::Storage::PlayerPrefs::Save();
  book.completeUnreachable = false;
  Restart();
  credited.clear();
  EXPECT_TRUE(PaymentManager::WasCredited("T1"));
  Run(PaymentManager::RecoverUnfinishTransaction(5));
  Step(10);
  EXPECT_TRUE(credited.empty());
  EXPECT_TRUE(completedOnly.empty()) << "not even asked";
  EXPECT_EQ(book.tx["T1"].status(), ZEL::TransactionStatus_Complete);
  EXPECT_FALSE(PaymentManager::WasCredited("T1"));
  EXPECT_FALSE(ZEL::Core::Storage::PlayerPrefs::HasKey(kCreditedPreference)) << "emptied as it completes";
}

TEST_F(PaymentTest, RestartBetweenPaymentAndVerificationCreditsOnce) {
  provider->SetHoldsPayments(true);  // paid at the wallet, but the client stops before verifying
  Buy();
  Step(5);
  // The order was sent and nothing after it, so the book still has T1 at Create when the client
  // restarts.
  EXPECT_EQ(PaymentPaths(), (std::vector<std::string>{"BuyProduct"}));
  Restart();
  Run(PaymentManager::RecoverUnfinishTransaction(5));
  Step(10);
  EXPECT_EQ(credited, (std::vector<std::string>{"T1:Pack648:1"}));
  EXPECT_EQ(book.tx["T1"].status(), ZEL::TransactionStatus_Complete);
  // Recovering again while nothing is unfinished does nothing.
  Run(PaymentManager::RecoverUnfinishTransaction(5));
  Step(5);
  EXPECT_EQ(credited.size(), 1u);
}

TEST_F(PaymentTest, NothingCompletesUntilTheRewardsAreCredited) {
  // A false answer means the credit was not written. The attempt is counted once, but the server's
  // transaction stays at SendReward and so remains open for recovery.
  creditorAnswer = false;
  Buy();
  Step(10);
  EXPECT_EQ(credited.size(), 1u);
  EXPECT_EQ(server->Count(std::string(Paths::kPaymentCompleteTransaction)), 0);
  EXPECT_EQ(book.tx["T1"].status(), ZEL::TransactionStatus_SendReward);

  // Without a creditor at all nothing is completed either.
  PaymentManager::SetCreditor(nullptr);
  Run(PaymentManager::RecoverUnfinishTransaction(5));
  Step(10);
  EXPECT_EQ(server->Count(std::string(Paths::kPaymentCompleteTransaction)), 0);

  creditorAnswer = true;
  // Start installs the creditor again, now with a true answer, so the same transaction can be
  // credited and completed.
  Restart();
  credited.clear();
  Run(PaymentManager::RecoverUnfinishTransaction(5));
  Step(10);
  EXPECT_EQ(credited.size(), 1u);
  EXPECT_EQ(book.tx["T1"].status(), ZEL::TransactionStatus_Complete);
}

TEST_F(PaymentTest, RecoveryLooksAtTheResultFirst) {
  provider->SetHoldsPayments(true);
  Buy();
  // Recovery must judge the result before it reads the list: T1 is in the reply, but as the reply
  // failed it is neither verified nor taken over.
  book.listFails = true;  // lists transactions, but says it failed
  Restart();
  Run(PaymentManager::RecoverUnfinishTransaction(5));
  Step(10);
  EXPECT_EQ(server->Count(std::string(Paths::kPaymentVerifyTransaction)), 0);
  EXPECT_TRUE(PaymentManager::Transactions().empty());
}

TEST_F(PaymentTest, ACompletionWithoutItsRecordLeavesTheTransactionAsItIs) {
  book.completeWithoutSlot = true;
  Buy();
  Step(10);
  EXPECT_EQ(credited.size(), 1u);
  // The two sides differ on purpose: the server has completed T1, while the client stays at
  // SendReward, because it takes a new status from the record in a reply and not from the mere
  // success of the call.
  EXPECT_EQ(book.tx["T1"].status(), ZEL::TransactionStatus_Complete);
  EXPECT_TRUE(provider->Finished().empty()) << "the client never saw it complete";
  ASSERT_EQ(PaymentManager::Transactions().size(), 1u) << "kept as it was";
  EXPECT_EQ(PaymentManager::Transactions()[0]->Status(), ZEL::TransactionStatus_SendReward);
}

}  // namespace
}  // namespace ShellTest
