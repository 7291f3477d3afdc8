/*
 * Runs the path of a life from stage to stage: a check compares the life's progress with the next
 * stage, draws a talent into a pending offer and hands it to the offer screen. Refreshing changes
 * the talent inside that same offer object; selecting records it, moves the index on and drops the
 * offer. The pending pointer doubles as a ticket, since refresh and select accept only the object
 * that is pending now. The index, the cached next row and the pending offer must move together,
 * and after a load the row is rebuilt from the saved type and index.
 */
#include "game/systems/growth/ImmortalSystem.h"

#include <algorithm>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/singleton/SingletonCreator.h"
#include "framework/ui/widgets/ColorString.h"
#include "game/core/common/GameRandom.h"
#include "game/core/helpers/SDKHelper.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/systems/growth/ImmortalModel.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::Extensions::RichTextExtension;

namespace {

// Null both without a user data manager and without life data, so each caller checks before use.
GlobalUserData* Life() {
  UserDataManager* manager = UserDataManager::Instance();
  return manager == nullptr ? nullptr : manager->globalUserData.get();
}

// The run state's years lived and the plot state's mode.
class RunStatePlot final : public IImmortalPlot {
 public:
  std::int32_t ContentIndex() override {
    const GlobalUserData* life = Life();
    return life == nullptr ? 0 : life->LifeCurr();
  }
  std::optional<std::int32_t> StagePoint(const ImmortalSystem::ImmortalCfg& row) override {
    Seams::IPlotState* plot = Seams::PlotState::Get();
    const std::int32_t type = plot == nullptr ? 0 : plot->PlotType();
    if (type == 1) return row.Years();
    if (type == 2) return row.Storey();
    // No point means that the mode has no stages; JudgeUpStage then stops without making an offer.
    return std::nullopt;
  }
};

// The run state's reset reaches the path through this.
class ImmortalRunState final : public Seams::IImmortalRunState {
 public:
  explicit ImmortalRunState(std::weak_ptr<ImmortalSystem> system) : _system(std::move(system)) {}
  void ResetImmortalData() override {
    if (auto s = _system.lock()) s->ResetImmortalData();
  }

 private:
  std::weak_ptr<ImmortalSystem> _system;
};

const ::cfg::TalentDefine* TalentRow(std::int32_t id) { return ConfigManager::Tables().Talent().GetOrDefault(id); }

}  // namespace

// The source is looked up at every call, so a replacement set in the middle of a life counts from
// the next check on.
IImmortalPlot& ImmortalSystem::PlotSource() {
  static RunStatePlot runState;
  if (IImmortalPlot* set = Seams::ImmortalPlot::Get()) return *set;
  return runState;
}

void ImmortalSystem::OnInit() {
  _immortalModel = GetModel<ImmortalModel>();
  if (_immortalModel == nullptr) Engine::Debug::LogError("immortal: ImmortalModel is not registered");
  InitImmortalDefine();
  if (auto* storage = GetSystem<GameStorageSystem>()) {
    storage->Register(GameStorageSystem::kImmortalSystem, *this);
  } else {
    Engine::Debug::LogWarning("immortal: no GameStorageSystem; the path is not saved with the run");
  }
  // The adapter holds only a weak pointer, so the seam does not keep this system alive, and a
  // reset after its end does nothing. weak_from_this() needs the system to be owned by a
  // shared_ptr already.
  Seams::ImmortalRunState::Set(std::make_shared<ImmortalRunState>(weak_from_this()));
}

void ImmortalSystem::InitImmortalDefine() {
  immortalCfgs.clear();
  for (const auto& row : ConfigManager::Tables().Immortals().DataList()) {
    // The lists borrow the rows from the config tables, so they are valid only as long as the
    // tables keep those rows. Clearing first keeps a repeated call from listing each stage twice.
    if (row) immortalCfgs[row->ImmortalType()].push_back(row.get());
  }
}

