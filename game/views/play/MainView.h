#pragma once
// The play screen: a life is played here. The story runs as a list of plot
// lines, newest on top; a tap on the story area (or auto-play) asks the
// plot engine for the next plot, and every plot the engine makes current is
// applied, shown, recorded and saved (through PlotShowing). Around the list
// stand the hero's attributes, gold, realm, title, figures, background,
// plot images and the dungeon buttons, the immortal path's pet (each year
// passed asks the path whether a stage is reached, which may open its talent
// offer) and the screen-recording button (where the device records).
//
//   auto p = std::make_shared<MainViewParam>(/*isCache=*/false);   // game/core/seams/ViewParams.h
//   co_await MainView::Open(p);       // or UIManager::OpenView<MainView>(p)
//
// The story area is locked from each accepted tap until the next line's list
// refresh has ended: the end of the frame, one more frame and 0.3 s of game
// time. The list keeps at most 10 lines. Floating change texts leave their
// queue one every 0.3 s of real time.
//
// The screen is kept for reuse. Everything that belongs to one life is set
// up at each showing and taken back when it closes: the plot-change and
// run-state registrations, the game core's play-screen seams, the per-frame
// listeners, the routines and timers (all owned by the screen's own object,
// so closing stops only them). Callbacks that may outlive the screen (ads,
// alerts, loads) hold it weakly.
//
// Main thread only.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/event/Unregister.h"
#include "framework/ui/core/ViewOf.h"
#include "game/core/battle/BattleData.h"
#include "game/core/plot/Plot.h"
#include "game/core/seams/ViewParams.h"
#include "game/views/play/MainViewController.h"
#include "platform/core/Delegate.h"
#include "platform/tasks/Routine.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/Timer.h"

namespace App::Runtime {
struct PlotGain;
}  // namespace App::Runtime

namespace App::Runtime::View {

class ItemMainPlot;
class ItemMainSoulPlace;
class PlayScreenSeams;

class MainView : public ZEL::Core::UI::ViewOf<MainViewController, MainViewParam> {
 public:
  using AttrType = ::cfg::Role::AttrType;

  // Lines kept on the list after each refresh, and lines the pool starts with.
  static constexpr int kMaxLines = 10;
  static constexpr int itemCount = 11;
  // The list's scroll, the wait after it, the floating texts' cadence.
  static constexpr float kScrollSeconds = 0.3f;
  static constexpr float kListWaitSeconds = 0.3f;
  static constexpr float kFlutterSeconds = 0.3f;
  static constexpr const char* kMusic = "BGM/GameBGM.mp3";
  static constexpr const char* ColorPlusStr = "44B861";
  static constexpr const char* ColorMinusStr = "E73939";
  // The pet's backdrop and frame by immortal type (atlas MainViewAtlas).
  static constexpr const char* kPetAtlas = "MainViewAtlas";
  static constexpr const char* _pet_1BgPath = "Battle_Pet_Bg_1";
  static constexpr const char* _pet_2BgPath = "Battle_Pet_Bg_2";
  static constexpr const char* _pet_1FramePath = "Battle_Chongwu_Di_1";
  static constexpr const char* _pet_2FramePath = "Battle_Chongwu_Di_2";
  // The screen recording: its longest clip, and what the player is told.
  static constexpr int kRecordSeconds = 600;
  static constexpr const char* kRecordStarted = "开始录屏";
  static constexpr const char* kRecordShared = "分享成功";
  // The attribute of each of the eight places.
  static constexpr std::array<AttrType, 8> _bindAttrTypes = {AttrType::JJ, AttrType::ML, AttrType::ZL, AttrType::XY,
                                                             AttrType::ZS, AttrType::WL, AttrType::LL, AttrType::LY};

  // Opens the play screen; true once it is shown.
  static Engine::Task<bool> Open(std::shared_ptr<MainViewParam> param);

