#pragma once
// The odds table of the draw-card shop: one row per period (table Period,
// in table order) with the chances of the qualities B, A, S and SS in
// percent, the period's hidden settings 0 to 3 (a row with fewer shows 0%
// for those it lacks). The grid is virtualised (ListView).
//
//   UIManager::Instance()->OpenView<GhostTipsView>().Forget();
//
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"

namespace App::Runtime::View {

struct GhostTipsItemModel {
  std::string Name, Putong, Shishi, Chuanshuo, Shenhua;
};

// One cell of the grid: the five texts under the cell.
class GhostTipsItem {
 public:
  explicit GhostTipsItem(Engine::SceneObject& root);
  void UpdataData(const GhostTipsItemModel& model);  // (sic)

  Engine::Ref<Engine::Text> Name, Putong, Shishi, Chuanshuo, Shenhua;
};

// The grid's rows over the list view: a recycled cell gets the row's model.
class GhostTipsGridAdapter {
 public:
  void Attach(Engine::ListView* list);
  void SetItems(std::vector<GhostTipsItemModel> items);
  void AddItemsAt(int index, const std::vector<GhostTipsItemModel>& items);
  void RemoveItemsFrom(int index, int count);
  const std::vector<GhostTipsItemModel>& Data() const { return *_data; }

 private:
  Engine::Ref<Engine::ListView> _list;
  std::shared_ptr<std::vector<GhostTipsItemModel>> _data = std::make_shared<std::vector<GhostTipsItemModel>>();
};

class GhostTipsViewController : public Engine::ComponentOf<GhostTipsViewController, ZEL::Core::UI::UIController> {
 public:
  GhostTipsViewController() = default;
  GhostTipsViewController(const GhostTipsViewController&) = default;

  Engine::Ref<Engine::ListView> GhostTipsGridAdapter;
  Engine::Ref<Engine::Button> BtnClose;

  static void Register();
};

class GhostTipsView : public ZEL::Core::UI::ViewOf<GhostTipsViewController> {
 public:
  // The rows of table Period, as the table shows them.
  static std::vector<GhostTipsItemModel> Rows();
  const GhostTipsGridAdapter& Adapter() const { return _adapter; }

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  GhostTipsGridAdapter _adapter;
};

}  // namespace App::Runtime::View