const ImmortalSystem::ImmortalCfg* ImmortalSystem::GetImmortalCfg(std::int32_t type, std::int32_t index) const {
  auto it = immortalCfgs.find(type);
  // The index is tested for below zero before the cast, because −1 (no life) would turn into a
  // huge unsigned number. Past the last stage the answer is null, which is how the path ends.
  if (it == immortalCfgs.end() || index < 0 || static_cast<std::size_t>(index) >= it->second.size()) return nullptr;
  return it->second[static_cast<std::size_t>(index)];
}

void ImmortalSystem::ConfirmImmortalType(std::int32_t type) {
  if (_immortalModel == nullptr) return;
  _immortalModel->immortalType = type;
  _immortalModel->isWatchAD = 0;
  _immortalModel->isRefreTalent = 1;
  nextIndex = 0;
  _nextImmortalDefine = GetImmortalCfg(type, 0);
  // Dropping the offer makes any parameter a screen still holds fail the identity check in
  // RefreshOffer and SelectTalent.
  _pendingOffer.reset();
}

void ImmortalSystem::JudgeUpStage() {
  if (_nextImmortalDefine == nullptr) return;
  IImmortalPlot& plot = PlotSource();
  const auto point = plot.StagePoint(*_nextImmortalDefine);
  if (!point) return;
  const std::int32_t contentIndex = plot.ContentIndex();
  // The test is "not yet reached" rather than "equal", so a jump loses no stage. With points 10
  // and 20 and a jump from year 5 to 25, the first stage is offered at 25; once it is taken, years
  // is 25 and further checks that year stop below. At 26 the second stage follows, since 26 is
  // past 20.
  if (contentIndex < *point) return;
  if (years == contentIndex) return;  // a stage was taken in this year
  Seams::IImmortalOfferScreen* screen = Seams::ImmortalOfferScreen::Get();
  // The offer still open is shown again as it was: no free redraw.
  if (!_pendingOffer || _pendingOffer->immortalCfg != _nextImmortalDefine) {
    auto param = std::make_shared<Param>();
    param->immortalCfg = _nextImmortalDefine;
    param->talentID = UpStageGetTalentID();
    _pendingOffer = std::move(param);
  }
  // The offer is already stored at this point, so a screen set later shows the same talent at the
  // next check.
  if (screen == nullptr) {
    Engine::Debug::LogWarning("immortal: no offer screen for stage " + std::to_string(_nextImmortalDefine->ID()));
    return;
  }
  screen->Open(_pendingOffer);
}

// Lists the next stage's talents in table order without those already taken in this life. With
// onlyS set, a talent without a row is left out, as its quality cannot be known.
std::vector<std::int32_t> ImmortalSystem::GetCurCanAddTal(bool onlyS) const {
  std::vector<std::int32_t> out;
  if (_nextImmortalDefine == nullptr) return out;
  const auto& gains = _immortalModel == nullptr ? std::vector<std::int32_t>{} : _immortalModel->gains;
  for (std::int32_t id : _nextImmortalDefine->AddTal()) {
    if (std::find(gains.begin(), gains.end(), id) != gains.end()) continue;
    if (onlyS) {
      const auto* row = TalentRow(id);
      if (row == nullptr || row->Quality() != ::cfg::TypeQuality::S) continue;
    }
    out.push_back(id);
  }
  return out;
}

namespace {
// The list must not be empty, as there would be no element to return; both callers add a fallback
// entry first.
std::int32_t PickOne(const std::vector<std::int32_t>& candidates) {
  return candidates[static_cast<std::size_t>(GameRandom::Range(0, static_cast<int>(candidates.size())))];
}
}  // namespace

std::int32_t ImmortalSystem::UpStageGetTalentID() {
  if (_nextImmortalDefine == nullptr || _nextImmortalDefine->AddTal().empty()) {
    Engine::Debug::LogError("immortal: the stage offers no talent");
    return 0;
  }
  auto candidates = GetCurCanAddTal(false);
  // When every talent of the stage is already taken, the first listed one is offered again, so the
  // stage can still be completed.
  if (candidates.empty()) candidates.push_back(_nextImmortalDefine->AddTal().front());
  return PickOne(candidates);
}

