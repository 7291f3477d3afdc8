#pragma once
// What the game core and the systems call on the open play screen, as the
// play screen answers it: floating texts, the mask, the background after a
// dungeon, gains, the pet, and the screens a plot event opens (the choice
// popup; the draw-card shop and the death-by-plot screen by their class
// names, once registered). The play screen installs one while it is shown
// and takes it back when it closes; each holds the screen weakly.
//
// The battle seam plays the screen's battle effects and opens BattleView;
// once the screen is gone the effects call back at once.
#include <memory>

#include "game/core/seams/BattleSeams.h"
#include "game/core/seams/ScreenSeams.h"

namespace App::Runtime::View {

class MainView;

class PlayScreenSeams final : public Seams::IPlayScreen,
                              public Seams::IPlotEventScreens,
                              public Seams::IBattleScreen {
 public:
  explicit PlayScreenSeams(std::weak_ptr<MainView> view) : _view(std::move(view)) {}

  // Sets this as the play screen, the plot events' screens and the battle display.
  static void Install(const std::shared_ptr<PlayScreenSeams>& seams);
  // Takes back what still points at it.
  static void Uninstall(const PlayScreenSeams* seams);

  // ---- the play screen ----
  void AddNeedShowInfo(const std::string& label, std::int32_t change, bool lower) override;
  void GetByPlotGains(std::int32_t itemId) override;
  void SetMask(bool isActive) override;
  void OnLeaveFuben() override;
  bool IsOpen() override;
  void ShowPetAnimation() override;
  // The slot finders and the piece builder the equipment screens ask of
  // the play screen (with the signatures of IPlayScreen's, which they
  // override where it declares them); without the screen: none, -1.
  std::int32_t GetTreasureEmptyPlace() override;
  std::int32_t GetEmptyPlace(std::int32_t itemKind) override;
  std::int32_t getSoulEmptyPlace() override;
  void setPropItem(std::int32_t itemId, std::int32_t place, bool cache) override;

  // ---- the plot events' screens ----
  void OpenSelectEvent(std::shared_ptr<SelectEventViewParam> param) override;
  void OpenBuyItem(std::shared_ptr<BuyItemViewParam> param) override;
  void OpenTimeLapse(std::shared_ptr<TimeLapseViewParam> param) override;

  // ---- the battle display ----
  void ShowBattleStartEffect(std::function<void()> callback) override;
  void ShowBattleHurtEffect(bool isDie, bool isMulti, ::cfg::HurtType kind, const BattleData& data,
                            std::function<void()> callback) override;
  void OpenBattleView(std::shared_ptr<BattleViewParam> param) override;

 private:
  std::shared_ptr<MainView> View() const { return _view.lock(); }
  std::weak_ptr<MainView> _view;
};

}  // namespace App::Runtime::View
