// Orders and the payment state machine with the simulated provider.
#include "tests/server/ServerFixture.h"

namespace ServerTest {
namespace {

// Places orders over HTTP and drives them through payment, reward and completion, checking the
// error code, status and stored record that each reply carries. Buy sends the purchase, Order
// keeps the id it returns, and Step sends one follow-up request for that id, whose reply StatusIn
// can read. The helpers act for the shared player field, which SetUp logs in, so a test changes
// the buyer by assigning that field or, for Step, by passing another login. Restarts reuse the
// fixture's data folder and moved clock, which lets tests check what survives a restart, a payment
// delay or a change of day.
class PaymentTest : public ServerFixture {
 protected:
  void SetUp() override {
    // The base starts the server and the client; Visitor posts a login through them, so it has to
    // come second.
    ServerFixture::SetUp();
    player = Visitor("device-1");
  }

  // The default package and rewards belong to qx_600 at 600 cents, so a purchase of another
  // product must name its own package as well. The rewards text is only what the client asks for;
  // the credited items are checked separately against the catalogue.
  Reply Buy(const std::string& productId, int cents, const std::string& extraInfo = "",
            const std::string& rewards = "4005004,60", const std::string& packageId = "r_600") {
    ClientMessage message = Envelope(&player);
    auto* req = message.mutable_buyproductreq();
    req->set_productid(productId);
    req->set_packageid(packageId);
    req->set_cents(cents);
    req->set_channel(PayChannel_Alipay);
    req->set_gameid("");
    req->set_rewards(rewards);
    req->set_extrainfo(extraInfo);
    return Post(Paths::kPaymentBuyProduct, message, player);
  }
  // Returns a value, so it can only use EXPECT: gtest's ASSERT macros need a void function. After
  // a refused purchase the test therefore goes on with the id field's default.
  std::string Order(const std::string& extraInfo = "") {
    const Reply reply = Buy("qx_600", 600, extraInfo);
    EXPECT_EQ(reply.code(), ErrorCode_Success) << reply.text();
    return reply.message.buyproductresp().transactioninfo().id();
  }

  // The path also picks the request message, because the server refuses a path and a message that
  // do not match. Any path other than verify, reward and complete gets the single-order query, so
  // a new step needs a branch of its own here.
  Reply Step(std::string_view path, const std::string& id, const Login* as = nullptr) {
    const Login& login = as != nullptr ? *as : player;
    ClientMessage message = Envelope(&login);
    if (path == Paths::kPaymentVerifyTransaction) {
      message.mutable_verifytransactionreq()->set_transactionid(id);
      message.mutable_verifytransactionreq()->set_verifydata("");
    } else if (path == Paths::kPaymentDoRewardTransaction) {
      message.mutable_dorewardreq()->set_transactionid(id);
    } else if (path == Paths::kPaymentCompleteTransaction) {
      message.mutable_completepayreq()->set_transactionid(id);
    } else {
      message.mutable_getuserpaytransactionreq()->set_transactionid(id);
    }
    return Post(path, message, login);
  }

  // Takes the first reply message that is present. When none is, the last line reads protobuf's
  // default instance and yields the default status instead of failing, so check the reply's code
  // or text as well where that difference matters.
  static TransactionStatus StatusIn(const Reply& reply) {
    const ServerMessage& m = reply.message;
    if (m.has_verifytransactionresp()) return m.verifytransactionresp().transactioninfo().status();
    if (m.has_dorewardresp()) return m.dorewardresp().transactioninfo().status();
    if (m.has_completepayresp()) return m.completepayresp().transactioninfo().status();
    return m.getuserpaytransactionresp().transactioninfo().status();
  }

  std::vector<TransactionInfo> Unfinished(const Login& login) {
    ClientMessage message = Envelope(&login);
    // The call matters although its result is dropped: it marks the field as present, and without
    // it the body would hold the header alone.
    message.mutable_getallpaytransactionreq();
    const Reply reply = Post(Paths::kPaymentGetAllPayTransaction, message, login);
    EXPECT_TRUE(reply.message.has_getallpaytransactionresp());
    const auto& list = reply.message.getallpaytransactionresp().transactions();
    // Copies the entries out, since list refers into reply, which ends with this function.
    return {list.begin(), list.end()};
  }

