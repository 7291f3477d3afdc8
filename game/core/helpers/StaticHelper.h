#pragma once
// Shared game routines and small process-wide state:
// - the player-facing texts and number formats (quality colours, "万"/"亿"
//   short forms, durations and countdowns, attribute names and the
//   attribute line of an equipment piece) and the attribute rows of the
//   equipment stores: functions of their arguments and the configuration;
//   the attribute names come from the hero's store (SetHeroAttrsSource);
// - the logged-in account and the server's feature switches, the two
//   playable characters, the one talent controller of the game;
// - the weighted draws (quality odds, reward-weight boosts);
// - the death of the hero, the offer to resume a stored life, the wait for
//   the network, the pause counter on the time scale, a few fixed dialogs,
//   toasts and sounds, timers and character assets.
//
// The state is created on first use and lasts for the process. Main thread
// only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/common/GameKeys.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"

namespace ZEL::Core::UI::Widgets {
class TimeCountDownComponent;
}  // namespace ZEL::Core::UI::Widgets

namespace Engine {
class Image;
class SceneObject;
}  // namespace Engine

namespace App::Runtime {

class TalentCtrl;

// The kind of a logged-in account, as the server's records give it (their
// wire values); 0 is a visitor.
enum class AuthSource : std::int32_t { AuthSource_Visitor = 0 };

class StaticHelper {
 public:
  // Attribute type to summed value, in order of first appearance.
  using AttrDict = std::vector<std::pair<AttrType, std::int32_t>>;

  enum class enumLogType { Log = 0, Warn = 1, Error = 2 };

  // An attribute of the hero with its place and value (the event that
  // picks the hero's highest attribute sorts these).
  struct SortAttr {
    AttrType typeAttr = AttrType::NU;
    std::int32_t index = 0;
    std::int32_t typeValue = 0;
  };

  StaticHelper() = delete;

  // ---- account and server switches ----
  // The logged-in user's id as decimal text (empty until set); records
  // stamp it.
  static inline std::string uid;
  static inline AuthSource authSource = AuthSource::AuthSource_Visitor;
  static inline std::string authId;
  // The account of the login, kept once per start of the game scene.
  static void SetUserInfo(std::int64_t userId, std::string authId, AuthSource authSource);
  // The server's answers: redeem codes, payment and the month card allowed.
  static inline bool BredeemCode = false;
  static inline bool IsPay = false;
  static inline bool BmonthCard = false;
  // Quits the application (the shell sets the platform's exit; by default
  // the engine's quit).
  static inline std::function<void()> quitGameAction;
  // Kept for the platform builds that read them; nothing here does.
  static inline std::int32_t ByteAdCount = 1;
  static inline std::int32_t ByteAdEcpmNum = 1;
  static inline bool isShowLog = true;
  static inline std::string curBGMsg;
  static inline double serverTimeStamp = 0.0;
  static inline std::int32_t realtimeSinceGetServerTime = 0;
  static inline bool isBlock = false;

  // ---- characters ----
  static constexpr std::int32_t freeCharacterID = 1001;
  static constexpr std::int32_t ruleCharacterID = 1002;
  // Asset path prefixes of the two characters (both empty).
  static inline std::string freePath;
  static inline std::string rulePath;
  // The life's character (UserDataManager::idCharacter) is the second one.
  static bool IsMo();
  static std::string CombineCharacterPath(std::string_view fileName);
  // Releases the character asset of `key` (nothing for an empty key).
  static void UnLoadRoleSprite(const std::string& key);
  // Loads the character sprite `name` and sets it on the image, unless the
  // image is gone by then; nothing for an empty name. Not awaited.
  static void SetIconSprite(Engine::Ref<Engine::Image> image, std::string name);

  // ---- run talents ----
  // The one talent controller of the game.
  static TalentCtrl& talentCtrl();
  static std::int32_t ExtraAdd1ByTalentAttrPlus(AttrType type);
  static std::int32_t ExtraAdd1ByTalentAttrMinus(AttrType type);
  static float CalcRadioGeneralRefreshStone();
  static float CalcAOrSRadioStone(::cfg::TypeQuality quality);

  // ---- draws ----
  // The index drawn by weight: r uniform in [0, total), the first index
  // whose range [before, after) holds it; 0 when every weight is 0.
  static std::int32_t GetWeightRandomValue(const std::vector<std::int32_t>& weights);
  // A quality drawn by weight: r uniform in [1, total], the first entry
  // whose share holds it; the first entry's quality when the total is 0,
  // B for an empty list.
  static ::cfg::TypeQuality RandomTypeQuality(const std::vector<::cfg::RewardWeight>& weights);
  // How many of the ids are items of that quality.
  static std::int32_t GetItemQualityCount(const std::vector<std::int32_t>& ids, ::cfg::TypeQuality quality);
  // The odds with the share of `targetType` raised by AddP percent, in
  // thousandths (single precision): B 75, A 25, target A, +100 gives
  // B 500, A 500. The list unchanged for AddP 0, an empty list, or a
  // target that is missing or weighs 0.
  static std::vector<::cfg::RewardWeight> ChangeRewardWeight(const std::vector<::cfg::RewardWeight>& weights,
                                                             ::cfg::TypeQuality targetType, std::int32_t AddP);