// A refresh draws from S quality only and leaves out the talent now shown. If the stage has
// talents 1, 2 and 3, of which 2 and 3 are S and untaken, refreshing 2 gives 3. With no candidate
// left, the stage's first talent is used whatever its quality.
std::int32_t ImmortalSystem::AdvenceUpStageGetTalentID(std::int32_t currentTalentId) {
  if (_nextImmortalDefine == nullptr || _nextImmortalDefine->AddTal().empty()) return currentTalentId;
  auto candidates = GetCurCanAddTal(true);
  if (auto it = std::find(candidates.begin(), candidates.end(), currentTalentId); it != candidates.end())
    candidates.erase(it);
  if (candidates.empty()) candidates.push_back(_nextImmortalDefine->AddTal().front());
  return PickOne(candidates);
}

void ImmortalSystem::AddTalentToUserDataManager(std::int32_t talentId) {
  if (_immortalModel == nullptr) return;
  if (GlobalUserData* life = Life()) life->AddTalent(talentId);
  _immortalModel->gains.push_back(talentId);
  // Noting the current year is what blocks a second stage in the same year; see the check in
  // JudgeUpStage.
  years = PlotSource().ContentIndex();
  ++nextIndex;
  // The row is looked up after the index has moved. Behind the last stage it becomes null, and
  // later checks stop at once.
  _nextImmortalDefine = GetImmortalCfg(_immortalModel->immortalType, nextIndex);
  _pendingOffer.reset();
  if (Seams::IImmortalOfferScreen* screen = Seams::ImmortalOfferScreen::Get()) screen->Close();
}

// Traced from a new life: the first refresh needs the ad and raises isWatchAD to 1, the second
// uses the free one and sets isRefreTalent to 0, the third only shows the limit toast. A pick
// restores the free refresh but leaves isWatchAD alone, so later offers in that life skip the ad.
void ImmortalSystem::RefreshOffer(const std::shared_ptr<Param>& param, std::function<void(bool)> done) {
  const auto finish = [done](bool changed) {
    if (done) done(changed);
  };
  if (_immortalModel == nullptr || !param || param != _pendingOffer) {
    finish(false);
    return;
  }
  if (_immortalModel->isWatchAD < 1) {
    std::weak_ptr<ImmortalSystem> weak = weak_from_this();
    SDKHelper::WatchRewardAd(
        [weak, param, finish](bool rewarded) {
          auto self = weak.lock();
          // The answer may come after the system has gone or the offer was taken or replaced, so
          // both are checked again. The lambda holds its own copy of the parameter, which keeps
          // the compared pointer valid.
          if (!rewarded || !self || param != self->_pendingOffer) {
            finish(false);
            return;
          }
          self->ApplyRefresh(param);
          finish(true);
        },
        kAdPlace);
    return;
  }
  if (_immortalModel->isRefreTalent > 0) {
    ApplyRefresh(param);
    _immortalModel->isRefreTalent = 0;
    finish(true);
    return;
  }
  Seams::Notices::Toast(kRefreshLimit);
  finish(false);
}

void ImmortalSystem::ApplyRefresh(const std::shared_ptr<Param>& param) {
  // Counts free refreshes as well as paid ones. The count goes up before the save is requested.
  ++_immortalModel->isWatchAD;
  if (auto* storage = GetSystem<GameStorageSystem>()) storage->SaveData();
  param->talentID = AdvenceUpStageGetTalentID(param->talentID);
}

bool ImmortalSystem::SelectTalent(const std::shared_ptr<Param>& param) {
  if (_immortalModel == nullptr || !param || param != _pendingOffer) return false;
  // The free refresh belongs to the next offer from here on.
  _immortalModel->isRefreTalent = 1;
  // The caller may have passed PendingOffer() itself, and this call empties it, so param must not
  // be read afterwards. The talent id is passed by value for the same reason.
  AddTalentToUserDataManager(param->talentID);
  if (Seams::IPlayScreen* play = Seams::OpenPlayScreen()) play->ShowPetAnimation();
  return true;
}

