#pragma once
// The title picker: every title row with its unlocked or locked face, the
// count of unlocked titles, and (when choosing) the pick's mark. Opened with
// iType 1 by the attribute-assignment screen (choose the title for the next
// life; closing stores the pick and the assignment screen shows it) and
// with iType 2 by the achievement screen (look only: no marks, no taps,
// nothing stored). Opened without a parameter it chooses.
//
// Rows are set up at each binding, so a picker used to look and then to
// choose enables its rows again.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"

namespace App::Runtime::View {

// A title picked in a row (global typed bus).
struct AchieveEvent {
  std::int32_t ID = 0;
};

class AchievementViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  AchievementViewParam() = default;
  explicit AchievementViewParam(std::int32_t type) : iType(type) {}
  // 1 choose a title, 2 look only.
  std::int32_t iType = 1;
};

struct AchieveData {
  const ::cfg::achievement::AchievementCfg* achievementCfg = nullptr;
  std::int32_t iType = 1;
};

class ItemAchievement : public Engine::ComponentOf<ItemAchievement> {
 public:
  Engine::Ref<Engine::SceneObject> goActive, goUnActive, goSelect;
  Engine::Ref<Engine::Button> buttonSelect;
  Engine::Ref<Engine::Text> textActiveName, textActiveCondition, textActiveEffect;
  Engine::Ref<Engine::Text> textUnActiveName, textUnActiveCondition, textUnActiveEffect;

  void UpdateTitleByItemIndex(const AchieveData& data);
  void OnButtonSelectClick(std::int32_t id);
  std::int32_t RowId() const { return _id; }

 private:
  std::int32_t _id = 0;
};

class DesignationScrollview : public Engine::ComponentOf<DesignationScrollview> {
 public:
  DesignationScrollview() = default;
  DesignationScrollview(const DesignationScrollview& other) : ComponentOf(other), list(other.list) {}

  Engine::Ref<Engine::ListView> list;

  void SetItems(std::vector<AchieveData> rows);
  const std::vector<AchieveData>& Items() const { return _rows; }
  std::vector<ItemAchievement*> Shown() const;

 private:
  void Hook();
  std::vector<AchieveData> _rows;
  bool _hooked = false;
};

class AchievementViewController : public Engine::ComponentOf<AchievementViewController, ZEL::Core::UI::UIController> {
 public:
  AchievementViewController() = default;
  AchievementViewController(const AchievementViewController&) = default;

  Engine::Ref<Engine::Button> buttonClose;
  Engine::Ref<Engine::Text> textActiveNum;
  Engine::Ref<DesignationScrollview> scrollview;

  static void Register();
};

class AchievementView : public ZEL::Core::UI::ViewOf<AchievementViewController, AchievementViewParam> {
 public:
  std::vector<const ::cfg::achievement::AchievementCfg*> AchievementList;
  std::int32_t tempSelectId = 0;

  void SetSelect(const AchieveEvent& e);
  void OnButtonCloseClick();
  std::int32_t Type() const { return _iType; }

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  std::int32_t _iType = 1;
  std::shared_ptr<ZEL::Event::IUnregister> _selectHandle;
};

}  // namespace App::Runtime::View
