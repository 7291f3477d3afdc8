/*
 * Turns a press on one of the chooser's buttons into an opening of the tree screen. The button's
 * place in the controller's list is the only link to its tree, so the list order must match
 * TypeOfButton.
 */
#include "game/views/growth/TalentTreeMainView.h"

#include <algorithm>

#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/views/common/ViewKit.h"

#include "game/views/growth/TalentTreeView.h"

namespace App::Runtime::View {

using TreeType = ::cfg::TalentTreeType;

// Place 0 and any place outside 1 to 3 give FLTREE; place 3 gives GFTREE.
TreeType TalentTreeMainView::TypeOfButton(int idx) {
  switch (idx) {
    case 1: return TreeType::ZFTREE;
    case 2: return TreeType::DYTREE;
    case 3: return TreeType::GFTREE;
    default: return TreeType::FLTREE;
  }
}

void TalentTreeMainView::OnCreate() {
  UIView::OnCreate();
  auto* c = Elements();
  if (c == nullptr) {
    Engine::Debug::LogError("talent tree: the template has no TalentTreeMainViewController");
    return;
  }
  OnClick(c->CloseBtn, *this, [](TalentTreeMainView& v) { v.Close(); });
  // The place is captured by value, so each button keeps its own number after the loop has ended.
  for (int i = 0; i < static_cast<int>(c->TaletnTreeItemList.size()); ++i)
    OnClick(c->TaletnTreeItemList[static_cast<std::size_t>(i)], *this,
            [i](TalentTreeMainView& v) { v.OnClickTalentItemBtn(i); });
}

void TalentTreeMainView::OnClickTalentItemBtn(int idx) {
  auto param = std::make_shared<TalentTreeViewParam>();
  param->type = TypeOfButton(idx);
  if (auto* ui = UIManager::Instance()) ui->OpenView<TalentTreeView>(param).Forget();
}

}  // namespace App::Runtime::View
