// The play screen's panels: attributes, gold, realm and figure, title,
// background, plot images, the description panel and the dungeon buttons.
#include <algorithm>
#include <exception>
#include <string>

#include "App/Config/ConfigManager.h"
#include "framework/extensions/StringExtension.h"
#include "framework/ui/audio/AudioManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/plot/PlotAnimationManager.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/DeviceSeams.h"
#include "game/core/seams/Notices.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/systems/growth/ImmortalModel.h"
#include "game/systems/growth/ImmortalSystem.h"
#include "game/systems/achieve/AchievementModel.h"
#include "game/systems/mystery/MysterySystem.h"
#include "game/views/play/MainView.h"
#include "game/views/plotshop/RobSureView.h"
#include "game/views/common/ViewKit.h"
#include "game/views/common/PlaySprites.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/content/SkeletalData.h"
#include "platform/tasks/Task.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/SkeletalFigure.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ViewKit::Life;
using ViewKit::SetActive;
using ViewKit::SetText;

using ::cfg::FubenType;
using Engine::IsNull;
using ZEL::Core::Extensions::StringExtension;
using ZEL::Manager::ResManager;

namespace {

// Reads the live value, or 0 when no life is running, so callers need no test of their own.
std::int32_t FinalValue(MainView::AttrType type) {
  GlobalUserData* life = Life();
  return life != nullptr ? life->AllAttrsCtrl.GetFinalAttrValue(type) : 0;
}

// "Atlas/Name" as its two parts; none without the slash.
bool SplitSpriteKey(const std::string& key, std::string& atlas, std::string& name) {
  // Splits at the first slash, so "A/B/C" gives atlas "A" and name "B/C". Without a slash both
  // outputs stay untouched.
  const auto slash = key.find('/');
  if (slash == std::string::npos) return false;
  atlas = key.substr(0, slash);
  name = key.substr(slash + 1);
  return true;
}

// The sprite's own name in a key "Atlas/Name".
std::string SpriteName(const std::string& key) {
  const auto slash = key.find('/');
  return slash == std::string::npos ? key : key.substr(slash + 1);
}

// Null both when the manager is absent and when no further DJ dungeon is left.
const ::cfg::FubenDefine* NextDJ() {
  PlotManager* plots = PlotManager::Instance();
  return plots != nullptr ? plots->GetNextChallengeFuben(FubenType::DJ) : nullptr;
}

}  // namespace

// ---- attributes ----

void MainView::InitAttrText() {
  MainViewController* c = Elements();
  if (c == nullptr) return;
  // Bounded by the shorter list, so a template with fewer texts than attributes is not overrun.
  for (std::size_t i = 0; i < std::min(c->textAttrNames.size(), _bindAttrTypes.size()); ++i)
    SetText(c->textAttrNames[i], StaticHelper::GetAttrNameByType(_bindAttrTypes[i]));
  // Writes the stored values, not the live ones; what shows depends on the last SetLastAttr.
  for (std::size_t i = 0; i < std::min(c->textAttrs.size(), lastAttrValues.size()); ++i)
    SetText(c->textAttrs[i], std::to_string(lastAttrValues[i]));
  SetText(c->textStone, "0");
}

// Takes the current values as the baseline for later comparisons. lastAttrValues must have at
// least as many places as _bindAttrTypes.
void MainView::SetLastAttr() {
  for (std::size_t i = 0; i < _bindAttrTypes.size(); ++i) lastAttrValues[i] = FinalValue(_bindAttrTypes[i]);
}

// Refreshes the numbers but leaves the baseline alone, so that UpdateLastAttr can still see a rise
// and play its effect.
void MainView::UpdateAttr() {
  MainViewController* c = Elements();
  if (c == nullptr) return;
  for (std::size_t i = 0; i < std::min(c->textAttrs.size(), _bindAttrTypes.size()); ++i) {
    const std::int32_t value = FinalValue(_bindAttrTypes[i]);
    if (value != lastAttrValues[i]) SetText(c->textAttrs[i], std::to_string(value));
  }
}

// Plays the rise effect for each attribute above its baseline, then moves the baseline. From 5 to
// 7 the effect plays; from 7 to 6 it does not, yet 6 becomes the new baseline.
void MainView::UpdateLastAttr() {
  for (std::size_t i = 0; i < _bindAttrTypes.size(); ++i)
    if (FinalValue(_bindAttrTypes[i]) > lastAttrValues[i]) ActiveAttrEff(static_cast<int>(i));
  // Must come after the loop: with the baseline moved first, no value would count as a rise.
  SetLastAttr();
}

