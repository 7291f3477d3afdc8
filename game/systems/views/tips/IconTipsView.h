#pragma once
// The large picture of one item (sprite asset "Da_" + its id) with its name
// in the quality colour, on a gradient panel coloured by quality, and a
// close button.
//
//   auto p = std::make_shared<IconTipsViewParam>();
//   p->Id = 100101;
//   UIManager::Instance()->OpenView<IconTipsView>(p).Forget();
//
// The picture and the gradient stay hidden until the picture has loaded; an
// id without a row of table Item shows neither.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/systems/views/widgets/UIGradient.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class IconTipsViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::int32_t Id = 0;
};

class IconTipsViewController : public Engine::ComponentOf<IconTipsViewController, ZEL::Core::UI::UIController> {
 public:
  IconTipsViewController() = default;
  IconTipsViewController(const IconTipsViewController&) = default;

  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Image> Icon;
  Engine::Ref<Engine::Text> Name;
  Engine::Ref<UIGradient> Gradient;
};

class IconTipsView : public ZEL::Core::UI::ViewOf<IconTipsViewController, IconTipsViewParam> {
 public:
  // The gradient of a quality 1 to 4 (B to SS): first and second colour;
  // false for any other quality.
  static bool GradientOf(int quality, std::pair<std::string, std::string>& colours);

  void OnClickCloseBtn() { Close(); }
  // Starts the fill and returns at once.
  void RefreshUI();

  const Engine::Task<void>& FillTask() const { return _fill; }

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  static Engine::Task<void> Fill(ZEL::Core::UI::ShowingToken showing, std::int32_t id);

  Engine::Task<void> _fill;
};

}  // namespace App::Runtime::View
