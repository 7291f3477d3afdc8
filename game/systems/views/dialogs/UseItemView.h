#pragma once
// The question whether to spend a held item instead of something else (the
// skip-ad card instead of a rewarded ad): a title, a text, the item's icon
// on its quality frame and the count held ("拥有:3"). Confirm runs the
// parameter's ActionSure, close its ActionCancel; either then closes the
// dialog.
//
//   auto p = std::make_shared<UseItemViewParam>();      // game/core/seams/ViewParams.h
//   p->Title = "是否使用免广告卡？"; p->item = ItemHelper::GetItem(4005005);
//   p->ActionSure = [] { ... }; p->ActionCancel = [] { ... };
//   UIManager::Instance()->OpenView<UseItemView>(p).Forget();
//
// The buttons do nothing until the showing has loaded the icon and frame
// (each showing: a question reopened while loading cannot close unanswered).
// The item is read when the showing starts; the icon and frame load on later
// frames. The game core's ad gate opens it through its screen seam
// (UseItemDialogScreen).
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/ViewParams.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class UseItemViewController : public Engine::ComponentOf<UseItemViewController, ZEL::Core::UI::UIController> {
 public:
  UseItemViewController() = default;
  UseItemViewController(const UseItemViewController&) = default;

  Engine::Ref<Engine::Button> buttonClose;
  Engine::Ref<Engine::Button> buttonSure;
  Engine::Ref<Engine::Text> textTitle;
  Engine::Ref<Engine::Text> textContent;
  Engine::Ref<Engine::Image> icon;
  Engine::Ref<Engine::Image> Quality;
  Engine::Ref<Engine::Text> textNum;
};

class UseItemView : public ZEL::Core::UI::ViewOf<UseItemViewController, UseItemViewParam> {
 public:
  static constexpr const char* kHeldFormat = "拥有:";

  void OnButtonSureClick();
  void OnButtonCloseClick();
  void CloseSelf() { Close(); }

  // The showing has finished loading (the buttons answer).
  bool IsShowOK() const { return _isShowOK; }
  const Engine::Task<void>& ShowTask() const { return _showing; }

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  static Engine::Task<void> ShowAsync(ZEL::Core::UI::ShowingToken showing);

  std::function<void()> actionCancel;
  std::function<void()> actionSure;
  bool _isShowOK = false;
  Engine::Task<void> _showing;
};

// The skip-ad question of the game core's ad gate, as this dialog.
class UseItemDialogScreen final : public Seams::IUseItemDialog {
 public:
  void Show(std::shared_ptr<UseItemViewParam> param) override;
};

}  // namespace App::Runtime::View