// An index beyond the bound effects, or an unset entry, is ignored, since the template may have
// fewer effects than attributes.
void MainView::ActiveAttrEff(int index) {
  MainViewController* c = Elements();
  if (c == nullptr || index < 0 || index >= static_cast<int>(c->arrEffs.size())) return;
  const auto& eff = c->arrEffs[index];
  if (IsNull(eff)) return;
  // Replays from the start when it runs already.
  eff->SetActive(false);
  eff->SetActive(true);
}

// A known index fills the shared panel with that attribute's name and text. Any other index opens
// the panel with the text it last held.
void MainView::OnButtonClick(int index) {
  MainViewController* c = Elements();
  if (c == nullptr) return;
  if (index >= 0 && index < static_cast<int>(_bindAttrTypes.size())) {
    const AttrType type = _bindAttrTypes[index];
    ShowDesc(Engine::Vector3(0, -350, 0), "<color=#CFB995>" + StaticHelper::GetAttrNameByType(type) + "</color>",
             StaticHelper::GetAttrDescByType(type));
  } else {
    SetActive(c->goRootTalentDesc, true);
  }
}

// One panel serves attributes, title, dungeons and talent, so each call replaces the place and
// text of the one before. The panel is switched on last, when its content is ready.
void MainView::ShowDesc(Engine::Vector3 position, const std::string& title, const std::string& body) {
  MainViewController* c = Elements();
  if (c == nullptr || IsNull(c->goRootTalentDesc)) return;
  c->goRootTalentDesc->transform()->SetLocalPosition(position);
  SetText(c->textTalent, title);
  SetText(c->textTalentDesc, body);
  c->goRootTalentDesc->SetActive(true);
}

// ---- gold ----

void MainView::UpdateCoin() {
  // Writes the text but leaves lastCoin as it is; UpdateLastCoin needs the old amount to tell a
  // gain from a loss.
  GlobalUserData* life = Life();
  MainViewController* c = Elements();
  if (life == nullptr) return;
  // The run state keeps gold at 0 or above.
  const std::int32_t gold = life->stone();
  if (c != nullptr && lastCoin != gold) SetText(c->textStone, std::to_string(gold));
}

void MainView::UpdateLastCoin() {
  GlobalUserData* life = Life();
  MainViewController* c = Elements();
  if (life == nullptr) return;
  const std::int32_t gold = life->stone();
  // The effect plays for a gain only, and one that is still running is not started again.
  if (c != nullptr && gold > lastCoin && !IsNull(c->coinEff) && !c->coinEff->activeSelf()) {
    c->coinEff->SetActive(true);
    // The timer captures a handle to the effect, not the screen, and tests it before hiding.
    Engine::Ref<Engine::SceneObject> eff = c->coinEff;
    _coinEffTimer = Engine::Timer::Start(
        0.25f,
        [eff] {
          if (!IsNull(eff)) eff->SetActive(false);
        },
        c->sceneObject(), Engine::TimeMode::Scaled);
  }
  // Moves on a loss as well, so the next gain is measured from the current amount: going 100, 80,
  // 90 plays the effect at 90.
  lastCoin = gold;
}

void MainView::OnAddStoneChange() {
  GlobalUserData* life = Life();
  MainViewController* c = Elements();
  if (life != nullptr && c != nullptr) SetText(c->TxtYearAddMoney, std::to_string(life->CalcSeasonAddMoney()));
}

// ---- realm and figure ----

void MainView::UpdatePeriod() {
  MainViewController* c = Elements();
  PlotManager* plots = PlotManager::Instance();
  if (c == nullptr || plots == nullptr) return;
  // One status drives both the promotion figure and the period button, so the button reacts just
  // when the figure is visible.
  const bool canEnter = plots->GetFuBenStatusByType(FubenType::DJ) == FuBenStatus::CANENTER;
  SetActive(c->kSkeletonPromotion, canEnter);
  if (!IsNull(c->btnPeriod)) c->btnPeriod->SetInteractable(canEnter);
  GlobalUserData* life = Life();
  const auto* period = life != nullptr ? life->PromotionCtrl().CurPeriodDefine() : nullptr;
  // The icon name marks the change: the period text is rewritten only when it differs from the one
  // stored.
  if (period != nullptr && period->IconName() != lastPeriodDefineName) {
    lastPeriodDefineName = period->IconName();
    SetText(c->PeriodText, period->LvlName());
  }
  // Runs on every call, since the balance value can change while the period stays the same.
  ResrefshWWUI();
}

