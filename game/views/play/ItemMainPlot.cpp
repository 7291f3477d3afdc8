/*
 * Lays out one story line and drives two small looping motions. ItemMainPlot puts the described
 * text into its elements, then sizes the text box and the whole item from the height that text
 * needs. ItemJump and ItemMove each start a tween on their own transform in Start and stop it by
 * that transform in OnDestroy, keeping no handle to it.
 */
#include "game/views/play/ItemMainPlot.h"

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "game/views/play/MainView.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/tasks/Tween.h"

namespace App::Runtime::View {

using Engine::IsNull;
using ZEL::Core::UI::OnClick;

void ItemMainPlot::Awake() {
  OnClick(buttonItem, *this, [](ItemMainPlot&) {
    // The line may outlive the screen it was shown on: look the screen up.
    if (auto* ui = ZEL::Core::UI::UIManager::Instance())
      if (auto view = ui->GetSingletonView<MainView>()) view->OnButtonBGMaskClick();
  });
}

void ItemMainPlot::ShowUI(std::string_view param) { ShowLine(PlotShowing::DescribeLine(plotDefine, param)); }

void ItemMainPlot::ShowLine(const ShownPlotLine& line) {
  if (!IsNull(textAge)) textAge->SetText(line.years);
  if (!IsNull(textContent)) textContent->SetText(line.text);
  const bool attr = !line.attrText.empty();
  const bool author = !line.author.empty();
  if (!IsNull(textAttr)) textAttr->SetText(line.attrText);
  if (!IsNull(textAuthor)) textAuthor->SetText(line.author);
  // The effect and author part shows when either text is present, and stays hidden for an error
  // line even if it has them.
  if (!IsNull(goAttrRoot)) goAttrRoot->SetActive(!line.error && (attr || author));
  // Read only after SetText above, since the preferred height depends on the text now in the
  // element.
  const float textHeight = IsNull(textContent) ? 0.0f : textContent->preferredHeight();
  // The line's box holds all of its text, however many lines it wraps to.
  if (!IsNull(rectTextContent)) rectTextContent->SetSizeDelta({rectTextContent->sizeDelta().x, textHeight});
  // A text 90 high gives 90 + 50 + 60 = 200. The lower 60 is kept even when the attribute part is
  // hidden; the width stays as configured.
  itemSize.y = textHeight + kTextMargin + itemPosY;
  if (!IsNull(rectItem)) rectItem->SetSizeDelta(itemSize);
}

void ItemMainPlot::Register() {
  Engine::ComponentRegistry::Define<ItemMainPlot>("ItemMainPlot")
      .Reference("buttonItem", &ItemMainPlot::buttonItem)
      .Reference("textAge", &ItemMainPlot::textAge)
      .Reference("textContent", &ItemMainPlot::textContent)
      .Reference("rectTextContent", &ItemMainPlot::rectTextContent)
      .Reference("goAttrRoot", &ItemMainPlot::goAttrRoot)
      .Reference("rectAttrRoot", &ItemMainPlot::rectAttrRoot)
      .Reference("rectItem", &ItemMainPlot::rectItem)
      .Reference("textAttr", &ItemMainPlot::textAttr)
      .Reference("textAuthor", &ItemMainPlot::textAuthor)
      .Field("itemSize", &ItemMainPlot::itemSize);
}

// One hop is two tween legs, up and back, hence the halved time and doubled loop count. With the
// defaults a leg lasts 10000 / 10000 / 2 = 0.5 s and 20000 legs run. The even count ends the
// motion at the starting height. The guard also keeps numJumps from dividing by zero.
void ItemJump::Start() {
  Engine::Transform* t = transform();
  if (t == nullptr || numJumps <= 0 || duration <= 0.0f) return;
  const float y = t->localPosition().y;
  Engine::Tweens::LocalMoveY(t, y + jumpPower, duration / static_cast<float>(numJumps) / 2.0f)
      .SetEase(Engine::Ease::OutQuad)
      .SetLoops(numJumps * 2, Engine::LoopType::Yoyo);
}

// The tween would otherwise go on moving a transform whose component is gone.
void ItemJump::OnDestroy() {
  if (Engine::Transform* t = transform()) Engine::Tweens::Kill(t);
}

void ItemJump::Register() {
  Engine::ComponentRegistry::Define<ItemJump>("ItemJump")
      .Field("jumpPower", &ItemJump::jumpPower)
      .Field("numJumps", &ItemJump::numJumps)
      .Field("duration", &ItemJump::duration);
}

// dest is an offset from the starting local position, not a target: from y 10 the default reaches
// y 60. Each leg takes half of lastTime, 1 s by default, and -1 repeats without end.
void ItemMove::Start() {
  Engine::Transform* t = transform();
  if (t == nullptr || lastTime <= 0.0f) return;
  Engine::Tweens::LocalMove(t, t->localPosition() + dest, lastTime / 2.0f)
      .SetEase(Engine::Ease::OutQuad)
      .SetLoops(-1, Engine::LoopType::Yoyo);
}

void ItemMove::OnDestroy() {
  if (Engine::Transform* t = transform()) Engine::Tweens::Kill(t);
}

void ItemMove::Register() {
  Engine::ComponentRegistry::Define<ItemMove>("ItemMove").Field("dest", &ItemMove::dest).Field("lastTime", &ItemMove::lastTime);
}

}  // namespace App::Runtime::View