  // ---- the plot loop ----
  // The story-area tap: asks for the next plot when the area is unlocked;
  // always hides the description panel and the hint hand.
  void OnButtonBGMaskClick();
  // A plot became current (the plot engine's plot-change event).
  void RefreshPlot(const PlotDefine* plotDefine);
  // Shows or hides the mask that blocks every tap on the screen.
  void SetMask(bool isActive);
  // Queues one floating change text.
  void AddNeedShowInfo(const std::string& label, std::int32_t change, bool lower);
  // The realm rose: the new realm's gains as floating texts.
  void ShowRobEvent();
  // Redraws the life's background after a dungeon.
  void OnLeaveFuben();
  // The restart button: ends the life after its confirmation.
  void OnRestartButtonClick();

  // ---- panels ----
  void InitAttrText();
  void SetLastAttr();
  void UpdateAttr();
  void UpdateLastAttr();
  void ActiveAttrEff(int index);
  void OnButtonClick(int index);
  void UpdateCoin();
  void UpdateLastCoin();
  void OnAddStoneChange();
  void UpdatePeriod();
  void ResrefshWWUI();
  void SetZhuJue();
  void OnRefreshPeriod();
  // Puts the skin on the hero figure in use and moves it to (x, y) of the
  // position list; a figure whose data is still loading takes the skin once
  // it has it.
  void RefreshChartAnim(const std::string& skinName, const std::vector<float>& pos);
  // ---- the pet (the immortal path's figure) ----
  // A year passed: the immortal path's stage check (it may open the talent
  // offer), then the pet of the stage reached.
  void OnYearChange();
  // Loads the backdrop, the frame and the figure of the stage reached
  // (started at showing, not awaited); the pet stays hidden until then.
  void ShowPet();
  // Shows the stage reached when it is not the one shown (after a pick of
  // the talent offer too); a stage with another figure loads it first.
  void ShowPetAnimation();
  // The stage's looping animation on track 0, its place and scale.
  void SetPetStatus(const ::cfg::Immortal::ImmortalCfg* stage);
  // The stage reached by the life's immortal type: the one before the next
  // (clamped to the type's stages); none without a type or stages.
  const ::cfg::Immortal::ImmortalCfg* GetImmortalCfg() const;
  // ---- the screen recording ----
  // Shows the recording button only where the device records the screen.
  void SetChannelButton();
  // Starts a recording (at most kRecordSeconds) or stops the running one.
  void Ondouyin_LuPinClick();
  bool IsRecording() const { return isDouYinLuPin; }
  // The figure data the pet shows ("" before the first is in).
  const std::string& PetDataKey() const { return _petDataKey; }
  void ShowAchieve();
  void OnButtonAchieveClick();
  void SetBG();
  void InitFubenShow();
  void UpdateFuben();
  void EnterFuben(::cfg::FubenType type, bool withSound);
  void ShowEnterDJFubenUI();
  void onclickFuBenBtn(::cfg::FubenType type);
  void PlotImagerEffect();
  void OnGFGiveTalentEvent(std::int32_t talentId, bool isActive);
  void OnBtnGFGiveTalentClick();

  // ---- auto-play and the idle hint ----
  void SetPlotPlayStatus(bool isAuto, bool isQuick, bool showTips);
  void OnClickAutoBtn();
  void GetReward();
  void CheckAutoPlayPlot();
  void UpdateGide();  // (sic)

  // ---- the battle display ----
  // The bag is locked from a battle's start to its end.
  void OnBattleStart();
  // Unlocks the bag, hides the candle, refills the bar, uses up the candle.
  void OnBattleEnd();
  // A life resumed inside a multi battle: the lock and the bar at once.
  void RestoreBattle();
  // The candle effect when one is equipped, then the continuation.
  void ShowBattleStartEffect(std::function<void()> callBack);
  // One fight: a random attack of table HurtInfo, the hit and the attack (or
  // death) animations, the sound twice, the damage toast and the bar, then
  // the continuation. While one plays, the next fight shows nothing.
  void ShowBattleHurtEffect(bool isDie, bool isMulti, ::cfg::HurtType hurtType, const BattleData& battleData,
                            std::function<void()> callBack);
  void OnHPChange();
  void PlayFuluEff();
  int ShowEffectCount() const { return _showEffectCount; }
  void SetShowEffectCount(int value) { _showEffectCount = value; }
  // The bag is locked (a battle runs).
  bool IsBagLocked() const;

