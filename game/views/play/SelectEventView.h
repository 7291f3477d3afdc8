#pragma once
// The choice popup of a plot event: the plot's line, the event picture and
// one option per next plot, up to the widgets its template holds. A locked
// option shows its lock and answers a tap with the lock's tip; an open one
// plays its sound, tells the plot engine (CallBackSelectEvent, which makes
// the chosen plot current) and closes the popup. The frame's height shrinks
// by the options not used and grows with the line's text.
//
//   auto p = std::make_shared<SelectEventViewParam>();   // game/core/seams/ViewParams.h
//   p->plotDefine = plot; p->ListEvent = {101, 102}; p->ListEventContent = {"进", "退"};
//   SelectEventView::Open(p);
//
// The popup is kept for reuse: the picture is loaded at every showing (the
// event's first EventImageRes, else "Event_01").
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "game/core/seams/ViewParams.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

// One option of the popup.
class ItemSelectEvent : public Engine::ComponentOf<ItemSelectEvent> {
 public:
  ItemSelectEvent() = default;
  ItemSelectEvent(const ItemSelectEvent&) = default;

  // Fills the option from idPlot and contentSelect.
  void ShowUI();
  void OnButtonSelectClick();
  bool IsUnLock() const { return _isUnLock; }

  std::int32_t idPlot = 0;
  std::string contentSelect;
  Engine::Ref<Engine::Button> button;
  Engine::Ref<Engine::Text> textSelect;
  Engine::Ref<Engine::SceneObject> Mask;
  static void Register();

 protected:
  void OnEnable() override;

 private:
  bool _isUnLock = false;
  bool _bound = false;
};

class SelectEventViewController : public Engine::ComponentOf<SelectEventViewController, ZEL::Core::UI::UIController> {
 public:
  SelectEventViewController() = default;
  SelectEventViewController(const SelectEventViewController&) = default;

  Engine::Ref<Engine::Text> textContent;
  std::vector<Engine::Ref<ItemSelectEvent>> listItemSelectEvent;
  Engine::Ref<Engine::Image> Artwork;
  Engine::Ref<Engine::RectTransform> FrameTransform;
  Engine::Ref<Engine::RectTransform> TexTransform;
  Engine::Ref<Engine::VerticalLayoutGroup> OptionsParent;
  static void Register();
};

class SelectEventView : public ZEL::Core::UI::ViewOf<SelectEventViewController, SelectEventViewParam> {
 public:
  static constexpr const char* _bindResKey = "Event_01";
  static constexpr const char* kSelectSound = "SFX/Interactive5.mp3";

  // Opens the popup (not awaited).
  static void Open(std::shared_ptr<SelectEventViewParam> param);

  // The frame height the options and text give (the layout of OnShow).
  float FrameHeight() const;
  const Engine::Task<void>& PictureTask() const { return _picture; }

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnFocus() override;

 private:
  void Layout();
  static Engine::Task<void> LoadPicture(ZEL::Core::UI::ShowingToken showing, std::string key);

  float _originHeight = 0.0f;
  Engine::Task<void> _picture;
};

}  // namespace App::Runtime::View