// Shows the current LYB value against the first requirement of the next DJ dungeon. With 30 held
// and 50 required the text ends in "30 /50". Without a next dungeon it says the balance is
// reached.
void MainView::ResrefshWWUI() {
  MainViewController* c = Elements();
  if (c == nullptr) return;
  const ::cfg::FubenDefine* next = NextDJ();
  if (next != nullptr) {
    std::string text = "灵异平衡：" + std::to_string(FinalValue(AttrType::LYB)) + " /";
    if (!next->ReqAttrs().empty()) text += std::to_string(next->ReqAttrs().front().Value());
    SetText(c->TextAttrPeriod, text);
  } else {
    SetText(c->TextAttrPeriod, "灵异已平衡");
  }
}

// Selects the hero figure for the chosen character and records it in kSkeletonRect and
// kSkeletonGraphic, which the skin code below works on.
void MainView::SetZhuJue() {
  MainViewController* c = Elements();
  if (c == nullptr) return;
  auto show = [](const Engine::Ref<Engine::RectTransform>& r, bool on) {
    if (!IsNull(r)) r->sceneObject()->SetActive(on);
  };
  // Both candidates are hidden first, so a figure left from another character does not stay beside
  // the new one.
  show(c->kFreeSkeletonRect, false);
  show(c->kRuleSkeletonRect, false);
  UserDataManager* m = UserDataManager::Instance();
  // Character 1002 takes the rule figure; any other id, or no user data manager, takes the free
  // one.
  const bool second = m != nullptr && m->idCharacter == 1002;
  c->kSkeletonRect = second ? c->kRuleSkeletonRect : c->kFreeSkeletonRect;
  c->kSkeletonGraphic = second ? c->kSkeletonRuleGraphic : c->kSkeletonFreeGraphic;
  show(c->kSkeletonRect, true);
  // Must follow the switch above, because the skin goes to whatever kSkeletonGraphic then holds.
  OnRefreshPeriod();
}

void MainView::OnRefreshPeriod() {
  GlobalUserData* life = Life();
  const auto* period = life != nullptr ? life->PromotionCtrl().CurPeriodDefine() : nullptr;
  if (period != nullptr) RefreshChartAnim(period->AnimName(), period->CharacterPos());
}

void MainView::RefreshChartAnim(const std::string& skinName, const std::vector<float>& pos) {
  MainViewController* c = Elements();
  // Stored before any early return: ApplySkin reads this field, so a skin put on after a late load
  // is the newest one asked for.
  curAnimName = skinName;
  if (c == nullptr) return;
  // A position with fewer than two numbers leaves the figure where it is.
  if (!IsNull(c->kSkeletonRect) && pos.size() >= 2)
    c->kSkeletonRect->SetLocalPosition(Engine::Vector3(pos[0], pos[1], 0));
  if (IsNull(c->kSkeletonGraphic)) return;
  Engine::SkeletalFigure& figure = *c->kSkeletonGraphic;
  // The figure's data comes with its template, a few frames after the screen.
  if (figure.data() == nullptr)
    SkinWhenLoaded(Showing(), c->kSkeletonGraphic).Forget();
  else
    ApplySkin(figure);
}

// A skin that is not found is logged and the figure still gets its idle loop, so it does not stand
// frozen.
void MainView::ApplySkin(Engine::SkeletalFigure& figure) {
  if (!figure.SetSkin(curAnimName))
    Engine::Debug::LogWarning("MainView: the hero figure has no skin \"" + curAnimName + "\"");
  // Back to the set-up pose in the new skin, and its own loop again.
  figure.Initialize();
  // Prefers the start animation set on the figure and falls back to its first one. A figure with
  // neither gets no animation.
  const std::string& idle = figure.startAnimation().empty() ? figure.firstAnimationName() : figure.startAnimation();
  if (!idle.empty()) figure.SetAnimation(0, idle, true);
}

Engine::Task<void> MainView::SkinWhenLoaded(ZEL::Core::UI::ShowingToken showing, Engine::Ref<Engine::SkeletalFigure> figure) {
  // Until the data is there, the figure is gone, or this showing is over.
  // (A plain loop: a condition holding handles inside the awaited
  // expression would be destroyed twice by this compiler.)
  while (showing.IsCurrent() && !IsNull(figure) && figure->data() == nullptr) co_await Engine::Tasks::NextFrame();
  // The loop also ends when the showing is over or the figure is gone, so both are checked again
  // before anything is touched.
  auto view = showing.Lock<MainView>();
  MainViewController* c = view != nullptr ? view->Elements() : nullptr;
  // Another figure took over meanwhile (a skin of its own was asked for it).
  if (c == nullptr || IsNull(figure) || c->kSkeletonGraphic.Get() != figure.Get()) co_return;
  view->ApplySkin(*figure);
}

// ---- the pet ----

