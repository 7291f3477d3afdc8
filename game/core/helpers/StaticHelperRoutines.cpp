// The routines of StaticHelper beside its texts and formats (StaticHelper.cpp):
// account and switches, characters, run talents, draws, death and the
// continue offer, the network wait, dialogs and sounds, timers, the pause
// counter.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/audio/AudioManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/TimeCountDownComponent.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameRandom.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/talent/TalentCtrl.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/Application.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/text/Text.h"
#include "platform/ui/Image.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::App::Views::AlertViewParam;
using ZEL::App::Views::UIManagerExtension;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::Widgets::TimeCountDownComponent;

namespace {

// Holds the platform's reachability check; an empty function counts as "reachable".
std::function<bool()>& Reachability() {
  static std::function<bool()> probe;
  return probe;
}

std::string BoolText(bool b) { return b ? "True" : "False"; }

std::string FloatText(float f) {
  std::string text = std::to_string(f);
  // Only text with a decimal point is trimmed, so the zeros of a whole number survive: "1.000000"
  // becomes "1" and "0.500000" becomes "0.5".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

void PlaySound(std::string path) {
  auto* audio = ZEL::Core::Audio::AudioManager::Instance();
  // Without an audio manager the sound is simply skipped; otherwise playback is started and not
  // waited for.
  if (audio == nullptr) return;
  audio->PlayOneShot(std::move(path), nullptr, ZEL::Core::Audio::AudioLoadType::AA).Forget();
}

void ShowAlert(std::shared_ptr<AlertViewParam> param) { Seams::Notices::Alert(std::move(param)); }

void Quit() {
  // The hook is read when quitting happens, so one installed after the dialog was opened still
  // takes effect.
  if (StaticHelper::quitGameAction) {
    StaticHelper::quitGameAction();
  } else {
    Engine::Application::Quit();
  }
}

// Continue: the stored life comes back, the play screen opens, then the hub
// closes.
Engine::Task<void> ResumeStoredLife() {
  auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>();
  if (storage != nullptr) storage->LoadData();
  Seams::IScreenFlow* flow = Seams::ScreenFlow::Get();
  if (flow == nullptr) {
    Engine::Debug::LogWarning("life: no play screen to resume the life on");
    co_return;
  }
  Engine::Task<bool> opening = flow->OpenMainView(std::make_shared<View::MainViewParam>(true));
  const bool shown = co_await opening;
  if (!shown) {
    // The hub stays, so the player is not left without a screen.
    Engine::Debug::LogError("life: the play screen did not open");
    co_return;
  }
  // The screen flow is fetched again because it may have been replaced or removed while the
  // coroutine was suspended; the earlier pointer is not used after the await.
  if (Seams::IScreenFlow* after = Seams::ScreenFlow::Get()) after->CloseMainCityView();
}

ZEL::Core::UI::Widgets::TimeCountDownComponent* NewTimer(const std::string& timerName) {
  auto object = Engine::SceneObject::Create("Temp Timer-" + timerName);
  return object->AddComponent<ZEL::Core::UI::Widgets::TimeCountDownComponent>();
}

}  // namespace

// ---- account and switches ----

void StaticHelper::SetUserInfo(std::int64_t userId, std::string id, AuthSource source) {
  uid = std::to_string(userId);
  authId = std::move(id);
  authSource = source;
}

// ---- characters ----

bool StaticHelper::IsMo() {
  UserDataManager* manager = UserDataManager::Instance();
  // Without a user data manager the first character is assumed, and paths then take its prefix.
  return manager != nullptr && manager->idCharacter == ruleCharacterID;
}

std::string StaticHelper::CombineCharacterPath(std::string_view fileName) {
  return (IsMo() ? rulePath : freePath) + std::string(fileName);
}

void StaticHelper::UnLoadRoleSprite(const std::string& key) {
  if (key.empty()) return;
  // The prefix is chosen by the character current at this moment. If the two prefixes ever differ,
  // an asset must be unloaded while the character it was loaded for is still current, or another
  // key is released.
  ZEL::Manager::ResManager::Unload(CombineCharacterPath(key));
}

void StaticHelper::SetIconSprite(Engine::Ref<Engine::Image> image, std::string name) {
  if (name.empty() || !image) return;
  // Image and path are passed as parameters, not captured: parameters live in the coroutine's
  // frame, while the lambda object is gone at the end of this statement and its captures would
  // dangle after the first suspension. The path is combined before the start, so a later change of
  // character does not affect this load.
  [](Engine::Ref<Engine::Image> target, std::string key) -> Engine::Task<void> {
    auto sprite = co_await ZEL::Manager::ResManager::LoadAssetAsync<Engine::Sprite>(std::move(key));
    // The image is looked up again after the load, since it can be destroyed in the meantime; a
    // failed load leaves the image as it was.
    if (Engine::Image* alive = target.Get(); sprite && alive != nullptr) alive->SetSprite(std::move(sprite));
  }(std::move(image), CombineCharacterPath(name))
      .Forget();
}

// ---- run talents ----

TalentCtrl& StaticHelper::talentCtrl() {
  // Created on first use and held by pointer so that the reset hook can replace it. Callers should
  // ask for the controller each time, because a kept reference dangles after a reset.
  static TalentCtrl* ctrl = new TalentCtrl();
  // The cached talents watch stores of the world; a new world starts
  // without them (tests).
  static const Engine::ResetHook reset([] {
    delete ctrl;
    ctrl = new TalentCtrl();
  });
  return *ctrl;
}

std::int32_t StaticHelper::ExtraAdd1ByTalentAttrPlus(AttrType type) { return talentCtrl().ExtraAdd1ByTalentAttrPlus(type); }

std::int32_t StaticHelper::ExtraAdd1ByTalentAttrMinus(AttrType type) {
  return talentCtrl().ExtraAdd1ByTalentAttrMinus(type);
}

float StaticHelper::CalcRadioGeneralRefreshStone() { return talentCtrl().CalcRadioGeneralRefreshStone(); }

float StaticHelper::CalcAOrSRadioStone(::cfg::TypeQuality quality) { return talentCtrl().CalcAOrSRadioStone(quality); }

// ---- draws ----

std::int32_t StaticHelper::GetWeightRandomValue(const std::vector<std::int32_t>& weights) {
  // The sum is kept in 64 bits so that large weights cannot overflow it. With weights 2, 0, 3 the
  // total is 5: r 0 and 1 give index 0, r 2 to 4 give index 2, and the zero weight has an empty
  // range that is never hit.
  std::int64_t total = 0;
  for (std::int32_t w : weights) total += w;
  const auto limit = static_cast<std::int64_t>(std::numeric_limits<int>::max());
  // The random range takes int, so the total is capped there. A total of 0 gives r 0, which no
  // empty range holds, and the function ends at its final return of 0.
  const int r = total > 0 ? GameRandom::Range(0, static_cast<int>(std::min(total, limit))) : 0;
  std::int64_t before = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    const std::int64_t after = before + weights[i];
    if (r >= before && r < after) return static_cast<std::int32_t>(i);
    before = after;
  }
  return 0;
}

