#pragma once
// The list of the current life's paranormal items (TreasureBagList): one
// entry per item with its name, quality frame and icon; tapping an icon
// marks the entry and opens its detail popup in mode 2. An empty list shows
// the placeholder. It rebuilds at every showing and on
// TreasureBagRefreshEvent while shown.
#include <memory>
#include <vector>

#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

// Tells an open TreasureBagView to rebuild its list.
struct TreasureBagRefreshEvent {};

class TreasureBagViewController : public Engine::ComponentOf<TreasureBagViewController, ZEL::Core::UI::UIController> {
 public:
  TreasureBagViewController() = default;
  TreasureBagViewController(const TreasureBagViewController&) = default;

  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Transform> Content;
  Engine::Ref<Engine::SceneObject> Def;
  Engine::Ref<Engine::SceneObject> ItemTreasure;

  static void Register();
};

class TreasureBagView : public ZEL::Core::UI::ViewOf<TreasureBagViewController> {
 public:
  void Select(std::size_t entry);
  const std::vector<Engine::Ref<Engine::SceneObject>>& Entries() const { return ItemObjList; }

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void Rebuild();

  std::vector<Engine::Ref<Engine::SceneObject>> ItemObjList;
  std::vector<std::int32_t> _ids;
  std::shared_ptr<ZEL::Event::IUnregister> _refreshHandle;
};

}  // namespace App::Runtime::View
