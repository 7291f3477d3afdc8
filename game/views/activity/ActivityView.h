#pragma once
// The ad-count activity screen: the current stage's picture and title, one
// row per offered item, and the bottom line telling the stage's state (not
// yet qualified, nothing selected, claimable, received). A row's button
// claims its item (one item per stage) while the ad-box shop is open too:
// the stage is marked, the rewards dialog credits the item, the screen
// closes, the activity moves to its next stage and is saved. Opened by the
// shop screen with the activity id (10000).
//
// The shop screen hands its two refreshes in the parameter; the screen
// calls them after a claim and when it closes. The stage's picture is
// released when the screen closes (and when another stage's is shown).
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime {
class ActivityModel;
class ActivitySystem;
}  // namespace App::Runtime

namespace App::Runtime::View {

class ActivityParam : public ZEL::Core::UI::UIViewParam {
 public:
  static constexpr std::int32_t kShopActivity = 10000;
  std::int32_t activityID = kShopActivity;
  // The shop screen's status line and progress text, refreshed after a
  // claim (both) and on close (the status line).
  std::function<void()> SetShowText;
  std::function<void()> RefreshActiveInfo;
};

class ActivityView;

// One offered item (a component on the row template).
class ActivityItem : public Engine::ComponentOf<ActivityItem> {
 public:
  ActivityItem() = default;
  ActivityItem(const ActivityItem& other) : ComponentOf(other), itemName(other.itemName), itemCount(other.itemCount),
      selectEffect(other.selectEffect), itemBG(other.itemBG), itemIcon(other.itemIcon), GetBtn(other.GetBtn) {}

  std::int32_t itemID = 0;
  std::int32_t itemNum = 0;
  Engine::Ref<Engine::Text> itemName, itemCount;
  Engine::Ref<Engine::Image> selectEffect, itemBG, itemIcon;
  Engine::Ref<Engine::Button> GetBtn;
  const ::cfg::item::ItemCfg* itemDefine = nullptr;
  // The screen the row belongs to.
  std::weak_ptr<ActivityView> screen;

  void Bind();
  Engine::Task<void> InitItems(std::int32_t itemId, std::int32_t count, std::int32_t activityId);
  void OnClickGetBtn();
  void OnSureClick();
  void SelectActivityItem();
  void CancelSelect();
  bool IsTaken() const { return _bGet; }
  bool IsQualified() const { return _bNotGet; }

 private:
  std::int32_t _activityID = 0;
  bool _bGet = false;
  bool _bNotGet = false;
  bool _bound = false;
};

class ActivityViewController : public Engine::ComponentOf<ActivityViewController, ZEL::Core::UI::UIController> {
 public:
  ActivityViewController() = default;
  ActivityViewController(const ActivityViewController&) = default;

  Engine::Ref<Engine::Text> title;
  // The stage's character (its picture).
  Engine::Ref<Engine::Image> humanAnimation;
  Engine::Ref<Engine::Button> exitButton, sureButton;
  Engine::Ref<Engine::Transform> itemRoot;
  Engine::Ref<Engine::SceneObject> item;
  Engine::Ref<Engine::SceneObject> NotQualified, NotSelected, GetReward, Received;

  static void Register();
};

class ActivityView : public ZEL::Core::UI::ViewOf<ActivityViewController, ActivityParam> {
 public:
  void InitReward();
  void InitUIShow();
  void CreateItems();
  void RefreshBottomOnShow();
  void RefreshBottomOnGetReward();
  void RefreshBottomOnSelectItem();
  void OnSureClick() {}

  // The rows of the current stage, in offer order.
  std::vector<ActivityItem*> Items() const;
  ActivityItem* curSelectItem = nullptr;
  bool IsGetReward() const { return _isGetReward; }
  std::int32_t ActivityId() const;
  ActivitySystem* System() const { return _activitySystem; }
  ActivityModel* Model() const { return _activityModel; }

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  void ReleasePicture();
  bool _isGetReward = false;
  ActivitySystem* _activitySystem = nullptr;
  ActivityModel* _activityModel = nullptr;
  std::vector<Engine::Ref<ActivityItem>> _items;
};

// The activity screens and the add-to-mini-program screen (AddAppletView.h).
void RegisterActivityScreens();

}  // namespace App::Runtime::View
