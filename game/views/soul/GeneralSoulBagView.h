#pragma once
// The soul bag, a collection screen (common/EquipmentBagBase.h): every soul
// of the soul table by quality, each with its level and pieces towards the
// next; a tap on a soul opens its level-up screen, the upgrade-all button
// raises every soul as far as its pieces go (after a question). It redraws
// on SoulRefreshEvent.
#include <functional>

#include "game/views/common/EquipmentBagBase.h"
#include "game/views/soul/SoulGridView.h"
#include "platform/core/Ref.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class GeneralsoulBagViewController
    : public Engine::ComponentOf<GeneralsoulBagViewController, EquipmentBagController> {
 public:
  Engine::Ref<SoulGridView> GridView;
  Engine::Ref<Engine::Button> UpAllBtn;
  static void Register();
};

class GeneralSoulBagView : public EquipmentBagBase<GeneralsoulBagViewController> {
 public:
  static constexpr const char* kAtlas = "BaowuAtlas";
  static constexpr const char* kUpAllTitle = "提示";
  static constexpr const char* kUpAllQuestion = "是否需要将所有可升级的恶灵升级？(不消耗万能碎片)";
  static constexpr const char* kUpAllDone = "所有可升级的恶灵升级成功";
  static constexpr const char* kUpAllNone = "暂无可升级的恶灵";

  GeneralSoulBagView() : EquipmentBagBase(kAtlas, false) {}

  void OnClickUpAllBtn();
  // Asks whether to raise every soul its pieces allow and does it on yes,
  // then runs `then` (the chest's redraw).
  static void AskUpgradeAll(std::function<void()> then = {});

 protected:
  void OnCreate() override;
  void OnShow() override;
  void FillGrid(int tab) override;
};

}  // namespace App::Runtime::View
