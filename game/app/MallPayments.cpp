#include "game/app/MallPayments.h"

#include <map>
#include <memory>
#include <set>
#include <string>

#include "framework/event/TypeEventSystem.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/storage/StorageManager.h"
#include "game/systems/mall/MallSystem.h"
#include "platform/core/Log.h"
#include "platform/tasks/Task.h"
#include "shell/login/LoginSystem.h"
#include "shell/payment/PaymentManager.h"
#include "shell/services/PluginBridgeService.h"

namespace ZEL::App::Scenes {

namespace {

using ::App::Runtime::MallSystem;
using Payment::PaymentManager;
using Storage::StorageManager;

MallSystem* Mall() {
  return ::App::Runtime::QXArchitecture::Interface().GetSystem<MallSystem>();
}

class ShellMallPayment final : public ::App::Runtime::Seams::IMallPayment {
 public:
  std::vector<::App::Runtime::Seams::MallProduct> Products() override {
    std::vector<::App::Runtime::Seams::MallProduct> products;
    for (const auto& item : PaymentManager::Payouts()) products.push_back({item.productId, item.cents});
    return products;
  }
  // Without a login record there is no bound account either.
  bool IsVisitorAccount() override {
    const auto& user = Login::LoginSystem::UserInfo();
    return !user || user->authSource == AuthSource_Visitor;
  }
  bool HasProvider() override { return PaymentManager::CurrentProvider() != nullptr; }
  void Purchase(const std::string& productId, const std::string& packageId, const std::string& rewards,
                std::int32_t cents) override {
    const auto& user = Login::LoginSystem::UserInfo();
    if (!user) {
      Engine::Debug::LogWarning("mall: no account to order " + packageId + " for");
      return;
    }
    PaymentManager::PurchaseOffer(user->userId, productId, packageId, rewards, cents).Forget();
  }
};

// The orders the game server reported paid (its replies' states), by id.
std::set<std::string>& PaidOrders() {
  static auto* paid = new std::set<std::string>();
  return *paid;
}

bool IsPaidState(TransactionStatus status) {
  return status == TransactionStatus_Pay || status == TransactionStatus_SendReward ||
         status == TransactionStatus_Complete;
}

// The QR-code page's code and the server's word on an order.
class ShellPayQRCode final : public ::App::Runtime::Seams::IPayQRCode {
 public:
  std::shared_ptr<Engine::Texture2D> GenQRCode(const std::string& content, int pixelsPerModule) override {
    return Services::PluginBridgeService::GenQRCode(content, pixelsPerModule, Services::QRErrorLevel::Q);
  }
  Engine::Task<bool> IsOrderPaid(const std::string& transactionId) override {
    MallSystem* mall = Mall();
    bool paid = PaidOrders().count(transactionId) > 0 || PaymentManager::WasCredited(transactionId) ||
                (mall != nullptr && mall->HasCredited(transactionId));
    for (const auto& t : PaymentManager::Transactions())
      if (t && t->id == transactionId && t->transactionInfo && IsPaidState(t->Status())) paid = true;
    return Engine::Tasks::FromResult(paid);
  }
};

::App::Runtime::GetRewardEvent ToMall(const Payment::TransactionRewards& reward) {
  ::App::Runtime::GetRewardEvent e;
  e.ProductId = reward.ProductId;
  e.PackageId = reward.PackageId;
  if (reward.RewardsInfos) {
    e.RewardsInfos.emplace();
    for (const auto& r : *reward.RewardsInfos) e.RewardsInfos->push_back({r.itemid(), r.itemcount()});
  }
  return e;
}

// The transactions this run credited, with the archive's progress before
// their crediting: the write that holds one has a progress above it.
std::map<std::string, int>& CreditedThisRun() {
  static auto* credited = new std::map<std::string, int>();
  return *credited;
}

Engine::Task<bool> Credit(const Payment::TransactionRewards& reward, const std::string& transactionIdRef) {
  // Copied before the first wait: the caller's objects are not ours to keep.
  const std::string transactionId = transactionIdRef;
  MallSystem* mall = Mall();
  if (mall == nullptr) {
    Engine::Debug::LogWarning("mall: not up to credit transaction " + transactionId);
    co_return false;
  }
  const bool storing = StorageManager::IsStarted();
  int before = 0;
  if (mall->HasCredited(transactionId)) {
    const auto earlier = CreditedThisRun().find(transactionId);
    if (earlier == CreditedThisRun().end()) {
      // The archive the game started from holds it: only completing is left.
      Engine::Debug::Log("mall: transaction " + transactionId + " is in the archive already; completing it");
      co_return true;
    }
    before = earlier->second;  // credited by this run: its write may still be on the way
  } else {
    before = storing ? StorageManager::Progress() : 0;
    CreditedThisRun()[transactionId] = before;
    Engine::Debug::Log("mall: crediting transaction " + transactionId);
    mall->CreditTransaction(ToMall(reward), transactionId);
  }
  if (!storing) co_return true;
  // Completed only once a write that holds it is on the disk. The store
  // tries failed writes again (and tells the player), so this waits as long
  // as they fail; a program that ends first leaves the transaction to the
  // next start, which finds it in the archive (and only completes it) or
  // not (and credits it).
  const std::int64_t user = StorageManager::UserId();
  auto written = [before, user] {
    return StorageManager::LastWrittenProgress() > before || !StorageManager::IsStarted() ||
           StorageManager::UserId() != user;
  };
  co_await Engine::Tasks::WaitUntil(written);
  if (StorageManager::LastWrittenProgress() <= before || StorageManager::UserId() != user) {
    Engine::Debug::LogWarning("mall: the save store stopped before the archive with transaction " + transactionId +
                              " was written; it is completed at the next start");
    co_return false;
  }
  Engine::Debug::Log("mall: transaction " + transactionId + " is in the archive on the disk");
  co_return true;
}

std::shared_ptr<Event::IUnregister>& StatusHandle() {
  static std::shared_ptr<Event::IUnregister> handle;
  return handle;
}

}  // namespace

void InstallMallPayments() {
  UninstallMallPayments();
  ::App::Runtime::Seams::MallPayment::Set(std::make_shared<ShellMallPayment>());
  ::App::Runtime::Seams::PayQRCode::Set(std::make_shared<ShellPayQRCode>());
  PaymentManager::SetCreditor(&Credit);
  StatusHandle() = Event::TypeEventSystem::Global().Register<Payment::TransactionStatusEvent>(
      [](const Payment::TransactionStatusEvent& e) {
        if (!e.clientTransaction) return;
        if (e.clientTransaction->transactionInfo && IsPaidState(e.clientTransaction->Status()))
          PaidOrders().insert(e.clientTransaction->id);
        // Completed by the server: it never lists the transaction again.
        if (e.clientTransaction->Status() == TransactionStatus_Complete) {
          if (MallSystem* mall = Mall()) mall->ForgetCredited(e.clientTransaction->id);
        }
        Event::TypeEventSystem::Global().Send(
            ::App::Runtime::PurchaseStatusEvent{static_cast<std::int32_t>(e.clientTransaction->Status())});
      });
}

void UninstallMallPayments() {
  if (auto& handle = StatusHandle()) {
    handle->Unregister();
    handle.reset();
  }
  ::App::Runtime::Seams::MallPayment::Set(nullptr);
  ::App::Runtime::Seams::PayQRCode::Set(nullptr);
  PaidOrders().clear();
  CreditedThisRun().clear();
  PaymentManager::SetCreditor(nullptr);
}

}  // namespace ZEL::App::Scenes
