#pragma once
// The level-up screen's piece conversion: turns the soul's exchange item
// (the piece item's ExChange) into pieces, enough for a chosen number of
// levels, or all exchange items held when that many cannot be afforded. The
// plus button asks for one level more (refused with a toast past what the
// exchange items afford, and never past the top level or the last level the
// level-up table defines); the minus button one fewer. It spends first and
// adds only what the spend paid for. Main thread only.
#include <cstdint>
#include <memory>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/systems/soul/SoulLists.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class SoulConversionViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  SoulItemData data;
  const ::cfg::GeneralSoul::SoulBaseCfg* cfg = nullptr;
};

class SoulConversionViewController
    : public Engine::ComponentOf<SoulConversionViewController, ZEL::Core::UI::UIController> {
 public:
  SoulConversionViewController() = default;
  SoulConversionViewController(const SoulConversionViewController&) = default;

  Engine::Ref<Engine::Image> LeftItemBg;
  Engine::Ref<Engine::Image> LeftItemIcon;
  Engine::Ref<Engine::Text> LeftCountMsg;
  Engine::Ref<Engine::Text> LeftName;
  Engine::Ref<Engine::Image> RightItemBg;
  Engine::Ref<Engine::Image> RightItemIcon;
  Engine::Ref<Engine::Text> RightName;
  Engine::Ref<Engine::Text> LevelTxt;
  Engine::Ref<Engine::Text> ProcessTxt;
  Engine::Ref<Engine::Text> LevelUpTxt;
  Engine::Ref<Engine::Button> MinusBtn;
  Engine::Ref<Engine::Button> PlusBtn;
  Engine::Ref<Engine::Text> ConsumeTxt;
  Engine::Ref<Engine::Button> CancleBtn;  // (sic)
  Engine::Ref<Engine::Button> SureBtn;
  Engine::Ref<Engine::Image> ProcessImage;

  static void Register();
};

class SoulConversionView : public ZEL::Core::UI::ViewOf<SoulConversionViewController, SoulConversionViewParam> {
 public:
  static constexpr const char* kRefused = "碎片不足以提升对应等级";
  static constexpr const char* kNoItems = "碎片不足无法兑换";
  static constexpr const char* kNotNeeded = "无需兑换即可升级";
  static constexpr const char* kDone = "兑换成功";

  void OnClickSure();
  void OnClickMinus();
  void OnClickPlus();
  void OnClickCancel();

  int AddLevel() const { return _addLevel; }
  std::int32_t ExchangeCount() const { return _exhangeCount; }
  std::int32_t NeedCount() const { return _levelUpConsumableCount; }
  bool ShowsLevelUpTip() const { return _isShowLevelUpTip; }

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  // Recomputes for r extra levels; `asked` marks a plus-button request.
  void Compute(int r, bool asked);

  const ::cfg::item::ItemCfg* _itemCfg = nullptr;
  int _addLevel = 0;
  std::int32_t _exhangeCount = 0;  // (sic)
  std::int32_t _levelUpConsumableCount = 0;
  bool _isShowLevelUpTip = false;
};

}  // namespace App::Runtime::View
