#pragma once
// The card draw: one, ten or a hundred picks from a pool, by weight, with
// at least the pool's MinTenSSCount results of quality SS in every ten
// (the earliest other results are replaced by picks by TenWeight among the
// SS rows). The results are decided first, then the price is taken (the
// free draw, then the first, then the second cost; a ten or hundred draw
// has no free draw) and the results credited. The last draw's results and
// outcome stay for the draw screens.
//
//   auto* lucky = QXArchitecture::Interface().GetSystem<LuckySystem>();
//   if (lucky->TenLuckyDraw(1001) == LuckyDrawResult::Success) show(lucky->TempRewardInfo());
//
// Results are the shared Goods rows: a row drawn twice stands twice (one
// and ten draws); a hundred draw lists each item once with its summed count
// in FinalRewardNum. A draw that cannot pick from its pool takes nothing.
// Picks take their numbers from GameRandom. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "framework/event/EasyEvent.h"
#include "game/systems/lucky/LuckyModel.h"

namespace App::Runtime {

namespace Seams {
class ILuckyRedDots;
}

class LuckySystem : public ZEL::Architecture::AbstractSystem {
 public:
  using ItemRow = LuckyPoolData::ItemRow;

  void OnInit() override;
  // The pools to draw from (OnInit takes the architecture's).
  void Attach(LuckyModel* model);

  LuckyDrawResult OneLuckyDraw(std::int32_t PoolID);
  LuckyDrawResult TenLuckyDraw(std::int32_t PoolID);
  LuckyDrawResult HundredLuckyDraw(std::int32_t PoolID);

  // The pool's free draw has recovered (FreeRecoverTime seconds since the
  // last one, equality included); false for an unknown pool.
  bool IsHaveFreeTime(std::int32_t poolID);
  // Unix seconds of the pool's last free draw; 0 for never or no pool.
  std::int32_t GetLastFreeTime(std::int32_t poolID);
  // Spends the free draw when it is ready, storing the time.
  bool UseFreeTime(std::int32_t poolID);

  static bool CheckIsItemEnough(const ::cfg::item::Simple& needItem);
  // Takes the cost without an immediate save; false when it cannot.
  static bool UseItemEnough(const ::cfg::item::Simple& needItem);
  // Credits each row's FinalRewardNum of its item, in order; without
  // isSaveRightNow one save of the inventory follows.
  static void AddReward(const std::vector<ItemRow>* luckyItems, bool isSaveRightNow);

  void BeforeDraw() { _tempRewardInfo.clear(); }
  // One pick by Weight appended to the results (none when nothing can be
  // picked).
  void DoLuckDraw(const LuckyPoolData& poolData);
  // Replaces the earliest results below `quality` until the pool's
  // MinTenSSCount results are of it.
  void GuaranteeAction(const LuckyPoolData& poolData, ::cfg::TypeQuality quality);
  // One pick by TenWeight among the rows of `quality`, or none.
  ItemRow GetFitQualityLuckyItem(const LuckyPoolData& poolData, ::cfg::TypeQuality quality);

  const std::vector<ItemRow>& TempRewardInfo() const { return _tempRewardInfo; }
  LuckyDrawResult TempDrawResult() const { return _tempDrawResult; }

  // Raised by nothing; kept for the screens.
  ZEL::Event::EasyEvent<std::int32_t, std::int32_t> FreeTimeChange;

 private:
  // Ten picks and the guarantee appended to the results.
  void DrawTen(const LuckyPoolData& poolData);
  LuckyDrawResult Finish(LuckyDrawResult result) { return _tempDrawResult = result; }

  LuckyModel* _model = nullptr;
  std::vector<ItemRow> _tempRewardInfo;
  LuckyDrawResult _tempDrawResult = LuckyDrawResult::Error;
};

// The draw as the red dots read it: the architecture's pools and draws.
std::shared_ptr<Seams::ILuckyRedDots> MakeLuckyRedDots();

// Registers LuckyModel and LuckySystem at their places in QXArchitecture
// and the draw as the red dots' source (Seams::LuckyRedDots).
void RegisterLucky();

}  // namespace App::Runtime
