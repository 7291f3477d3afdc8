#include "game/views/growth/VitalElixirScrollView.h"

#include "App/Config/ConfigManager.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/VitalSpiritSystem.h"
#include "game/views/common/ViewKit.h"
#include "game/views/growth/VitalSpiritView.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/FindByPath.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

namespace {


std::shared_ptr<VitalSpiritView> OpenScreen() {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  auto view = ui == nullptr ? nullptr : ui->GetSingletonView<VitalSpiritView>();
  return view != nullptr && !view->IsClosing() ? view : nullptr;
}

}  // namespace

void ElixirButtonHelper::Bind() {
  if (longPress == nullptr) longPress = sceneObject()->GetComponent<ZEL::Core::UI::Widgets::ButtonLongPressUpSound>();
  if (_bound || !longPress) return;
  _bound = true;
  OnClick(longPress, *this, &ElixirButtonHelper::OnUseItemClick);
}

void ElixirButtonHelper::OnUseItemClick() {
  auto view = OpenScreen();
  if (view == nullptr) return;
  auto* system = QXArchitecture::Interface().GetSystem<VitalSpiritSystem>();
  if (system == nullptr || !system->UseElixir(itemID)) return;
  view->showspiritcurve(transform()->position());
  Item* item = ItemHelper::GetItem(itemID);
  itemCount = item == nullptr ? 0 : item->LeftNum();
  if (itemCount > 0) {
    if (ItemCountText) ItemCountText->SetText(std::to_string(itemCount));
    return;
  }
  _repeat.Stop();
  view->Unregister(this);
  view->OnOpenElixirClick();
}

void ElixirButtonHelper::UpdatePress() {
  switch (_repeat.Poll(longPress && longPress->onPress())) {
    case HoldRepeat::Step::Fire: OnUseItemClick(); break;
    case HoldRepeat::Step::Released: ItemHelper::SaveData(false); break;
    case HoldRepeat::Step::Idle: break;
  }
}

void ElixirButtonHelper::StopHold() {
  if (_repeat.Repeating()) ItemHelper::SaveData(false);
  _repeat.Stop();
}

void ElixirButtonHelper::OnDestroy() {
  // Every use requests its own save; only a hold cut short is left to save.
  if (_repeat.Repeating()) ItemHelper::SaveData(false);
  // Never through the view manager here: it may be gone already.
  if (auto view = screen.lock()) view->Unregister(this);
}

void ElixirHolder::Bind() {
  Engine::Transform* root = transform();
  elixirName = Engine::FindByPath<Engine::Text>(root, "ElixirName");
  elixirBG = Engine::FindByPath<Engine::Image>(root, "ElixirBG");
  elixirIcon = Engine::FindByPath<Engine::Image>(root, "ElixirBG/Elixir");
  elixirNum = Engine::FindByPath<Engine::Text>(root, "ElixirBG/ElixirNum");
  elixirExp = Engine::FindByPath<Engine::Text>(root, "ExpValue");
  buttonHelper = sceneObject()->GetComponent<ElixirButtonHelper>();
  if (buttonHelper) {
    if (!buttonHelper->ItemCountText) buttonHelper->ItemCountText = elixirNum;
    buttonHelper->Bind();
  }
}

void ElixirHolder::Fill(const ElixirData& row) {
  const auto* elixir = ConfigManager::Tables().Elixir().GetOrDefault(row.elixirID);
  const auto* item = ItemHelper::GetItemCfg(row.elixirID);
  if (elixirName && item != nullptr)
    elixirName->SetText(ZEL::Core::Extensions::RichTextExtension::Color(
        item->Name(), ZEL::Core::UI::Widgets::ColorString::GetColorStringByQuality(row.quality)));
  if (item != nullptr)
    ViewKit::LoadItemFrameAndIcon(elixirBG, elixirIcon, static_cast<int>(row.quality), item->AltasName(), item->Icon());
  if (elixirNum) elixirNum->SetText(std::to_string(row.elixirCount));
  if (elixirExp) elixirExp->SetText("+" + std::to_string(elixir != nullptr ? elixir->AddSpirit() : 0));
  if (buttonHelper) {
    buttonHelper->itemID = row.elixirID;
    buttonHelper->itemCount = row.elixirCount;
  }
}

void VitalElixirScrollView::Hook() {
  if (_hooked || !list) return;
  _hooked = true;
  Engine::Ref<VitalElixirScrollView> self(this);
  list->onCellCreated = [](Engine::ListCell& cell) {
    if (auto* holder = cell.root->GetComponent<ElixirHolder>()) holder->Bind();
  };
  list->onFillCell = [self](Engine::ListCell& cell) {
    VitalElixirScrollView* grid = self.Get();
    auto* holder = cell.root->GetComponent<ElixirHolder>();
    if (grid == nullptr || holder == nullptr || cell.index < 0 || cell.index >= static_cast<int>(grid->_data.size())) return;
    holder->Fill(grid->_data[static_cast<std::size_t>(cell.index)]);
    if (grid->onFilled) grid->onFilled(*holder);
  };
}

void VitalElixirScrollView::SetItems(std::vector<ElixirData> rows) {
  Hook();
  _data = std::move(rows);
  if (!list) return;
  list->SetItemCount(static_cast<int>(_data.size()));
  list->RefreshShown();
}

void VitalElixirScrollView::Clear() {
  _data.clear();
  if (list) list->SetItemCount(0);
}

std::vector<ElixirHolder*> VitalElixirScrollView::Shown() const {
  std::vector<ElixirHolder*> out;
  if (!list) return out;
  for (int i = 0; i < static_cast<int>(_data.size()); ++i)
    if (Engine::ListCell* cell = list->CellOf(i))
      if (auto* holder = cell->root->GetComponent<ElixirHolder>()) out.push_back(holder);
  return out;
}

void VitalElixirScrollView::Register() {
  Engine::ComponentRegistry::Define<ElixirButtonHelper>("ElixirButtonHelper")
      .Reference("ItemCountText", &ElixirButtonHelper::ItemCountText);
  Engine::ComponentRegistry::Define<ElixirHolder>("ElixirHolder");
  Engine::ComponentRegistry::Define<VitalElixirScrollView>("VitalElixirScrollView")
      .Reference("list", &VitalElixirScrollView::list);
}

}  // namespace App::Runtime::View
