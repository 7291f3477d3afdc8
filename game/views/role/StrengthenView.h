#pragma once
// The tips screen: the age the life reached, two tips chosen for that age
// (the change button draws them again) and a list of go-to rows, each with
// a button that closes this screen and opens the screen where the player
// can act on the row (souls, paranormal items, talents, heroines). It is
// opened by its type with a StrengthenViewParam; the parameter's CallBack
// runs once at every close.
//
// Template: the controller's ScrollView is a StrengthenViewScrollView on a
// ListView whose cell holds "Title", "tips1" and "GoToBtn".
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/systems/user/UserSystem.h"
#include "platform/core/Component.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"

namespace App::Runtime::View {

class StrengthenViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::int32_t LifeNum = 0;
  std::function<void()> CallBack;
};

// The views of one row.
class StrengthTipsItem {
 public:
  explicit StrengthTipsItem(Engine::SceneObject& root) : _root(&root) {}
  void CollectViews();
  void UpdateViews(const TipsItemData& data);
  void OnClickGoToBtn() const;

  Engine::Ref<Engine::Text> Title;
  Engine::Ref<Engine::Text> Desc;
  Engine::Ref<Engine::Button> GoToBtn;

 private:
  Engine::SceneObject* _root;
  std::function<void()> _callBack;
};

class StrengthenViewScrollView : public Engine::ComponentOf<StrengthenViewScrollView> {
 public:
  StrengthenViewScrollView() = default;
  StrengthenViewScrollView(const StrengthenViewScrollView& other) : ComponentOf(other), list(other.list) {}

  Engine::Ref<Engine::ListView> list;

  void SetItems(std::vector<TipsItemData> items);
  void AddItemsAt(int index, std::vector<TipsItemData> items);
  void RemoveItemsFrom(int index, int count);
  const std::vector<TipsItemData>& Data() const { return _data; }
  // The shown row of an item, or none.
  StrengthTipsItem* ShownItem(int index);

  static void Register();

 private:
  void Hook();
  std::vector<TipsItemData> _data;
  bool _hooked = false;
};

class StrengthenViewController : public Engine::ComponentOf<StrengthenViewController, ZEL::Core::UI::UIController> {
 public:
  StrengthenViewController() = default;
  StrengthenViewController(const StrengthenViewController&) = default;

  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Text> LifeText;
  Engine::Ref<Engine::Text> Tips1;
  Engine::Ref<Engine::Text> Tips2;
  Engine::Ref<Engine::Button> ChangeTipsBtn;
  Engine::Ref<StrengthenViewScrollView> ScrollView;

  static void Register();
};

class StrengthenView : public ZEL::Core::UI::ViewOf<StrengthenViewController, StrengthenViewParam> {
 public:
  void RefreshUI();
  void RefreshTips();
  void OnClickChangeTipBtn();
  void OnClickCloseBtn();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

};

}  // namespace App::Runtime::View
