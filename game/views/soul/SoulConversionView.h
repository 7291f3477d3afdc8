#pragma once
// The two soul-piece dialogs of the level-up screen.
//
// SoulConversionView turns the soul's exchange item (the piece item's
// ExChange) into pieces, enough for a chosen number of levels, or all
// exchange items held when that many cannot be afforded. The plus button
// asks for one level more (refused with a toast past what the exchange
// items afford, and never past the top level or the last level the
// level-up table defines); the minus button one fewer.
//
// SoulExchangeView mode 1 decomposes the pieces of a soul at the top level
// into exchange items (whole batches of the piece item's ExChangeRadio);
// mode 2 turns exchange items into the pieces missing for the next level.
//
// Every conversion spends first and adds only what the spend paid for.
#include <cstdint>
#include <memory>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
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

class SoulConversionView : public ZEL::Core::UI::UIView {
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

  Engine::Ref<SoulConversionViewController> _controller;
  std::shared_ptr<SoulConversionViewParam> _param;
  const ::cfg::item::ItemCfg* _itemCfg = nullptr;
  int _addLevel = 0;
  std::int32_t _exhangeCount = 0;  // (sic)
  std::int32_t _levelUpConsumableCount = 0;
  bool _isShowLevelUpTip = false;
  std::shared_ptr<std::uint64_t> _loads = std::make_shared<std::uint64_t>(0);
};

class SoulExchangeViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::int32_t iType = 1;
  SoulItemData data;
  const ::cfg::GeneralSoul::SoulBaseCfg* cfg = nullptr;
};

class SoulExchangeViewController
    : public Engine::ComponentOf<SoulExchangeViewController, ZEL::Core::UI::UIController> {
 public:
  SoulExchangeViewController() = default;
  SoulExchangeViewController(const SoulExchangeViewController&) = default;

  Engine::Ref<Engine::Text> titleText;
  Engine::Ref<Engine::Image> leftBg;
  Engine::Ref<Engine::Image> leftImage;
  Engine::Ref<Engine::Text> leftNum;
  Engine::Ref<Engine::Image> rightBg;
  Engine::Ref<Engine::Image> rightImage;
  Engine::Ref<Engine::Text> rightNum;
  Engine::Ref<Engine::Text> exchangeLabel;
  Engine::Ref<Engine::Button> cancelBtn;
  Engine::Ref<Engine::Button> SureBtn;

  static void Register();
};

class SoulExchangeView : public ZEL::Core::UI::UIView {
 public:
  static constexpr const char* kDecomposed = "成功分解";
  static constexpr const char* kTooFewToDecompose = "碎片不足无法分解";

  void OnClickSure();
  void OnClickCancel();
  int iType = 1;

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  Engine::Ref<SoulExchangeViewController> _controller;
  std::shared_ptr<SoulExchangeViewParam> _param;
  std::shared_ptr<std::uint64_t> _loads = std::make_shared<std::uint64_t>(0);
};

// The pieces one level-up from `level` needs, as the level-up table has
// them; -1 when the table has no row for that level (cannot level up).
std::int32_t PiecesForLevel(std::int32_t level);
// The pieces to go from `from` through `to` inclusive; -1 when a level of
// that range has no row (the range cannot be afforded).
std::int32_t PiecesForLevels(std::int32_t from, std::int32_t to);

}  // namespace App::Runtime::View