::cfg::TypeQuality StaticHelper::RandomTypeQuality(const std::vector<::cfg::RewardWeight>& weights) {
  if (weights.empty()) return ::cfg::TypeQuality::B;
  std::int64_t total = 0;
  for (const auto& w : weights) total += w.Value();
  if (total <= 0) return weights.front().Type();
  // One below the int maximum, because the exclusive upper bound passed next is one higher and
  // must still fit.
  const auto limit = static_cast<std::int64_t>(std::numeric_limits<int>::max()) - 1;
  const int r = GameRandom::Range(1, static_cast<int>(std::min(total, limit)) + 1);
  std::int64_t before = 0;
  for (const auto& w : weights) {
    // Here the ranges exclude their start and include their end, matching an r that begins at 1.
    // With A 1 and B 3, r 1 gives A and r 2 to 4 give B; an entry of weight 0 is passed over.
    if (before < r && r <= before + w.Value()) return w.Type();
    before += w.Value();
  }
  return weights.front().Type();
}

std::int32_t StaticHelper::GetItemQualityCount(const std::vector<std::int32_t>& ids, ::cfg::TypeQuality quality) {
  std::int32_t n = 0;
  // Ids are counted as they come: a repeated id counts each time, an id without a row not at all.
  for (std::int32_t id : ids) {
    const auto* row = ItemHelper::GetItemCfg(id);
    if (row != nullptr && row->Quality() == quality) ++n;
  }
  return n;
}