  // ---- gains and slots ----
  // Takes one gained item (PlotGains: 1 soul, 2 paranormal item, 3 medium,
  // 4 candle; any other kind nothing) and shows where it went.
  void GetByPlotGains(std::int32_t ID);
  // The same for a soul bought in the plot's shop.
  void createSoulItem(std::int32_t Id);
  // The first free place or slot of a kind; -1 when none (a candle: 0).
  // A slot whose widget is still on its way counts as taken.
  int getSoulEmptyPlace() const;
  int GetTreasureEmptyPlace() const;
  int GetEmptyPlace(std::int32_t iType) const;
  // Widget builders (the flag has no effect).
  void setSoulItem(const ::cfg::GeneralSoul::SoulBaseCfg* data, int emptyPlace, bool Cache = false);
  void setTreaseItem(std::int32_t treasureId, int index, bool Cache = false);
  void setPropItem(std::int32_t Id, int index, bool Cache = false);
  // Removal.
  void removeSoulItem(std::int32_t soulId);
  void removeTreasureItem(std::int32_t Id, int index);
  void removeItem(std::int32_t Id, int index, std::int32_t itemType);
  void RemoveByIdGains(std::int32_t id, int index);
  // Uses up the equipped candles (after every battle).
  void CheckFuLuStatus();
  void initSoulUI();
  void setSelectSoul();
  void initZhenFaAndFuLuUI();
  void initTreasureUI();
  void RefreshSoulPlace();
  // Flies the gain effect to a world position; `callBack` runs at 0.8 of the
  // flight (seconds = distance / 1000). Returns the flight's seconds.
  float FlyAndSetToUI(Engine::Vector3 vDestPos, std::function<void()> callBack);
  void onTipsTreasureClick(std::int32_t treasureId);
  void onClickBagBtn();
  void onClickBagLockBtn();
  const std::vector<Engine::Ref<ItemMainSoulPlace>>& SoulPlaces() const { return listItemSoulPlace; }

  // ---- state, read by tests and the screen's widgets ----
  bool isCanClick = false;
  const PlotDefine* CurrPlotDefine = nullptr;
  bool IsCache = false;
  bool IsAuto() const { return _isAuto; }
  bool IsQuick() const { return _isQuick; }
  bool IsWatch() const { return _isWatch; }
  bool IsFocus() const { return _isFocus; }
  float PlotAutoDelay() const { return _plotAutoDelay; }
  int GuideNum() const { return _guideNum; }
  std::size_t PendingShowInfo() const { return needShowInfo.size(); }
  const std::array<std::int32_t, 8>& LastAttrValues() const { return lastAttrValues; }

 protected:
  Engine::Task<void> OnPreload() override;
  void OnCreate() override;
  void OnShow() override;
  void OnFocus() override;
  void OnBlur() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  struct ShowInfo {
    std::string label;
    std::int32_t change = 0;
    bool lower = false;
  };

