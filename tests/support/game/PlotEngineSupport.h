#pragma once
// What the plot engine's tests and the screens' tests share: row makers for plot, condition and
// effect rows, doubles of the play screen, the toasts and the systems the
// plot effects reach, and a fixture that brings the engine up on a small
// chapter.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "game/core/seams/Notices.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/SystemSeams.h"
#include "tests/support/game/GameFixture.h"

namespace PlotEngineTest {

using App::Runtime::PlotDefine;
using cfg::Role::AttrType;

inline std::shared_ptr<PlotDefine> PlotRow(std::int32_t id, std::int32_t index, std::vector<std::string> content,
                                           std::int32_t w1 = 0, std::int32_t w2 = 100) {
  auto row = std::make_shared<PlotDefine>();
  row->SetID(id);
  row->SetIndex(index);
  row->SetContent(std::move(content));
  cfg::Weight w;
  w.SetW1(w1);
  w.SetW2(w2);
  row->SetWeightSet(w);
  row->SetYears(std::to_string(index) + "岁");
  return row;
}

inline std::shared_ptr<PlotDefine> EventRow(std::int32_t id, std::int32_t index, cfg::TypeEvent type,
                                            std::vector<std::int32_t> next, std::string line = "事件") {
  auto row = PlotRow(id, index, {std::move(line)});
  row->SetIsHaveEvent(true);
  row->SetTypeEvent(type);
  row->SetListEvent(std::move(next));
  return row;
}

inline cfg::Role::AttrReq Req(AttrType type, std::int32_t min, std::int32_t max) {
  cfg::Role::AttrReq r;
  r.SetType(type);
  r.SetMin(min);
  r.SetMax(max);
  return r;
}

inline cfg::Plot::CountFilterReq CountReq(std::string key, std::int32_t min, std::int32_t max) {
  cfg::Plot::CountFilterReq r;
  r.SetKey(std::move(key));
  r.SetMin(min);
  r.SetMax(max);
  return r;
}

inline cfg::Plot::CountFilter Count(std::string key, std::int32_t value) {
  cfg::Plot::CountFilter c;
  c.SetKey(std::move(key));
  c.SetValue(value);
  return c;
}

inline cfg::RewardWeight Weight(cfg::TypeQuality type, std::int32_t value) {
  cfg::RewardWeight w;
  w.SetType(type);
  w.SetValue(value);
  return w;
}

inline std::shared_ptr<cfg::Plot::PlotConditionDefine> ConditionRow(std::int32_t id, cfg::PlotConditionType type,
                                                                    std::vector<std::int32_t> para = {}) {
  auto row = std::make_shared<cfg::Plot::PlotConditionDefine>();
  row->SetID(id);
  row->SetType(type);
  row->SetPara(std::move(para));
  return row;
}

inline std::shared_ptr<cfg::Plot::PlotEffectDefine> EffectRow(std::int32_t id, cfg::PlotEffectType type,
                                                              std::vector<std::int32_t> para = {}) {
  auto row = std::make_shared<cfg::Plot::PlotEffectDefine>();
  row->SetID(id);
  row->SetType(type);
  row->SetPara(std::move(para));
  return row;
}

// The play screen: records floating texts and placed items.
class RecordingPlayScreen : public App::Runtime::Seams::IPlayScreen {
 public:
  struct Info {
    std::string label;
    std::int32_t change;
  };
  void AddNeedShowInfo(const std::string& label, std::int32_t change, bool) override { infos.push_back({label, change}); }
  void GetByPlotGains(std::int32_t itemId) override { gains.push_back(itemId); }
  void SetMask(bool isActive) override { masked = isActive; }
  void OnLeaveFuben() override { ++leaves; }

