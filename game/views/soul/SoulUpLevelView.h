#pragma once
// The level-up screen of one soul: frame, icon, name, level, pieces held
// against the pieces needed with a bar, the base attributes at its level,
// its sets and its talents by level band (tab 0 the soul's own level, tab i
// band 5·i). Below the top level it raises the level with pieces and offers
// the exchange; at the top level the decomposition of pieces. A level-up
// plays the effect "jianghun_Lvup" and then opens the tips with the
// attributes before and after (at once when the effect has no such
// animation). It redraws on SoulRefreshEvent while shown.
#include <cstdint>
#include <memory>

#include "game/systems/common/SystemEvents.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/views/common/EquipmentLevelBase.h"
#include "game/views/soul/SoulUpLevelViewParam.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class SoulUpLevelViewController : public Engine::ComponentOf<SoulUpLevelViewController, EquipmentLevelController> {
 public:
  Engine::Ref<Engine::Text> levelText;
  Engine::Ref<Engine::Text> progressText;
  Engine::Ref<Engine::Image> levelImage;
  Engine::Ref<Engine::SceneObject> descSoulTalent;
  Engine::Ref<Engine::Button> decomposeBtn;
  Engine::Ref<Engine::Text> suiPianText;
  Engine::Ref<Engine::Image> suiPianImage;
  Engine::Ref<Engine::Button> upLevelBtn;
  Engine::Ref<Engine::Text> exchangeText;
  Engine::Ref<Engine::Image> exchangeImage;
  Engine::Ref<Engine::Button> exchangeBtn;
  Engine::Ref<Engine::SceneObject> buttomObj;  // (sic)
  Engine::Ref<Engine::Button> IconTipsBtn;
  Engine::Ref<Engine::Button> IconTipsBtn1;
  static void Register();
};

class SoulUpLevelView : public EquipmentLevelBase<SoulUpLevelViewController, SoulUpLevelViewParam> {
 public:
  static constexpr const char* kEffect = "jianghun_Lvup";
  static constexpr const char* kSound = "SFX/General Up.mp3";
  static constexpr const char* kTooFew = "碎片不足";
  static constexpr const char* kTop = "已满级";
  static constexpr const char* kNotTop = "未满级不能分解碎片";
  static constexpr const char* kTabOn = "TabSelected_1";
  static constexpr const char* kTabOff = "TabUnSelected_1";

  SoulUpLevelView() : EquipmentLevelBase(kTabOn, kTabOff, true) {}

  void OnClickUpLevel();
  void OnClickDecompose();
  void OnClickExchange();
  void OnClickIconTips();

  // The bar's full width (the template's).
  float BarWidth() const { return _barWidth; }
  // The talent rows shown.
  int TalentRows() const;

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void RefreshHeader() override;
  void RefreshContent() override;
  // The pieces are counted again, and the whole screen redrawn.
  void OnRefresh() override;

 private:
  const GeneralSoulSystem::SoulBaseCfg* _soulCfg = nullptr;
  float _barWidth = 0.0f;
};

}  // namespace App::Runtime::View
