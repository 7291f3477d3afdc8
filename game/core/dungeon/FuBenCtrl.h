#pragma once
// The dungeons of a life, one status machine per kind. Each kind holds its
// ordered list of dungeons for the run; the first not yet passed whose
// requirements are met can be entered. The play screen's dungeon buttons
// listen to the status; the tribulation kind (DJ) also prompts the player
// once per distinct Promotion value as soon as it can be entered.
//
//   FuBenCtrl ctrl(FubenType::GF, rows);
//   ctrl.RegisterStateChange({button, &Button::OnStatus});
//   ctrl.UpdateFubenStatus(currentPlot, passed);   // LOCK or CANENTER
//
// A status change calls the listeners; PASSALL is left only through Reset,
// which drops the listeners. Main thread only.
#include <cstdint>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/event/EasyEvent.h"
#include "game/core/common/GameEvents.h"

namespace App::Runtime {

enum class FuBenStatus : std::int32_t { UNKNOW = 0, LOCK = 1, CANENTER = 2, ING = 3, PASSALL = 4 };  // (sic)

class FuBenCtrl {
 public:
  using FubenDefine = ::cfg::FubenDefine;
  using FubenType = ::cfg::FubenType;
  using List = std::vector<const FubenDefine*>;
  using Listener = ZEL::Event::EasyEvent<FuBenStatus>::Handler;

  FuBenCtrl() = default;
  FuBenCtrl(FubenType type, List list);
  virtual ~FuBenCtrl() = default;
  FuBenCtrl(const FuBenCtrl&) = delete;
  FuBenCtrl& operator=(const FuBenCtrl&) = delete;

  void Init(FubenType type, List list);
  void SetDataList(List list) { _dataList = std::move(list); }
  const List& DataList() const { return _dataList; }
  FubenType Type() const { return _curFuBenType; }

  void RegisterStateChange(const Listener& listener) { _statusChangeAction.Register(listener); }
  void UnRegisterStateChange(const Listener& listener) { _statusChangeAction.Unregister(listener); }

  FuBenStatus Status() const { return _status; }
  // Ignored when equal or while PASSALL; otherwise stored and announced.
  void SetStatus(FuBenStatus value);
  bool IsPassAllFuben() const { return _isPassAllFuben; }

  // Re-evaluation with the current plot (none: no event) and the passed list.
  virtual void UpdateFubenStatus(const ::cfg::Plot::PlotDefine* plot, const std::vector<std::int32_t>& passed);
  // The id of the first dungeon that can be entered, or -1.
  std::int32_t CheckIsCanEnterFuben(const std::vector<std::int32_t>& passed) const;
  void UpdateIsPassAllFubenStatus(const std::vector<std::int32_t>& passed);
  // The first dungeon not yet passed, or none.
  const FubenDefine* GetNextChallengeFuben(const std::vector<std::int32_t>& passed) const;
  // Listeners dropped, status UNKNOW.
  virtual void Reset();

 protected:
  List _dataList;
  FubenType _curFuBenType = FubenType::NU;
  ZEL::Event::EasyEvent<FuBenStatus> _statusChangeAction;
  FuBenStatus _status = FuBenStatus::UNKNOW;
  bool _isPassAllFuben = false;
};

class DJFuBenCtrl : public FuBenCtrl {
 public:
  using FuBenCtrl::FuBenCtrl;
  void UpdateFubenStatus(const ::cfg::Plot::PlotDefine* plot, const std::vector<std::int32_t>& passed) override;
  void Reset() override;
  const std::vector<std::int32_t>& ShowTips() const { return _showTips; }

 private:
  std::vector<std::int32_t> _showTips;
};

}  // namespace App::Runtime
