#pragma once
// The item tooltip used across the game: the item's frame, icon, name in its
// quality colour, description and the number the player owns, on a backdrop
// that grows with the description. Opened with an item id and the panel's
// local position; it closes through the view framework (its mask).
//
//   auto p = std::make_shared<CommonItemTipViewParam>();
//   p->ItemId = 110101;
//   p->pos = {0, 150, 0};
//   UIManager::Instance()->OpenView<CommonItemTipView>(p).Forget();
//
// The panel is hidden while the tooltip fills and shown when the fill has
// finished; the sprites load one after another. A description taller than
// kDescFitHeight raises the backdrop by the difference; a shorter one gives
// the template's height. An id with neither a row of
// table Item nor a held item leaves the panel hidden. The piece marker is
// shown for souls and hidden for every other item, so a reused tooltip never
// keeps the marker of an earlier item.
#include <cstdint>
#include <memory>

#include "framework/architecture/Roles.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "platform/math/Math.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"

namespace App::Runtime::View {

class CommonItemTipViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  // The local position given to the panel.
  Engine::Vector3 pos{0, 0, 0};
  std::int32_t ItemId = 0;
};

class CommonItemTipViewController
    : public Engine::ComponentOf<CommonItemTipViewController, ZEL::Core::UI::UIController> {
 public:
  CommonItemTipViewController() = default;
  CommonItemTipViewController(const CommonItemTipViewController&) = default;

  Engine::Ref<Engine::RectTransform> mainPanel;
  Engine::Ref<Engine::Text> name;
  Engine::Ref<Engine::Image> IconBg;
  Engine::Ref<Engine::Image> Icon;
  Engine::Ref<Engine::Text> desc;
  Engine::Ref<Engine::Text> hasNum;
  // The piece marker of soul pieces.
  Engine::Ref<Engine::Image> suiPianImage;
  // The backdrop, whose height follows the description.
  Engine::Ref<Engine::Image> Bg;
};

class CommonItemTipView : public ZEL::Core::UI::ViewOf<CommonItemTipViewController, CommonItemTipViewParam> {
 public:
  // The description's height the template's backdrop fits, and the
  // backdrop's height at that description.
  static constexpr float kDescFitHeight = 123.0f;
  static constexpr float kBgFitHeight = 276.0f;

  // Starts the fill and returns at once.
  void RefreshUI();

  // The fill in progress or done last, for tests.
  const Engine::Task<void>& FillTask() const { return _fill; }

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  static Engine::Task<void> Fill(std::weak_ptr<CommonItemTipView> self, std::uint64_t version);

  std::uint64_t _version = 0;
  // The backdrop's height in the template.
  float _bgHeight = 0.0f;
  Engine::Task<void> _fill;
};

}  // namespace App::Runtime::View