  Login player;
};

// Follows one order from Create through Pay and SendReward to Complete. Most steps are sent twice,
// and the repeat must succeed with the same status.
TEST_F(PaymentTest, AnOrderPassesEveryStateAndEachStepIsIdempotent) {
  const Reply bought = Buy("qx_600", 600);
  ASSERT_EQ(bought.code(), ErrorCode_Success) << bought.text();
  // Refers into bought and shows the order as it was at purchase; the later steps do not change
  // this copy.
  const TransactionInfo& order = bought.message.buyproductresp().transactioninfo();
  EXPECT_EQ(order.status(), TransactionStatus_Create);
  EXPECT_EQ(order.productid(), "qx_600");
  EXPECT_EQ(order.packageid(), "r_600");
  EXPECT_EQ(order.cents(), 600);
  EXPECT_EQ(order.userid(), player.userId);
  EXPECT_EQ(order.channel(), PayChannel_Alipay);
  ASSERT_EQ(order.rewards_size(), 1);
  EXPECT_EQ(order.rewards(0).itemcount(), 60);
  EXPECT_NE(bought.message.buyproductresp().extrainfo().find("\"provider\":\"simulated\""), std::string::npos);
  const std::string id = order.id();

  // Order matters here, since each row starts from the state the previous one left. The verify
  // after the rewards expects SendReward: verifying again succeeds but does not move the order
  // back to Pay.
  const std::vector<std::pair<std::string_view, TransactionStatus>> steps = {
      {Paths::kPaymentVerifyTransaction, TransactionStatus_Pay},
      {Paths::kPaymentVerifyTransaction, TransactionStatus_Pay},
      {Paths::kPaymentDoRewardTransaction, TransactionStatus_SendReward},
      {Paths::kPaymentDoRewardTransaction, TransactionStatus_SendReward},
      {Paths::kPaymentVerifyTransaction, TransactionStatus_SendReward},
      {Paths::kPaymentCompleteTransaction, TransactionStatus_Complete},
      {Paths::kPaymentCompleteTransaction, TransactionStatus_Complete},
      {Paths::kPaymentGetUserPayTransaction, TransactionStatus_Complete},
  };
  for (const auto& [path, status] : steps) {
    const Reply reply = Step(path, id);
    EXPECT_EQ(reply.code(), ErrorCode_Success) << path << ": " << reply.text();
    EXPECT_EQ(StatusIn(reply), status) << path;
  }
  const Reply done = Step(Paths::kPaymentGetUserPayTransaction, id);
  EXPECT_GT(done.message.getuserpaytransactionresp().transactioninfo().completets(), 0);
  // The simulated provider's transaction id is derived from the order's own id, so it can be
  // predicted here.
  EXPECT_EQ(done.message.getuserpaytransactionresp().transactioninfo().thirdpartytransid(), "SIM-" + id);
  EXPECT_TRUE(Unfinished(player).empty());
}

TEST_F(PaymentTest, StepsOutOfOrderAreRefusedAndTheProviderMayTakeItsTime) {
  // Options are read when the server opens, so the delay needs a restart. Payment now counts as
  // made 30 seconds after the order.
  RestartServer([](Server::ServerOptions& o) { o.payDelayMs = 30000; });
  player = Visitor("device-1");
  const std::string id = Order();

  // A refused verify still returns the order, which is how the client can see that it remains in
  // Create.
  const Reply early = Step(Paths::kPaymentVerifyTransaction, id);
  EXPECT_EQ(early.code(), ErrorCode_Fail);
  EXPECT_EQ(early.text(), "订单尚未支付");
  EXPECT_EQ(StatusIn(early), TransactionStatus_Create);
  EXPECT_EQ(Step(Paths::kPaymentDoRewardTransaction, id).text(), "订单尚未支付");
  // The completion's record comes back whatever its result.
  const Reply complete = Step(Paths::kPaymentCompleteTransaction, id);
  EXPECT_EQ(complete.code(), ErrorCode_Fail);
  EXPECT_EQ(StatusIn(complete), TransactionStatus_Create);

  // The order was made at offset 0, so the server now sees an age of 30000 ms plus the real time
  // passed since, which is enough for the delay of 30000.
  clockOffsetMs = 30000;
  EXPECT_EQ(StatusIn(Step(Paths::kPaymentVerifyTransaction, id)), TransactionStatus_Pay);
  // Payment alone is not enough to complete: the reward step cannot be skipped, and the refusal
  // leaves the order in Pay.
  const Reply notRewarded = Step(Paths::kPaymentCompleteTransaction, id);
  EXPECT_EQ(notRewarded.text(), "订单尚未发放奖励");
  EXPECT_EQ(StatusIn(notRewarded), TransactionStatus_Pay);
}

// Leaves five orders in five different states, restarts, and expects only the three that still
// need work to be listed.
TEST_F(PaymentTest, UnfinishedOrdersAreListedForRecoveryAfterARestart) {
  const std::string paid = Order();
  ASSERT_EQ(Step(Paths::kPaymentVerifyTransaction, paid).code(), ErrorCode_Success);
  const std::string rewarded = Order();
  Step(Paths::kPaymentVerifyTransaction, rewarded);
  Step(Paths::kPaymentDoRewardTransaction, rewarded);
  const std::string finished = Order();
  for (auto path : {Paths::kPaymentVerifyTransaction, Paths::kPaymentDoRewardTransaction,
                    Paths::kPaymentCompleteTransaction}) {
    Step(path, finished);
  }
  // The extra info steers the simulated provider: with "never" the order stays in Create, with
  // "cancel" it ends as cancelled.
  const std::string open = Order(R"({"simulate":"never"})");
  const std::string cancelled = Order(R"({"simulate":"cancel"})");

  // The new server opens the same data folder, so the orders found below must have been stored
  // there.
  RestartServer();
  const Login back = LoginAs(AuthSource_Visitor, "device-1");
  const auto list = Unfinished(back);
  // Asserted because the lines below index the list. The entries come in the order of purchase:
  // paid, rewarded, open. The finished and the cancelled order are left out.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].id(), paid);
  EXPECT_EQ(list[0].status(), TransactionStatus_Pay);
  EXPECT_EQ(list[1].id(), rewarded);
  EXPECT_EQ(list[1].status(), TransactionStatus_SendReward);
  EXPECT_EQ(list[2].id(), open);
  EXPECT_EQ(list[2].status(), TransactionStatus_Create);

  // The cancelled order reads as such; the verify loop then drops it.
  const Reply verify = Step(Paths::kPaymentVerifyTransaction, cancelled, &back);
  // The code tells that the query worked and the status tells the outcome, so a cancelled order
  // still answers with Success.
  EXPECT_EQ(verify.code(), ErrorCode_Success);
  EXPECT_EQ(StatusIn(verify), TransactionStatus_Cancel);
  EXPECT_EQ(Step(Paths::kPaymentDoRewardTransaction, cancelled, &back).text(), "订单已取消");
}

TEST_F(PaymentTest, AnOrderCreditsTheCataloguePackageWhateverTheClientAsks) {
  struct Case {
    const char* product;
    int cents;
    const char* package;
    const char* asked;
    // Item id and count in the order the server lists them; the vector comparison below is
    // sensitive to that order.
    std::vector<std::pair<int, std::int64_t>> credited;
  };
  // The asked text is varied against a fixed result. The first row asks for 2147483647 of item
  // 4005004 and gets one 4005010 and a hundred 4005003. The third sends malformed text and is
  // still accepted. Rows two and three buy the same product at the same price, so the package
  // alone decides what is credited.
  const Case cases[] = {
      {"qx_free", 0, "1001", "4005004,2147483647", {{4005010, 1}, {4005003, 100}}},
      {"qx_600", 600, "r_600", "", {{4005004, 60}}},
      {"qx_600", 600, "1002", "a,1|1,-2", {{4005004, 300}, {4005010, 5}, {600102, 2}}},
      {"qx_12800", 12800, "r_12800", "4005004,1580", {{4005004, 1580}}},
  };
  for (const Case& c : cases) {
    const Reply reply = Buy(c.product, c.cents, "", c.asked, c.package);
    ASSERT_EQ(reply.code(), ErrorCode_Success) << c.package << ": " << reply.text();
    const std::string id = reply.message.buyproductresp().transactioninfo().id();
    // No verify request comes before this one: the reward step looks at the payment itself, as its
    // refusal of an unpaid order in the delay test also shows.
    ASSERT_EQ(Step(Paths::kPaymentDoRewardTransaction, id).code(), ErrorCode_Success) << c.package;
    const Reply stored = Step(Paths::kPaymentGetUserPayTransaction, id);
    std::vector<std::pair<int, std::int64_t>> credited;
    for (const auto& r : stored.message.getuserpaytransactionresp().transactioninfo().rewards())
      credited.emplace_back(r.itemid(), r.itemcount());
    EXPECT_EQ(credited, c.credited) << c.package;
  }
}

TEST_F(PaymentTest, OrdersAreCheckedAndBelongToTheirPlayer) {
  EXPECT_EQ(Buy("qx_nothing", 600).text(), "商品不存在");
  // The catalogue price is 600, so an order for 1 cent is refused instead of being made at the
  // client's price.
  EXPECT_EQ(Buy("qx_600", 1).text(), "商品价格不符");
  EXPECT_EQ(Buy("qx_600", 600, "", "", "r_nothing").text(), "商品礼包不存在");
  EXPECT_EQ(Buy("qx_600", 600, "", "", "r_3000").text(), "商品礼包不存在") << "a package of another product";

  const std::string mine = Order();
  const Login other = Visitor("device-2");
  for (auto path : {Paths::kPaymentVerifyTransaction, Paths::kPaymentDoRewardTransaction,
                    Paths::kPaymentCompleteTransaction, Paths::kPaymentGetUserPayTransaction}) {
    const Reply reply = Step(path, mine, &other);
    // Another player's order gets the same text as an id that matches nothing, so the reply does
    // not reveal that the order exists.
    EXPECT_EQ(reply.text(), "订单不存在") << path;
    EXPECT_FALSE(reply.message.has_verifytransactionresp() || reply.message.has_completepayresp()) << path;
  }
  EXPECT_TRUE(Unfinished(other).empty());
  EXPECT_EQ(Step(Paths::kPaymentVerifyTransaction, "").text(), "订单不存在");
}

TEST_F(PaymentTest, APackagesOrdersAreBoundedPerPlayerAndDay) {
  // The free pack once a day, as the limited shop shows it; 1003 twice; the
  // top-up r_600 without bound.
  const Reply free = Buy("qx_free", 0, "", "", "1001");
  ASSERT_EQ(free.code(), ErrorCode_Success) << free.text();
  const Reply again = Buy("qx_free", 0, "", "", "1001");
  // The limit is reported in the protobuf result, not in the HTTP status, so a client has to look
  // at the error code.
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.code(), ErrorCode_TimesLimit);
  EXPECT_EQ(again.text(), "该礼包今日购买次数已达上限，请明日再来");
  EXPECT_FALSE(again.message.has_buyproductresp());
  EXPECT_EQ(Buy("qx_3000", 3000, "", "", "1003").code(), ErrorCode_Success);
  EXPECT_EQ(Buy("qx_3000", 3000, "", "", "1003").code(), ErrorCode_Success);
  EXPECT_EQ(Buy("qx_3000", 3000, "", "", "1003").code(), ErrorCode_TimesLimit);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Buy("qx_600", 600).code(), ErrorCode_Success) << i;
  // Each player has the day's own.
  const Login mine = player;
  // Buy acts for the player field, so the second player is swapped in and the first put back
  // afterwards.
  player = Visitor("device-2");
  EXPECT_EQ(Buy("qx_free", 0, "", "", "1001").code(), ErrorCode_Success);
  player = mine;