  // ---- life and hub ----
  // The hero dies: marked dead, the death sound, the end-of-life screen.
  static void DeadAction(bool isLifeOver, bool isShowTips);
  // When a life is stored, asks whether to continue it: yes resumes it on
  // the play screen and closes the hub, no discards it.
  static void ContinueGame();
  // Completes once the network is reachable (asking the player to check
  // it first when it is not).
  static Engine::Task<void> checkNetCan();
  // How the device's reachability is read (the shell sets the platform's);
  // none: always reachable.
  static void SetNetworkReachability(std::function<bool()> isReachable);
  static bool IsNetworkReachable();

  // ---- dialogs, toasts, sounds ----
  // An alert whose one button "退出游戏" quits.
  static void quitGameByCheck(std::string content);
  static void ToastLanguageTextWithCountent(std::string text);  // (sic)
  static void ShowAdFailMsg();
  static void PlayClickSound();

  // ---- timers ----
  // A new object "Temp Timer-" + name with a countdown started on it.
  static ZEL::Core::UI::Widgets::TimeCountDownComponent* CreateTimer(float timeCountDown, bool isUnscaledDeltaTime,
                                             std::function<void(Engine::SceneObject*)> onComplete,
                                             std::function<void(float)> onSecondPass, const std::string& timerName);
  // The same with a per-frame report.
  static ZEL::Core::UI::Widgets::TimeCountDownComponent* CreateTimerRebackMilliSeconds(float timeCountDown, bool isUnscaledDeltaTime,
                                                               std::function<void(Engine::SceneObject*)> onComplete,
                                                               std::function<void(float)> onFramePass,
                                                               const std::string& timerName);

  // ---- pause counter ----
  static inline std::int32_t bPause = 0;
  static bool Paused() { return bPause > 0; }
  static void ResetPause() { bPause = 0; }
  // Counts a pause or a resume; the time scale is 0 while pauses are
  // outstanding and 1 once none are. Too many resumes are logged.
  static void SetPause(bool pause);

  // ---- other ----
  static const ::cfg::LockCfg* GetLockCfg(std::int32_t id);
  // A debug-log hook; does nothing.
  static void DebugGreen(std::string_view text, enumLogType type = enumLogType::Log);
  // Every UTF-8 byte exclusive-or the key's low byte, read again as UTF-8
  // (invalid sequences become U+FFFD).
  static std::string Decode(std::string_view text, char32_t key);
  // Share features of the mini-game platforms: not in this build.
  static void WxShapeRegister() {}
  static void ByteShapeRegister() {}

  // The hero's attribute store, where the attribute names are read; the run
  // state installs it. None: the names are empty.
  static void SetHeroAttrsSource(std::function<AllAttrsCtrl*()> source);
  static AllAttrsCtrl* HeroAttrs();

  // The colour code of a quality: A "#9B4EE5", S "#E08E23", SS "#FF4343",
  // anything else "#4B99C8".
  static std::string GetColorByAchieve(::cfg::TypeQuality quality);

  // n below 10000 as it is; otherwise n / 10000 cut (not rounded) to two
  // decimals below 10万 and one from there, with "万": 12345 → "1.23万".
  static std::string ToShowNumber(std::int32_t n);
  // The same with "亿" from 100000000; whole 亿 above 100亿.
  static std::string ToShowNumberYi(std::int32_t n);

  // Hours, minutes and seconds: "1分5秒" + endStr, "01小时02分05秒" + endStr
  // with isShowZero; with isShowHours a duration of an hour or more shows
  // its hours only, without endStr ("2小时").
  static std::string ToTimeFormat(std::int32_t seconds, std::string_view endStr, bool isShowHours,
                                  bool isShowZero);
  // "01:02:05" + endStr below a day, "1天01:01:01" + endStr from a day.
  static std::string SecondsToCD(std::int64_t seconds, std::string_view endStr);
  // The device's current time as whole Unix seconds in decimal.
  static std::string GetTimeStampStr();

  // Name, description and short name of the attribute in the hero's store;
  // empty for a type it lacks.
  static std::string GetAttrNameByType(AttrType type);
  static std::string GetAttrDescByType(AttrType type);
  static std::string GetAttrKeyNameByType(AttrType type);

  static AttrDict AttrToDict(const std::vector<::cfg::Role::AddAttr>& list);
  // The line of what an equipment piece adds, each value raised by the
  // given store's modifier for it: "灵域值+10,灵域百分比+5%"; for spirit
  // candles (which act on the enemy) "在下一场战斗中降低敌方20%天煞".
  static std::string GetAttrStr(const std::vector<::cfg::Role::AddAttr>& list, const AllAttrsCtrl* store,
                                ItemBagItemType kind);

  // For each type in order the first row of table Attr with that Key (null
  // where none has it).
  static std::vector<AttrCfgPtr> AttrKeyListToAttrCfgList(const std::vector<AttrType>& types);
};

}  // namespace App::Runtime
