/*
 * Keeps the account flags, turns granted rewards into one dialog and supplies the rows and tips of
 * the strengthen screen. UserModel works on its own copies of the record's fields, which reach the
 * record and the store only through SaveData. Redeemed codes and the mini-program reward both pass
 * through MergeByItem and then ShowGains. Screens and dialogs are looked up through seams at the
 * moment of use, so nothing opens while none is installed.
 */
#include "game/systems/user/UserSystem.h"

#include <algorithm>
#include <limits>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameRandom.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/ViewParams.h"
#include "game/core/storage/StorageManager.h"
#include "game/core/storage/StorageModel.h"
#include "game/core/storage/StorageTypeNames.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::App::Storage::StorageManager;

void UserModel::LoadData() {
  // Before the storage manager has started there is no record to ask for; the null makes LoadFrom
  // begin with default values.
  auto record = StorageManager::IsStarted() ? StorageManager::GetStorageModel<UserData>() : nullptr;
  LoadFrom(std::move(record));
}

// Copies the record into the model's fields and saves straight away through AfterLoadData, so a
// newly made record is filled too and each load raises SaveCount by one.
void UserModel::LoadFrom(std::shared_ptr<UserData> record) {
  _userData = record ? std::move(record) : std::make_shared<UserData>();
  IsGetAddAppletReward = _userData->IsGetAddAppletReward;
  IsAddAppletToMe = _userData->IsAddAppletToMe;
  TotalChargeMoney = _userData->TotalChargeMoney;
  IsChargeMoneyValid = _userData->IsChargeMoneyValid;
  AfterLoadData();
}

void UserModel::SaveData() {
  if (!_userData) _userData = std::make_shared<UserData>();
  _userData->IsGetAddAppletReward = IsGetAddAppletReward;
  _userData->IsAddAppletToMe = IsAddAppletToMe;
  _userData->TotalChargeMoney = TotalChargeMoney;
  _userData->IsChargeMoneyValid = IsChargeMoneyValid;
  // Counts calls, including those made while the storage manager is not started and nothing is
  // written.
  ++_saves;
  if (StorageManager::IsStarted()) StorageManager::SaveData();
}

// The keys are matched against the ids of the StrengthGoTo rows, so a new row there needs an entry
// here as well.
const std::map<std::string, Seams::GoToScreen, std::less<>>& UserSystem::GoToViews() {
  using Seams::GoToScreen;
  static const std::map<std::string, GoToScreen, std::less<>> views = {
      {"恶灵", GoToScreen::GeneralSoulBag},
      {"灵异物品", GoToScreen::WeaponsBag},
      {"天赋", GoToScreen::TalentTree},
      {"好友", GoToScreen::Partner},
  };
  return views;
}

UserSystem::UserSystem() {
  for (const auto& [key, screen] : GoToViews()) {
    // The init capture copies the structured binding, which C++17 does not let a lambda capture by
    // name. The screens seam is read when the row is tapped, not when the system is built.
    _dictGoTo.emplace(key, [screen = screen] {
      if (auto* screens = Seams::UserScreens::Get()) screens->Open(screen);
    });
  }
}

void UserSystem::OnInit() { Attach(GetModel<UserModel>()); }

namespace {

// Counts summed per item id in the order given; ids without an Item row and
// counts the inventory cannot hold (not positive, or beyond 32 bits) are
// dropped rather than cut down to another number.
std::vector<std::pair<std::int32_t, std::int32_t>> MergeByItem(
    const std::vector<std::pair<std::int32_t, std::int64_t>>& stacks) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  const auto& items = ConfigManager::Tables().Item();
  std::vector<std::pair<std::int32_t, std::int64_t>> sums;
  for (const auto& [id, count] : stacks) {
    if (items.GetOrDefault(id) == nullptr || count <= 0 || count > kMax) continue;
    // A linear search keeps the order of first appearance: (7, 2), (3, 1), (7, 5) becomes (7, 7),
    // (3, 1).
    auto it = std::find_if(sums.begin(), sums.end(), [id = id](const auto& s) { return s.first == id; });
    if (it == sums.end()) {
      sums.emplace_back(id, count);
    } else {
      // Both operands are at most kMax, so the 64-bit sum cannot overflow before it is capped:
      // 2000000000 + 1000000000 becomes 2147483647. That cap is what makes the narrowing cast
      // below lossless.
      it->second = std::min(kMax, it->second + count);
    }
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> merged;
  for (const auto& [id, count] : sums) merged.emplace_back(id, static_cast<std::int32_t>(count));
  return merged;
}

void ShowGains(std::vector<std::pair<std::int32_t, std::int32_t>> items) {
  auto param = std::make_shared<View::GainsDialogViewParam>();
  param->items = std::move(items);
  if (auto* dialog = Seams::GainsDialog::Get()) dialog->Show(std::move(param));
}

}  // namespace