const ImmortalSystem::ImmortalCfg* ImmortalSystem::GetOfferShowCfg() const {
  if (_immortalModel == nullptr) return nullptr;
  return GetImmortalCfg(_immortalModel->immortalType, nextIndex);
}

std::string ImmortalSystem::GetLevelText(const ImmortalCfg& row) {
  // IDs 1 to 9 are shown as they are and higher ones count from 1 again: 9 gives "Lv.9", 10 gives
  // "Lv.1" and 12 gives "Lv.3".
  const std::int32_t id = row.ID() > 9 ? row.ID() - 9 : row.ID();
  return "Lv." + std::to_string(id);
}

std::string ImmortalSystem::GetImmortalName() const {
  const ImmortalCfg* first = _immortalModel == nullptr ? nullptr : GetImmortalCfg(_immortalModel->immortalType, 0);
  return first == nullptr ? std::string() : first->Name();
}

std::string ImmortalSystem::GetGainsString() const {
  std::string text;
  if (_immortalModel == nullptr) return text;
  auto it = immortalCfgs.find(_immortalModel->immortalType);
  if (it == immortalCfgs.end()) return text;
  const auto& stages = it->second;
  const auto& gains = _immortalModel->gains;
  // Gains and stages are matched by position, so gains must stay in the order of taking. With two
  // gains and three stages, two lines show talents in their quality colour and the third is a grey
  // placeholder. A gain without a table row keeps its line, with an empty description.
  for (std::size_t i = 0; i < stages.size(); ++i) {
    if (i < gains.size()) {
      const auto* talent = TalentRow(gains[i]);
      const std::string desc = talent == nullptr ? std::string() : talent->AttrDesc();
      const auto quality = talent == nullptr ? ::cfg::TypeQuality::B : talent->Quality();
      text += stages[i]->Stage() + "：" + RichTextExtension::Color(desc, ZEL::Core::UI::Widgets::ColorString::GetColorStringByQuality(quality));
      text += "\n";
    } else {
      text += RichTextExtension::Color(stages[i]->Stage() + "：随机天赋", ZEL::Core::UI::Widgets::ColorString::grayColor);
      if (i + 1 < stages.size()) text += "\n";
    }
  }
  return text;
}

void ImmortalSystem::ResetImmortalData() {
  if (_immortalModel == nullptr) return;
  _immortalModel->immortalType = 0;
  _immortalModel->gains.clear();
  _immortalModel->isWatchAD = 0;
  // The value −1 matches no stage and no year, so GetOfferShowCfg() returns null until a type is
  // confirmed or a save is loaded.
  nextIndex = -1;
  years = -1;
  _pendingOffer.reset();
}

void ImmortalSystem::MakeData(GlobalStorageSaveData& record) {
  if (_immortalModel == nullptr) return;
  record.ImmortalType = _immortalModel->immortalType;
  record.Gains = _immortalModel->gains;
  record.NextIndex = nextIndex;
  record.Years = years;
  record.ADWatchTimes = _immortalModel->isWatchAD;
  record.isRefreshAD = _immortalModel->isRefreTalent;
}

void ImmortalSystem::UseData(GlobalStorageSaveData& record) {
  if (_immortalModel == nullptr) return;
  _immortalModel->immortalType = record.ImmortalType;
  // A record without gains loads as an empty list, so nothing of the previous life remains.
  _immortalModel->gains = record.Gains ? *record.Gains : std::vector<std::int32_t>{};
  nextIndex = record.NextIndex;
  years = record.Years;
  _immortalModel->isWatchAD = record.ADWatchTimes;
  _immortalModel->isRefreTalent = record.isRefreshAD;
  // The offer itself is not part of the record; the next JudgeUpStage draws a new one for the
  // restored stage.
  _pendingOffer.reset();
  // Has to come after type and index are restored, because the cached row is looked up from both.
  ConfirmImmortalOnStorage();
}

void ImmortalSystem::ConfirmImmortalOnStorage() {
  _nextImmortalDefine = _immortalModel == nullptr ? nullptr : GetImmortalCfg(_immortalModel->immortalType, nextIndex);
}

}  // namespace App::Runtime
