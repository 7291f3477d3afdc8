/*
 * Lists the items of TreasureModel's bag as clones of one template entry and opens the detail
 * popup for the one tapped. Showing the view subscribes to TreasureBagRefreshEvent and builds the
 * list; each event builds it again from nothing, and closing unsubscribes. ItemObjList and _ids
 * run in parallel, so one index finds both an entry's object and its item id.
 */
#include "game/views/treasure/TreasureBagView.h"

#include <string>

#include "framework/event/TypeEventSystem.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/treasure/TreasureModel.h"
#include "game/views/common/CategoryGrid.h"
#include "game/views/common/ViewKit.h"
#include "game/views/treasure/TreasureDetailedView.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::Widgets::ColorString;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;

void TreasureBagViewController::Register() {
  using C = TreasureBagViewController;
  UIController::Define<C>("TreasureBagViewController")
      .Reference("CloseBtn", &C::CloseBtn)
      .Reference("Content", &C::Content)
      .Reference("Def", &C::Def)
      .Reference("ItemTreasure", &C::ItemTreasure);
}

void TreasureBagView::OnCreate() {
  UIView::OnCreate();
  if (TreasureBagViewController* c = Elements()) {
    OnClick(c->CloseBtn, *this, [](TreasureBagView& v) { v.Close(); });
    // The template itself stays hidden; Rebuild switches on each clone it makes.
    ViewKit::SetActive(c->ItemTreasure, false);
  }
}

void TreasureBagView::OnShow() {
  UIView::OnShow();
  std::weak_ptr<UIView> weak = weak_from_this();
  // A second showing without a close in between would otherwise leave the earlier subscription in
  // place, and one event would rebuild the list twice.
  if (_refreshHandle) _refreshHandle->Unregister();
  // The handler holds the view weakly, so the global event system does not keep a discarded view
  // alive; once the view is gone the event does nothing.
  _refreshHandle = ZEL::Event::TypeEventSystem::Global().Register<TreasureBagRefreshEvent>([weak](const TreasureBagRefreshEvent&) {
    if (auto v = std::dynamic_pointer_cast<TreasureBagView>(weak.lock())) v->Rebuild();
  });
  Rebuild();
}

void TreasureBagView::OnClose() {
  UIView::OnClose();
  if (_refreshHandle) _refreshHandle->Unregister();
  _refreshHandle.reset();
}

void TreasureBagView::Rebuild() {
  TreasureBagViewController* c = Elements();
  auto* model = QXArchitecture::Interface().GetModel<TreasureModel>();
  if (c == nullptr || model == nullptr || !c->Content || !c->ItemTreasure) return;
  // Both lists are emptied together, because Select uses the same index in each.
  ItemObjList.clear();
  _ids.clear();
  // Runs from the last child to the first, so removing a child cannot shift those still to be
  // visited. The template may sit under Content too and has to survive, as the new entries are
  // cloned from it.
  for (int i = c->Content->childCount() - 1; i >= 0; --i) {
    Engine::SceneObject* child = c->Content->GetChild(i)->sceneObject();
    if (child != c->ItemTreasure.Get()) Engine::Object::Destroy(child);
  }
  const std::vector<std::int32_t> list = model->GetTreasureBagList();
  ViewKit::SetActive(c->Def, list.empty());
  std::weak_ptr<UIView> weak = weak_from_this();
  for (std::int32_t id : list) {
    const auto* row = ItemHelper::GetItemCfg(id);
    if (row == nullptr) break;  // the ids after a missing row are not listed
    auto entry = Engine::Instantiate(*c->ItemTreasure, c->Content.Get());
    entry->SetName("ItemTreasure");
    entry->SetActive(true);
    // Taken before the entry is appended, so it equals the entry's position in both lists: the
    // first entry gets 0, the second 1. The tap handler keeps this number, not the object.
    const std::size_t index = ItemObjList.size();
    ItemObjList.emplace_back(entry.get());
    _ids.push_back(id);
    if (auto* name = Engine::FindByPath<Engine::Text>(entry.get(), "name"))
      name->SetText(RichTextExtension::Color(row->Name(), ColorString::GetColorStringByQuality(row->Quality())));
    LoadSpriteFor(LoadSpriteHelper::LoadItemBGByQuality(row->Quality(), LoadSpriteHelper::Bgtype::Type1),
                  Engine::Ref<Engine::Image>(Engine::FindByPath<Engine::Image>(entry.get(), "Frame")), Showing())
        .Forget();
    LoadSpriteFor(ResManager::LoadSpriteAsync("TreasureAtlas", row->Icon()),
                  Engine::Ref<Engine::Image>(Engine::FindByPath<Engine::Image>(entry.get(), "Frame/Icon")), Showing())
        .Forget();
    if (auto* select = Engine::FindByPath(entry.get(), "Select")) select->SetActive(false);
    OnClick(Engine::Ref<Engine::Button>(Engine::FindByPath<Engine::Button>(entry.get(), "Frame/Icon")), *this,
            [index](TreasureBagView& v) { v.Select(index); });
  }
}

// Moves the mark to the given entry by visiting them all: with three entries and entry 1, marks 0
// and 2 go off and 1 comes on. An index past the end clears the marks and opens nothing.
void TreasureBagView::Select(std::size_t entry) {
  for (std::size_t i = 0; i < ItemObjList.size(); ++i)
    if (Engine::SceneObject* o = ItemObjList[i].Get())
      if (auto* select = Engine::FindByPath(o, "Select")) select->SetActive(i == entry);
  if (entry >= _ids.size()) return;
  auto p = std::make_shared<TreasureDetailedViewParam>();
  p->ID = _ids[entry];
  // Mode 2 tells the popup that the piece lies in the bag, which makes it offer equipping as well
  // as sale.
  p->iType = 2;
  if (UIManager* ui = UIManager::Instance()) ui->OpenView<TreasureDetailedView>(p).Forget();
}

}  // namespace App::Runtime::View