  std::vector<Info> infos;
  std::vector<std::int32_t> gains;
  bool masked = false;
  int leaves = 0;
};

class RecordingToasts : public App::Runtime::Seams::INotices {
 public:
  void ShowToast(const ZEL::Core::UI::UIToastParam& param) override { toasts.push_back(param.content); }
  void ShowAlert(std::shared_ptr<ZEL::App::Views::AlertViewParam>) override {}
  bool IsUiReady() override { return true; }
  void AskSelect(const std::string&, const std::string&, std::function<void()>) override {}
  void CloseWaiting() override {}
  std::vector<std::string> toasts;
};

// The paranormal items, mediums, candles, talent tree and heroines.
class FakeEquipment : public App::Runtime::Seams::ITreasureRunState,
                      public App::Runtime::Seams::ITalentTreeState,
                      public App::Runtime::Seams::IPartnerState {
 public:
  bool IsUnLockById(std::int32_t id) override { return unlocked.count(id) > 0; }
  void AddUnLockById(std::int32_t id) override { unlocked.insert(id); }
  bool IsEquipped(std::int32_t id) override { return equipped.count(id) > 0; }
  bool IsSlotMapEmpty() override { return equipped.empty(); }
  App::Runtime::AllAttrsCtrl* AttrsCtrl() override { return &treasureAttrs; }
  bool CheckTalentNodeIsActive(std::int32_t id) override { return nodes.count(id) > 0; }
  std::int32_t starSelectedIdex() override { return heroine; }

  std::set<std::int32_t> unlocked;
  std::set<std::int32_t> equipped;
  std::set<std::int32_t> nodes;
  std::int32_t heroine = 0;
  App::Runtime::AllAttrsCtrl treasureAttrs;
};

class FakeStore : public App::Runtime::Seams::IEquipmentAttrs {
 public:
  App::Runtime::AllAttrsCtrl* AttrsCtrl() override { return &attrs; }
  App::Runtime::AllAttrsCtrl attrs;
};

// A candle store without a candle equipped.
class FakeCandleStore : public App::Runtime::Seams::ICandleRunState {
 public:
  App::Runtime::AllAttrsCtrl* AttrsCtrl() override { return &attrs; }
  bool IsHasFuLu() override { return false; }
  std::int32_t EquippedFuLuId() override { return -1; }
  std::int32_t GetValueByAttrType(App::Runtime::AttrType) override { return 0; }
  App::Runtime::AllAttrsCtrl attrs;
};

// The standard configuration with periods 1001 (凡人), 1002 (通灵), talents
// 3001/3002 (each softens a loss of 真身, 3003 raises a gain of 智力), the
// paranormal items 200101 (青铜古镜, A, LockStatus 1) and 200102 (引魂铃, S),
// a medium 300101 (B) and 300102 (SS), a candle 400101 (B), chapter 1 of
// difficulty 0 with birth period 1001; the test adds its plots.
class EngineFixture : public GameTest::GameFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override;
  // The test's plot rows and other tables.
  virtual void BuildPlots(GameTest::TestConfig& config) { (void)config; }
  void SetUp() override;
  void TearDown() override;

  App::Runtime::PlotManager& Plots() { return *App::Runtime::PlotManager::Instance(); }
  // MakeFullPlot, awaited.
  void MakeFull();
  // A chapter life at the year index 0 (mode 1, chapter, difficulty, birth
  // period), made full first; then Init.
  void StartLife(std::int32_t chapter = 1, std::int32_t difficulty = 0);
  // Registers the run state and the engine with the run save.
  App::Runtime::GameStorageSystem& Storage();

  std::shared_ptr<RecordingPlayScreen> screen = std::make_shared<RecordingPlayScreen>();
  std::shared_ptr<RecordingToasts> toasts = std::make_shared<RecordingToasts>();
  std::shared_ptr<FakeEquipment> equipment = std::make_shared<FakeEquipment>();
  std::shared_ptr<FakeStore> medium = std::make_shared<FakeStore>();
  std::shared_ptr<FakeCandleStore> candle = std::make_shared<FakeCandleStore>();

 private:
  bool _storageReady = false;
};

// Records every plot change.
class ChangeRecorder {
 public:
  ChangeRecorder();
  ~ChangeRecorder();
  std::vector<const PlotDefine*> plots;

 private:
  std::shared_ptr<ZEL::Event::IUnregister> _handle;
};

}  // namespace PlotEngineTest
