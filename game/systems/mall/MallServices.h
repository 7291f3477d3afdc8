#pragma once
// What the mall asks of the layers above it: the payment layer (its product
// list, the account, ordering) and the screens (toasts, alerts, the bind
// question, the settings screen, the waiting indicator, the rewards
// dialog). The program fills the payment side in at start-up from the shell
// (MallSystem::SetPayment); the screens default to the view manager.
//
// Without a payment layer the mall knows no product (no pack is offered;
// buying one shows the product alert) and no account.
//
// Main thread only. FrameDriver::Reset forgets both (tests).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/dialogs/AlertViewParam.h"
#include "game/core/seams/ViewParams.h"

namespace App::Runtime {

// One product the game server sells: its id and price in cents.
struct MallProduct {
  std::string productId;
  std::int32_t cents = 0;
};

class IMallPayment {
 public:
  virtual ~IMallPayment() = default;
  // The product list fetched from the game server at game start.
  virtual std::vector<MallProduct> Products() = 0;
  // The logged-in account is a visitor account (not bound to a login).
  virtual bool IsVisitorAccount() = 0;
  // A pay provider is selected, so an order can be paid.
  virtual bool HasProvider() = 0;
  // Orders the product for a pack: its rewards as "itemId,count|…" and its
  // price in cents. The rewards come back through the mall's crediting
  // (MallSystem::OnPurchaseSuccess) once the order is paid.
  virtual void Purchase(const std::string& productId, const std::string& packageId, const std::string& rewards,
                        std::int32_t cents) = 0;
};

class IMallScreens {
 public:
  virtual ~IMallScreens() = default;
  virtual void ShowToast(const std::string& text) = 0;
  virtual void ShowAlert(std::shared_ptr<ZEL::App::Views::AlertViewParam> param) = 0;
  // The confirm question of a purchase: its text, the cancel button's text
  // and what confirming does (cancelling only closes it).
  virtual void AskSelect(const std::string& content, const std::string& cancelText, std::function<void()> sure) = 0;
  // The settings screen, where a visitor account is bound.
  virtual void OpenSettingView() = 0;
  // Closes the waiting indicator when it is open.
  virtual void CloseWaiting() = 0;
  virtual void ShowGains(std::shared_ptr<View::GainsDialogViewParam> param) = 0;
};

}  // namespace App::Runtime
