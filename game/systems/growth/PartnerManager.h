#pragma once
// An older, self-contained model of the heroines, kept in memory only:
// per heroine a record with favour as a float, the stage reached, per-stage
// flags and gains, a favour record, and a current heroine whose gains
// combine every heroine's favour gains with her own plot gains. Nothing in
// the game uses it (the heroines in play are PartnerModel's and
// PartnerSystem's).
//
//   auto& m = PartnerManager::Instance();
//   m.Init();                                       // again: rebuilt, not doubled
//   m.AddFavorabilityToOnePartnerByID(1001, 50.0f);
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "game/core/attrs/AllAttrsCtrl.h"

namespace App::Runtime::Data::Model {

enum class FavorabilityStage : std::int32_t {
  Unfamiliar = 0,
  Cognitive = 1,
  Familiar = 2,
  Bosom = 3,
  Intimate = 4,
  Confidant = 5,
};

struct Gains {
  std::map<AttrType, std::int32_t> roleGains;
  std::map<AttrType, std::int32_t> equipsGains;
};

// One heroine (not the configuration table of the same name).
struct Partner {
  std::int32_t partnerID = 0;
  std::string partnerName;
  float favorability = 0.0f;
  FavorabilityStage favorabilityStage = FavorabilityStage::Unfamiliar;
  std::string des;
  std::shared_ptr<std::map<std::int32_t, std::vector<std::string>>> convarsations =  // (sic)
      std::make_shared<std::map<std::int32_t, std::vector<std::string>>>();
  std::shared_ptr<std::vector<std::string>> favorabilityAttrDescription = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::vector<bool>> isRealizeFirstConditions = std::make_shared<std::vector<bool>>();
  std::shared_ptr<std::vector<bool>> isRealizeSecondConditions = std::make_shared<std::vector<bool>>();
  std::shared_ptr<Gains> favorabilityGains = std::make_shared<Gains>();
  std::shared_ptr<Gains> plotsUnlockGains = std::make_shared<Gains>();
};

}  // namespace App::Runtime::Data::Model

namespace App::Runtime::Data::PersistData {

struct PartnerFavorabilityData {
  std::map<std::int32_t, float> partnerFavorability;
  std::int32_t uid = 0;
  std::int32_t lastWatchAdTime = 0;
};

}  // namespace App::Runtime::Data::PersistData

namespace App::Runtime {

class PartnerManager {
 public:
  using Partner = Data::Model::Partner;

  static PartnerManager& Instance();

  std::int32_t totalFavorability = 0;
  std::map<std::int32_t, std::vector<const ::cfg::Partners::PartnerDefine*>> partnerDefines;
  std::map<std::int32_t, Partner> partnerInfos;
  Partner currPartner;
  std::int32_t curPartnerID = -1;
  std::vector<std::int32_t> PartnerIdlList;
  std::function<void()> RefreshFavorabilityChange;

  // Builds everything from the table; a second call builds it afresh.
  void Init();
  void AddFavorabilityToOnePartnerByID(std::int32_t partnerID, float value);
  void UpdatePartnerStage(std::int32_t partnerID);
  void UpdatePartersFavorabilityStage();  // (sic)
  void UpdatePartnerPlotCondition(std::int32_t partnerID);
  void UpdatePartnersPlotCondition();
  // Adds the favour gains of the rows met (sums are not cleared first).
  void UpdatePartnerGains(std::int32_t partnerID);
  void UpdatePartnersGains();
  void UpdateParterPersistData(std::int32_t partnerID);  // (sic)
  void UpdatePartnersPersistData();
  void UpdatePartnerPersistDataByAd(std::int32_t time, std::int32_t partnerID, float value);
  void SetLastWatchADTime(std::int32_t time);
  std::int32_t GetLastWatchADTime() const;
  void ConfirmCurrPatrner(std::int32_t partnerID);  // (sic)
  void ReadPartnerPersistData();
  void WritePartnerPersistData() {}
  void TakeEffectCurrGains() {}

  const std::shared_ptr<Data::PersistData::PartnerFavorabilityData>& PersistData() const { return _parterPersistData; }

 private:
  PartnerManager() = default;
  void InitPartnerDefines();
  void InitPartnerInfos();

  std::shared_ptr<Data::PersistData::PartnerFavorabilityData> _parterPersistData;  // (sic)
  // Heroine ids in table order (of their first rows).
  std::vector<std::int32_t> _order;
};

}  // namespace App::Runtime
