#pragma once
// The clue screen of one achievement: its clues in a virtualised list, each
// bought with prestige points or with the "LingYu" currency; the panel is
// 532, 908 or 1278 high for one, two or three clues (any other count keeps
// the height). Opened with the achievement's row from its row's clue button.
//
// A cell's costs follow the counts of both currencies while it is bound;
// a bought clue's cell is shorter than one still offered (the list's rows
// differ in height). Main thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/systems/achieve/AchievementSystem.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"

namespace App::Runtime::View {

class AchievementClueViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  const ::cfg::achievement::AchievementCfg* achievementCfg = nullptr;
};

// One clue cell (a component on the cell template).
class ClueItemViewsHolder : public Engine::ComponentOf<ClueItemViewsHolder> {
 public:
  enum class ResourceType { Point = 0, LingYu = 1 };

  ClueItemViewsHolder() = default;
  // A copy carries the elements (remapped to its own) and nothing of a fill.
  ClueItemViewsHolder(const ClueItemViewsHolder& other)
      : ComponentOf(other),
        LockText(other.LockText),
        ClueText(other.ClueText),
        PointCost(other.PointCost),
        LingYuCost(other.LingYuCost),
        UnlockByPointButton(other.UnlockByPointButton),
        UnlockByLingYuButton(other.UnlockByLingYuButton) {}

  Engine::Ref<Engine::Text> LockText, ClueText, PointCost, LingYuCost;
  Engine::Ref<Engine::Button> UnlockByPointButton, UnlockByLingYuButton;
  ClueGridItem _model;

  void UpdateViews(const ClueGridItem& item);
  void ShowPointCost(std::int32_t count);
  void ShowLingYuCost(std::int32_t count);
  void OnUnlockButtonClicked(ResourceType kind, std::int32_t achievementId, std::int32_t clueId, std::int32_t cost);
  void OnPointUnlockClicked(std::int32_t achievementId, std::int32_t clueId, std::int32_t cost);
  void OnLingYuClicked(std::int32_t achievementId, std::int32_t clueId, std::int32_t cost);
  // The bought look (the clue's text) or the offered one (lock and buttons).
  void UnlockClue(bool bought);
  // The list this cell belongs to (its row is measured again when bought).
  std::function<void()> onBought;

 protected:
  void OnDestroy() override;

 private:
  void Unlisten();
  bool _listening = false;
};

class AchievementClueGridAdapter : public Engine::ComponentOf<AchievementClueGridAdapter> {
 public:
  static constexpr float kOfferedHeight = 330.0f;
  static constexpr float kBoughtHeight = 260.0f;

  AchievementClueGridAdapter() = default;
  AchievementClueGridAdapter(const AchievementClueGridAdapter& other) : ComponentOf(other), list(other.list) {}

  Engine::Ref<Engine::ListView> list;

  void SetItems(std::vector<ClueGridItem> items);
  const std::vector<ClueGridItem>& Items() const { return _items; }
  std::vector<ClueItemViewsHolder*> Shown() const;

 private:
  void Hook();
  std::vector<ClueGridItem> _items;
  bool _hooked = false;
};

class AchievementClueViewController
    : public Engine::ComponentOf<AchievementClueViewController, ZEL::Core::UI::UIController> {
 public:
  AchievementClueViewController() = default;
  AchievementClueViewController(const AchievementClueViewController&) = default;

  Engine::Ref<Engine::RectTransform> Panel;
  Engine::Ref<AchievementClueGridAdapter> GridAdapter;
  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Text> LingYuText;

  static void Register();
};

class AchievementClueView : public ZEL::Core::UI::ViewOf<AchievementClueViewController, AchievementClueViewParam> {
 public:
  // The panel's height for one, two and three clues.
  static constexpr std::array<float, 3> kPanelHeights = {532.0f, 908.0f, 1278.0f};

  void ShowLingYu(std::int32_t count);

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  bool _listening = false;
};

}  // namespace App::Runtime::View