const ::cfg::Immortal::ImmortalCfg* MainView::GetImmortalCfg() const {
  // Picks the pet's stage row for the current type. Null without the system, the model, or rows
  // for that type.
  auto& a = QXArchitecture::Interface();
  auto* system = a.GetSystem<ImmortalSystem>();
  auto* model = a.GetModel<ImmortalModel>();
  if (system == nullptr || model == nullptr) return nullptr;
  auto it = system->immortalCfgs.find(model->immortalType);
  if (it == system->immortalCfgs.end() || it->second.empty()) return nullptr;
  const int last = static_cast<int>(it->second.size()) - 1;
  // nextIndex is one ahead of the current stage, and the clamp keeps it in the list. With four
  // rows, nextIndex 3 gives row 2, 0 gives row 0, and 9 gives row 3.
  return it->second[static_cast<std::size_t>(std::clamp(system->nextIndex - 1, 0, last))];
}

// The stage is judged first, so the animation check after it sees a stage reached this year.
void MainView::OnYearChange() {
  if (auto* system = QXArchitecture::Interface().GetSystem<ImmortalSystem>()) system->JudgeUpStage();
  ShowPetAnimation();
}

// Sets the pet up from scratch, with its backdrop and frame, while ShowPetAnimation handles later
// stages.
void MainView::ShowPet() {
  MainViewController* c = Elements();
  if (c == nullptr || IsNull(c->Pet)) return;
  // Hidden until this life's figure is in.
  c->Pet->sceneObject()->SetActive(false);
  const auto* stage = GetImmortalCfg();
  if (stage == nullptr) return;
  // While this is set, ShowPetAnimation stays out, so a year change can't start a second load.
  // LoadPetAsync clears it when the figure's load ends.
  _petLoading = true;
  LoadPetAsync(Showing(), stage, true).Forget();
}

// Moves the pet to its current stage. It does nothing before a first figure is in, during a load,
// or when the stage is the one already shown.
void MainView::ShowPetAnimation() {
  MainViewController* c = Elements();
  if (c == nullptr || IsNull(c->Pet) || c->Pet->data() == nullptr || _petLoading) return;
  const auto* stage = GetImmortalCfg();
  if (stage == nullptr || stage == cacheImmortalCfg) return;
  // A different skeleton has to be loaded first, and the old figure stays visible meanwhile. The
  // same skeleton only needs a new animation and place.
  if (stage->ImmortalSkeletonResource() != _petDataKey) {
    // The stage has a figure of its own.
    _petLoading = true;
    LoadPetAsync(Showing(), stage, false).Forget();
    return;
  }
  cacheImmortalCfg = stage;
  SetPetStatus(stage);
}

// Puts the stage's looped animation, position and scale on the figure. Initialize comes first, so
// the new animation starts from a fresh pose.
void MainView::SetPetStatus(const ::cfg::Immortal::ImmortalCfg* stage) {
  MainViewController* c = Elements();
  if (c == nullptr || IsNull(c->Pet) || stage == nullptr) return;
  Engine::SkeletalFigure& pet = *c->Pet;
  pet.Initialize();
  if (pet.SetAnimation(0, stage->ImmortalAnimation(), true) == nullptr)
    Engine::Debug::LogWarning("MainView: the pet figure has no animation \"" + stage->ImmortalAnimation() + "\"");
  const auto& pos = stage->MainViewPos();
  const auto& scale = stage->MainViewScale();
  pet.transform()->SetLocalPosition(Engine::Vector3(pos.x, pos.y, pos.z));
  pet.transform()->SetLocalScale(Engine::Vector3(scale.x, scale.y, scale.z));
}

