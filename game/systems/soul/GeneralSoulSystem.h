#pragma once
// The rules of souls: a soul's attributes grow with its persistent level
// (level-up by its pieces) and with its star in the life (raised each time
// the life gains it again, granting its soul talents); while held they add
// to the hero under "SoulBaseAttr", raised by the souls' own store (each
// bonus attribute on the first soul attribute that names it), and the soul
// counts towards its sets. Also the soul offers of the shops, the refresh
// price, the allowed gold-for-ad views and the sorted, paged soul lists of
// the screens.
//
//   auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
//   if (!model->IsCanSoulUpStar(id)) souls->AddSoulItem(id);   // gained in a life
//   std::vector<std::int32_t> offers = souls->getRandomSoulList();
//
// Whoever changes the souls' store calls RefreshBaseAttr afterwards.
// Draws come from GameRandom. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "game/systems/equipment/EquipmentAttrRule.h"
#include "game/systems/soul/SoulLists.h"

namespace App::Runtime {

class GeneralSoulModel;

class GeneralSoulSystem : public ZEL::Architecture::AbstractSystem {
 public:
  using AddAttrList = std::vector<::cfg::Role::AddAttr>;
  using SoulBaseCfg = ::cfg::GeneralSoul::SoulBaseCfg;

  static constexpr std::int32_t kOfferCount = 4;
  static constexpr std::int32_t kPageSize = 20;
  // A soul of which the bag holds more than this is not offered.
  static constexpr std::int32_t kMaxInBag = 4;

  // ---- attributes ----
  // The level step applied curLevel - preLevel times (single precision).
  float calculationAttrValue(float value, std::int32_t curLevel, std::int32_t preLevel) const;
  // Rescales the soul's level-scaled list from preLevel to curLevel.
  void UpSoulLevel(std::int32_t soulId, std::int32_t curLevel, std::int32_t preLevel);
  // The level-up button: `pieces` of the soul's pieces used, its stored
  // level set to fromLevel + 1 and its list rescaled. False, with nothing
  // changed, for an unknown soul, a soul at the top level
  // (Vertical.MaxSoulLevel) or pieces that cannot be used.
  bool LevelUpSoul(std::int32_t soulId, std::int32_t fromLevel, std::int32_t pieces);
  // The soul's level-scaled list (empty for an id without one).
  const AddAttrList& getSoulCurBaseAttrs(std::int32_t soulId) const;
  void setSoulCurBaseAttrs(std::int32_t soulId, AddAttrList list);
  // The star factor of a star (1 for star 1 and any star outside 2 to 5).
  float StarFactor(std::int32_t star) const;
  // The soul's attributes at its level and its star in the life.
  AttrDict getSoulInsideAttrs(std::int32_t soulId) const;
  // Summed over the souls the life holds, in the order they came.
  AttrDict getAllBaseAttr() const;
  // Takes back the souls' last contribution to the hero and adds the new one.
  void RefreshBaseAttr();
  // What the last refresh added to the hero under "SoulBaseAttr".
  AttrDict tempBaseAttrsDict;

  // ---- levels ----
  // The level the held pieces reach from `curLevel` (never above
  // MaxSoulLevel) and what it costs; (0, 0) when not even one level.
  std::pair<std::int32_t, std::int32_t> GetCanUpMaxLevel(std::int32_t pieceId, std::int32_t curLevel) const;
  // NeedSoul of the first SoulUpLevel row of that level; -1 when none.
  std::int32_t getCurLevelNeedNum(std::int32_t level) const;
  // Spends `count` exchange items and adds as many soul pieces; false
  // (nothing changed) when fewer are held or the count is not positive.
  static bool ConvertIntoPieces(std::int32_t exchangeId, std::int32_t pieceId, std::int32_t count);
  // Raises every soul as far as its pieces allow, up to MaxSoulLevel; true
  // when at least one level rose. Sends SoulRefreshEvent and GhostChestEvent.
  bool UpgradeAll();
  // The talent bracket of a level: 1, 5, 10, 15 or 20.
  static std::int32_t LevelBracket(std::int32_t level);
  // The soul's talent rows of the level's bracket, ordered by Level.
  std::vector<const ::cfg::GeneralSoul::SoulTalentCfg*> getSoulTalentCfgListByID(std::int32_t soulId,
                                                                                std::int32_t level) const;

