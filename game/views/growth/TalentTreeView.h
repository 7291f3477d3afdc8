#pragma once
// The talent tree screen between lives: one tree's nodes on a grid by
// position with their links, the tree's experience currency, the goods panel
// of its experience items (tap or hold to exchange, one-key exchange), the
// reset of the whole tree after a confirmation, and arrows cycling through
// the four trees. A node's tap opens TalentNodeView; TalentTreeMainView
// chooses the tree.
//
//   auto p = std::make_shared<TalentTreeViewParam>();
//   p->type = cfg::TalentTreeType::ZFTREE;
//   UIManager::Instance()->OpenView<TalentTreeView>(p).Forget();
//
// Opened without a parameter (the user record's jump) the tree screen shows
// the tree shown last (the spirit candle tree the first time).
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "framework/ui/widgets/RedPointHelper.h"
#include "game/views/growth/TalentTreeWidgets.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime {
class TalentNode;
class TalentTreeSystem;
}  // namespace App::Runtime

namespace App::Runtime::View {

// The fixed description of one tree as the tree screen shows it.
struct TalentTreeInfo {
  const char* itemFalgName;  // (sic)
  const char* titleName;
  ::cfg::TalentTreeType type;
  const char* chileSign;  // (sic)
  const char* titleBgRes;
};

class TalentTreeViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  ::cfg::TalentTreeType type = ::cfg::TalentTreeType::FLTREE;
};

class TalentTreeViewController
    : public Engine::ComponentOf<TalentTreeViewController, ZEL::Core::UI::UIController> {
 public:
  TalentTreeViewController() = default;
  TalentTreeViewController(const TalentTreeViewController&) = default;

  Engine::Ref<Engine::Button> closeBtn, resetBtn, goodsBtn;
  Engine::Ref<Engine::Text> titleText, consumText;
  Engine::Ref<Engine::Image> consumIcon;
  Engine::Ref<Engine::Button> ConsumBtn;
  Engine::Ref<TalentTreeGridView> GridView;
  Engine::Ref<TalentElixirScrollView> elixirScrollView;
  Engine::Ref<Engine::Button> OneKeyBtn, LeftBtn, RightBtn;
  Engine::Ref<Engine::Image> TopBg;
  Engine::Ref<ZEL::Core::UI::Widgets::RedPointHelper> GoodRedPoint;
};

class TalentTreeView : public ZEL::Core::UI::ViewOf<TalentTreeViewController, TalentTreeViewParam> {
 public:
  static constexpr const char* kAtlas = "TalentTreeAtlas";
  static constexpr const char* kUseDone = "使用道具成功";
  static constexpr int kBagOfGoods = 1;
  static constexpr int kTypeOfGoods = 7;
  // The four trees in arrow order.
  static const std::vector<TalentTreeInfo>& TalentTreeInfos();
  // The place of a tree type in that order (0 for another type).
  static int PlaceOf(::cfg::TalentTreeType type);

  void OnCloseClick();
  void OnResetClick();
  void OnGoodsClick();
  void OneKeyUseItem();
  void OnClickLeftBtn();
  void OnClickRightBtn();
  void OnClickItemTips(std::int32_t itemId);
  void SetGridViewData();
  void OnConsumValueChange(std::int32_t count);
  void UpdateTalentTreeInfo();
  void RefreshUI();
  void ChangeRedPoint();
  void CloseGoodsContent();
  void ClearTalentElixirButton();

  // The tree shown (none before a tree was chosen).
  const TalentTreeInfo* CurrentTree() const { return _curTalentTreeInfo; }
  int CurrentPlace() const { return _curIndex; }
  const std::vector<Engine::Ref<HeldItemButton>>& TalentElixirButtons() const { return _presses->Buttons(); }
  // The goods list last built.
  const std::vector<std::int32_t>& GoodsList() const { return _templList; }

 protected:
  Engine::Task<void> OnPreload() override;
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  void Register(TalentElixirButton* button);
  void Tick();
  void StopListening();

  TalentTreeSystem* _system = nullptr;
  const TalentTreeInfo* _curTalentTreeInfo = nullptr;
  int _curIndex = 0;
  std::string _lastItemFlag;
  std::vector<std::int32_t> _templList;
  std::shared_ptr<HeldItemPresses> _presses = std::make_shared<HeldItemPresses>();
  bool _listening = false;
  bool _ticking = false;
};

}  // namespace App::Runtime::View
