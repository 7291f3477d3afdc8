#pragma once
// After a move to a new realm: "恭喜晋升为：" with the new realm's name and
// the four soul-quality draw weights, at the old realm's values and at the
// new ones after 2.2 s, a green floating rise beside each that rose; it
// closes itself after 3.5 s.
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

class PromotionResultController : public Engine::ComponentOf<PromotionResultController, ZEL::Core::UI::UIController> {
 public:
  PromotionResultController() = default;
  PromotionResultController(const PromotionResultController&) = default;

  Engine::Ref<Engine::Text> txtDesc;
  std::vector<Engine::Ref<Engine::RectTransform>> tipsTransforms;
  static void Register();
};

class PromotionResultView : public ZEL::Core::UI::ViewOf<PromotionResultController> {
 public:
  static constexpr float kRiseSeconds = 2.2f;
  static constexpr float kCloseSeconds = 3.5f;
  void CloseSelf();

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  static Engine::Task<void> ShowAsync(ZEL::Core::UI::ShowingToken showing);
  static Engine::Task<void> CloseLater(ZEL::Core::UI::ShowingToken showing);
};

}  // namespace App::Runtime::View
