/*
 * Stands in for the save store, screens, outer systems and ad service by recording each request
 * and answering from plain fields that a test sets beforehand. Callbacks run inside the call that
 * received them, so by the time the game code gets control back the answer has already taken
 * effect. The Hold modes are the exception: they leave the answer to a later ConfirmQuestion,
 * CancelQuestion or Finish.
 */
#include "tests/support/game/RunDoubles.h"

#include <utility>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/items/ItemHelper.h"
#include "platform/tasks/Task.h"

namespace GameTest {

using namespace App::Runtime;

// A missing record keeps its key with a null value, and ordered_json keeps the insertion order, so
// the text has the same layout either way.
nlohmann::ordered_json FakeRecordStore::Archive() const {
  nlohmann::ordered_json archive = nlohmann::ordered_json::object();
  archive["GlobalStorageSaveData"] = global ? nlohmann::ordered_json(*global) : nlohmann::ordered_json(nullptr);
  archive["PlotUserData"] = plot ? nlohmann::ordered_json(*plot) : nlohmann::ordered_json(nullptr);
  return archive;
}

// The task is already complete when returned, so the caller has no frame to wait for.
Engine::Task<bool> HeadlessScreens::OpenMainView(std::shared_ptr<View::MainViewParam> param) {
  mainViews.push_back(std::move(param));
  return Engine::Tasks::FromResult(mainViewOpens);
}

bool HeadlessScreens::CloseMainCityView() {
  ++hubCloses;
  return true;
}

void HeadlessScreens::OpenFinishView(std::shared_ptr<View::FinishViewParam> param) {
  finishViews.push_back(std::move(param));
}

// The question is stored before its action runs, so an action that raises another question appends
// after this one. With Hold neither branch runs.
void HeadlessScreens::Show(std::shared_ptr<View::UseItemViewParam> param) {
  questions.push_back(param);
  if (useItemAnswer == Answer::Confirm && param->ActionSure) param->ActionSure();
  if (useItemAnswer == Answer::Cancel && param->ActionCancel) param->ActionCancel();
}

// The question stays in the list after the answer, so a second call runs its action again. With no
// question or no action nothing happens.
void HeadlessScreens::ConfirmQuestion() {
  if (!questions.empty() && questions.back()->ActionSure) questions.back()->ActionSure();
}

void HeadlessScreens::CancelQuestion() {
  if (!questions.empty() && questions.back()->ActionCancel) questions.back()->ActionCancel();
}

// Items are added before CallBack runs, so the callback already finds them. Ids in the items list
// without a config row are skipped, while RewardList rows are added without that lookup.
void HeadlessScreens::Show(std::shared_ptr<View::GainsDialogViewParam> param) {
  gains.push_back(param);
  if (param->IsAddItems) {
    for (const auto& row : param->RewardList) ItemHelper::AddItem(row.itemID, row.itemCount, true);
    for (const auto& [id, count] : param->items) {
      if (ItemHelper::GetItemCfg(id) != nullptr) ItemHelper::AddItem(id, count, true);
    }
  }
  if (param->CallBack) param->CallBack();
}

// Reads the Attr table, so the config must be loaded before this object is built.
FakeSystems::FakeSystems() { souls.Init(ZEL::App::Config::ConfigManager::Tables().Attr().DataList()); }

// A difficulty without an entry gives an empty list. With mysteryRewards[2] = {{300101, 5}},
// passing 2 gives one entry with id 300101 and num 5.
std::vector<cfg::item::Simple> FakeSystems::GetPassRewardListByDifficult(std::int32_t d) {
  std::vector<cfg::item::Simple> list;
  auto it = mysteryRewards.find(d);
  if (it == mysteryRewards.end()) return list;
  for (const auto& [id, num] : it->second) {
    cfg::item::Simple s;
    s.SetId(id);
    s.SetNum(num);
    list.push_back(std::move(s));
  }
  return list;
}

// The request is recorded before any answer. The two unnamed callbacks are not called in any mode,
// and Hold keeps a single callback, so a second held request replaces the first.
void FakeAd::ShowVideoAd(RewardCallback onReward, std::string placementId, std::string adName, std::function<void()>,
                         std::function<void()>) {
  requests.push_back(Request{std::move(placementId), std::move(adName)});
  switch (mode) {
    case Mode::Reward:
      if (onReward) onReward(true);
      break;
    case Mode::Refuse:
      if (onReward) onReward(false);
      break;
    case Mode::Hold:
      held = std::move(onReward);
      break;
  }
}

std::vector<std::string> RecordingNotices::ToastTexts() const {
  std::vector<std::string> texts;
  for (const auto& t : toasts) texts.push_back(t.content);
  return texts;
}

// The slot is emptied before the call, so a callback that asks for another ad in Hold mode keeps
// its new request. A second Finish with nothing held does nothing.
void FakeAd::Finish(bool rewarded) {
  auto callback = std::move(held);
  held = nullptr;
  if (callback) callback(rewarded);
}

}  // namespace GameTest
