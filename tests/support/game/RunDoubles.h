#pragma once
// Doubles of what the game core reaches outside itself: the save store's
// run records, the screens (run at once, headless), the notices, the systems
// built above the core, and the ad service. GameFixture installs the records,
// the screens and the systems for every test; tests install RecordingNotices
// or a FakeAd where they need one.
//
//   Screens().useItemAnswer = HeadlessScreens::Answer::Hold;   // leave the question open
//   Systems().plotType = 1;
//   auto ad = std::make_shared<FakeAd>();
//   ZEL::App::Services::IAd::SetCurrent(ad);
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/services/IAd.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/runsave/IRecordStore.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/userdata/PlotUserData.h"

namespace GameTest {

// The save store's run records and save requests. Archive() is the text the
// store would write now.
class FakeRecordStore : public App::Runtime::IRecordStore {
 public:
  std::shared_ptr<App::Runtime::GlobalStorageSaveData> GetGlobalStorageSaveData() override { return global; }
  std::shared_ptr<App::Runtime::PlotUserData> GetPlotUserData() override { return plot; }
  void SaveData(bool uploadNow) override {
    ++saveRequests;
    if (uploadNow) ++uploadRequests;
  }

  // {"GlobalStorageSaveData": {...}, "PlotUserData": {...}} (null for a record
  // the store does not hold).
  nlohmann::ordered_json Archive() const;

  std::shared_ptr<App::Runtime::GlobalStorageSaveData> global = std::make_shared<App::Runtime::GlobalStorageSaveData>();
  std::shared_ptr<App::Runtime::PlotUserData> plot = std::make_shared<App::Runtime::PlotUserData>();
  int saveRequests = 0;
  int uploadRequests = 0;
};

// The screens, headless: every opening is recorded and shown at once; the
// skip-ad question is answered at once (or held for the test to answer);
// the rewards dialog adds its items when asked to and closes at once.
class HeadlessScreens : public App::Runtime::Seams::IScreenFlow,
                        public App::Runtime::Seams::IUseItemDialog,
                        public App::Runtime::Seams::IGainsDialog {
 public:
  enum class Answer { Confirm, Cancel, Hold };

  Engine::Task<bool> OpenMainView(std::shared_ptr<App::Runtime::View::MainViewParam> param) override;
  bool CloseMainCityView() override;
  void OpenFinishView(std::shared_ptr<App::Runtime::View::FinishViewParam> param) override;
  void Show(std::shared_ptr<App::Runtime::View::UseItemViewParam> param) override;
  void Show(std::shared_ptr<App::Runtime::View::GainsDialogViewParam> param) override;

  // Presses a button of the last question (held with Answer::Hold).
  void ConfirmQuestion();
  void CancelQuestion();

  // How the play screen's opening ends.
  bool mainViewOpens = true;
  Answer useItemAnswer = Answer::Confirm;

  std::vector<std::shared_ptr<App::Runtime::View::MainViewParam>> mainViews;
  int hubCloses = 0;
  std::vector<std::shared_ptr<App::Runtime::View::FinishViewParam>> finishViews;
  std::vector<std::shared_ptr<App::Runtime::View::UseItemViewParam>> questions;
  std::vector<std::shared_ptr<App::Runtime::View::GainsDialogViewParam>> gains;
};

// The notices (toasts, alerts, questions, the spinner), recorded; the UI
// counts as up unless `ready` is cleared.
class RecordingNotices : public App::Runtime::Seams::INotices {
 public:
  struct Ask {
    std::string content, cancelText;
    std::function<void()> sure;
  };
  void ShowToast(const ZEL::Core::UI::UIToastParam& param) override { toasts.push_back(param); }
  void ShowAlert(std::shared_ptr<ZEL::App::Views::AlertViewParam> param) override { alerts.push_back(param); }
  bool IsUiReady() override { return ready; }
  void AskSelect(const std::string& content, const std::string& cancelText, std::function<void()> sure) override {
    asks.push_back({content, cancelText, std::move(sure)});
  }
  void CloseWaiting() override { ++spinnerCloses; }

  std::vector<std::string> ToastTexts() const;

  bool ready = true;
  std::vector<ZEL::Core::UI::UIToastParam> toasts;
  std::vector<std::shared_ptr<ZEL::App::Views::AlertViewParam>> alerts;
  std::vector<Ask> asks;
  int spinnerCloses = 0;
};

// The systems above the game core: a souls' store over every Attr row, and
// counters and answers for the rest.
class FakeSystems : public App::Runtime::Seams::ISoulRunState,
                    public App::Runtime::Seams::IImmortalRunState,
                    public App::Runtime::Seams::IMallRewards,
                    public App::Runtime::Seams::IMysteryRewards,
                    public App::Runtime::Seams::IPlotState {
 public:
  FakeSystems();

  App::Runtime::AllAttrsCtrl* SoulAttrsCtrl() override { return &souls; }
  void RefreshBaseAttr() override { ++refreshBaseAttr; }
  void ClearLifeSouls() override { ++clearLifeSouls; }
  void ResetImmortalData() override { ++resetImmortal; }
  std::int32_t GetAddRewardWeights() override { return addRewardWeights; }
  std::int32_t CurDifficult() override { return mysteryDifficulty; }
  bool IsDifficultPassed(std::int32_t d) override { return passedDifficulties.count(d) > 0; }
  std::vector<cfg::item::Simple> GetPassRewardListByDifficult(std::int32_t d) override;
  std::int32_t PlotType() override { return plotType; }
  bool IsInFuben() override { return inFuben; }
  bool IsCurPlotHasEvent() override { return curPlotHasEvent; }

  App::Runtime::AllAttrsCtrl souls;
  int refreshBaseAttr = 0;
  int clearLifeSouls = 0;
  int resetImmortal = 0;
  std::int32_t addRewardWeights = 0;
  std::int32_t mysteryDifficulty = 1;
  std::set<std::int32_t> passedDifficulties;
  // Difficulty to (item id, count).
  std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>> mysteryRewards;
  std::int32_t plotType = 0;
  bool inFuben = false;
  bool curPlotHasEvent = false;
};

// The ad service: records each request and answers at once (rewarded or
// refused), or holds it for the test to finish.
class FakeAd : public ZEL::App::Services::IAd {
 public:
  enum class Mode { Reward, Refuse, Hold };
  struct Request {
    std::string placementId;
    std::string adName;
  };

  void ShowVideoAd(RewardCallback onReward, std::string placementId, std::string adName, std::function<void()> onPlay,
                   std::function<void()> onClick) override;
  // Answers the held request.
  void Finish(bool rewarded);

  Mode mode = Mode::Reward;
  std::vector<Request> requests;
  RewardCallback held;
};

}  // namespace GameTest