  // ---- stars, adding and removing ----
  // Star + 1 when held, then the talents of the star reached.
  void UpStarLevel(std::int32_t soulId);
  // Puts the soul into the life (star 1) or raises its star; joins its sets,
  // refreshes and saves the levels. Callers check the top star first.
  void AddSoulItem(std::int32_t soulId);
  // Takes the soul out of the life with its talents (selling it when
  // isSell), leaves its sets, refreshes and saves.
  void RemoveSoulItem(std::int32_t soulId, bool isSell);
  // Pays `price` (0: the sale price of its star) in gold, with a toast.
  void SellSoulStone(std::int32_t soulId, std::int32_t price);
  // A copy of the soul in the life's bag sold: out of the bag first, then
  // the first price of its SellPriceList paid. False (nothing paid) when no
  // copy was taken.
  bool SellFromBag(std::int32_t soulId);
  // The soul taken out of the life (RemoveSoulItem, not sold) and as many
  // copies as its stars put into the life's bag.
  void UnequipToBag(std::int32_t soulId);

  // ---- offers ----
  void initAllSoulList();
  // The pool of a quality drawn by the hero's weights.
  std::vector<std::int32_t>& getRandomQualityList();
  // The pool of a quality 1 to 4; an empty list for any other.
  std::vector<std::int32_t>& getListByQuality(std::int32_t quality);
  // Up to 4 offers of qualities drawn by weight (the draw ends once the pool
  // it drew from is empty).
  std::vector<std::int32_t> getRandomSoulList();
  // Up to 4 distinct offers of one quality.
  std::vector<std::int32_t> getRandomSoulListByQuality(::cfg::TypeQuality quality);
  // The chances of B, A, S and SS; empty when the weights sum to 0 or less.
  std::vector<float> getProbability() const;
  // The gold a refresh of the offers costs this year.
  std::int32_t GetRefreshPrice() const;
  // The gold-for-ad views allowed by `year` in the current plot mode.
  std::int32_t GetWatchAdNumAboutStone(std::int32_t year) const;
  // Some set of the list already has held members and the soul is not one.
  bool IsHasFetter(const std::vector<std::int32_t>& fetterIds, std::int32_t soulId) const;
  // Held below the top star.
  bool IsHasUpStarSoul(std::int32_t soulId) const;

  // Start of a life with the soul chosen at the set-up.
  void initEachGame(std::int32_t soulId);
  std::int32_t curSelectId = 0;

  const SoulBaseCfg* getSoulBaseCfg(std::int32_t soulId) const;
  const SoulBaseCfg* getSoulBaseCfgById(std::int32_t soulId) const { return getSoulBaseCfg(soulId); }
  // The soul of a piece item, 0 when it is no soul's piece.
  std::int32_t GetSoulPieceIdToSoulId(std::int32_t pieceId) const;
  const std::map<std::int32_t, std::int32_t>& SoulPieceIdToSoulIdDict() const { return soulPieceIdToSoulIdDict; }
  static const std::string& getTextColor(::cfg::TypeQuality quality);

  // ---- lists of the screens ----
  // Every soul of the quality: higher level first, then more of its item held.
  std::vector<SoulItemData> getSoulListByQuality(::cfg::TypeQuality quality);
  std::vector<std::shared_ptr<CategoryTreasureModel>> GetCategoryModel(::cfg::TypeQuality quality,
                                                                       const std::string& name);
  // SS, S, A and B named by names[1] to names[4].
  std::vector<std::shared_ptr<CategoryTreasureModel>> GetCategoryModel(const std::vector<std::string>& names);
  // One page of 20 and whether more follow (all of them, with none to
  // follow, when fewer than 20).
  std::pair<std::vector<SoulItemData>, bool> GetDataListByTabAndTypeQuality(::cfg::TypeQuality quality,
                                                                            std::int32_t page);
  // The same over SS, S, A and B joined.
  std::pair<std::vector<SoulItemData>, bool> GetDataListByTabAndTypeQuality(std::int32_t page);
  static std::pair<std::vector<SoulItemData>, bool> Page(std::vector<SoulItemData> list, std::int32_t page);

 protected:
  void OnInit() override;

 private:
  std::vector<std::int32_t> QualityWeights() const;
  bool IsOfferable(std::int32_t soulId) const;

  GeneralSoulModel* _model = nullptr;
  std::vector<const ::cfg::SoulUpLevelCfg*> soulUpLevelByNeedList;
  std::map<std::int32_t, AddAttrList> SoulBaseAttrDict;
  std::map<std::int32_t, std::int32_t> soulPieceIdToSoulIdDict;
  std::vector<std::int32_t> generalSoulListB;
  std::vector<std::int32_t> generalSoulListA;
  std::vector<std::int32_t> generalSoulListS;
  std::vector<std::int32_t> generalSoulListSS;
  std::vector<std::int32_t> _noPool;
};

}  // namespace App::Runtime
