#pragma once
// The detail popup of a piece of equipment that is not a soul (paranormal
// item, medium, spirit candle, elixir): its attributes as they act on the
// hero now, its stars, its sets and its sale price. Mode 2 (a piece in the
// life's bag) offers equip into a free place of the play screen and sale;
// mode 1 (a piece in a place, or an offer) offers sale only, which takes
// the piece out of its place.
//
// A detail popup (common/EquipmentDetailBase.h). The panel is 440 high,
// plus what the attribute text needs above 47, plus the set text and 5 per
// set; 100 less without the sell row.
//
// Equip and sale from the bag take the piece out of the bag first and
// equip or pay only when that worked. The candle-replacement question may
// be answered after the popup closed: its answer reaches the play screen
// and the candle system, never the popup.
#include <cstdint>
#include <memory>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/views/bag/BagViewParams.h"
#include "game/views/common/EquipmentDetailBase.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIText.h"

namespace App::Runtime::View {

// A screen that sells a paranormal item; no screen here is opened with it.
class SellTreasureViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  const ::cfg::item::ItemTreasureCfg* treasureDefine = nullptr;
};

class TreasureDetailedViewController
    : public Engine::ComponentOf<TreasureDetailedViewController, EquipmentDetailController> {
 public:
  Engine::Ref<Engine::Text> Desc;
  Engine::Ref<Engine::Transform> StarTransform;

  static void Register();
};

class TreasureDetailedView : public EquipmentDetailBase<TreasureDetailedViewController, TreasureDetailedViewParam> {
 public:
  static constexpr float kAttrLine = 47.0f;
  static constexpr float kPerSet = 5.0f;
  static constexpr float kNoSellRow = 100.0f;
  static constexpr float kElixirOfferY = -110.0f;
  static constexpr const char* kReplaceCandle = "已装备灵烛是否进行替换？\n(当前装备灵烛将进入行囊)";
  static constexpr const char* kCandleWorn = "已经装备该灵烛了";
  static constexpr const char* kCandleEquipped = "灵烛装备成功";

  void OnClickEquip() override;
  void OnClickSell() override;

  int iType = 1;
  // The set block's offset below its template place.
  float SetBlockShift() const { return _setShift; }

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  void refreshUI();
  // Shows the candle in the place and puts it there (the held one goes back).
  static void EquipCandle(std::int32_t id, std::int32_t place);

  const ::cfg::item::ItemCfg* _itemCfg = nullptr;
  float _setShift = 0.0f;
  float _setBlockY = 0.0f;
};

}  // namespace App::Runtime::View