  // A cancelled order is no purchase.
  const Reply cancelled = Buy("qx_600", 600, R"({"simulate":"cancel"})", "", "1002");
  ASSERT_EQ(cancelled.code(), ErrorCode_Success);
  // Reading the order shows it as cancelled before the same package is bought again. Package 1002
  // allows one purchase a day, so the next order succeeds and the one after it reaches the limit.
  EXPECT_EQ(StatusIn(Step(Paths::kPaymentGetUserPayTransaction, cancelled.message.buyproductresp().transactioninfo().id())),
            TransactionStatus_Cancel);
  EXPECT_EQ(Buy("qx_600", 600, "", "", "1002").code(), ErrorCode_Success);
  EXPECT_EQ(Buy("qx_600", 600, "", "", "1002").code(), ErrorCode_TimesLimit);

  // The count is the store's: a restart keeps it; the next day starts again.
  RestartServer();
  EXPECT_EQ(Buy("qx_free", 0, "", "", "1001").code(), ErrorCode_TimesLimit);
  // 36 hours cross at least one day boundary whatever the time at which the test runs. The login
  // from before the restart is still used, so its token has to stay valid over this span.
  clockOffsetMs += 36LL * 60 * 60 * 1000;
  EXPECT_EQ(Buy("qx_free", 0, "", "", "1001").code(), ErrorCode_Success);
  EXPECT_EQ(Buy("qx_free", 0, "", "", "1001").code(), ErrorCode_TimesLimit);
}

TEST_F(PaymentTest, APlayerHoldsABoundedNumberOfUnfinishedOrders) {
  // Orders that are never paid stay unfinished, so fifty of them fill the player's allowance.
  // Package r_600 has no daily bound, which leaves this limit as the one that refuses the next
  // order.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(Buy("qx_600", 600, R"({"simulate":"never"})").code(), ErrorCode_Success);
  const Reply refused = Buy("qx_600", 600);
  EXPECT_EQ(refused.code(), ErrorCode_ReachedLimit);
  // Still fifty: the refused purchase left no order behind.
  EXPECT_EQ(Unfinished(player).size(), 50u);
}

}  // namespace
}  // namespace ServerTest