// Loads the backdrop and frame when asked, then the figure, and only then shows the pet. The
// screen is locked anew after each wait, since it may have closed or been shown again.
Engine::Task<void> MainView::LoadPetAsync(ZEL::Core::UI::ShowingToken showing, const ::cfg::Immortal::ImmortalCfg* stage,
                                          bool withBackdrop) {
  auto* model = QXArchitecture::Interface().GetModel<ImmortalModel>();
  const std::int32_t type = model != nullptr ? model->immortalType : 0;
  // Only types 1 and 2 have backdrop sprites; other types go straight to the figure.
  if (withBackdrop && (type == 1 || type == 2)) {
    // The backdrop is the pet's parent, the frame that parent's parent.
    const std::pair<const char*, int> parts[] = {{type == 1 ? _pet_1BgPath : _pet_2BgPath, 1},
                                                 {type == 1 ? _pet_1FramePath : _pet_2FramePath, 2}};
    for (const auto& [sprite, up] : parts) {
      std::shared_ptr<Engine::Sprite> loaded;
      std::string atlas = kPetAtlas, name = sprite;
      try {
        loaded = co_await ResManager::LoadSpriteAsync(std::move(atlas), std::move(name));
      } catch (const std::exception& e) {
        // A failed sprite is logged and left null, so its holder keeps the picture it had and the
        // rest of the load goes on.
        Engine::Debug::LogWarning(std::string("MainView: the pet's sprite ") + sprite + " did not load: " + e.what());
      }
      auto view = showing.Lock<MainView>();
      MainViewController* c = view != nullptr ? view->Elements() : nullptr;
      if (c == nullptr || IsNull(c->Pet)) co_return;
      Engine::Transform* holder = c->Pet->transform();
      // Climbs the given number of parents: one for the backdrop, two for the frame. It stops at
      // null when the tree is shallower.
      for (int i = 0; i < up && holder != nullptr; ++i) holder = holder->parent();
      auto* image = holder != nullptr ? holder->sceneObject()->GetComponent<Engine::Image>() : nullptr;
      if (image != nullptr && loaded != nullptr) image->SetSprite(std::move(loaded));
    }
  }
  const std::string key = stage->ImmortalSkeletonResource();
  std::shared_ptr<Engine::SkeletalData> data;
  try {
    data = co_await ResManager::LoadAssetAsync<Engine::SkeletalData>(key);
  } catch (const std::exception& e) {
    Engine::Debug::LogWarning("MainView: the pet figure " + key + " did not load: " + e.what());
  }
  auto view = showing.Lock<MainView>();
  MainViewController* c = view != nullptr ? view->Elements() : nullptr;
  if (c == nullptr || IsNull(c->Pet)) co_return;
  // Cleared before the data is checked, so a failed load does not block the next stage check.
  view->_petLoading = false;
  if (data == nullptr) co_return;
  c->Pet->SetData(std::move(data));
  // Stored only after success, so a figure that failed still counts as different and is asked for
  // again.
  view->_petDataKey = key;
  c->Pet->sceneObject()->SetActive(true);
  // Must be set before the ShowPetAnimation call below, which compares against it and returns when
  // the stage has not moved on.
  view->cacheImmortalCfg = stage;
  view->SetPetStatus(stage);
  // A stage reached while the figure was loading.
  view->ShowPetAnimation();
}

// ---- the screen recording ----

void MainView::SetChannelButton() {
  MainViewController* c = Elements();
  if (c == nullptr || IsNull(c->LuPinDouYin)) return;
  Seams::IScreenRecorder* recorder = Seams::ScreenRecorder::Get();
  // The button is hidden where there is no recorder or the recorder can't record.
  c->LuPinDouYin->sceneObject()->SetActive(recorder != nullptr && recorder->SupportRecord());
}

// Works as a switch: one click starts a recording limited to kRecordSeconds, the next stops it.
// Both calls get the same callback, which shows a toast when the clip was shared.
void MainView::Ondouyin_LuPinClick() {
  Seams::IScreenRecorder* recorder = Seams::ScreenRecorder::Get();
  if (recorder == nullptr || !recorder->SupportRecord()) return;
  // The clip may be shared after the screen has gone: the toast needs no screen.
  auto shared = [](bool ok) {
    if (ok) Seams::Notices::Toast(kRecordShared);
  };
  // Keeps the old state for the branch below, since the flag is flipped before it.
  const bool wasRecording = isDouYinLuPin;
  isDouYinLuPin = !isDouYinLuPin;
  if (!wasRecording) {
    Seams::Notices::Toast(kRecordStarted);
    recorder->StartRecord(shared, kRecordSeconds);
  } else {
    recorder->StopRecord(shared);
  }
}

// ---- title ----

void MainView::ShowAchieve() {
  // Shows the selected achievement's name in the colour of its quality. Without a row for the
  // selection the old text stays.
  MainViewController* c = Elements();
  auto* model = QXArchitecture::Interface().GetModel<AchievementModel>();
  if (c == nullptr || model == nullptr) return;
  const auto* row = ConfigManager::Tables().Achievement().GetOrDefault(model->preSelect);
  if (row == nullptr) return;
  SetText(c->textAchieve, "<color=" + StaticHelper::GetColorByAchieve(row->Quality()) + ">" + row->Name() + "</color>");
}

// Opens the shared panel for the selected title, using the effect text of its row.
void MainView::OnButtonAchieveClick() {
  MainViewController* c = Elements();
  auto* model = QXArchitecture::Interface().GetModel<AchievementModel>();
  if (c == nullptr || model == nullptr || IsNull(c->buttonAchieve)) return;
  const auto* row = ConfigManager::Tables().Achievement().GetOrDefault(model->preSelect);
  if (row == nullptr) return;
  Engine::Transform* t = c->buttonAchieve->transform();
  // The panel sits 340 units below the button's local height: a button at y 500 puts it at 160.
  // Its heading is the text on show, colour tag included.
  ShowDesc(Engine::Vector3(t->position().x, t->localPosition().y - 340.0f, 0),
           IsNull(c->textAchieve) ? std::string() : c->textAchieve->text(), row->DescEffect());
}

