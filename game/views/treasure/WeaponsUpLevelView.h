#pragma once
// The level screen of one paranormal item between lives: icon, name, stars
// (its permanent level), its attributes now and its sets. A locked item
// reads "未解锁", one at its top level "已满星" (both with the shorter panel
// and the level button's template material); below the top level the
// panel is taller and the button has its plain look. The level button
// itself buys nothing: levels are raised elsewhere, and the screen redraws
// on WeaponRefreshEvent.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewParam.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class WeaponsUpLevelParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::int32_t Id = 0;
};

class WeaponsUpLevelViewController
    : public Engine::ComponentOf<WeaponsUpLevelViewController, ZEL::Core::UI::UIController> {
 public:
  WeaponsUpLevelViewController() = default;
  WeaponsUpLevelViewController(const WeaponsUpLevelViewController&) = default;

  Engine::Ref<Engine::SceneObject> MainPanel;
  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Image> IconBg;
  Engine::Ref<Engine::Image> Icon;
  Engine::Ref<Engine::Text> Name;
  Engine::Ref<Engine::Transform> StarTransform;
  Engine::Ref<Engine::Button> UpBtn;
  Engine::Ref<Engine::Transform> TalentContent;
  std::vector<Engine::Ref<Engine::Button>> TabTalentList;
  Engine::Ref<Engine::SkeletalFigure> SkeletonEffect;
  Engine::Ref<Engine::Transform> MaterialsContent;
  Engine::Ref<Engine::SceneObject> MaterialsObj;
  Engine::Ref<Engine::SceneObject> FetterObj;
  Engine::Ref<Engine::Text> DescInitAttr;
  Engine::Ref<Engine::Text> DescFetter;
  Engine::Ref<Engine::SceneObject> DescTalentObj;
  Engine::Ref<Engine::SceneObject> TalentTipsObj;

  // The list field is remapped in clones here (the single references by
  // their declaration).
  void VisitReferences(Engine::ReferenceVisitor& v) override {
    ZEL::Core::UI::UIController::VisitReferences(v);
    for (auto& r : TabTalentList) v(r);
  }
  static void Register();
};

class WeaponsUpLevelView : public ZEL::Core::UI::UIView {
 public:
  static constexpr const char* kLocked = "未解锁";
  static constexpr const char* kTopStar = "已满星";
  static constexpr const char* kUpLevel = "升级";
  // No level is bought here (an item rises by being found again in a life):
  // the level button of an item below its top says what the soul level
  // screen says when a level cannot be raised.
  static constexpr const char* kCannotRaise = "碎片不足";
  static constexpr float kShortPanel = 1365.0f;
  static constexpr float kTallPanel = 1540.0f;

  void OnClickUp();
  void SelectTab(int tab);
  int TalentTab() const { return _iTalentTab; }

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void RefreshHeader();
  void RefreshContent();

  Engine::Ref<WeaponsUpLevelViewController> _controller;
  std::shared_ptr<WeaponsUpLevelParam> _param;
  int _iTalentTab = 0;
  std::vector<Engine::Ref<Engine::SceneObject>> _starObjList;
  std::function<void()> _callback;
  std::shared_ptr<Engine::Material> _material;
  bool _isMaxStar = false;
  bool _isUnLock = false;
  std::shared_ptr<ZEL::Event::IUnregister> _refreshHandle;
  std::shared_ptr<std::uint64_t> _loads = std::make_shared<std::uint64_t>(0);
};

}  // namespace App::Runtime::View
