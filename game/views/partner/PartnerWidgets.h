#pragma once
// The parts of the heroine screens:
// - the heads: FemaleHead (one heroine's head, its picked mark and its
//   button), FemaleHeadController on the heroine screen and
//   StarFemaleHeadController against the heroine choice screen;
// - FemaleHeadListAdapter, the heroine screen's row of heads on a
//   virtualised horizontal list, paged by three;
// - the gift list PartnerGiftsScrollView, a held-item grid
//   (common/HeldItemGrid.h), with its card GiftItemHolder and the
//   hold-to-repeat gift button GiftItemButtonHelper;
// - the heroine grid PartnerListScrollView with its row PartnerItemHolder.
//
// A gift card gives one gift on a tap and, held past the long press, one at
// once and then one each time more than 0.1 s of real time has passed (at
// most one a frame); the release of a hold gives none.
//
// Templates:
//   {"type": "FemaleHeadListAdapter", "list": "..."}: the cell carries a
//   FemaleHeadController (fields "head", "isSelected", "btn") on its root.
//   {"type": "PartnerGiftsScrollView", "list": "..."}: the card carries a
//   GiftItemHolder (its elements GiftName, GiftBG, GiftBG/DoubleTag,
//   GiftBG/Gift, GiftBG/GiftNum and FavorablityValue declared), a
//   GiftItemButtonHelper (field "cardEffect") and a ButtonLongPressUpSound
//   on its root.
//   {"type": "PartnerListScrollView", "list": "..."}: the row carries a
//   PartnerItemHolder and a Button on its root and the children Icon, Name,
//   CurStage/CurStageText, NextStage/NextStageText, FavorabilitySlider and
//   Favorability.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/ui/widgets/ButtonLongPressUpSound.h"
#include "game/systems/growth/PartnerSystem.h"
#include "game/views/common/HeldItemGrid.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Slider.h"

namespace App::Runtime::View {

class PartnerView;

// ---- the heads ----

class FemaleHead : public Engine::Component {
 public:
  FemaleHead() = default;
  FemaleHead(const FemaleHead& other)
      : Component(other), head(other.head), isSelected(other.isSelected), btn(other.btn) {}

  Engine::Ref<Engine::Image> head;
  Engine::Ref<Engine::SceneObject> isSelected;
  std::int32_t ID = 0;
  Engine::Ref<Engine::Button> btn;

  void UpdateContent(std::int32_t idx) {
    ID = idx;
    Show();
  }
  virtual void Show() = 0;
};

// A head of the heroine screen.
class FemaleHeadController : public Engine::ComponentOf<FemaleHeadController, FemaleHead> {
 public:
  void Show() override;
};

// A head of the heroine choice screen: a tap picks its heroine there.
class StarFemaleHeadController : public Engine::ComponentOf<StarFemaleHeadController, FemaleHead> {
 public:
  void Show() override;
};

class FemaleHeadListAdapter : public Engine::ComponentOf<FemaleHeadListAdapter> {
 public:
  FemaleHeadListAdapter() = default;
  FemaleHeadListAdapter(const FemaleHeadListAdapter& other) : ComponentOf(other), list(other.list) {}

  Engine::Ref<Engine::ListView> list;

  // Replaces the heroine ids and redraws every shown head.
  void SetItems(std::vector<std::int32_t> ids);
  const std::vector<std::int32_t>& Items() const { return _ids; }
  void ScrollTo(int index);
  // The shown head of item i, or none.
  FemaleHead* HeadAt(int index);

 private:
  void Hook();
  std::vector<std::int32_t> _ids;
  bool _hooked = false;
};

// ---- the gifts ----

class GiftItemButtonHelper : public Engine::ComponentOf<GiftItemButtonHelper, HeldItemButton> {
 public:
  static constexpr float btnSoulInterval = 0.1f;

  GiftItemButtonHelper() : ComponentOf(btnSoulInterval, false) {}
  GiftItemButtonHelper(const GiftItemButtonHelper& other) : ComponentOf(other), cardEffect(other.cardEffect) {}

  // Frame time summed over the gifts of the current hold.
  float time = 0.0f;
  Engine::Ref<Engine::SkeletalFigure> cardEffect;
  bool isDouble = false;
  // The screen whose list holds it.
  std::weak_ptr<PartnerView> screen;

 protected:
  // Gives one gift to the heroine shown.
  void Use() override;
  // The gift list is built again without the gift.
  void RunOut() override;
  void OnNotHeld() override { time = 0.0f; }
};

class GiftItemHolder : public Engine::ComponentOf<GiftItemHolder, HeldItemCell<GiftItemButtonHelper>> {
 public:
  GiftItemHolder() = default;
  GiftItemHolder(const GiftItemHolder& other) : ComponentOf(other), doubleTag(other.doubleTag) {}

  Engine::Ref<Engine::SceneObject> doubleTag;

  void Fill(const GiftData& gift);
};

class PartnerGiftsScrollView : public Engine::ComponentOf<PartnerGiftsScrollView, HeldItemGrid<GiftData, GiftItemHolder>> {
 public:
  void OnCloseScrollClick() { sceneObject()->SetActive(false); }
};

// ---- the heroine list ----

class PartnerItemHolder : public Engine::ComponentOf<PartnerItemHolder> {
 public:
  PartnerItemHolder() = default;
  // A copy carries the elements (remapped to its own), not the row shown.
  PartnerItemHolder(const PartnerItemHolder& other)
      : ComponentOf(other),
        Icon(other.Icon),
        name(other.name),
        curStage(other.curStage),
        nextStage(other.nextStage),
        favorability(other.favorability),
        favorabilitySlider(other.favorabilitySlider) {}

  Engine::Ref<Engine::Image> Icon;
  Engine::Ref<Engine::Text> name, curStage, nextStage, favorability;
  Engine::Ref<Engine::Slider> favorabilitySlider;
  Engine::Ref<Engine::Button> selfButton;
  std::int32_t ID = 0;

  // Takes its own button (the elements are declared references).
  void CollectViews();
  void Fill(const PartnerItemData& entry);
};

class PartnerListScrollView : public Engine::ComponentOf<PartnerListScrollView> {
 public:
  PartnerListScrollView() = default;
  PartnerListScrollView(const PartnerListScrollView& other) : ComponentOf(other), list(other.list) {}

  Engine::Ref<Engine::ListView> list;
  // A row was tapped.
  std::function<void(std::int32_t partnerID)> onPick;

  void SetItems(std::vector<PartnerItemData> rows);
  void AddItemsAt(int index, const std::vector<PartnerItemData>& rows);
  void RemoveItemsFrom(int index, int count);
  const std::vector<PartnerItemData>& Data() const { return _data; }
  PartnerItemHolder* RowAt(int index);

 private:
  void Hook();
  std::vector<PartnerItemData> _data;
  bool _hooked = false;
};

// Registers every part above for templates.
void RegisterPartnerWidgets();

}  // namespace App::Runtime::View