// ---- background ----

void MainView::SetBG() { SetBGAsync(Showing()).Forget(); }

// Finds the background for the running story and hands it to SetBGTexture. PlotType1 takes the
// chapter's picture, PlotType2 the current difficulty's. Any other type leaves the key blank.
Engine::Task<void> MainView::SetBGAsync(ZEL::Core::UI::ShowingToken showing) {
  PlotManager* plots = PlotManager::Instance();
  GlobalUserData* life = Life();
  if (plots == nullptr || life == nullptr) co_return;
  std::string key;
  if (plots->PlotType() == PLOTTYPE::PlotType1) {
    if (const auto* row = ConfigManager::Tables().ChapterInfo().GetOrDefault(life->ChapterId)) key = row->ChapterBgPath();
  } else if (plots->PlotType() == PLOTTYPE::PlotType2) {
    if (auto* mystery = QXArchitecture::Interface().GetSystem<MysterySystem>()) {
      // Reading the current difficulty may throw; the key is then blank and the background stays
      // as it was.
      try {
        key = mystery->GetCurDifficultyCfg().BG();
      } catch (const std::exception&) {
        key.clear();
      }
    }
  }
  // A blank key ends here, so an absent row does not wipe the picture in place.
  if (StringExtension::IsNullOrEmptyOrWhiteSpace(key)) co_return;
  auto view = showing.Lock<MainView>();
  if (view == nullptr) co_return;
  view->SetBGTexture(key);
}

void MainView::SetBGTexture(const std::string& key) {
  MainViewController* c = Elements();
  Engine::RawImage* raw = c != nullptr ? c->FarImage.Get() : nullptr;
  // The key is looked up in the content first, so one with no entry keeps the old picture and
  // starts no load.
  if (raw == nullptr || key.empty() || Engine::ContentLoader::FindEntry(key) == nullptr) return;
  // The callback holds a handle to the image, not the screen, and tests it when the texture
  // arrives.
  Engine::Ref<Engine::RawImage> target = raw;
  ResManager::LoadAssetAsync<Engine::Texture2D>(key, std::function<void(std::shared_ptr<Engine::Texture2D>)>(
                                                         [target](std::shared_ptr<Engine::Texture2D> texture) {
                                                           if (texture != nullptr && !IsNull(target))
                                                             target->SetTexture(std::move(texture));
                                                         }));
}

// Puts one sprite on every near layer. A key without a slash names no atlas and is ignored.
void MainView::SetBGNearTexture(const std::string& key) {
  MainViewController* c = Elements();
  std::string atlas, name;
  if (c == nullptr || !SplitSpriteKey(key, atlas, name)) return;
  for (const auto& layer : c->NearImages) {
    Engine::Image* image = layer.Get();
    if (image == nullptr) continue;
    Engine::Ref<Engine::Image> target = image;
    ResManager::LoadSpriteAsync(atlas, name, [target](std::shared_ptr<Engine::Sprite> sprite) {
      if (sprite == nullptr || IsNull(target)) return;
      target->SetSprite(std::move(sprite));
      // Must follow SetSprite, because the native size is taken from the sprite.
      target->SetNativeSize();
    });
  }
}

// ---- plot images ----

void MainView::PlotImagerEffect() { PlotImagesAsync(Showing(), CurrPlotDefine).Forget(); }

