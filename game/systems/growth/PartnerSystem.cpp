/*
 * Connects the heroines' favour to the bag and to the hero's attributes, acting for the heroine in
 * currPartnerID. A gift is first used up in the bag and then handed to PartnerModel, which changes
 * the favour and saves. The other methods read the model to build gift and heroine lists and
 * progress figures, and one passes the summed gains on to the hero. Stages and gains are kept in
 * the model, so OnInit has to fetch it before the rest has any effect.
 */
#include "game/systems/growth/PartnerSystem.h"

#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/PartnerModel.h"
#include "game/systems/growth/TalentTreeTargets.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {
constexpr std::int32_t kGiftJumpType = 8;  // JumpToFriend
}

void PartnerSystem::OnInit() {
  _partnerModel = GetModel<PartnerModel>();
  // Only logged, since the methods that read the model test it for null and fall back to an empty
  // or neutral result.
  if (_partnerModel == nullptr) Engine::Debug::LogError("heroines: PartnerModel is not registered");
}

void PartnerSystem::AddFavorability(std::int32_t giftID, bool isDouble) {
  if (_partnerModel != nullptr) _partnerModel->AddFavorability(currPartnerID, giftID, isDouble);
}

// Takes isDouble from the caller and does not check it against the heroine's favourites;
// GetCurPartnerGifts supplies that flag. On false no favour was added.
bool PartnerSystem::GiveGift(std::int32_t giftID, bool isDouble) {
  // The count is written into the archive's record and its save asked for
  // here; the favour's save follows in the same frame, so one write holds both.
  if (!ItemHelper::UseItem(giftID, 1, false)) return false;
  AddFavorability(giftID, isDouble);
  // The emptied entry is removed only after the favour is given, and looked up again because it
  // may already be gone.
  if (!ItemHelper::IsEnough(giftID, 1))
    if (Item* item = ItemHelper::GetItem(giftID)) ItemHelper::RemoveItem(item);
  return true;
}

// Full means the favour covers all thresholds together: with 100, 200 and 0 that is 300. With no
// model, heroine or rows it also answers true, as there is nothing left to fill.
bool PartnerSystem::IsFavorabilityFull() const {
  if (_partnerModel == nullptr) return true;
  auto rows = _partnerModel->partnerDefines.find(currPartnerID);
  if (rows == _partnerModel->partnerDefines.end() || rows->second.empty()) return true;
  std::int64_t sum = 0;
  for (const auto* row : rows->second) sum += row->PredicateFavorability();
  auto favour = _partnerModel->partnerFavorability.find(currPartnerID);
  return favour == _partnerModel->partnerFavorability.end() || favour->second >= sum;
}

std::vector<GiftData> PartnerSystem::GetCurPartnerGifts() {
  _items.clear();
  doubleGiftDatas.clear();
  commonGiftDatas.clear();
  if (auto list = ItemHelper::GetItemListByJumpType(kGiftJumpType, BagType::Lasting)) _items = *list;
  if (_items.empty() || _partnerModel == nullptr) return {};
  const auto* row = _partnerModel->GetCurPartnerDefineByPartnerID(currPartnerID);
  // Gives the reference below an empty list to point at when the heroine has no current row; every
  // gift then counts as common.
  const std::vector<std::int32_t> noGifts;
  const auto& favourites = row == nullptr ? noGifts : row->Gifts();
  for (Item* item : _items) {
    if (item == nullptr) continue;
    const auto* gift = ConfigManager::Tables().Gift().GetOrDefault(item->ID());
    if (gift == nullptr) {
      Engine::Debug::LogWarning("heroines: item " + std::to_string(item->ID()) + " has no Gift row");
      continue;
    }
    GiftData data;
    data.giftID = item->ID();
    data.giftCount = item->LeftNum();
    // The quality comes from the item the Gift row refers to, then from the bag item's own
    // configuration, and failing both is the zero value.
    data.quality = gift->ItemID_Ref() != nullptr ? gift->ItemID_Ref()->Quality()
                                                 : (item->Cfg() != nullptr ? item->Cfg()->Quality() : ::cfg::TypeQuality{});
    data.isDouble = std::find(favourites.begin(), favourites.end(), item->ID()) != favourites.end();
    (data.isDouble ? doubleGiftDatas : commonGiftDatas).push_back(data);
  }
  const auto byQuality = [](const GiftData& a, const GiftData& b) {
    return static_cast<int>(a.quality) > static_cast<int>(b.quality);
  };
  // A stable sort keeps bag order among gifts of equal quality. The groups are sorted apart, so a
  // favourite of quality 2 still comes before a common gift of quality 5.
  std::stable_sort(doubleGiftDatas.begin(), doubleGiftDatas.end(), byQuality);
  std::stable_sort(commonGiftDatas.begin(), commonGiftDatas.end(), byQuality);
  std::vector<GiftData> out = doubleGiftDatas;
  out.insert(out.end(), commonGiftDatas.begin(), commonGiftDatas.end());
  return out;
}

// Returns the favour gained within the current stage and that stage's threshold. With thresholds
// 100 and 200, a favour of 150 gives 50 of 200. The second figure is 0 at a final stage with
// threshold 0, so check it before dividing.
std::pair<std::int64_t, std::int32_t> PartnerSystem::GetFavorabilityByID(std::int32_t partnerID) const {
  if (_partnerModel == nullptr) return {0, 0};
  const auto* row = _partnerModel->GetCurPartnerDefineByPartnerID(partnerID);
  auto favour = _partnerModel->partnerFavorability.find(partnerID);
  const std::int64_t have = favour == _partnerModel->partnerFavorability.end() ? 0 : favour->second;
  return {have - _partnerModel->GetCurPartnerJinDuByPartnerId(partnerID),
          row == nullptr ? 0 : row->PredicateFavorability()};
}

std::vector<PartnerItemData> PartnerSystem::GetPartnersList() const {
  std::vector<PartnerItemData> out;
  if (_partnerModel == nullptr) return out;
  for (std::int32_t id : _partnerModel->PartnerIds()) {
    const auto* row = _partnerModel->GetCurPartnerDefineByPartnerID(id);
    if (row == nullptr) continue;
    // A non-null row already proves that the id is in both maps and the stage within the rows, so
    // neither at() nor the indexing below can fail.
    const auto& rows = _partnerModel->partnerDefines.at(id);
    const auto stage = static_cast<std::size_t>(_partnerModel->GetCurPartnerStageByPartnerID(id));
    PartnerItemData data;
    data.partnerID = id;
    data.partnerIcon = row->IconImageResources();
    data.partnerName = row->Name();
    data.curStageName = row->StageName();
    // At the last stage there is no next row, so the current name is repeated.
    data.nextStageName = stage + 1 < rows.size() ? rows[stage + 1]->StageName() : row->StageName();
    const auto [have, need] = GetFavorabilityByID(id);
    data.curStageHaveFavorability = have;
    data.curStageNeedFavorability = need;
    out.push_back(std::move(data));
  }
  return out;
}

// Hands over the whole of totalGains, zeros included, not the change since an earlier call. The
// model must have built its total first.
void PartnerSystem::AddPartnerAttrToUserdataManager() {
  AllAttrsCtrl* hero = TalentTreeTargets::HeroAttrs();
  if (hero == nullptr || _partnerModel == nullptr) return;
  for (const auto& [type, value] : _partnerModel->totalGains) hero->AddValue(type, value, AttrSourceKey::Partner, true);
}

}  // namespace App::Runtime
