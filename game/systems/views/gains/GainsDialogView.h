#pragma once
// The rewards dialog: a grid of what the player has just received, credited
// to the inventory when it shows (unless the caller says that is done), and
// a confirm button. Every opening shows a dialog of its own above the views
// open (several can be open at once); the caller's action runs exactly once,
// when its dialog closes, however it is closed.
//
//   auto p = std::make_shared<GainsDialogViewParam>();
//   p->items = {{4005001, 500}, {110101, 3}};
//   p->CallBack = [] { ... };
//   UIManager::Instance()->OpenView<GainsDialogView>(p).Forget();
//
// The rows shown are a copy: the caller's RewardList is read and left as it
// is, so a list handed to two dialogs is credited once per dialog and never
// twice by one. Rows made from `items` follow the RewardList rows; ids
// without a row of table Item are skipped. With IsSort the rows go by
// quality, highest first (rows of equal quality keep their order). After
// crediting, the dialog asks for a save of the inventory.
#include <functional>
#include <memory>
#include <vector>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "game/core/seams/ViewParams.h"
#include "game/systems/views/gains/ItemGainsData.h"
#include "game/systems/views/gains/ItemGainsScrollView.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class GainsDialogViewController
    : public Engine::ComponentOf<GainsDialogViewController, ZEL::Core::UI::UIController> {
 public:
  GainsDialogViewController() = default;
  GainsDialogViewController(const GainsDialogViewController&) = default;

  Engine::Ref<ItemGainsScrollView> itemGainsScrollView;
  Engine::Ref<Engine::Button> sureButton;
};

class GainsDialogView : public ZEL::Core::UI::ViewOf<GainsDialogViewController, GainsDialogViewParam> {
 public:
  bool IsSingleton() const override { return false; }
  // The dialog is never single-instance.
  void SetIsSingleton(bool) override {}

  // The rows of the opening shown (none before the first showing).
  const std::shared_ptr<std::vector<ItemGainsData>>& Rows() const { return _rows; }
  // The rows of a parameter, crediting them when it asks for it (what a
  // showing does).
  static std::shared_ptr<std::vector<ItemGainsData>> BuildRows(const GainsDialogViewParam& param);

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void OnClickSure() { Close(); }

  std::shared_ptr<std::vector<ItemGainsData>> _rows;
  std::function<void()> _callBack;
};

}  // namespace App::Runtime::View