  std::weak_ptr<MainView> Weak();
  void HookButtons();
  void RegisterLife();
  void UnregisterLife();
  void InstallSeams();
  void UninstallSeams();
  void RefreshPlotUI();
  static Engine::Routine RefreshPlotList(std::weak_ptr<MainView> self);
  static Engine::Routine FlutterLoop(std::weak_ptr<MainView> self);
  static Engine::Task<void> SetBGAsync(ZEL::Core::UI::ShowingToken showing);
  static Engine::Task<void> LoadPetAsync(ZEL::Core::UI::ShowingToken showing, const ::cfg::Immortal::ImmortalCfg* stage,
                                         bool withBackdrop);
  static Engine::Task<void> SkinWhenLoaded(ZEL::Core::UI::ShowingToken showing, Engine::Ref<Engine::SkeletalFigure> figure);
  void ApplySkin(Engine::SkeletalFigure& figure);
  static Engine::Task<void> PlotImagesAsync(ZEL::Core::UI::ShowingToken showing, const PlotDefine* plot);
  static Engine::Task<void> AskAutoAd(std::weak_ptr<MainView> self);
  void DequeueShowInfo();
  void ShowFlutter(const ShowInfo& info);
  void ShowDesc(Engine::Vector3 position, const std::string& title, const std::string& body);
  void SetBGTexture(const std::string& key);
  void SetBGNearTexture(const std::string& key);
  void PlotImagePlayAnimation(Engine::SceneObject* image, float duration, int type);
  void StopImageAnimation(Engine::SceneObject* image);
  void AddUpdateListeners();
  void RemoveUpdateListeners();
  Engine::SceneObject* RoutineOwner() const;

  bool _isAuto = false;
  bool _isQuick = false;
  float _curAutoTime = 0.0f;
  float _plotAutoDelay = 2.0f;
  bool _isWatch = false;
  bool _isFocus = true;
  std::deque<ShowInfo> needShowInfo;
  std::array<std::int32_t, 8> lastAttrValues{};
  std::string curAnimName;
  std::int32_t lastCoin = 0;
  std::int32_t _gFGiveTalentId = 0;
  float _guideInterval = 5.0f;
  float _idleTime = 0.0f;
  int _guideNum = 0;
  std::string lastPeriodDefineName;
  // The pet stage last put on the figure, and the figure data it has.
  const ::cfg::Immortal::ImmortalCfg* cacheImmortalCfg = nullptr;
  std::string _petDataKey;
  bool _petLoading = false;
  bool isDouYinLuPin = false;
  std::map<std::string, Engine::Timer> _timerDict;
  bool _listening = false;
  std::vector<std::shared_ptr<ZEL::Event::IUnregister>> _lifeRegistrations;
  std::vector<Engine::Action> _updateListeners;
  std::shared_ptr<PlayScreenSeams> _seams;
  Engine::RoutineHandle _flutter;
  Engine::Timer _coinEffTimer;
  int _showEffectCount = 0;

  // Slots.
  static Engine::Routine HurtEffect(std::weak_ptr<MainView> self, bool isDie, std::string attackName,
                                    std::string sound, BattleData battleData, std::function<void()> callBack);
  static Engine::Routine DelayToSetToUI(float delayTime, std::function<void()> callBack);
  void HookSlots();
  void ClearChildren(const std::vector<Engine::Ref<Engine::Transform>>& slots);
  void ShowGain(std::int32_t id, const PlotGain& gain);
  void FlyToSlot(std::vector<int> MainView::*pending, int index, Engine::Vector3 world,
                 std::function<void(MainView&)> build);
  float FlyToUI(Engine::Vector3 vDestPos);
  void ShowTreaFlyEff(Engine::Vector3 dest, float duration);
  Engine::RectTransform* GetCanUseTreaEff() const;
  // A widget built into a slot: the frame, icon and stars, the tap.
  Engine::SceneObject* MakeItemWidget(Engine::Transform* root, std::int32_t itemId);
  std::vector<Engine::Ref<ItemMainSoulPlace>> listItemSoulPlace;
  Engine::Vector3 v3InitPos;
  bool _hasInitPos = false;
  // Slots and places whose widget is on its way (the flight started, the
  // widget not yet built): a later gain takes another one.
  std::vector<int> _pendingSoulPlaces, _pendingTreasure, _pendingZhenFa;
};

}  // namespace App::Runtime::View
