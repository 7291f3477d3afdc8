#pragma once
// The realm panel of a life: the current realm (icon and attribute lines)
// and one entry per realm the hero can move on to, whose upgrade button is
// enabled when that realm's break requirements are met; pressing it moves
// the hero there and closes the screen (PromotionResultView then tells of
// the new realm).
//
// Opens by type without a parameter. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

// Fills the text lines under `parent` (inactive ones included, in hierarchy
// order) with the realm's SetAttrs, then its ToFabaoAttr; the rest hidden.
void FillPeriodAttrLines(Engine::Transform* parent, const ::cfg::PeriodDefine& period);

class ItemPromotionComponent : public Engine::ComponentOf<ItemPromotionComponent> {
 public:
  ItemPromotionComponent() = default;
  ItemPromotionComponent(const ItemPromotionComponent& other)
      : ComponentOf(other), imgIcon(other.imgIcon), btnUpgrade(other.btnUpgrade), objAttrParent(other.objAttrParent) {}

  Engine::Ref<Engine::Image> imgIcon;
  Engine::Ref<Engine::Button> btnUpgrade;
  Engine::Ref<Engine::Transform> objAttrParent;
  std::int32_t id = 0;

  // Its elements are declared references (Icon, btnUpgrade, Attrs); binds
  // the button.
  void Bind();
  Engine::Task<void> ShowUI(const ::cfg::PeriodDefine* period);
  void OnUpgrade();
};

class PromotionController : public Engine::ComponentOf<PromotionController, ZEL::Core::UI::UIController> {
 public:
  PromotionController() = default;
  PromotionController(const PromotionController&) = default;

  Engine::Ref<Engine::Button> btnClose;
  Engine::Ref<Engine::Image> imgIcon;
  Engine::Ref<Engine::Transform> txtAttrParent;
  Engine::Ref<Engine::SceneObject> objNextParent;
  Engine::Ref<Engine::SceneObject> objItem;
  Engine::Ref<Engine::Transform> objItemPar;
  Engine::Ref<Engine::Text> txtGongxun;
  static void Register();
};

class PromotionView : public ZEL::Core::UI::ViewOf<PromotionController> {
 public:
  const std::vector<Engine::Ref<ItemPromotionComponent>>& Items() const { return itemPromotions; }

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  static Engine::Task<void> ShowAsync(ZEL::Core::UI::ShowingToken showing);
  std::vector<Engine::Ref<ItemPromotionComponent>> itemPromotions;
};

}  // namespace App::Runtime::View