// Walks the picture places in order, showing those the plot lists and hiding the rest. Two
// counters run side by side: i is the place, and k the next entry in the plot's sprite, scale and
// effect lists.
Engine::Task<void> MainView::PlotImagesAsync(ZEL::Core::UI::ShowingToken showing, const PlotDefine* plot) {
  if (plot == nullptr) co_return;
  std::vector<std::int32_t> places = plot->ArtworkPathPos();
  // Sorting is needed for the binary search below and also decides which sprite goes where. Places
  // {4, 1} become {1, 4}, so place 1 takes the first sprite and place 4 the second.
  std::sort(places.begin(), places.end());
  std::size_t count = 0;
  {
    auto view = showing.Lock<MainView>();
    MainViewController* c = view ? view->Elements() : nullptr;
    if (c == nullptr) co_return;
    count = c->PlotImageList.size();
  }
  std::size_t k = 0;
  for (std::size_t i = 0; i < count; ++i) {
    auto view = showing.Lock<MainView>();
    if (view == nullptr) co_return;
    MainViewController* c = view->Elements();
    // Checked on every pass, because the wait for a sprite may end with the controller gone or the
    // list shorter.
    if (c == nullptr || i >= c->PlotImageList.size()) co_return;
    Engine::Ref<Engine::Image> image = c->PlotImageList[i];
    // An unset place is passed over without using up a sprite, since k moves further down.
    if (IsNull(image)) continue;
    const bool listed = std::binary_search(places.begin(), places.end(), static_cast<std::int32_t>(i));
    // A plot must name a sprite for every listed place: without one the
    // place is left hidden.
    if (!listed || k >= plot->ArtworkPath().size()) {
      // Cancels a pending animation from an earlier plot, which would otherwise start on the
      // hidden image.
      view->StopImageAnimation(image->sceneObject());
      image->SetRaycastTarget(false);
      image->sceneObject()->SetActive(false);
      continue;
    }
    // Scale and effect are optional: an entry beyond the end of its list means scale 1 and no
    // effect.
    const float scaleX = k < plot->ArtworkPathScaleX().size() ? static_cast<float>(plot->ArtworkPathScaleX()[k]) : 1.0f;
    image->transform()->SetLocalScale(Engine::Vector3(scaleX, 1, 1));
    const int effect = k < plot->ImageEffect().size() ? plot->ImageEffect()[k] : 0;
    const std::string key = plot->ArtworkPath()[k];
    ++k;
    // The sprite in place may carry the full key or just the part after the slash. Either match
    // skips the load.
    const bool shown = image->sprite() != nullptr && (image->sprite()->name() == key || SpriteName(key) == image->sprite()->name());
    if (!shown) {
      // Lets go of the screen for the length of the load, so the wait does not keep it alive.
      view.reset();
      std::shared_ptr<Engine::Sprite> sprite = co_await LoadPlaySprite(key);
      view = showing.Lock<MainView>();
      if (view == nullptr || IsNull(image)) co_return;
      if (sprite != nullptr) image->SetSprite(std::move(sprite));
    }
    image->sceneObject()->SetActive(true);
    image->SetRaycastTarget(true);
    if (effect != 0) view->PlotImagePlayAnimation(image->sceneObject(), 1.0f, effect);
    image->SetNativeSize();
  }
}

// Here duration is the delay before the animation starts, not its length. Clicks are off from now
// until the timer fires.
void MainView::PlotImagePlayAnimation(Engine::SceneObject* image, float duration, int type) {
  if (image == nullptr) return;
  isCanClick = false;
  const std::string name = image->name();
  // An earlier timer for the same image is dropped, or the animation would be created twice.
  // Timers are kept by object name, so images that animate side by side need different names.
  if (auto it = _timerDict.find(name); it != _timerDict.end()) it->second.Cancel();
  Engine::Ref<Engine::SceneObject> target = image;
  _timerDict[name] = Engine::Timer::Start(
      duration,
      [weak = Weak(), target, type] {
        if (!IsNull(target)) PlotAnimationManager::Instance().CreatImageAnimation(target.Get(), type);
        // The image and the screen are tested separately: clicks come back even when the image has
        // gone.
        if (auto view = weak.lock()) view->isCanClick = true;
      },
      RoutineOwner(), Engine::TimeMode::Scaled);
}

// Cancels a timer that has not fired yet and forgets it. An animation already created is not
// touched.
void MainView::StopImageAnimation(Engine::SceneObject* image) {
  if (image == nullptr) return;
  if (auto it = _timerDict.find(image->name()); it != _timerDict.end()) {
    it->second.Cancel();
    _timerDict.erase(it);
  }
}

// ---- dungeon buttons ----

void MainView::InitFubenShow() {
  MainViewController* c = Elements();
  if (c == nullptr) return;
  auto weak = Weak();
  // Ties each dungeon button to its type; a button the template leaves out is null and skipped
  // below.
  const std::array<std::pair<ItemFubenComponent*, FubenType>, 4> entries = {
      std::pair{c->GFFuben.Get(), FubenType::GF}, std::pair{c->ZFFuben.Get(), FubenType::ZF},
      std::pair{c->FLFuben.Get(), FubenType::FL}, std::pair{c->DJFuben.Get(), FubenType::DJ}};
  for (auto [item, type] : entries) {
    if (item == nullptr) continue;
    // Set before Init, so the handler is in place for whatever Init does. It holds the screen
    // weakly, so the item does not keep its own screen alive.
    item->OnEnterBackground = [weak](const std::string& far, const std::string& near) {
      if (auto view = weak.lock()) {
        view->SetBGTexture(far);
        view->SetBGNearTexture(near);
      }
    };
    item->Init(type);
  }
}

