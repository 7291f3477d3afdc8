/*
 * Shows a plot event's choices and reports the chosen plot to the plot engine. Open starts the
 * popup; OnShow sets the line, starts loading the picture and calls Layout, which hands the
 * parameter's plots to the option widgets and sizes the frame. A tap on an open option runs the
 * engine's callback and then closes the popup. Since the popup is reused, Layout rewrites its
 * options and height from the current parameter, measured from the height stored in OnCreate.
 */
#include "game/views/play/SelectEventView.h"

#include <algorithm>
#include <exception>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "game/core/plot/PlotLockManager.h"
#include "game/core/plot/PlotManager.h"
#include "game/views/common/PlaySprites.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace App::Runtime::View {

using Engine::IsNull;
using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::UIManager;

// ---- one option ----

void ItemSelectEvent::OnEnable() {
  // Layout switches options on and off, so this can run many times; _bound keeps the button at one
  // handler. With no button the flag stays false and a later enable tries again.
  if (_bound || IsNull(button)) return;
  _bound = true;
  OnClick(button, *this, &ItemSelectEvent::OnButtonSelectClick);
}

// Needs idPlot and contentSelect set first. The lock state is stored here and the tap uses that
// stored value, so it is as fresh as the last Layout.
void ItemSelectEvent::ShowUI() {
  _isUnLock = PlotLockManager::Instance().CheckPlotUnLock(idPlot);
  if (!IsNull(Mask)) Mask->SetActive(!_isUnLock);
  if (!IsNull(textSelect)) textSelect->SetText(contentSelect);
}

void ItemSelectEvent::OnButtonSelectClick() {
  if (!_isUnLock) {
    PlotLockManager::Instance().ShowTips(idPlot);
    return;
  }
  PlayPlaySound(SelectEventView::kSelectSound);
  // Copied first because the callback may lead to a new Layout that overwrites idPlot. The
  // callback is copied too, so replacing it while it runs does no harm.
  const std::int32_t id = idPlot;
  // The answer may close or reuse this popup: keep what is needed.
  if (PlotManager* plots = PlotManager::Instance())
    if (auto answer = plots->CallBackSelectEvent) answer(id);
  if (UIManager* ui = UIManager::Instance()) ui->CloseView<SelectEventView>();
}

// The strings are the field names a template uses for these references; renaming one here means
// renaming it in the template.
void ItemSelectEvent::Register() {
  Engine::ComponentRegistry::Define<ItemSelectEvent>("ItemSelectEvent")
      .Reference("button", &ItemSelectEvent::button)
      .Reference("textSelect", &ItemSelectEvent::textSelect)
      .Reference("Mask", &ItemSelectEvent::Mask);
}

// ---- the controller ----

void SelectEventViewController::Register() {
  auto def = UIController::Define<SelectEventViewController>("SelectEventViewController");
  def.Reference("textContent", &SelectEventViewController::textContent)
      .Reference("Artwork", &SelectEventViewController::Artwork)
      .Reference("FrameTransform", &SelectEventViewController::FrameTransform)
      .Reference("TexTransform", &SelectEventViewController::TexTransform)
      .Reference("OptionsParent", &SelectEventViewController::OptionsParent);
  def.ReferenceList("listItemSelectEvent", &SelectEventViewController::listItemSelectEvent);
}

// ---- the popup ----

void SelectEventView::Open(std::shared_ptr<SelectEventViewParam> param) {
  // The task is not awaited, so an exception has to be caught and logged here; no caller would see
  // it.
  [](std::shared_ptr<SelectEventViewParam> param) -> Engine::Task<void> {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) co_return;
    try {
      co_await ui->OpenView<SelectEventView>(std::move(param));
    } catch (const std::exception& e) {
      Engine::Debug::LogError(std::string("play: SelectEventView did not open: ") + e.what());
    }
  }(std::move(param)).Forget();
}

// Stored once, before Layout first resizes the frame. Reading it later would take an already
// shrunk height as the base, and the frame would drift at each showing.
void SelectEventView::OnCreate() {
  UIView::OnCreate();
  if (SelectEventViewController* c = Elements(); c != nullptr && !IsNull(c->FrameTransform))
    _originHeight = c->FrameTransform->sizeDelta().y;
}