void UserSystem::OnRedeemCodeEvent(const std::vector<RedeemReward>& rewards) {
  std::vector<std::pair<std::int32_t, std::int64_t>> stacks;
  for (const auto& reward : rewards) stacks.emplace_back(reward.itemId, reward.itemCount);
  auto merged = MergeByItem(stacks);
  if (!merged.empty()) ShowGains(std::move(merged));
}

std::vector<TipsItemData> UserSystem::GetTipsItemDataList() {
  std::vector<TipsItemData> rows;
  for (const auto& row : ConfigManager::Tables().StrengthGoTo().DataList()) {
    const std::string id = row->ID();
    // The callback holds its own copy of the id and a pointer to this system, so the rows must not
    // outlive the system. It closes the strengthen screen before opening the target; at() throws
    // for an id that GoToViews lacks.
    rows.push_back({row->Title(), row->Desc(), [this, id] {
                      if (auto* screens = Seams::UserScreens::Get()) screens->CloseStrengthenView();
                      _dictGoTo.at(id)();
                    }});
  }
  return rows;
}

std::vector<std::string> UserSystem::GetStrengthTips(std::int32_t age) const {
  std::vector<std::string> matches;
  for (const auto& row : ConfigManager::Tables().StrengthTips().DataList()) {
    const auto& section = row->RandomSection();
    // An empty section fits every age. Two numbers are an inclusive range, so [10, 20] accepts
    // both 10 and 20; a section of another length never matches.
    if (section.empty() || (section.size() == 2 && section[0] <= age && age <= section[1])) matches.push_back(row->Desc());
  }
  if (matches.size() <= 2) return matches;
  std::vector<std::string> picked;
  for (int i = 0; i < 2; ++i) {
    // Draws without replacement: with five matches the first index comes from 0 to 4 and, after
    // the erase, the second from 0 to 3. The upper bound must be exclusive, since size() is one
    // past the last index.
    const auto at = static_cast<std::size_t>(GameRandom::Range(0, static_cast<int>(matches.size())));
    picked.push_back(matches[at]);
    matches.erase(matches.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return picked;
}

std::vector<::cfg::item::Simple> UserSystem::GetAddAppletReward() const {
  return ConfigManager::Tables().Vertical().AddAppleReward();
}

std::vector<std::pair<std::int32_t, std::int32_t>> UserSystem::AddAppletRewardItems() const {
  std::vector<std::pair<std::int32_t, std::int64_t>> stacks;
  for (const auto& stack : GetAddAppletReward()) stacks.emplace_back(stack.id(), stack.num());
  return MergeByItem(stacks);
}

bool UserSystem::CanTakeAddAppletReward() const {
  return _model != nullptr && _model->IsAddAppletToMe && !_model->IsGetAddAppletReward;
}

bool UserSystem::TakeAddAppletReward() {
  if (!CanTakeAddAppletReward()) return false;
  // Taken before the dialog credits it, so a second tap cannot take it twice.
  _model->IsGetAddAppletReward = true;
  _model->SaveData();
  // When merging leaves no items, no dialog opens, but the reward stays marked as taken and the
  // result is still true.
  auto items = AddAppletRewardItems();
  if (!items.empty()) ShowGains(std::move(items));
  return true;
}

// Clears the flag in the model and saves, so that the next load does not bring it back as true.
void UserSystem::OnSendReward() {
  _model->IsChargeMoneyValid = false;
  _model->SaveData();
}

void RegisterUser() {
  // The record type is registered ahead of the model, whose OnInit loads that record through the
  // storage manager.
  ZEL::App::Storage::RegisterStorageModel<UserData>(ZEL::App::Storage::StorageTypeNames::UserData);
  QXArchitecture::ProvideModel<UserModel>("UserModel");
  QXArchitecture::ProvideSystem<UserSystem>("UserSystem");
}

}  // namespace App::Runtime
