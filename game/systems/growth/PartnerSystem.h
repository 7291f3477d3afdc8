#pragma once
// The rules of the heroines that the screens call: the courted heroine, her
// gift list, giving gifts, the heroine list and the gains of a new life.
//
//   auto* partners = QXArchitecture::Interface().GetSystem<PartnerSystem>();
//   partners->SetCurPartner(1001);
//   for (const GiftData& g : partners->GetCurPartnerGifts()) ...
//   if (!partners->GiveGift(g.giftID, g.isDouble)) ...  // none held
//
// Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"

namespace App::Runtime {

class Item;
class PartnerModel;

// One entry of a gift list.
struct GiftData {
  std::int32_t giftID = 0;
  // A favourite gift of the heroine's current stage (counts double).
  bool isDouble = false;
  std::int32_t giftCount = 0;
  ::cfg::TypeQuality quality{};
};

// One entry of the heroine list.
struct PartnerItemData {
  std::int32_t partnerID = 0;
  std::string partnerName;
  std::string partnerIcon;
  std::string curStageName;
  std::string nextStageName;
  std::int64_t curStageHaveFavorability = 0;
  std::int32_t curStageNeedFavorability = 0;
};

class PartnerSystem : public ZEL::Architecture::AbstractSystem {
 public:
  // The heroine courted on the heroine screen (not saved).
  std::int32_t currPartnerID = 1001;
  std::vector<GiftData> doubleGiftDatas;
  std::vector<GiftData> commonGiftDatas;

  void SetCurPartner(std::int32_t partnerID) { currPartnerID = partnerID; }
  void AddFavorability(std::int32_t giftID, bool isDouble);
  // One gift given to the courted heroine: taken from the inventory, her
  // favour added, and the item gone once none is left. False (nothing
  // changed) when none is held.
  bool GiveGift(std::int32_t giftID, bool isDouble);
  // The courted heroine holds all the favour her stages can take (true for
  // a heroine without rows).
  bool IsFavorabilityFull() const;
  // The gifts of the account bag: her favourite gifts, then the others,
  // each part by quality, highest first (bag order among equals).
  std::vector<GiftData> GetCurPartnerGifts();
  std::vector<PartnerItemData> GetPartnersList() const;
  // Favour gained within the current stage, and that stage's threshold.
  std::pair<std::int64_t, std::int32_t> GetFavorabilityByID(std::int32_t partnerID) const;
  // Every heroine's stage gains onto the hero of the new life, under "Partner".
  void AddPartnerAttrToUserdataManager();

 protected:
  void OnInit() override;

 private:
  PartnerModel* _partnerModel = nullptr;
  std::vector<Item*> _items;
};

}  // namespace App::Runtime