void SelectEventView::OnShow() {
  UIView::OnShow();
  SelectEventViewController* c = Elements();
  if (c == nullptr) return;
  // The text comes from the parameter's plot, while the picture comes from the engine's current
  // plot. A missing plot or empty content gives an empty line.
  const PlotDefine* plot = Param() != nullptr ? Param()->plotDefine : nullptr;
  if (!IsNull(c->textContent))
    c->textContent->SetText(plot != nullptr && !plot->Content().empty() ? plot->Content()[0] : std::string());
  // The picture of this event (the engine's current plot), at every showing.
  std::string key = _bindResKey;
  if (PlotManager* plots = PlotManager::Instance())
    if (const PlotDefine* current = plots->CurPlotDefine(); current != nullptr && !current->EventImageRes().empty())
      key = current->EventImageRes().front();
  _picture = LoadPicture(Showing(), std::move(key));
  // One handle stays in _picture for PictureTask, and a copy is let go so the loading runs without
  // being awaited.
  Engine::Task<void> running = _picture;
  running.Forget();
  Layout();
}

// Another Layout checks the locks again and measures the text again.
void SelectEventView::OnFocus() { Layout(); }

// Static and given a token instead of this, because the popup may close while the sprite loads.
// Lock then gives null and the sprite is dropped; a null sprite leaves the old picture.
Engine::Task<void> SelectEventView::LoadPicture(ZEL::Core::UI::ShowingToken showing, std::string key) {
  auto sprite = co_await LoadPlaySprite(std::move(key));
  auto view = showing.Lock<SelectEventView>();
  if (view == nullptr) co_return;
  SelectEventViewController* c = view->Elements();
  if (c != nullptr && !IsNull(c->Artwork) && sprite != nullptr) c->Artwork->SetSprite(std::move(sprite));
}

// Widgets beyond the options are hidden, and plots beyond the widgets are not shown: with 4
// widgets, 2 plots hide two and 5 plots lose the last. A plot without matching text gets an empty
// label.
void SelectEventView::Layout() {
  SelectEventViewController* c = Elements();
  if (c == nullptr) return;
  const std::size_t options = Param() != nullptr ? Param()->ListEvent.size() : 0;
  for (std::size_t i = 0; i < c->listItemSelectEvent.size(); ++i) {
    ItemSelectEvent* item = c->listItemSelectEvent[i].Get();
    if (item == nullptr) continue;
    const bool used = i < options;
    item->sceneObject()->SetActive(used);
    if (!used) continue;
    item->idPlot = Param()->ListEvent[i];
    item->contentSelect = i < Param()->ListEventContent.size() ? Param()->ListEventContent[i] : std::string();
    item->ShowUI();
  }
  if (!IsNull(c->FrameTransform)) {
    Engine::Vector2 size = c->FrameTransform->sizeDelta();
    size.y = FrameHeight();
    c->FrameTransform->SetSizeDelta(size);
  }
}

// The stored height covers the full set of widgets, so unused rows are taken off and the text
// added. With height 600, rows of 80, spacing 10, 4 widgets, 2 options and text of 50: 600 - 90 *
// 2 + 50 = 470.
float SelectEventView::FrameHeight() const {
  SelectEventViewController* c = Elements();
  if (c == nullptr) return _originHeight;
  const std::size_t widgets = c->listItemSelectEvent.size();
  // Capped at the widget count, since widgets - options is unsigned and would wrap to a huge
  // number with more plots than widgets.
  const std::size_t options = std::min(widgets, Param() != nullptr ? Param()->ListEvent.size() : std::size_t{0});
  float optionHeight = 0.0f;
  float spacing = 0.0f;
  if (!IsNull(c->OptionsParent)) {
    spacing = c->OptionsParent->spacing();
    // The first child stands for the height of a row. Without children, or if it is no
    // RectTransform, a row counts as 0 high plus the spacing.
    Engine::Transform* parent = c->OptionsParent->transform();
    if (parent->childCount() > 0)
      if (auto* first = dynamic_cast<Engine::RectTransform*>(parent->GetChild(0))) optionHeight = first->rect().height;
  }
  const float text = IsNull(c->textContent) ? 0.0f : c->textContent->preferredHeight();
  return _originHeight - (optionHeight + spacing) * static_cast<float>(widgets - options) + text;
}

}  // namespace App::Runtime::View
