#pragma once
// The level screen of one paranormal item between lives: icon, name, stars
// (its permanent level), its attributes now and its sets. A locked item
// reads "未解锁", one at its top level "已满星" (both with the shorter panel
// and the level button's template material); below the top level the
// panel is taller and the button has its plain look. The level button
// itself buys nothing: levels are raised elsewhere, and the screen redraws
// on WeaponRefreshEvent.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/ui/core/UIViewParam.h"
#include "game/views/common/EquipmentLevelBase.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class WeaponsUpLevelParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::int32_t Id = 0;
};

class WeaponsUpLevelViewController
    : public Engine::ComponentOf<WeaponsUpLevelViewController, EquipmentLevelController> {
 public:
  Engine::Ref<Engine::SceneObject> MainPanel;
  Engine::Ref<Engine::Transform> StarTransform;
  Engine::Ref<Engine::Button> UpBtn;
  Engine::Ref<Engine::Transform> MaterialsContent;
  Engine::Ref<Engine::SceneObject> MaterialsObj;
  Engine::Ref<Engine::SceneObject> DescTalentObj;
  Engine::Ref<Engine::SceneObject> TalentTipsObj;

  static void Register();
};

class WeaponsUpLevelView : public EquipmentLevelBase<WeaponsUpLevelViewController, WeaponsUpLevelParam> {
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

  WeaponsUpLevelView() : EquipmentLevelBase("Di_16_2", "Di_16_1", false) {}

  void OnClickUp();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void RefreshHeader() override;
  void RefreshContent() override;
  // The header and the tab shown again.
  void OnRefresh() override;

 private:
  std::vector<Engine::Ref<Engine::SceneObject>> _starObjList;
  std::shared_ptr<Engine::Material> _material;
  bool _isMaxStar = false;
  bool _isUnLock = false;
};

}  // namespace App::Runtime::View
