#pragma once
// The achievement screen: one tab per achievement group with its count of
// unlocked and all rows, every row of the selected group with its state,
// local unlock date, prestige points and clue button (a virtualised list),
// the prestige tip, the help text and the title picker (look only). Opened
// by type without a parameter (the hub's achievement button).
//
// The screen's canvas is off from creation and switched on three frames
// after each showing, once the list has been filled. The lists are read at
// each showing; unlocks while the screen is open are not followed.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"

namespace App::Runtime::View {

using AchievementCfg = ::cfg::achievement::AchievementCfg;

// One row of the achievement list (a component on the row template; its
// parts are found below it by path when the row is first built).
class AchievementViewItem : public Engine::ComponentOf<AchievementViewItem> {
 public:
  static constexpr const char* kAtlas = "AchievementAtlas";

  AchievementViewItem() = default;
  // A copy carries the elements (remapped to its own) and nothing of a fill.
  AchievementViewItem(const AchievementViewItem& other)
      : ComponentOf(other),
        Icon(other.Icon),
        tipImage(other.tipImage),
        titleName(other.titleName),
        title(other.title),
        name(other.name),
        content(other.content),
        statusNum(other.statusNum),
        statusTime(other.statusTime),
        attrText(other.attrText),
        tipText(other.tipText),
        mask(other.mask),
        ClueButton(other.ClueButton) {}

  Engine::Ref<Engine::Image> Icon, tipImage;
  Engine::Ref<Engine::Text> titleName, title, name, content, statusNum, statusTime, attrText, tipText;
  Engine::Ref<Engine::Transform> mask;
  Engine::Ref<Engine::Button> ClueButton;
  // The icon's material as the template built it (the greyed look).
  std::shared_ptr<Engine::Material> _material;

  // Keeps the icon's material as the template built it.
  void Bind();
  // Fills the row; the icon's sprite follows when loaded (a later fill wins).
  void UpdateTitleByItemIndex(const AchievementCfg& row);
  std::int32_t RowId() const { return _rowId; }

 private:
  std::int32_t _rowId = 0;
  std::uint64_t _fills = 0;
  bool _bound = false;
};

// The virtualised list of the achievement screen.
class AchieveScrollview : public Engine::ComponentOf<AchieveScrollview> {
 public:
  AchieveScrollview() = default;
  AchieveScrollview(const AchieveScrollview& other) : ComponentOf(other), list(other.list) {}

  Engine::Ref<Engine::ListView> list;

  void SetItems(std::vector<AchievementCfg*> rows);
  const std::vector<AchievementCfg*>& Items() const { return _rows; }
  // The rows shown, in list order.
  std::vector<AchievementViewItem*> Shown() const;

 private:
  void Hook();
  std::vector<AchievementCfg*> _rows;
  bool _hooked = false;
};

class AchievementMainViewController
    : public Engine::ComponentOf<AchievementMainViewController, ZEL::Core::UI::UIController> {
 public:
  AchievementMainViewController() = default;
  AchievementMainViewController(const AchievementMainViewController&) = default;

  Engine::Ref<Engine::Button> closeBtn, watchBtn, PrestigeButton, HintButton;
  Engine::Ref<Engine::Text> prestigeNum, CountText;
  Engine::Ref<Engine::Transform> tabContent;
  std::vector<Engine::Ref<Engine::RectTransform>> AchievementTypeTransform;
  Engine::Ref<AchieveScrollview> scrollView;
  static void Register();
};

class AchievementMainView : public ZEL::Core::UI::ViewOf<AchievementMainViewController> {
 public:
  static constexpr int kCanvasFrames = 3;
  static constexpr const char* kHelpTitle = "成就系统说明";

  std::vector<Engine::Ref<Engine::Transform>> TabList;
  std::int32_t iType = 1;
  std::vector<AchievementCfg*> AchievementList;
  std::string _bindResKey = "AchievementAtlas";

  void refreshUI();
  void refreshTab(std::int32_t t);
  void onTabClick(std::int32_t t);
  void onCloseClick();
  void onClickWatchBtn();
  void OnPrestigeClick();
  void OnHintClick();
  // Writes the prestige count into its label.
  void OnPrestigeValueChange(std::int32_t value);
  const std::map<std::int32_t, std::string>& Counts() const { return _achievementCountDict; }

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  static Engine::Task<void> EnableCanvasLater(ZEL::Core::UI::ShowingToken showing);
  std::map<std::int32_t, std::string> _achievementCountDict;
};

}  // namespace App::Runtime::View
