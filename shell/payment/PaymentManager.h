#pragma once
// Real-money payments: the product list, orders, and the verify loop that
// moves a paid transaction through the server's states
//   Create --verify--> Pay --reward--> SendReward --complete--> Complete
// (Cancel: abandoned). The server owns each transaction; the client sends
// the request that belongs to the state it reads and keeps the record the
// reply brings.
//
// Crediting: a transaction in SendReward is credited before the server is
// told to complete it. The payment layer hands the pack's rewards (the
// transaction's rewards, product id and package id) to the creditor the game
// installs (SetCreditor); the creditor adds them and keeps the transaction id
// in the same archive write as the items, and answers true once that write
// is on the disk, or at once for a transaction its archive lists already
// (credited before a stop, not yet completed), which it does not credit
// again. Only after a true answer is CompletePayReq sent. Without a creditor
// (or when it answers false) nothing is completed: the transaction stays
// with the server and is found again at the next start. Transactions that
// earlier versions recorded as credited in the preference
// "ZEL.CreditedPayments" are completed without crediting, and leave it once
// the server reports them complete.
//
// The retry schedule of verification: a transaction in Create is verified
// while its retry count is below 11 and the seconds since its creation time
// exceed the schedule's entry at the retry count; after a failure other than
// ErrorCode_PaymentAlreadyHandleInOtherTrans it waits that entry in seconds
// and counts one retry. The tracked transactions carry creation time 0, so
// the count alone limits the attempts.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/tasks/Task.h"
#include "protocol/ZEL.pb.h"

namespace ZEL::App::Payment {

inline constexpr std::array<double, 11> kVerifySchedule = {2, 5, 8, 16, 32, 48, 64, 80, 96, 112, 100000};
inline constexpr int kMaxVerifyTries = 11;
inline constexpr const char* kCreditedPreference = "ZEL.CreditedPayments";

// One product the server sells.
struct Item {
  std::string productId;
  std::string thirdPartyId;
  std::string title;
  std::string text;
  int cents = 0;
  double price = 0;
  // Filled when ordered: the mall pack and its rewards text.
  std::string packageId;
  std::string rewards;
};

class ClientTransaction {
 public:
  std::string id;
  // The server's record; none until the client has one.
  std::optional<TransactionInfo> transactionInfo;
  std::int64_t userId = 0;
  int retryCount = 0;
  std::int64_t createTime = 0;

  TransactionStatus Status() const {
    return transactionInfo ? transactionInfo->status() : TransactionStatus_Create;
  }
};

// The rewards of a transaction due to the player, as the creditor gets them
// (not an event: the mall's own reward event is another thing).
struct TransactionRewards {
  std::string ProductId;
  std::optional<std::vector<RewardsInfo>> RewardsInfos;
  std::string PackageId;
};

// Sent on TypeEventSystem::Global() when an order was created, when a
// provider reports a failed or cancelled payment, and when a transaction
// ends complete or cancelled. The mall hears it as its PurchaseStatusEvent,
// which carries only the status.
struct TransactionStatusEvent {
  std::shared_ptr<const ClientTransaction> clientTransaction;
};

// A pay provider: the channel's store or wallet. This build has no real one.
class IProvider {
 public:
  virtual ~IProvider() = default;
  virtual PayChannel Channel() const = 0;
  // BuyProductReq.extraInfo.
  virtual std::string PreOrderText() const { return {}; }
  // VerifyTransactionReq.verifyData.
  virtual std::string VerifyPayload(const ClientTransaction&) const { return {}; }
  // Starts paying for an order with the server's BuyProductResp.extraInfo;
  // `done(true)` once paid, `done(false)` when it failed or was cancelled.
  virtual void Pay(std::shared_ptr<ClientTransaction> transaction, const std::string& extraInfo,
                   std::function<void(bool paid)> done) = 0;
  // The purchase is over (complete, or handled by another transaction).
  virtual void Finish(const ClientTransaction&) {}
};

// The game's crediting of a transaction's rewards, once per transaction:
// true once the rewards are in the archive on the disk, by this call or an
// earlier one.
using PurchaseCreditor =
    std::function<Engine::Task<bool>(const TransactionRewards& reward, const std::string& transactionId)>;

class PaymentManager {
 public:
  PaymentManager() = delete;

  // Resets the product list and the tracked transactions; the first call
  // also makes the purchase back end of the account.
  static void Initialize(const std::string& userId, const std::string& authId);
  // GetAllProductsReq; on success the list is replaced (price = cents/100)
  // and true; otherwise the list stays and false.
  static Engine::Task<bool> UpdateProducts();
  static const std::vector<Item>& Payouts();

  static void RegisterProvider(std::shared_ptr<IProvider> provider);
  // Selects the provider of that pay channel (none when none is registered).
  static void ChangeProvider(int payChannel);
  static std::shared_ptr<IProvider> CurrentProvider();

  // Orders the product with that id and price (in cents) for a mall pack;
  // nothing happens when the list holds no such product. A refused order is
  // logged; when the server refused it for a limit (the pack's orders for
  // the day, ErrorCode_TimesLimit, or the unfinished orders,
  // ErrorCode_ReachedLimit) its message is shown as a toast.
  static Engine::Task<void> PurchaseOffer(std::int64_t userId, std::string productId, std::string packageId,
                                          std::string rewards, int price);
  // Asks the server for the account's unfinished transactions and verifies
  // each one not tracked yet. Not awaited by the game.
  static Engine::Task<void> RecoverUnfinishTransaction(std::int64_t userId);
  // The verify loop of one tracked transaction.
  static Engine::Task<void> Verify(std::shared_ptr<ClientTransaction> transaction);

  static void SetCreditor(PurchaseCreditor creditor);
  static bool HasCreditor();
  // Whether an earlier version recorded the transaction as credited and it is
  // not complete yet (the game's archive knows the rest).
  static bool WasCredited(const std::string& transactionId);

  // The wait between verification attempts (default: real-time delay) and
  // the clock of "seconds since creation" (default: the server clock).
  static void SetRetryDelay(std::function<Engine::Task<void>(double seconds)> delay);
  static void SetClock(std::function<double()> unixNow);

  static std::vector<std::shared_ptr<ClientTransaction>> Transactions();
};

}  // namespace ZEL::App::Payment
