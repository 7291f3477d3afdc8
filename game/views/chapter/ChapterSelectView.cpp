/*
 * Keeps the chapter grid in step with the chapter system while the view exists. Showing the view
 * and receiving a skip event both lead to SetChapterInfo, which fetches a new item list, gives it
 * to the adapter and scrolls. The event subscription runs from OnCreate to OnDestroy, so repeated
 * showings don't add further handlers.
 */
#include "game/views/chapter/ChapterSelectView.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/MessagePopupView.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/chapter/ChapterManagerModel.h"
#include "game/views/common/ViewKit.h"

namespace App::Runtime::View {

void ChapterSelectViewController::Register() {
  UIController::Define<ChapterSelectViewController>("ChapterSelectViewController")
      .Reference("Adapter", &ChapterSelectViewController::Adapter)
      .Reference("RuleBtn", &ChapterSelectViewController::RuleBtn)
      .Reference("CloseBtn", &ChapterSelectViewController::CloseBtn);
}

void ChapterSelectView::OnCreate() {
  UIView::OnCreate();
  if (ChapterSelectViewController* c = Elements()) {
    OnClick(c->RuleBtn, *this, &ChapterSelectView::OnClickRuleBtn);
    OnClick(c->CloseBtn, *this, &ChapterSelectView::OnClickCloseBtn);
  }
  // The handler holds the view weakly: the subscription doesn't keep it alive, and an event
  // arriving after its end does nothing.
  std::weak_ptr<UIView> weak = weak_from_this();
  _skipHandle = QXArchitecture::Interface().RegisterEvent<System::ChapterSkipEvent>(
      [weak](const System::ChapterSkipEvent& e) {
        if (auto view = std::dynamic_pointer_cast<ChapterSelectView>(weak.lock())) view->SetChapterInfo(e);
      });
}

void ChapterSelectView::OnShow() {
  UIView::OnShow();
  SetChapterInfo();
}

void ChapterSelectView::OnDestroy() {
  UIView::OnDestroy();
  if (_skipHandle) _skipHandle->Unregister();
  // Dropping the handle makes a second call skip the unregistering.
  _skipHandle.reset();
}

void ChapterSelectView::SetChapterInfo() {
  ChapterSelectViewController* c = Elements();
  if (c == nullptr || !c->Adapter) return;
  auto& architecture = QXArchitecture::Interface();
  auto* system = architecture.GetSystem<ChapterManagerSystem>();
  auto* model = architecture.GetModel<ChapterManagerModel>();
  if (system == nullptr || model == nullptr) return;
  c->Adapter->SetItems(system->GetChapterInfos());
  // Chapter n is taken as item n - 1, so a highest chapter of 3 scrolls to item 2, and 0 gives -1,
  // which the adapter ignores. The items must be set first, as the adapter checks the range
  // against them.
  c->Adapter->SmoothScrollTo(model->GetCurMaxChapter() - 1, kScrollSeconds);
}

void ChapterSelectView::OnClickRuleBtn() {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;
  const std::string& rule = ZEL::App::Config::ConfigManager::Tables().Vertical().ChapterSelectViewRule();
  ZEL::App::Views::UIManagerExtension::ShowMessagePopup(
      ui, std::make_shared<ZEL::App::Views::MessagePopupViewParam>("规则", rule))
      .Forget();
}

void ChapterSelectView::OnClickCloseBtn() {
  ViewKit::PlayButtonSound();
  Close();
}

}  // namespace App::Runtime::View
