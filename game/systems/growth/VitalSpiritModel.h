#pragma once
// The player level between lives: level, experience inside the level, free
// stat points, the four stats ZL, XY, JJ and ML, the daily reset allowance,
// the one-time conversion flag and the content unlocks, over the account
// record VitalPresistData (GrowthRecords.h).
//
//   auto* model = QXArchitecture::Interface().GetModel<VitalSpiritModel>();
//   model->SetAddPoint(model->AddPoint() - 1);   // sends VitalSpiritPointEvent
//   ++model->ZL;
//   model->SaveData();
//
// Rules live in VitalSpiritSystem. Main thread only.
#include <cstdint>
#include <map>
#include <memory>

#include "framework/architecture/Roles.h"
#include "framework/utils/TimeUtil.h"
#include "game/systems/growth/GrowthRecords.h"

namespace App::Runtime {

class VitalSpiritModel : public ZEL::Architecture::AbstractModel {
 public:
  using DateTime = ZEL::Core::Utils::DateTime;

  std::int32_t Level = 0;
  std::int64_t UsedExp = 0;
  std::int32_t ZL = 0;
  std::int32_t XY = 0;
  std::int32_t JJ = 0;
  std::int32_t ML = 0;
  DateTime LastAddSpiritTime;
  DateTime lastRefreshTime;
  // Resets of the stat points still allowed today.
  std::int32_t refreshTimes = 1;

  // Free stat points; setting them always sends VitalSpiritPointEvent.
  std::int32_t AddPoint() const { return _addPoint; }
  void SetAddPoint(std::int32_t value);

  // Writes the model into the record and asks for a save (no upload).
  void SaveData();
  // A new calendar day (by the server-synchronised local clock) allows one
  // reset again (and saves).
  void UpdateRefreshStatus();

  void SetNewVersionFirstLogin(bool value);
  bool GetNewVersionFirstLogin() const { return _isNewVersionFirstLogin; }

  // ContentUnlock id to unlocked: the record's own map.
  std::map<std::int32_t, bool>& GetUnlockDict() { return _data->UnlockDict; }
  // Sets an entry only when the key is present.
  void SetUnlockDict(std::int32_t contentId, bool status);

  // The record the model works on.
  const std::shared_ptr<VitalPresistData>& Data() const { return _data; }

 protected:
  // Loads the record, refreshes the day and enters every ContentUnlock row
  // the record lacks as locked.
  void OnInit() override;

 private:
  std::int32_t _addPoint = 0;
  bool _isNewVersionFirstLogin = false;
  std::shared_ptr<VitalPresistData> _data = std::make_shared<VitalPresistData>();
};

}  // namespace App::Runtime