std::vector<::cfg::RewardWeight> StaticHelper::ChangeRewardWeight(const std::vector<::cfg::RewardWeight>& weights,
                                                                  ::cfg::TypeQuality targetType, std::int32_t AddP) {
  if (weights.empty() || AddP == 0) return weights;
  const auto target = std::find_if(weights.begin(), weights.end(),
                                   [&](const ::cfg::RewardWeight& w) { return w.Type() == targetType; });
  // A target without weight has no share to scale, and this test also stops the search result from
  // being read when nothing was found.
  if (target == weights.end() || target->Value() <= 0) return weights;

  std::int64_t total = 0;
  for (const auto& w : weights) total += w.Value();
  const std::int64_t t = target->Value();
  // The raise is relative to the target's present share, not added to it, and the result is capped
  // at the whole. With B 50, S 25, A 25, target A and AddP 100, p is 2 * 0.25 = 0.5; a target
  // holding half the weight with AddP 300 would reach 2 and is held at 1.
  const float p = std::min(1.0f, (static_cast<float>(AddP) / 100.0f + 1.0f) *
                                     (static_cast<float>(t) / static_cast<float>(total)));
  auto thousandths = [](float share) {
    // Rounding up keeps a tiny positive share at 1 or more, so it can still be drawn. The sum may
    // therefore pass 1000, which RandomTypeQuality tolerates because it adds up the weights it is
    // given.
    const float v = std::ceil(share * 1000.0f);
    // The tests are written negated so that NaN is caught here too and does not reach the cast,
    // which is undefined for it.
    if (!(v < 2147483648.0f)) return std::numeric_limits<std::int32_t>::max();
    if (!(v > -2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
  };
  std::vector<::cfg::RewardWeight> changed;
  changed.reserve(weights.size());
  for (const auto& w : weights) {
    ::cfg::RewardWeight entry;
    entry.SetType(w.Type());
    if (w.Type() == targetType) {
      entry.SetValue(thousandths(p));
    } else if (total - t >= 1) {
      // The others divide what the target leaves in their old proportions: continuing with p 0.5,
      // B gets 0.5 * 50 / 75, or 334, and S gets 167.
      entry.SetValue(
          thousandths((1.0f - p) * (static_cast<float>(w.Value()) / static_cast<float>(total - t))));
    } else {
      // The target already held all the weight, so there is nothing to divide by and the others
      // stay at 0.
      entry.SetValue(0);
    }
    changed.push_back(std::move(entry));
  }
  return changed;
}

// ---- life and hub ----

void StaticHelper::DeadAction(bool isLifeOver, bool isShowTips) {
  // The flag is set before the screen is opened, so anything that reads it while opening already
  // finds the hero dead.
  if (UserDataManager* manager = UserDataManager::Instance()) manager->globalUserData->IsDead = true;
  PlaySound("SFX/Die.mp3");
  auto param = std::make_shared<View::FinishViewParam>();
  param->IsSucc = false;
  param->IsDeadNatual = isLifeOver;
  param->IsShowTips = isShowTips;
  if (Seams::IScreenFlow* flow = Seams::ScreenFlow::Get()) {
    flow->OpenFinishView(std::move(param));
  } else {
    Engine::Debug::LogWarning("life: no end-of-life screen to open");
  }
}

void StaticHelper::ContinueGame() {
  auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>();
  // Without a stored life no dialog appears, and the player notices nothing.
  if (storage == nullptr || !storage->IsHasData()) return;
  auto param = std::make_shared<AlertViewParam>();
  param->title = "提示";
  param->content = "有上次行动数据，是否继续，取消会清除上次数据";
  param->btnConfirmText = "确定";
  param->btnCancelText = "取消";
  // A button callback cannot wait, so the resume runs on as a detached task.
  param->btnConfirmCallback = [] { ResumeStoredLife().Forget(); };
  param->btnCancelCallback = [] {
    // The storage system is fetched again when the button is pressed instead of capturing the
    // pointer, as the dialog may stay open for any length of time.
    if (auto* s = QXArchitecture::Interface().GetSystem<GameStorageSystem>()) s->DeleteData();
  };
  ShowAlert(std::move(param));
}

void StaticHelper::SetNetworkReachability(std::function<bool()> isReachable) { Reachability() = std::move(isReachable); }

// The check runs on each call and nothing is cached, which is what lets checkNetCan poll it.
bool StaticHelper::IsNetworkReachable() { return !Reachability() || Reachability()(); }

Engine::Task<void> StaticHelper::checkNetCan() {
  // When the network is there at once, the task completes without suspending. Otherwise the alert
  // is shown a single time and reachability is tested every frame; pressing its button has no
  // effect on the wait, which ends only when the check succeeds.
  if (!IsNetworkReachable()) {
    auto param = std::make_shared<AlertViewParam>();
    param->title = "提示";
    param->content = "网络不可用，请检查后重试";
    param->btnConfirmText = "确定";
    param->onlyOneButton = true;
    ShowAlert(std::move(param));
    while (!IsNetworkReachable()) co_await Engine::Tasks::NextFrame();
  }
}

// ---- dialogs, toasts, sounds ----

void StaticHelper::quitGameByCheck(std::string content) {
  auto param = std::make_shared<AlertViewParam>();
  param->title = "提示";
  param->content = std::move(content);
  param->btnConfirmText = "退出游戏";
  param->onlyOneButton = true;
  // The quit runs from the button's callback, so this method itself returns as soon as the alert
  // has been requested.
  param->btnConfirmCallback = [] { Quit(); };
  ShowAlert(std::move(param));
}

void StaticHelper::ToastLanguageTextWithCountent(std::string text) { Seams::Notices::Toast(text); }

void StaticHelper::ShowAdFailMsg() { Seams::Notices::Toast("观影恶灵未就位，请稍后再试"); }

void StaticHelper::PlayClickSound() { PlaySound("SFX/Interactive1.mp3"); }

// ---- timers ----

ZEL::Core::UI::Widgets::TimeCountDownComponent* StaticHelper::CreateTimer(float timeCountDown, bool isUnscaledDeltaTime,
                                                  std::function<void(Engine::SceneObject*)> onComplete,
                                                  std::function<void(float)> onSecondPass,
                                                  const std::string& timerName) {
  ZEL::Core::UI::Widgets::TimeCountDownComponent* timer = NewTimer(timerName);
  // Both callbacks are handed over to the timer. If no component could be made they are dropped
  // and the caller receives null, so the result needs a check before use.
  if (timer != nullptr) timer->Init(timeCountDown, isUnscaledDeltaTime, std::move(onComplete), std::move(onSecondPass));
  return timer;
}

ZEL::Core::UI::Widgets::TimeCountDownComponent* StaticHelper::CreateTimerRebackMilliSeconds(float timeCountDown, bool isUnscaledDeltaTime,
                                                                    std::function<void(Engine::SceneObject*)> onComplete,
                                                                    std::function<void(float)> onFramePass,
                                                                    const std::string& timerName) {
  ZEL::Core::UI::Widgets::TimeCountDownComponent* timer = NewTimer(timerName);
  if (timer != nullptr) {
    // Differs from CreateTimer only in this start call, which reports through `onFramePass`.
    timer->InitSecondsOnFrameCallBack(timeCountDown, isUnscaledDeltaTime, std::move(onComplete), std::move(onFramePass));
  }
  return timer;
}

// ---- pause counter ----

void StaticHelper::SetPause(bool pause) {
  Engine::Debug::Log("pause: pause " + BoolText(pause) + ", bPause :  " + std::to_string(bPause));
  // Pauses nest: two pauses need two resumes before time runs again. The count goes 1, 2, 1, 0 and
  // the scale becomes 1 only at the last step.
  bPause += pause ? 1 : -1;
  const bool othersOutstanding = pause ? bPause >= 2 : bPause >= 1;
  // If the scale was put back to 1 elsewhere while pauses are outstanding, a further nested call
  // leaves it running. The first pause and the last resume always write the scale.
  if (!(othersOutstanding && Engine::Time::timeScale() == 1.0f)) {
    Engine::Time::SetTimeScale(bPause >= 1 ? 0.0f : 1.0f);
  }
  // A negative count means more resumes than pauses. It is logged but not corrected here, so it
  // lasts until ResetPause or later pauses raise it.
  if (bPause < 0) {
    Engine::Debug::LogError("pause: pause " + BoolText(pause) + ", bPause :  " + std::to_string(bPause) +
                            ", timeScale :  " + FloatText(Engine::Time::timeScale()));
  }
}

// ---- other ----

const ::cfg::LockCfg* StaticHelper::GetLockCfg(std::int32_t id) {
  // The tables must not be touched before they are loaded; callers get null in that case.
  if (!ConfigManager::HasTables()) return nullptr;
  return ConfigManager::Tables().Lock().GetOrDefault(id);
}

void StaticHelper::DebugGreen(std::string_view, enumLogType) {}

std::string StaticHelper::Decode(std::string_view text, char32_t key) {
  // Only the lowest eight bits of the key matter: 0x141 works like 0x41, turning byte 0x20 into
  // 0x61.
  const auto low = static_cast<unsigned char>(static_cast<std::uint32_t>(key) & 0xFFu);
  std::string bytes(text);
  // The byte is widened as unsigned because plain char may be signed, and a value above 0x7F would
  // otherwise turn negative.
  for (char& c : bytes) c = static_cast<char>(static_cast<unsigned char>(c) ^ low);
  // The trip through UTF-16 is what replaces invalid sequences, so the result can be longer than
  // the input.
  return Engine::Utf16::ToUtf8(Engine::Utf16::ToUtf16(bytes));
}

}  // namespace App::Runtime
