#include "game/views/soul/GeneralSoulBagView.h"

#include "framework/event/TypeEventSystem.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/resources/ResManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/seams/Notices.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/views/common/ViewKit.h"
#include "platform/core/Log.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIView;
using ZEL::Manager::ResManager;

void GeneralsoulBagViewController::Register() {
  UIController::Define<GeneralsoulBagViewController>("GeneralsoulBagViewController")
      .Reference("closeBtn", &GeneralsoulBagViewController::closeBtn)
      .Reference("PackageBtn", &GeneralsoulBagViewController::PackageBtn)
      .Reference("prestigeText", &GeneralsoulBagViewController::prestigeText)
      .ReferenceList("TabContent", &GeneralsoulBagViewController::TabContent)
      .Reference("GridView", &GeneralsoulBagViewController::GridView)
      .Reference("UpAllBtn", &GeneralsoulBagViewController::UpAllBtn);
}

Engine::Task<void> GeneralSoulBagView::OnPreload() {
  co_await UIView::OnPreload();
  try {
    co_await ResManager::LoadSpriteAtlasAsync(kAtlas);
  } catch (const std::exception& e) {
    Engine::Debug::LogWarning(std::string("soul: ") + e.what());
  }
}

void GeneralSoulBagView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<GeneralsoulBagViewController>();
  GeneralsoulBagViewController* c = _controller.Get();
  if (c == nullptr) return;
  OnClick(c->closeBtn, *this, &GeneralSoulBagView::onCloseClick);
  OnClick(c->UpAllBtn, *this, &GeneralSoulBagView::OnClickUpAllBtn);
  for (std::size_t i = 0; i < c->TabContent.size(); ++i) {
    const int index = static_cast<int>(i);
    OnClick(c->TabContent[i], *this, [index](GeneralSoulBagView& view) { view.onTabClick(index); });
  }
}

void GeneralSoulBagView::OnShow() {
  UIView::OnShow();
  std::weak_ptr<UIView> weak = weak_from_this();
  _refreshHandle = ZEL::Event::TypeEventSystem::Global().Register<SoulRefreshEvent>([weak](const SoulRefreshEvent& e) {
    if (auto view = std::dynamic_pointer_cast<GeneralSoulBagView>(weak.lock())) view->onRefreshEvent(e);
  });
  iType = 0;
  refreshUI();
}

void GeneralSoulBagView::OnClose() {
  UIView::OnClose();
  if (_refreshHandle) _refreshHandle->Unregister();
  _refreshHandle.reset();
  ++_refreshes;  // a refresh still loading stops
}

void GeneralSoulBagView::onTabClick(int index) {
  iType = index;
  RefreshTab(weak_from_this(), ++_refreshes).Forget();
}

void GeneralSoulBagView::refreshUI() {
  if (GeneralsoulBagViewController* c = _controller.Get()) ViewKit::SetActive(c->prestigeText, false);
  RefreshTab(weak_from_this(), ++_refreshes).Forget();
}

void GeneralSoulBagView::onRefreshEvent(const SoulRefreshEvent&) { RefreshTab(weak_from_this(), ++_refreshes).Forget(); }

Engine::Task<void> GeneralSoulBagView::RefreshTab(std::weak_ptr<UIView> weak, std::uint64_t number) {
  const auto current = [weak, number]() -> GeneralSoulBagView* {
    auto view = std::dynamic_pointer_cast<GeneralSoulBagView>(weak.lock());
    return view != nullptr && view->_refreshes == number ? view.get() : nullptr;
  };
  GeneralSoulBagView* view = current();
  if (view == nullptr) co_return;
  const std::size_t tabs = view->_controller ? view->_controller->TabContent.size() : 0;
  for (std::size_t i = 0; i < tabs; ++i) {
    view = current();
    if (view == nullptr) co_return;
    const bool on = static_cast<int>(i) == view->iType;
    Engine::Ref<Engine::Button> tab = view->_controller->TabContent[i];
    std::shared_ptr<Engine::Sprite> sprite;
    try {
      sprite = co_await ResManager::LoadSpriteAsync("CommonAtlas", on ? kTabOn : kTabOff);
    } catch (const std::exception&) {
    }
    view = current();
    if (view == nullptr) co_return;
    if (tab && sprite)
      if (auto* image = tab->sceneObject()->GetComponent<Engine::Image>()) image->SetSprite(sprite);
  }
  view = current();
  if (view == nullptr || !view->_controller || !view->_controller->GridView) co_return;
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  if (souls == nullptr) co_return;
  using Q = ::cfg::TypeQuality;
  std::vector<std::shared_ptr<CategoryTreasureModel>> categories;
  static constexpr Q kByTab[] = {Q::SS, Q::SS, Q::S, Q::A, Q::B};
  const int tab = std::clamp(view->iType, 0, 4);
  if (tab == 0) {
    categories = souls->GetCategoryModel(std::vector<std::string>(_tabStr.begin(), _tabStr.end()));
  } else {
    categories = souls->GetCategoryModel(kByTab[tab], _tabStr[static_cast<std::size_t>(tab)]);
  }
  view->_controller->GridView->ResetData(std::move(categories));
}

void GeneralSoulBagView::OnClickUpAllBtn() {
  auto param = std::make_shared<ZEL::App::Views::AlertViewParam>();
  param->title = kUpAllTitle;
  param->content = kUpAllQuestion;
  param->btnConfirmCallback = [] {
    auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
    if (souls == nullptr) return;
    Seams::Notices::Toast(souls->UpgradeAll() ? kUpAllDone : kUpAllNone);
  };
  Seams::Notices::Alert(std::move(param));
}

void GeneralSoulBagView::onCloseClick() {
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<GeneralSoulBagView>();
}

}  // namespace App::Runtime::View
