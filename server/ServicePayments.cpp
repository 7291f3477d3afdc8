// The orders and the simulated payment provider that settles them.
#include "server/Service.h"

#include <ctime>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/RequestContext.h"
#include "server/Secrets.h"

namespace ZEL::Server {

namespace {

constexpr std::string_view kNoSuchProduct = "商品不存在";
constexpr std::string_view kWrongPrice = "商品价格不符";
constexpr std::string_view kNoSuchPackage = "商品礼包不存在";
constexpr std::string_view kTooManyOrders = "未完成的订单过多";
constexpr std::string_view kDailyLimitReached = "该礼包今日购买次数已达上限，请明日再来";
// Also the answer for another player's order, so a caller cannot tell a foreign id from an unknown
// one.
constexpr std::string_view kNoSuchOrder = "订单不存在";
constexpr std::string_view kNotPaid = "订单尚未支付";
constexpr std::string_view kNotRewarded = "订单尚未发放奖励";
constexpr std::string_view kCancelled = "订单已取消";

// Bounds the rows read from the store; the reply can be shorter, since orders that turn out
// cancelled on settling are left out of it.
constexpr int kMaxListedTransactions = 100;

// The simulated provider's instruction in BuyProductReq.extraInfo: a JSON
// object with "simulate": "pay" (the default), "cancel" or "never". Any other
// text (a real provider's pre-order data) means "pay".
SimulatedOutcome ReadOutcome(const std::string& extraInfo) {
  if (extraInfo.empty()) return SimulatedOutcome::Pay;
  // The false turns exceptions off: text that is not JSON yields a discarded value, which fails
  // the is_object test below and so means Pay.
  const auto json = nlohmann::json::parse(extraInfo, nullptr, false);
  if (!json.is_object()) return SimulatedOutcome::Pay;
  const auto found = json.find("simulate");
  if (found == json.end() || !found->is_string()) return SimulatedOutcome::Pay;
  const auto& mode = found->get_ref<const std::string&>();
  if (mode == "cancel") return SimulatedOutcome::Cancel;
  if (mode == "never") return SimulatedOutcome::Never;
  return SimulatedOutcome::Pay;
}

const char* OutcomeText(SimulatedOutcome outcome) {
  switch (outcome) {
    case SimulatedOutcome::Pay: return "pay";
    case SimulatedOutcome::Cancel: return "cancel";
    case SimulatedOutcome::Never: return "never";
  }
  return "pay";
}

// 00:00 of the server's local day that holds `now` (Unix seconds).
std::int64_t LocalDayStart(std::int64_t now) {
  const std::time_t t = static_cast<std::time_t>(now);
  std::tm local{};
  // Without a local time the UTC day serves instead: 100000 - 100000 % 86400 = 86400.
  if (localtime_r(&t, &local) == nullptr) return now - now % 86400;
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  // -1 lets mktime work out whether daylight saving holds at midnight; the flag taken from now can
  // be wrong on a day when the clock changes in between.
  local.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&local);
  return midnight == static_cast<std::time_t>(-1) ? now - now % 86400 : static_cast<std::int64_t>(midnight);
}

}  // namespace

// Orders are settled when they are next loaded, not by a timer: the first call at or after
// settleAtMs moves Create to Pay or Cancel and stores it. An order in another status is left
// untouched, so repeated calls write nothing more. With settleAtMs 1003000, a load at 1002999
// leaves Create and one at 1003000 settles. An outcome of Never stays in Create.
void Service::Settle(Store& store, StoredTransaction& t, std::int64_t nowMs) {
  if (t.info.status() != TransactionStatus_Create || t.outcome == SimulatedOutcome::Never || nowMs < t.settleAtMs) {
    return;
  }
  if (t.outcome == SimulatedOutcome::Cancel) {
    t.info.set_status(TransactionStatus_Cancel);
  } else {
    t.info.set_status(TransactionStatus_Pay);
    // The time of the load that found the order due, in seconds: due at 5000 ms and loaded at 9400
    // ms gives 9.
    t.info.set_payts(nowMs / 1000);
    t.info.set_thirdpartytransid("SIM-" + t.info.id());
  }
  store.UpdateTransaction(t);
}

// The single-order requests reach an order through here and so see its status after settling.
// DoReward and CompletePay change the returned object and must store it with UpdateTransaction
// themselves.
std::optional<StoredTransaction> Service::LoadTransaction(RequestContext& c, const std::string& id) {
  if (id.empty()) return std::nullopt;
  auto t = c.store->Transaction(id);
  if (!t || t->info.userid() != c.userId) return std::nullopt;  // another user's order is no order
  Settle(*c.store, *t, c.nowMs);
  return t;
}