void MainView::UpdateFuben() {
  if (PlotManager* plots = PlotManager::Instance()) plots->UpdateFubenStatus();
}

void MainView::EnterFuben(FubenType type, bool withSound) {
  PlotManager* plots = PlotManager::Instance();
  if (plots == nullptr) return;
  if (withSound) PlayPlaySound("SFX/Interactive5.mp3");
  const PlotDefine* entered = plots->EnterFunben(type);
  // When the manager enters nothing, the current plot stays as it was.
  if (entered != nullptr) CurrPlotDefine = entered;
}

// Asks before entering the DJ dungeon from a PlotType1 story; from any other type it enters at
// once.
void MainView::ShowEnterDJFubenUI() {
  PlotManager* plots = PlotManager::Instance();
  if (plots == nullptr) return;
  if (plots->PlotType() != PLOTTYPE::PlotType1) {
    EnterFuben(FubenType::DJ, false);
    return;
  }
  // At the top period there is nothing to rise to: no question.
  GlobalUserData* life = Life();
  const auto& next = life != nullptr ? life->PromotionCtrl().NextLvlPeriodDefines() : std::nullopt;
  if (life == nullptr || life->PromotionCtrl().IsMaxLvl() || !next.has_value() || next->empty()) return;
  auto p = std::make_shared<RobSureViewParam>();
  // The question may outlive the screen, so the answer holds it weakly and does nothing once it
  // has gone.
  p->sureAction = [weak = Weak()] {
    if (auto view = weak.lock()) view->EnterFuben(FubenType::DJ, false);
  };
  p->cancelAction = [] {};
  if (UIManager* ui = UIManager::Instance()) ui->OpenView<RobSureView>(p).Forget();
}

// Explains what the next dungeon of this type needs; it does not enter it. With no next dungeon
// there is nothing to explain, and the panel stays as it is.
void MainView::onclickFuBenBtn(FubenType type) {
  PlotManager* plots = PlotManager::Instance();
  if (plots == nullptr) return;
  const ::cfg::FubenDefine* next = plots->GetNextChallengeFuben(type);
  if (next == nullptr) return;
  std::string reqs;
  for (const auto& attr : next->ReqAttrs())
    reqs += StaticHelper::GetAttrNameByType(attr.Type()) + "达到" + std::to_string(attr.Value());
  const std::string tail = "且不处于连续剧情中开启";
  if (type == FubenType::DJ) {
    std::string body = reqs + tail;
    // ReqAge is used as a plot id: the years text of that plot becomes the opening of the
    // sentence. With 0 or an unknown plot, the body holds just the requirements.
    if (next->ReqAge() != 0)
      if (const PlotDefine* plot = plots->GetPlotCfgByID(next->ReqAge())) {
        std::string years = plot->Years();
        // Removes both the plain and the full-width colon, so a years text "3年：" reads "3年后" in
        // the sentence. Erasing colon.size() bytes takes out the whole multi-byte sign.
        for (const std::string colon : {":", "："})
          for (auto at = years.find(colon); at != std::string::npos; at = years.find(colon)) years.erase(at, colon.size());
        body = years + "后" + reqs + tail;
      }
    ShowDesc(Engine::Vector3(0, -290, 0), "驭灵提升", body);
    return;
  }
  // Any type other than GF and ZF that gets here takes the last title.
  const char* title = type == FubenType::GF ? "灵烛副本" : type == FubenType::ZF ? "灵媒副本" : "灵异道具副本";
  // These types show the required realm instead of the attribute list. Without a period row its
  // name is left blank.
  const auto* period = ConfigManager::Tables().Period().GetOrDefault(next->Promotion());
  ShowDesc(Engine::Vector3(0, -786, 0), title, "境界达到" + (period != nullptr ? period->Name() : std::string()) + tail);
}

// ---- the talent-granting set button ----

void MainView::OnGFGiveTalentEvent(std::int32_t talentId, bool isActive) {
  // Stored even when the button is hidden or unset, because a click carries no id and
  // OnBtnGFGiveTalentClick looks the talent up from here.
  _gFGiveTalentId = talentId;
  if (MainViewController* c = Elements()) {
    if (!IsNull(c->BtnGFGiveTalent)) c->BtnGFGiveTalent->sceneObject()->SetActive(isActive);
  }
}

void MainView::OnBtnGFGiveTalentClick() {
  const auto* talent = ConfigManager::Tables().Talent().GetOrDefault(_gFGiveTalentId);
  // An id without a talent row opens no panel.
  if (talent == nullptr) return;
  ShowDesc(Engine::Vector3(0, -500, 0), talent->Name(), talent->Desc());
}

}  // namespace App::Runtime::View
