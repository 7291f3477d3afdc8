#pragma once
// The attribute assignment, the last step before a life starts: the pool of
// starting points spread over ZL, XY, JJ, ML (hold-to-repeat plus and
// minus, or a random split), one of four offered S souls to pick (re-roll
// after one ad "广告点1"), the extra points after the ad "广告点7", the
// title picker, and Enter: every point spent and a soul picked, the life's
// starting values are written (CalcData) and the play screen opens for a
// new life.
//
// Each showing starts the set-up of a new life afresh (the per-life resets,
// a new pool and a new soul offer), so a cached screen serves every life.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/widgets/ButtonHelper.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/systems/views/widgets/ItemWatchAd.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class AssignAttrViewController : public Engine::ComponentOf<AssignAttrViewController, ZEL::Core::UI::UIController> {
 public:
  AssignAttrViewController() = default;
  AssignAttrViewController(const AssignAttrViewController&) = default;

  using Repeat = ZEL::Core::UI::Widgets::ButtonHelper;

  Engine::Ref<Engine::Text> textCurrCanUsed;
  Engine::Ref<Engine::Button> buttonRandomAssign;
  Engine::Ref<Repeat> buttonMinusZH, buttonPlusZH;
  Engine::Ref<Engine::Text> textZH;
  Engine::Ref<Repeat> buttonMinusQY, buttonPlusQY;
  Engine::Ref<Engine::Text> textQY;
  Engine::Ref<Repeat> buttonMinusJJ, buttonPlusJJ;
  Engine::Ref<Engine::Text> textJJ;
  Engine::Ref<Repeat> buttonMinusML, buttonPlusML;
  Engine::Ref<Engine::Text> textML;
  Engine::Ref<Engine::Button> buttonEnter;
  Engine::Ref<ItemWatchAd> itemWatchAd;
  Engine::Ref<Engine::Button> buttonSelectAchieve;
  Engine::Ref<Engine::Text> textAchieve;
  Engine::Ref<Engine::Button> buttonWatchAdToAddInitAttr;
  Engine::Ref<Engine::SceneObject> ObjInitAttr;
  Engine::Ref<Engine::RectTransform> rectContent;
  std::vector<Engine::Ref<Engine::Text>> textAttrs;
  Engine::Ref<Engine::SceneObject> ItemSoul;
  Engine::Ref<Engine::Transform> SoulContent;
  Engine::Ref<Engine::Text> TxtRefreshInit;
  // Carries the grey look of a disabled or picked element (its material).
  Engine::Ref<Engine::Image> GrayMaterial;
  static void Register();
};

class AssignAttrView : public ZEL::Core::UI::ViewOf<AssignAttrViewController> {
 public:
  static constexpr const char* kPointsLeft = "还有可用属性没有分配";
  static constexpr const char* kNoSoul = "必须选择一个恶灵";
  static constexpr const char* kExtraAd = "广告点7";
  // The four attributes in display order.
  static constexpr std::array<AttrType, 4> kBindAttrTypes = {AttrType::ZL, AttrType::XY, AttrType::JJ, AttrType::ML};

  void refreshSoulUI(const std::vector<std::int32_t>& soulIds);
  void RefreshAchieve();
  void CalcData();
  void PlusAttrValue(AttrType type);
  void MinusAttrValue(AttrType type);
  void RandomAssign();
  void AddInitAttr();
  void AdvanceRefresh();
  void GetReward();
  void OnWatchAdToAddInitAttr();
  void OnSelectAchieve();
  void OnEnter();
  void SelectSoul(std::int32_t soulId);
  void UpdateText();

  std::int32_t TotalAttrAssign() const { return totalAttrAssign; }
  std::int32_t CurrCanUseAttr() const { return currCanUseAttr; }
  std::int32_t CurrSelectSoulID() const { return currSelectSoulID; }
  // Points spent on an attribute (0 for one without an entry).
  std::int32_t Spent(AttrType type) const;
  // The soul ids of the cards shown, in order.
  const std::vector<std::int32_t>& OfferedSouls() const { return _offered; }
  const std::vector<Engine::Ref<Engine::Transform>>& SoulItemList() const { return _soulItems; }
  // The play screen's opening after Enter (tests wait on it).
  const Engine::Task<void>& EnterTask() const { return _enter; }

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void InitAssignAttrView();
  void DisableExtraButton();
  std::shared_ptr<Engine::Material> Grey() const;
  static Engine::Task<void> EnterAsync(std::weak_ptr<ZEL::Core::UI::UIView> weak);
  void StartTextRefresh();
  void StopTextRefresh();

  std::int32_t totalAttrAssign = 0;
  std::int32_t currCanUseAttr = 0;
  std::int32_t currSelectSoulID = -1;
  std::map<AttrType, std::int32_t> _bindAttrTypeDict;
  std::vector<Engine::Ref<Engine::Transform>> _soulItems;
  std::vector<std::int32_t> _offered;
  bool _refreshing = false;
  bool _entering = false;
  Engine::Task<void> _enter;
};

}  // namespace App::Runtime::View
