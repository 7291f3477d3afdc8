#pragma once
// The souls: every soul's persistent level (the account record
// GeneralSoulData), the souls the current life holds with their stars, the
// gold-for-ad views used in the life's shop, and the souls' own attribute
// store, into which the other equipment kinds, sets, talents and heroines
// put their to-soul effects. A participant of the per-run save (copied both
// ways); the souls' last contribution to the hero is the system's and
// travels with this model's part of the record.
#include <cstdint>
#include <map>
#include <memory>

#include "framework/architecture/Roles.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/runsave/IStorageOperation.h"
#include "game/systems/common/IntDict.h"
#include "game/systems/records/GeneralSoulData.h"

namespace App::Runtime {

class GeneralSoulModel : public ZEL::Architecture::AbstractModel, public IStorageOperation {
 public:
  using GeneralSoulData = ::App::Runtime::GeneralSoulData;

  // The top star of a life.
  static constexpr std::int32_t kMaxStar = 5;

  // The persistent level; an id without one is entered at level 1.
  std::int32_t getSoulLevel(std::int32_t soulId);
  // Sets the level of an id that has one (others are ignored); with isSave
  // the record is saved.
  void setSoulLevel(std::int32_t soulId, std::int32_t level, bool isSave);
  // Copies the levels into the record (made when missing) and asks for a
  // save of the archive.
  void SaveData();
  void LoadData();
  // Every soul of table SoulBase gets level 1 when it has none; then saves.
  void AfterLoadData();

  // The star in the life, 0 when the life does not hold the soul.
  std::int32_t getSoulStarById(std::int32_t soulId) const;
  bool IsHasSoulById(std::int32_t soulId) const;
  // Held at the top star.
  bool IsCanSoulUpStar(std::int32_t soulId) const;

  IntDict& getAllSoulDict() { return CharacterSoulsDict; }
  AllAttrsCtrl& GetAttrsCtrl() { return AttrsCtrl; }
  const std::shared_ptr<GeneralSoulData>& GetGeneralSoulData() const { return _generalSoulData; }

  void UseData(GlobalStorageSaveData& record) override;
  void MakeData(GlobalStorageSaveData& record) override;
  void ClearData() override {}

  // Soul id to persistent level.
  std::map<std::int32_t, std::int32_t> SoulLevelDict;
  // Soul id to star, of the souls the life holds, in the order they came.
  IntDict CharacterSoulsDict;
  std::int32_t WatchADNum = 0;
  // The souls' own store, over every row of table Attr.
  AllAttrsCtrl AttrsCtrl;

 protected:
  void OnInit() override;

 private:
  std::shared_ptr<GeneralSoulData> _generalSoulData;
};

}  // namespace App::Runtime
