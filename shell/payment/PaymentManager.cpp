/*
 * Takes purchases from the order to the credited reward. A new order goes to the pay provider and,
 * once paid, to Verify; transactions the server lists as unfinished go to Verify directly. There
 * the status in the server's record decides which steps still run, and crediting comes before
 * completion. The shared list of tracked transactions keeps a recovery from starting a second run
 * for the same id. The creditor has to be set before Verify reaches the credit step, or the
 * transaction is left for later.
 */
#include "shell/payment/PaymentManager.h"

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "framework/event/TypeEventSystem.h"
#include "framework/storage/PlayerPrefs.h"
#include "framework/ui/core/UIManager.h"
#include "framework/utils/TimeUtil.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "protocol/EnumText.h"
#include "protocol/Printable.h"
#include "protocol/ReplyHandling.h"
#include "shell/api/PaymentApi.h"
#include "shell/services/StatsService.h"

namespace ZEL::App::Payment {

using Prefs = ZEL::Core::Storage::PlayerPrefs;

namespace {

struct PaymentState {
  std::vector<Item> payouts;
  std::vector<std::shared_ptr<ClientTransaction>> transactions;
  std::map<int, std::shared_ptr<IProvider>> providers;
  std::shared_ptr<IProvider> provider;
  bool backEndMade = false;
  std::string userId;
  PurchaseCreditor creditor;
  std::function<Engine::Task<void>(double)> delay;
  std::function<double()> clock;
  // Ids whose credit is under way. An id goes in before the creditor is awaited and comes out
  // afterwards, so two runs cannot credit the same transaction at the same time.
  std::set<std::string> crediting;
};

PaymentState& State() {
  static PaymentState state;
  // A reset drops everything, the providers, creditor, clock and delay included, so they have to
  // be set again afterwards.
  static const auto hook = Engine::FrameDriver::AddResetListener([] { State() = PaymentState{}; });
  (void)hook;
  return state;
}

Engine::Task<void> RealTimeDelay(double seconds) {
  co_await Engine::Tasks::Delay(static_cast<float>(seconds), Engine::TimeMode::Realtime);
}

double Now() {
  auto& s = State();
  return s.clock ? s.clock() : ZEL::Core::Utils::TimeUtil::CurrentUnixTime();
}

// ---- the record of credited transactions kept by earlier versions ----
// (a preference; the game's archive holds the record now, written with the
// items, and this one is only read, so that what those versions credited is
// not credited again, and emptied as the server completes each)

std::set<std::string> LoadCredited() {
  std::set<std::string> ids;
  // No record and an unreadable one both give an empty set; only the unreadable one is logged.
  if (!Prefs::HasKey(kCreditedPreference)) return ids;
  auto j = nlohmann::json::parse(Prefs::GetString(kCreditedPreference, "[]"), nullptr, false);
  if (!j.is_array()) {
    Engine::Debug::LogError("payment: the record of credited transactions is unreadable");
    return ids;
  }
  // Entries that are not text are passed over: ["a", 3] gives just "a".
  for (const auto& id : j)
    if (id.is_string()) ids.insert(id.get<std::string>());
  return ids;
}

bool StoreCredited(const std::set<std::string>& ids) {
  // An empty set removes the preference altogether, so the next load ends at its key check.
  if (ids.empty()) Prefs::DeleteKey(kCreditedPreference);
  else Prefs::SetString(kCreditedPreference, nlohmann::json(std::vector<std::string>(ids.begin(), ids.end())).dump());
  return Prefs::Save();
}

void Track(const std::shared_ptr<ClientTransaction>& tx) { State().transactions.push_back(tx); }

void Drop(const std::shared_ptr<ClientTransaction>& tx) {
  auto& list = State().transactions;
  // Compares pointers, not ids, and does nothing when Initialize has already emptied the list.
  list.erase(std::remove(list.begin(), list.end(), tx), list.end());
}

bool IsTracked(const std::string& id) {
  const auto& list = State().transactions;
  return std::any_of(list.begin(), list.end(), [&](const auto& t) { return t->id == id; });
}

void SendStatus(const std::shared_ptr<ClientTransaction>& tx) {
  ZEL::Event::TypeEventSystem::Global().Send(TransactionStatusEvent{tx});
}

void FinishAtProvider(const ClientTransaction& tx) {
  if (auto provider = State().provider) provider->Finish(tx);
}

// Has the creditor credit the transaction's rewards; true when they are in
// the archive (now, or from before: the creditor knows), so the transaction
// may be completed.
Engine::Task<bool> Credit(std::shared_ptr<ClientTransaction> tx) {
  // Asked before the creditor is looked up, so a transaction in the old record can be completed
  // even while no creditor is set.
  if (LoadCredited().count(tx->id) != 0) {
    Engine::Debug::Log("payment: transaction " + tx->id + " was credited before; completing it");
    co_return true;
  }
  // A copy, so the function outlives the wait below even if SetCreditor replaces it meanwhile.
  auto creditor = State().creditor;
  if (!creditor) {
    Engine::Debug::LogWarning("payment: nothing credits purchases yet; transaction " + tx->id +
                              " is left for the next start");
    co_return false;
  }
  if (!State().crediting.insert(tx->id).second) co_return false;  // already being credited
  TransactionRewards reward;
  reward.ProductId = tx->transactionInfo->productid();
  reward.PackageId = tx->transactionInfo->packageid();
  reward.RewardsInfos.emplace(tx->transactionInfo->rewards().begin(), tx->transactionInfo->rewards().end());
  bool credited = false;
  // An exception counts as not credited. Catching it here also makes sure that the id leaves the
  // crediting set.
  try {
    credited = co_await creditor(reward, tx->id);
  } catch (const std::exception& e) {
    Engine::Debug::LogError(std::string("payment: crediting failed: ") + e.what());
  }
  State().crediting.erase(tx->id);
  if (!credited) {
    Engine::Debug::LogWarning("payment: transaction " + tx->id + " was not credited; left for the next start");
    co_return false;
  }
  Engine::Debug::Log("payment: transaction " + tx->id + " credited; completing it");
  co_return true;
}

void ForgetCredited(const std::string& id) {
  auto ids = LoadCredited();
  // The preference is written only when the id was really in it.
  if (ids.erase(id) != 0) StoreCredited(ids);
}

// The caller says whether the field was present, because a protobuf getter returns a default
// message for an unset field and the pointer alone would not show it. On false the old record
// stays untouched.
bool TakeRecord(bool present, const TransactionInfo* record, ClientTransaction& tx) {
  if (!present || record == nullptr) return false;
  tx.transactionInfo = *record;
  return true;
}

}  // namespace

void PaymentManager::Initialize(const std::string& userId, const std::string& authId) {
  (void)authId;  // a channel's wallet would take the sign-in id; the stand-ins need none
  auto& s = State();
  // Each call empties the products and the tracked list, while the account id is kept from the
  // first call until a reset. A Verify already running holds its own pointer and goes on.
  s.payouts.clear();
  s.transactions.clear();
  if (!s.backEndMade) {
    s.backEndMade = true;
    s.userId = userId;
    Engine::Debug::Log("payment: purchase back end made for account " + userId);
  }
}

Engine::Task<bool> PaymentManager::UpdateProducts() {
  auto reply = co_await Api::PaymentApi::GetAllProducts();
  if (!Protocol::IsSuccess(reply.result())) co_return false;
  std::vector<Item> items;
  for (const auto& p : reply.getallproductsresp().productdatalist()) {
    Item item;
    item.productId = p.productid();
    item.thirdPartyId = p.thirdpartyid();
    item.title = p.name();
    item.text = p.desc();
    item.cents = p.cents();
    // The shown price is derived from whole cents, 1250 becoming 12.5; offers are matched by the
    // cents, which avoids comparing fractions.
    item.price = static_cast<double>(p.cents()) / 100.0;
    items.push_back(std::move(item));
  }
  // Replaced as a whole and only after a successful reply, so a failed fetch leaves the earlier
  // products in place.
  State().payouts = std::move(items);
  co_return true;
}

const std::vector<Item>& PaymentManager::Payouts() { return State().payouts; }

void PaymentManager::RegisterProvider(std::shared_ptr<IProvider> provider) {
  if (!provider) return;
  // A later provider for the same channel replaces the earlier one in the table. The current
  // provider changes only through ChangeProvider.
  State().providers[static_cast<int>(provider->Channel())] = std::move(provider);
}

void PaymentManager::ChangeProvider(int payChannel) {
  auto& s = State();
  auto it = s.providers.find(payChannel);
  // An unknown channel leaves no current provider instead of keeping the previous one.
  s.provider = it == s.providers.end() ? nullptr : it->second;
  if (!s.provider) Engine::Debug::LogWarning("payment: no pay provider for channel " + std::to_string(payChannel));
}

std::shared_ptr<IProvider> PaymentManager::CurrentProvider() { return State().provider; }

Engine::Task<void> PaymentManager::PurchaseOffer(std::int64_t userId, std::string productId, std::string packageId,
                                                 std::string rewards, int price) {
  const auto& payouts = State().payouts;
  // Id and price must both match: a product listed at 600 cents and asked for at 500 is not
  // ordered.
  auto found = std::find_if(payouts.begin(), payouts.end(),
                            [&](const Item& i) { return i.productId == productId && i.cents == price; });
  if (found == payouts.end()) {
    Engine::Debug::LogWarning("payment: no product " + productId + " at " + std::to_string(price) + " cents");
    co_return;
  }
  // A copy, because UpdateProducts may replace the list while the order is awaited, and because
  // the package and rewards belong to this order alone.
  Item item = *found;
  item.packageId = packageId;
  item.rewards = rewards;
  // Fixed for the whole order, so the provider that supplied the pre-order text also takes the
  // payment, even if ChangeProvider runs in between.
  auto provider = State().provider;

  BuyProductReq req;
  req.set_productid(item.productId);
  req.set_cents(item.cents);
  req.set_packageid(item.packageId);
  req.set_rewards(item.rewards);
  req.set_channel(provider ? provider->Channel() : PayChannel_None);
  req.set_extrainfo(provider ? provider->PreOrderText() : std::string());
  req.set_gameid("");
  auto reply = co_await Api::PaymentApi::BuyProduct(std::move(req));
  if (!Protocol::IsSuccess(reply.result()) || !reply.has_buyproductresp() ||
      !reply.buyproductresp().has_transactioninfo()) {
    Engine::Debug::LogWarning("payment: the order was refused: " + Protocol::ToText(reply.result().errcode()) +
                              ", " + reply.result().errmsg());
    // A bound the player has reached (the pack's orders for the day, the
    // unfinished orders) is said in the server's words.
    const ErrorCode code = reply.result().errcode();
    // Other refusals are only logged; the player sees no message for them from here.
    if ((code == ErrorCode_TimesLimit || code == ErrorCode_ReachedLimit) && !reply.result().errmsg().empty()) {
      if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->ShowToast(reply.result().errmsg());
    }
    co_return;
  }
  auto tx = std::make_shared<ClientTransaction>();
  tx->transactionInfo = reply.buyproductresp().transactioninfo();
  tx->id = tx->transactionInfo->id();
  tx->userId = userId;
  // Tracked before the payment starts, so a recovery running meanwhile passes over this id and
  // does not verify it early.
  Track(tx);
  SendStatus(tx);
  if (!provider) {
    Engine::Debug::LogWarning("payment: no pay provider; transaction " + tx->id + " waits for the next start");
    co_return;
  }
  // The callback does not keep the transaction alive. If it has been released by the time the
  // provider answers, the answer is ignored.
  std::weak_ptr<ClientTransaction> weak = tx;
  provider->Pay(tx, reply.buyproductresp().extrainfo(), [weak](bool paid) {
    auto t = weak.lock();
    if (!t) return;
    // A payment that did not go through is only announced again; the transaction stays tracked
    // with its record unchanged.
    if (paid) Verify(t).Forget();
    else SendStatus(t);
  });
}

Engine::Task<void> PaymentManager::RecoverUnfinishTransaction(std::int64_t userId) {
  auto reply = co_await Api::PaymentApi::GetAllPayTransaction();
  if (!Protocol::IsSuccess(reply.result())) {
    Engine::Debug::LogWarning("payment: the unfinished transactions could not be fetched: " + reply.result().errmsg());
    co_return;
  }
  if (!reply.has_getallpaytransactionresp()) {
    Engine::Debug::LogWarning("payment: the reply lists no transactions");
    co_return;
  }
  for (const auto& info : reply.getallpaytransactionresp().transactions()) {
    // Tracking happens inside the loop, so an id listed twice in one reply is taken up once, as is
    // one that a purchase in this run already tracks.
    if (info.id().empty() || IsTracked(info.id())) continue;
    auto tx = std::make_shared<ClientTransaction>();
    tx->id = info.id();
    tx->transactionInfo = info;
    tx->userId = userId;
    Track(tx);
    // Not awaited: the transactions are verified side by side, and this task can end before they
    // do.
    Verify(tx).Forget();
  }
}

// Every step tests the status again, so a transaction joins where the server has it. One recovered
// in SendReward skips verification and the reward request and goes straight to crediting; one in
// Complete only gets the closing steps.
Engine::Task<void> PaymentManager::Verify(std::shared_ptr<ClientTransaction> tx) {
  // 1. the record
  if (!tx->transactionInfo) {
    auto reply = co_await Api::PaymentApi::GetUserPayTransaction(tx->id);
    const auto& resp = reply.getuserpaytransactionresp();
    if (!Protocol::IsSuccess(reply.result()) ||
        !TakeRecord(reply.has_getuserpaytransactionresp() && resp.has_transactioninfo(), &resp.transactioninfo(), *tx)) {
      // Dropping ends only the tracking; a later recovery can take the id up again.
      Drop(tx);
      co_return;
    }
  }

  // 2. verification, with retries
  while (tx->Status() == TransactionStatus_Create && tx->retryCount < kMaxVerifyTries &&
         Now() - static_cast<double>(tx->createTime) > kVerifySchedule[static_cast<std::size_t>(tx->retryCount)]) {
    // Looked up anew for each try, since ChangeProvider may run during the wait between tries.
    auto provider = State().provider;
    // Named, not a conditional inside the awaited call (g++ 12 destroys
    // such a temporary twice).
    std::string payload;
    if (provider) payload = provider->VerifyPayload(*tx);
    auto reply = co_await Api::PaymentApi::VerifyPay(tx->id, std::move(payload));
    if (Protocol::IsSuccess(reply.result())) {
      const auto& resp = reply.verifytransactionresp();
      // Success ends the tries even when no record came. The status then stays at Create, the
      // steps below are skipped and the transaction is dropped.
      TakeRecord(reply.has_verifytransactionresp() && resp.has_transactioninfo(), &resp.transactioninfo(), *tx);
      break;
    }
    if (reply.result().errcode() == ErrorCode_PaymentAlreadyHandleInOtherTrans) {
      // Already settled under another transaction: it is finished at the provider so that it does
      // not linger there, but nothing is credited and no status event is sent.
      FinishAtProvider(*tx);
      Drop(tx);
      co_return;
    }
    // Read before the count goes up: the first failure waits for entry 0, and the loop then
    // compares the transaction's age with entry 1.
    const double wait = kVerifySchedule[static_cast<std::size_t>(tx->retryCount)];
    auto delay = State().delay ? State().delay : std::function<Engine::Task<void>(double)>(RealTimeDelay);
    auto pause = delay(wait);
    co_await pause;
    ++tx->retryCount;
  }

  // 3. the reward step
  if (tx->Status() == TransactionStatus_Pay) {
    auto reply = co_await Api::PaymentApi::DoReward(tx->id);
    // On failure the status stays at Pay, so nothing is credited and the transaction is dropped at
    // the end, free for a later recovery.
    if (Protocol::IsSuccess(reply.result())) {
      const auto& resp = reply.dorewardresp();
      TakeRecord(reply.has_dorewardresp() && resp.has_transactioninfo(), &resp.transactioninfo(), *tx);
    }
  }

  // 4. credit, then complete
  if (tx->Status() == TransactionStatus_SendReward) {
    // Crediting has to come before completion. If completing fails, the transaction can come round
    // again and the creditor knows what is in the archive; in the other order, a stop between the
    // two could lose the items.
    const bool credited = co_await Credit(tx);
    if (!credited) {
      Drop(tx);
      co_return;
    }
    const auto& info = *tx->transactionInfo;
    Services::StatsService::TrackPayment(info.cents(), info.id(), info.packageid(), info.channel(), 1);
    auto reply = co_await Api::PaymentApi::CompletePay(tx->id);
    const auto& resp = reply.completepayresp();
    if (!reply.has_completepayresp() || !resp.has_transactioninfo()) {
      Engine::Debug::LogWarning("payment: the completion of " + tx->id + " brought no record; it stays as it is");
      // Returns without dropping, so a recovery passes over this id until Initialize or a reset
      // empties the list.
      co_return;
    }
    tx->transactionInfo = resp.transactioninfo();
  }

  // 5. the end
  if (tx->Status() == TransactionStatus_Complete) {
    // The id leaves the old record only once the server reports completion; removed sooner, a
    // repeated run would no longer see that it had been credited.
    ForgetCredited(tx->id);
    FinishAtProvider(*tx);
    SendStatus(tx);
  } else if (tx->Status() == TransactionStatus_Cancel) {
    // A cancelled transaction is announced but not finished at the provider.
    SendStatus(tx);
  }
  // Other states end here without an event, for example Create after the tries ran out.
  Drop(tx);
}

void PaymentManager::SetCreditor(PurchaseCreditor creditor) { State().creditor = std::move(creditor); }
bool PaymentManager::HasCreditor() { return static_cast<bool>(State().creditor); }
// Looks only into the old preference, so a purchase credited through the creditor does not show up
// here.
bool PaymentManager::WasCredited(const std::string& transactionId) { return LoadCredited().count(transactionId) != 0; }

void PaymentManager::SetRetryDelay(std::function<Engine::Task<void>(double seconds)> delay) {
  // An empty function brings back the real-time delay.
  State().delay = std::move(delay);
}

// Sets the time that Verify measures a transaction's age with; an empty function brings back the
// system time.
void PaymentManager::SetClock(std::function<double()> unixNow) { State().clock = std::move(unixNow); }

// The list is a copy, but its entries are the live transactions that Verify goes on changing.
std::vector<std::shared_ptr<ClientTransaction>> PaymentManager::Transactions() { return State().transactions; }

}  // namespace ZEL::App::Payment
