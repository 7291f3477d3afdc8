#pragma once
// The account record and its rules: redeem-code rewards, the "how to get
// stronger" go-to rows and tips, the add-to-mini-program reward.
//
// The redeem reply event belongs to the shell, above this library; the
// program that knows both hooks it up once at start-up:
//
//   userSystem->ListenForRedeem<ZEL::App::Views::GiftPackCodeExchangeEvent>();
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "framework/event/TypeEventSystem.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/systems/user/UserData.h"

namespace App::Runtime {

class UserModel : public ZEL::Architecture::AbstractModel {
 public:
  void OnInit() override { LoadData(); }
  void LoadData();
  void LoadFrom(std::shared_ptr<UserData> record);
  void AfterLoadData() { SaveData(); }
  void SaveData();

  bool IsGetAddAppletReward = false;
  bool IsAddAppletToMe = false;
  std::int32_t TotalChargeMoney = 0;
  bool IsChargeMoneyValid = false;

  const std::shared_ptr<UserData>& Record() const { return _userData; }
  int SaveCount() const { return _saves; }

 private:
  std::shared_ptr<UserData> _userData;
  int _saves = 0;
};

// A row of the strengthen screen's list.
struct TipsItemData {
  std::string Title;
  std::string Desc;
  std::function<void()> GoToCallBack;
};

class UserSystem : public ZEL::Architecture::AbstractSystem {
 public:
  UserSystem();
  void OnInit() override;
  void Attach(UserModel* model) { _model = model; }

  // The rewards of a redeemed code: summed per item id, ids without an item
  // row dropped, one rewards dialog (which credits them) when any remain.
  struct RedeemReward {
    std::int32_t itemId = 0;
    std::int64_t itemCount = 0;
  };
  void OnRedeemCodeEvent(const std::vector<RedeemReward>& rewards);
  // Registers OnRedeemCodeEvent for an event that carries the server's
  // reply as `data` (with its `rewards()`); the system keeps listening for
  // the life of the process unless the handle is unregistered.
  template <class E>
  std::shared_ptr<ZEL::Event::IUnregister> ListenForRedeem() {
    return ZEL::Event::TypeEventSystem::Global().Register<E>([this](const E& e) {
      std::vector<RedeemReward> rewards;
      for (const auto& r : e.data.rewards()) rewards.push_back({r.itemid(), r.itemcount()});
      OnRedeemCodeEvent(rewards);
    });
  }

  std::vector<TipsItemData> GetTipsItemDataList();
  std::vector<std::string> GetStrengthTips(std::int32_t age) const;
  std::vector<::cfg::item::Simple> GetAddAppletReward() const;
  // The add-to-mini-program reward as the rewards dialog shows it: summed
  // per item id, ids without an item row dropped.
  std::vector<std::pair<std::int32_t, std::int32_t>> AddAppletRewardItems() const;
  // The game is on the player's mini-program list and the reward not taken.
  bool CanTakeAddAppletReward() const;
  // Once per account: marks the reward taken, saves the record and opens
  // the rewards dialog (which credits it). False when it cannot be taken.
  bool TakeAddAppletReward();
  void OnSendReward();

  // Go-to key to the screen it opens (through Seams::UserScreens).
  static const std::map<std::string, Seams::GoToScreen, std::less<>>& GoToViews();

 private:
  UserModel* _model = nullptr;
  std::map<std::string, std::function<void()>, std::less<>> _dictGoTo;
};

// Registers the record with the save store and the model and system at
// their places in the architecture.
void RegisterUser();

}  // namespace App::Runtime
