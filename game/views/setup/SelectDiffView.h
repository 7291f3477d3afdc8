#pragma once
// The difficulty list of a new life: one row per Lock row (its text, and a
// mask and lock icon while locked: locked by the row, or until its plot has
// been shown in any life). A tap on an open row sets plot type 1 and the
// row's difficulty, closes the hub, gives the birth period 1001 and opens
// the immortal choice; a locked row toasts its lock text. Each showing
// clears the souls' attribute set. Opened by its type; no screen of the
// game opens it.
#include <cstdint>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class ItemDiffComponent : public Engine::ComponentOf<ItemDiffComponent> {
 public:
  static constexpr std::int32_t kBirthPeriod = 1001;

  ItemDiffComponent() = default;
  // A copy carries the elements (remapped to its own); its button is bound
  // when it wakes.
  ItemDiffComponent(const ItemDiffComponent& other)
      : ComponentOf(other),
        objMask(other.objMask),
        objLock(other.objLock),
        txtName(other.txtName),
        lockHelper(other.lockHelper) {}

  std::int32_t Difficult = 0;
  Engine::Ref<Engine::SceneObject> objMask;
  Engine::Ref<Engine::SceneObject> objLock;
  Engine::Ref<Engine::Button> btnClick;
  Engine::Ref<Engine::Text> txtName;
  Engine::Ref<Engine::Transform> lockHelper;  // where the lock goes

  void ShowUI(const ::cfg::LockCfg& row);
  // Decides the lock again (a plot seen since).
  void Refresh();
  void OnRowClick();
  bool IsLock() const { return _isLock; }

 protected:
  void Awake() override;

 private:
  void Collect();
  bool _collected = false;
  const ::cfg::LockCfg* _lockCfg = nullptr;
  bool _isLock = true;
};

class SelectDiffViewController : public Engine::ComponentOf<SelectDiffViewController, ZEL::Core::UI::UIController> {
 public:
  SelectDiffViewController() = default;
  SelectDiffViewController(const SelectDiffViewController&) = default;

  Engine::Ref<Engine::SceneObject> itemDiff;
  Engine::Ref<Engine::Transform> itemParent;
  Engine::Ref<Engine::RectTransform> BGRect;
  Engine::Ref<Engine::Button> CloseBtn;

  static void Register();
};

class SelectDiffView : public ZEL::Core::UI::ViewOf<SelectDiffViewController> {
 public:
  static constexpr float kWidth = 975.0f;
  static constexpr float kRowHeight = 195.0f;
  static constexpr float kFrame = 205.0f;

  // The rows made at creation, in table order.
  const std::vector<Engine::Ref<ItemDiffComponent>>& Rows() const { return _rows; }

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  std::vector<Engine::Ref<ItemDiffComponent>> _rows;
};

}  // namespace App::Runtime::View