void Service::BuyProduct(RequestContext& c) {
  const BuyProductReq& req = c.request.buyproductreq();
  const auto product = _catalog->Product(req.productid());
  if (!product) return c.Fail(ErrorCode_Fail, kNoSuchProduct);
  // The price is optional in the request; when sent it must equal the catalogue's, and the order
  // takes the catalogue's either way.
  if (req.has_cents() && req.cents() != product->cents()) return c.Fail(ErrorCode_Fail, kWrongPrice);
  // The order credits what the catalogue's package holds; the rewards text
  // the client sends is not trusted.
  const auto package = _catalog->Package(req.packageid());
  if (!package || package->productId != product->productid()) return c.Fail(ErrorCode_Fail, kNoSuchPackage);
  // The package's own bound per day (the limited shop's), counted over the
  // orders of this player's current local day that were not cancelled.
  if (const int limit = package->DailyLimit(product->cents());
      limit > 0 && c.store->CountOrdersSince(c.userId, package->packageId, LocalDayStart(c.Now())) >= limit) {
    return c.Fail(ErrorCode_TimesLimit, kDailyLimitReached);
  }

  StoredTransaction t;
  TransactionInfo& info = t.info;
  // Copied into the order, which keeps these rewards even if the catalogue changes before they are
  // credited.
  for (const auto& reward : package->rewards) *info.add_rewards() = reward;
  // Counts Create, Pay and SendReward, so a paid order holds its place until CompletePay has
  // finished it.
  if (c.store->CountUnfinished(c.userId) >= _settings.maxUnfinishedOrders) {
    return c.Fail(ErrorCode_ReachedLimit, kTooManyOrders);
  }
  const ProtoHead& head = c.request.protohead();
  info.set_id(RandomHex(16));
  info.set_name(product->name());
  info.set_desc(product->desc());
  info.set_gameid(req.gameid());
  info.set_userid(c.userId);
  info.set_productid(product->productid());
  info.set_packageid(req.packageid());
  info.set_thirdpartyid(product->thirdpartyid());
  info.set_cents(product->cents());
  info.set_channel(req.channel());
  info.set_status(TransactionStatus_Create);
  info.set_createts(c.Now());
  info.set_gamechannel(req.has_gamechannel() ? req.gamechannel() : head.channel());
  info.set_platform(req.has_platform() ? req.platform() : head.platform());
  info.set_createatchannel(head.channel());
  t.outcome = ReadOutcome(req.extrainfo());
  t.settleAtMs = c.nowMs + _settings.payDelayMs;
  c.store->InsertTransaction(t);

  auto* reply = c.reply.mutable_buyproductresp();
  *reply->mutable_transactioninfo() = info;
  nlohmann::json extra = {{"provider", "simulated"},
                          {"transactionId", info.id()},
                          {"settleAfterMs", _settings.payDelayMs},
                          {"outcome", OutcomeText(t.outcome)}};
  reply->set_extrainfo(extra.dump());
}

void Service::GetUserPayTransaction(RequestContext& c) {
  const auto t = LoadTransaction(c, c.request.getuserpaytransactionreq().transactionid());
  if (!t) return c.Fail(ErrorCode_Fail, kNoSuchOrder);
  *c.reply.mutable_getuserpaytransactionresp()->mutable_transactioninfo() = t->info;
}

void Service::GetAllPayTransaction(RequestContext& c) {
  auto* reply = c.reply.mutable_getallpaytransactionresp();
  // The list was read in full beforehand, so Settle can update rows while it is walked. An order
  // that becomes Cancel here drops out of the reply, one that becomes Pay stays.
  for (auto& t : c.store->UnfinishedTransactions(c.userId, kMaxListedTransactions)) {
    Settle(*c.store, t, c.nowMs);
    if (t.info.status() != TransactionStatus_Cancel) *reply->add_transactions() = t.info;
  }
}

void Service::VerifyTransaction(RequestContext& c) {
  const auto t = LoadTransaction(c, c.request.verifytransactionreq().transactionid());
  if (!t) return c.Fail(ErrorCode_Fail, kNoSuchOrder);
  *c.reply.mutable_verifytransactionresp()->mutable_transactioninfo() = t->info;
  // Paid, further on or cancelled: the record says so. Still open: not yet.
  if (t->info.status() == TransactionStatus_Create) c.Fail(ErrorCode_Fail, kNotPaid);
}

// Moves a paid order on to SendReward and hands back its record with the rewards. Calling again
// changes nothing and succeeds, so a client that lost the answer can ask once more. The record is
// put into the reply after a refusal as well.
void Service::DoReward(RequestContext& c) {
  auto t = LoadTransaction(c, c.request.dorewardreq().transactionid());
  if (!t) return c.Fail(ErrorCode_Fail, kNoSuchOrder);
  switch (t->info.status()) {
    case TransactionStatus_Pay:
      t->info.set_status(TransactionStatus_SendReward);
      c.store->UpdateTransaction(*t);
      break;
    case TransactionStatus_SendReward:
    case TransactionStatus_Complete:
      break;  // done before: the same answer again
    case TransactionStatus_Cancel:
      c.Fail(ErrorCode_Fail, kCancelled);
      break;
    default:
      c.Fail(ErrorCode_Fail, kNotPaid);
      break;
  }
  *c.reply.mutable_dorewardresp()->mutable_transactioninfo() = t->info;
}

// The last step, allowed from SendReward alone: a paid order must pass through DoReward first. A
// repeat on a Complete order keeps the first completets.
void Service::CompletePay(RequestContext& c) {
  auto t = LoadTransaction(c, c.request.completepayreq().transactionid());
  if (!t) return c.Fail(ErrorCode_Fail, kNoSuchOrder);
  switch (t->info.status()) {
    case TransactionStatus_SendReward:
      t->info.set_status(TransactionStatus_Complete);
      t->info.set_completets(c.Now());
      c.store->UpdateTransaction(*t);
      break;
    case TransactionStatus_Complete:
      break;
    case TransactionStatus_Cancel:
      c.Fail(ErrorCode_Fail, kCancelled);
      break;
    case TransactionStatus_Pay:
      c.Fail(ErrorCode_Fail, kNotRewarded);
      break;
    default:
      c.Fail(ErrorCode_Fail, kNotPaid);
      break;
  }
  *c.reply.mutable_completepayresp()->mutable_transactioninfo() = t->info;
}

void Service::GetAllProducts(RequestContext& c) {
  auto* reply = c.reply.mutable_getallproductsresp();
  for (const auto& product : _catalog->Products()) *reply->add_productdatalist() = product;
}

}  // namespace ZEL::Server
