/*
 * Fills one reward cell from a row and guards it against reuse while its sprites load. Each update
 * raises a version and starts a coroutine that writes the texts, then waits for the piece tag
 * where one is needed; the frame loads in a coroutine of its own. Since the cell may be destroyed
 * or given another row during a wait, both coroutines hold a reference instead of a raw pointer
 * and compare versions before they touch the elements again.
 */
#include "game/systems/views/gains/ItemGainsHolder.h"

#include <string>

#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/views/tips/CommonItemTipView.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using ZEL::Core::UI::Widgets::ColorString;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using Engine::IsNull;
using ZEL::Core::Extensions::RichTextExtension;

namespace {

// Gives null when the root, the named child or the component is absent; the element then stays
// unset, and the fills test for that before each use.
template <class C>
C* Find(Engine::SceneObject* root, const char* name) {
  if (root == nullptr) return nullptr;
  Engine::Transform* t = root->transform()->Find(name);
  return t == nullptr ? nullptr : t->sceneObject()->GetComponent<C>();
}

}  // namespace

void ItemGainsHolder::CollectViews() {
  Engine::SceneObject* o = sceneObject();
  itemTitle = Find<Engine::Text>(o, "Title");
  itemBG = Find<Engine::Image>(o, "BG");
  itemIcon = Find<Engine::Image>(o, "Icon");
  itemNum = Find<Engine::Text>(o, "Num");
  TipBtn = Find<Engine::Button>(o, "Icon");
  tagImage = Find<Engine::Image>(o, "XTag");
}

void ItemGainsHolder::UpdateViews(const ItemGainsData& data) {
  _data = data;
  // Marks the fills already running as outdated; they notice it when their wait ends.
  ++_version;
  _fill = Fill(this, _version, data);
  // Errors are logged; the view keeps its own handle for those who wait.
  Engine::Task<void> running = _fill;
  running.Forget();
}

Engine::Task<void> ItemGainsHolder::Fill(Engine::Ref<ItemGainsHolder> self, std::uint64_t version,
                                         ItemGainsData data) {
  ItemGainsHolder* cell = self.Get();
  if (cell == nullptr) co_return;
  const ItemHelper::ItemCfg* row = ItemHelper::GetItemCfg(data.itemID);
  // Hidden first, because a reused cell may still show the tag of the row before.
  if (!IsNull(cell->tagImage)) cell->tagImage->sceneObject()->SetActive(false);
  if (!IsNull(cell->itemNum)) cell->itemNum->SetText(std::to_string(data.itemCount));
  if (row == nullptr) {
    if (!IsNull(cell->itemTitle)) cell->itemTitle->SetText(std::string());
    co_return;
  }
  const int quality = static_cast<int>(row->Quality());
  if (!IsNull(cell->itemTitle))
    cell->itemTitle->SetText(RichTextExtension::Color(row->Name(), ColorString::GetColorStringByQuality(quality)));

  if (row->Type() == 1 && !IsNull(cell->tagImage)) {
    cell->tagImage->sceneObject()->SetActive(true);
    // The raw pointer is dropped across the wait and fetched again afterwards, as the cell can be
    // destroyed while the sprite loads.
    cell = nullptr;
    auto piece = co_await LoadSpriteHelper::LoadItemSuiPianyQuality(quality);
    cell = self.Get();
    // If this fill began with version 4 and another UpdateViews has since made it 5, it ends here
    // and leaves the cell to the newer fill.
    if (cell == nullptr || cell->_version != version) co_return;
    if (Engine::Image* tag = cell->tagImage.Get()) LoadSpriteHelper::LoadSpriteByRes(tag, piece);
  }

  // Frame and icon load on their own; the cell does not wait for them.
  if (!IsNull(cell->itemBG)) SetFrame(self, version, quality).Forget();
  if (Engine::Image* icon = cell->itemIcon.Get()) LoadSpriteHelper::LoadSpriteByRes(icon, row->AltasName(), row->Icon()).Forget();

  if (!IsNull(cell->TipBtn)) {
    const std::int32_t id = data.itemID;
    // A cell is filled many times over its life. Without the removal each fill would add one more
    // listener, and a single press would also open tooltips for earlier rows.
    cell->TipBtn->onClick().RemoveAllListeners();
    // Captures the id alone, so the press needs neither the cell nor the row data to be alive.
    cell->TipBtn->onClick().AddListener(Engine::Delegate<void()>([id] {
      auto param = std::make_shared<CommonItemTipViewParam>();
      param->ItemId = id;
      param->pos = Engine::Vector3{0.0f, kTipY, 0.0f};
      if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->OpenView<CommonItemTipView>(param).Forget();
    }));
  }
}

Engine::Task<void> ItemGainsHolder::SetFrame(Engine::Ref<ItemGainsHolder> self, std::uint64_t version, int quality) {
  auto sprite = co_await LoadSpriteHelper::LoadItemBGByQuality(quality, LoadSpriteHelper::Bgtype::Type1);
  ItemGainsHolder* cell = self.Get();
  // The same check as in Fill: a frame that arrives late must not cover the one of a newer row.
  // The image is tested again because it may have gone during the load.
  if (cell == nullptr || cell->_version != version || IsNull(cell->itemBG)) co_return;
  LoadSpriteHelper::LoadSpriteByRes(cell->itemBG.Get(), sprite);
}

void ItemGainsHolder::Register() { Engine::ComponentRegistry::Define<ItemGainsHolder>("ItemGainsHolder"); }

}  // namespace App::Runtime::View
