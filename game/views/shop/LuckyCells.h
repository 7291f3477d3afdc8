#pragma once
// The card draw's item cells and lists: a card, a merged-result cell and a
// pool row, the lists of them, and the blinking tip. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/systems/lucky/LuckyModel.h"
#include "game/views/shop/ShopKit.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

using LuckyItemRow = LuckyPoolData::ItemRow;

// The elements of one item cell and how a result row fills them.
struct LuckyItemElements {
  Engine::Ref<Engine::Text> itemTitle;
  Engine::Ref<Engine::Image> itemBG;
  Engine::Ref<Engine::Image> itemIcon;
  Engine::Ref<Engine::Button> TipBtn;
  Engine::Ref<Engine::Text> itemNum;
  Engine::Ref<Engine::Image> tagImage;

  // Name in the quality colour, the count, the fragment tag, the frame and
  // the icon (loaded on later frames); the tip button opens the item tip.
  void Fill(const ::cfg::Lucky::LuckyItemCfg& row, std::int32_t count);
};

// One draw result, the LuckyResultCell template: its component declares the
// cell's elements; filled with a result row's final count. The cards of a
// one or ten draw and the cells of a hundred draw are each one.
class LuckyResultCell : public Engine::ComponentOf<LuckyResultCell>, public LuckyItemElements {
 public:
  LuckyResultCell() = default;
  LuckyResultCell(const LuckyResultCell&) = default;

  void Show(const LuckyItemRow& row);

  static void Register();
};

// A cell of LuckyMuchResultView's grid: the result cell at the grid cell's
// root.
class LuckyMuchItemGainsHolder {
 public:
  void CollectViews(Engine::SceneObject& root) { cell = root.GetComponent<LuckyResultCell>(); }
  void UpdateViews(const LuckyItemRow& row) {
    if (LuckyResultCell* c = cell.Get()) c->Show(row);
  }
  Engine::Ref<LuckyResultCell> cell;
};

// A card of LuckyResultView: a result cell under the card (its "Views")
// that flips when filled.
class LuckyItemGainsHolder {
 public:
  void CollectViews(Engine::SceneObject& card);
  void UpdateViews(const LuckyItemRow& row);
  Engine::Ref<LuckyResultCell> cell;
};

// A cell of LuckyPoolDetailView: RewardNum and the chance.
class LuckyItemDetailHolder {
 public:
  void CollectViews(Engine::SceneObject& root);
  void UpdateViews(const LuckyItemRow& row);
  // Chance × 100 with two decimals and "%": 0.25 reads "25.00%".
  static std::string ChanceText(float chance);
  LuckyItemElements e;
  Engine::Ref<Engine::Text> chanceNum;
};

// The cards of LuckyResultView: not virtualised (at most ten).
class LuckyItemScrollView : public Engine::ComponentOf<LuckyItemScrollView> {
 public:
  LuckyItemScrollView() = default;
  LuckyItemScrollView(const LuckyItemScrollView& other)
      : ComponentOf(other), ObjItem(other.ObjItem), ObjParent(other.ObjParent) {}

  Engine::Ref<Engine::SceneObject> ObjItem;
  Engine::Ref<Engine::Transform> ObjParent;

  void AddItem(const LuckyItemRow& row);
  // The grid layout of the card parent on or off.
  void SetLayout(bool on);
  // Removes every card (each showing starts empty).
  void Clear();
  std::size_t Count() const { return _cards.size(); }
  const std::vector<std::shared_ptr<LuckyItemGainsHolder>>& Cards() const { return _cards; }

 private:
  std::vector<std::shared_ptr<LuckyItemGainsHolder>> _cards;
  std::vector<Engine::Ref<Engine::SceneObject>> _objects;
};

class LuckyMuchItemScrollView
    : public ShopKit::ShopGrid<LuckyMuchItemScrollView, LuckyItemRow, LuckyMuchItemGainsHolder> {};
class LuckyPoolDetailScrollView
    : public ShopKit::ShopGrid<LuckyPoolDetailScrollView, LuckyItemRow, LuckyItemDetailHolder> {};

// Blinks its object's text: alpha to 0.1 over 1 s and back, for ever.
class LuckyOverRewardTipAni : public Engine::ComponentOf<LuckyOverRewardTipAni> {
 public:
  LuckyOverRewardTipAni() = default;
  LuckyOverRewardTipAni(const LuckyOverRewardTipAni& other) : ComponentOf(other) {}
  bool IsPlaying() const { return _tween.IsActive(); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Tween _tween;
};

}  // namespace App::Runtime::View
