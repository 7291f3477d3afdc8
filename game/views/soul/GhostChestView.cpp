/*
 * Shows souls page by page on the slots of a chest, filtered by quality toggles, with the upgrade
 * progress of each. A toggle or page button changes the filter or _index, SetGhostChestInfo fills
 * the slots from GeneralSoulSystem, and PlayAnimation plays the background figure. _isAnimating
 * then blocks paging and filtering until _animationTimer runs out. Pictures load asynchronously,
 * so each fill raises the shared counter _fills, and a load that finds a different number there
 * gives up. GetItemSlotList has to run before a fill, because slots and reminders are addressed by
 * index.
 */
#include "game/views/soul/GhostChestView.h"

#include <algorithm>
#include <string>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/resources/ResManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/Item.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/Notices.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/views/common/CategoryGrid.h"
#include "game/views/common/ViewKit.h"
#include "game/views/soul/GeneralSoulBagView.h"
#include "game/views/soul/SoulUpLevelViewParam.h"
#include "game/views/soul/SoulUpLevelView.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::UIController;
using ZEL::Manager::ResManager;
using Q = ::cfg::TypeQuality;

namespace {

const Engine::Color kFillColour{228.0f, 0.79607844f, 0.43529412f, 1.0f};
const Engine::Color kFullColour{1.0f, 0.4745098f, 0.23529412f, 1.0f};


}  // namespace

void GhostChestViewController::Register() {
  using C = GhostChestViewController;
  UIController::Define<C>("GhostChestViewController")
      .Reference("BackButton", &C::BackButton)
      .Reference("UpgradeButton", &C::UpgradeButton)
      .Reference("Chest", &C::Chest)
      .Reference("ToggleGroup", &C::ToggleGroup)
      .Reference("AllToggle", &C::AllToggle)
      .Reference("QualitySSToggle", &C::QualitySSToggle)
      .Reference("QualitySToggle", &C::QualitySToggle)
      .Reference("QualityAToggle", &C::QualityAToggle)
      .Reference("QualityBToggle", &C::QualityBToggle)
      .Reference("NextPageButton", &C::NextPageButton)
      .Reference("PreviousPageButton", &C::PreviousPageButton)
      .Reference("bg", &C::bg)
      .Reference("SKBG", &C::SKBG);
}

void GhostChestView::OnCreate() {
  UIView::OnCreate();
  auto& a = QXArchitecture::Interface();
  _model = a.GetModel<GeneralSoulModel>();
  _system = a.GetSystem<GeneralSoulSystem>();
  GhostChestViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->BackButton, *this, &GhostChestView::OnBackButtonClick);
  OnClick(c->UpgradeButton, *this, &GhostChestView::OnUpgradeButtonClick);
  OnClick(c->NextPageButton, *this, &GhostChestView::OnNextPageButtonClick);
  OnClick(c->PreviousPageButton, *this, &GhostChestView::OnPreviousPageButtonClick);
  // The handlers below hold the view weakly; a strong pointer stored in the view's own toggles
  // could keep it alive in a cycle.
  std::weak_ptr<UIView> weak = weak_from_this();
  using Handler = void (GhostChestView::*)(bool);
  const std::pair<const Engine::Ref<Engine::Toggle>*, Handler> toggles[] = {
      {&c->AllToggle, &GhostChestView::OnAllToggleValueChanged},
      {&c->QualitySSToggle, &GhostChestView::OnSSToggleValueChanged},
      {&c->QualitySToggle, &GhostChestView::OnSToggleValueChanged},
      {&c->QualityAToggle, &GhostChestView::OnAToggleValueChanged},
      {&c->QualityBToggle, &GhostChestView::OnBToggleValueChanged},
  };
  for (const auto& [toggle, handler] : toggles) {
    // A toggle missing from the template is skipped. For the others the old listeners are removed
    // first, so that one change runs one handler.
    if (!*toggle) continue;
    (*toggle)->onValueChanged().RemoveAllListeners();
    (*toggle)->onValueChanged().AddListener(Engine::Delegate<void(bool)>([weak, h = handler](bool on) {
      if (auto v = std::dynamic_pointer_cast<GhostChestView>(weak.lock())) (v.get()->*h)(on);
    }));
  }
  if (c->SKBG) {
    // PlayAnimation hides bg and shows SKBG, and the end of the animation swaps them back here.
    // The lock in _isAnimating is separate: _animationTimer releases it.
    c->SKBG->onComplete = [weak](Engine::SkeletalFigure::TrackEntry&) {
      auto v = std::dynamic_pointer_cast<GhostChestView>(weak.lock());
      if (v == nullptr) return;
      if (GhostChestViewController* ctrl = v->Elements()) {
        ViewKit::SetActive(ctrl->bg, true);
        ViewKit::SetActive(ctrl->SKBG, false);
      }
    };
  }
  GetItemSlotList();
}

// Flattens the chest's rows into one list, row by row: with rows of four, the third slot of the
// second row gets index 6. The three lists stay parallel, so a slot without a reminder still adds
// a null entry and a zero position. The start positions have to be read before a bounce moves the
// reminders.
void GhostChestView::GetItemSlotList() {
  _slotList.clear();
  _upgradeReminders.clear();
  _reminderStarts.clear();
  GhostChestViewController* c = Elements();
  if (c == nullptr || !c->Chest) return;
  for (int r = 0; r < c->Chest->childCount(); ++r) {
    Engine::Transform* row = c->Chest->GetChild(r);
    for (int i = 0; i < row->childCount(); ++i) {
      Engine::Transform* slot = row->GetChild(i);
      _slotList.emplace_back(slot->sceneObject());
      Engine::SceneObject* reminder = Engine::FindByPath(slot, "Reminder");
      _upgradeReminders.emplace_back(reminder);
      _reminderStarts.push_back(reminder != nullptr ? reminder->transform()->localPosition() : Engine::Vector3{});
    }
  }
}

void GhostChestView::OnShow() {
  UIView::OnShow();
  // The bounce is made at every showing (a cached chest killed it on close).
  SetUpgradeRemindersAnimation();
  SetGhostChestInfo();
}

void GhostChestView::OnFocus() {
  UIView::OnFocus();
  // Fills the page again, because pieces and levels may have changed in a screen opened over the
  // chest, such as SoulUpLevelView.
  SetGhostChestInfo();
}

void GhostChestView::OnClose() {
  UIView::OnClose();
  KillTweens();
  _animationTimer.Cancel();
  // Makes the pictures still loading belong to an old fill, so they leave the slots alone when
  // they arrive.
  ++*_fills;
  if (_isAnimating) {
    // The lock ends with the showing: the toggles of the chosen mode stay as
    // the timer would have left them.
    _isAnimating = false;
    // The numbering is that of ToggleAt; with no toggle on, the All toggle counts as chosen.
    int position = 0;
    for (int i = 0; i < 5; ++i)
      if (const auto& t = ToggleAt(i); t && t->isOn()) position = i;
    ActivateToggles(position);
  }
  if (GhostChestViewController* c = Elements()) {
    ViewKit::SetActive(c->bg, true);
    ViewKit::SetActive(c->SKBG, false);
  }
}

void GhostChestView::KillTweens() {
  // The bounces loop without end and have to be killed. A reminder may stop halfway, which is why
  // SetUpgradeRemindersAnimation puts it back before the next bounce.
  for (auto& t : _tweeners) t.Kill();
  _tweeners.clear();
  for (auto& t : _fades) t.Kill(true);
  _fades.clear();
}

std::size_t GhostChestView::RunningReminders() const {
  return static_cast<std::size_t>(std::count_if(_tweeners.begin(), _tweeners.end(), [](const Engine::Tween& t) { return t.IsActive(); }));
}

void GhostChestView::SetUpgradeRemindersAnimation() {
  for (auto& t : _tweeners) t.Kill();
  _tweeners.clear();
  for (std::size_t i = 0; i < _upgradeReminders.size(); ++i) {
    Engine::SceneObject* reminder = _upgradeReminders[i].Get();
    if (reminder == nullptr) continue;
    // Starting from the recorded position keeps the path of the bounce the same at each showing;
    // from where the last one stopped, it would get shorter.
    reminder->transform()->SetLocalPosition(_reminderStarts[i]);
    // Moves to _endValue in half a second and back again, endlessly. Hidden reminders bounce too,
    // since SetSlotInfo decides separately whether each one is seen.
    _tweeners.push_back(Engine::Tweens::LocalMove(reminder->transform(), _endValue, 0.5f)
                            .SetEase(Engine::Ease::InSine)
                            .SetLoops(-1, Engine::LoopType::Yoyo));
  }
}

void GhostChestView::SetGhostChestInfo() {
  GhostChestViewController* c = Elements();
  if (c == nullptr || _system == nullptr) return;
  // Gives this fill its own number. If an icon was requested in fill 7 and the player turns the
  // page, the counter is 8 when the icon arrives, and the icon is dropped instead of landing on
  // another soul's slot.
  ++*_fills;
  ViewKit::SetActive(c->PreviousPageButton, _index != 0);
  auto [page, more] = _isCheckingAll ? _system->GetDataListByTabAndTypeQuality(_index)
                                     : _system->GetDataListByTabAndTypeQuality(_quality, _index);
  // On the last page the slots left over are hidden: with 12 slots and 5 souls, slots 5 to 11 go.
  // While more pages follow nothing is hidden, which relies on the system handing out full pages.
  if (!more)
    for (std::size_t i = page.size(); i < _slotList.size(); ++i) ViewKit::SetActive(_slotList[i], false);
  for (std::size_t i = 0; i < page.size() && i < _slotList.size(); ++i) {
    ViewKit::SetActive(_slotList[i], true);
    SetSlotInfo(i, page[i]);
  }
  ViewKit::SetActive(c->NextPageButton, more);
}

void GhostChestView::SetItemQualityBg(std::size_t slot, Q quality) {
  const char* path = nullptr;
  float speed = 0.9f;
  switch (quality) {
    case Q::B: path = _qualityBSkeletonPath; break;
    case Q::A: path = _qualityASkeletonPath, speed = 0.8f; break;
    case Q::S: path = _qualitySSkeletonPath; break;
    case Q::SS: path = _qualitySSSkeletonPath; break;
    // Any other quality leaves the slot's figure as it was.
    default: return;
  }
  auto* figure = Engine::FindByPath<Engine::SkeletalFigure>(_slotList[slot].Get(), "QualityBg");
  if (figure == nullptr) return;
  // The coroutine takes all it needs as parameters, which are copied into its frame. Captures
  // would live in this temporary lambda and be gone once the coroutine resumes after a wait. The
  // counter is shared, so it can be read even when the view no longer exists.
  [](Engine::Ref<Engine::SkeletalFigure> target, std::string key, float speed, std::shared_ptr<std::uint64_t> fills,
     std::uint64_t fill) -> Engine::Task<void> {
    std::shared_ptr<Engine::SkeletalData> data;
    try {
      data = co_await ResManager::LoadAssetAsync<Engine::SkeletalData>(key);
    } catch (const std::exception&) {
      // A failed load leaves the figure unchanged.
      co_return;
    }
    Engine::SkeletalFigure* f = target.Get();
    // The figure may have been destroyed, the load may have brought nothing, or a newer fill may
    // own the slot by now.
    if (f == nullptr || data == nullptr || *fills != fill) co_return;
    // The data is set only when it differs, but the first animation starts again at each fill.
    if (f->data() != data) f->SetData(data);
    f->Initialize();
    if (!f->firstAnimationName().empty()) f->SetAnimation(0, f->firstAnimationName(), true);
    f->SetTimeScale(speed);
  }(Engine::Ref<Engine::SkeletalFigure>(figure), path, speed, _fills, *_fills)
      .Forget();
}

// Fills one slot from one soul's data. The index must be below the size of _slotList, which the
// loop in SetGhostChestInfo sees to. Name, bar, texts and reminder are looked up by path, and one
// that is missing is skipped.
void GhostChestView::SetSlotInfo(std::size_t slot, const SoulItemData& data) {
  Engine::Transform* root = _slotList[slot]->transform();
  SetItemQualityBg(slot, data.Quality);
  if (auto* name = Engine::FindByPath<Engine::Text>(root, "NameHolder/name"))
    name->SetText("<color=" + GeneralSoulSystem::getTextColor(data.Quality) + ">" + data.Name + "</color>");
  auto* fill = Engine::FindByPath<Engine::Image>(root, "Progress/Group/Fill");
  auto* progressText = Engine::FindByPath<Engine::Text>(root, "Progress/Group/progress");
  auto* levelText = Engine::FindByPath<Engine::Text>(root, "Progress/LevelHolder/level");
  auto* button = Engine::FindByPath<Engine::Button>(root, "IconButton");
  Engine::SceneObject* reminder = _upgradeReminders[slot].Get();

  const auto* item = ItemHelper::GetItemCfg(data.SoulID);
  if (item != nullptr && NamesAtlas(item->AltasName()) && button != nullptr)
    if (auto* icon = button->sceneObject()->GetComponent<Engine::Image>()) {
      Engine::Ref<Engine::Image> target(icon);
      std::weak_ptr<UIView> weak = weak_from_this();
      // Again a lambda without captures, for the same reason as in SetItemQualityBg. The view is
      // passed weakly because the fade has to be stored in it once the icon is there.
      [](Engine::Ref<Engine::Image> target, std::string atlas, std::string res, std::weak_ptr<UIView> weak,
         std::shared_ptr<std::uint64_t> fills, std::uint64_t fill) -> Engine::Task<void> {
        std::shared_ptr<Engine::Sprite> sprite;
        try {
          sprite = co_await ResManager::LoadSpriteAsync(atlas, res);
        } catch (const std::exception&) {
          co_return;
        }
        auto view = std::dynamic_pointer_cast<GhostChestView>(weak.lock());
        Engine::Image* image = target.Get();
        if (view == nullptr || image == nullptr || sprite == nullptr || *fills != fill) co_return;
        image->SetSprite(sprite);
        // The alpha goes from 1 to 0.4 and, with the second Yoyo loop, back to 1, so a new icon
        // blinks once. The callbacks hold the image by Ref and check it on each step, as it may be
        // destroyed meanwhile.
        Engine::Tween fade = Engine::Tweens::Float(1.0f, 0.4f, 0.2f, [target](float a) {
                               if (Engine::Image* i = target.Get()) {
                                 Engine::Color colour = i->color();
                                 colour.a = a;
                                 i->SetColor(colour);
                               }
                             })
                                 .SetTarget(image)
                                 .SetLoops(2, Engine::LoopType::Yoyo)
                                 .OnComplete([target] {
                                   if (Engine::Image* i = target.Get()) i->SetColor(Engine::Color::white);
                                 });
        // Kept so that KillTweens can end a fade still running when the chest closes.
        view->_fades.push_back(fade);
      }(target, item->AltasName(), data.IconRes, weak, _fills, *_fills)
          .Forget();
    }
  if (levelText != nullptr) levelText->SetText(std::to_string(data.Level));
  const auto* row = _system->getSoulBaseCfg(data.SoulID);
  // Stays 0 when the soul has no base row or the player has no entry for its piece item.
  std::int32_t held = 0;
  if (row != nullptr)
    if (const Item* piece = ItemHelper::GetItem(row->PieceID())) held = piece->LeftNum();
  const std::int32_t needed = _system->getCurLevelNeedNum(data.Level);
  // The click carries the numbers of this fill, so the level-up screen opens with what the slot
  // shows.
  OnClick(Engine::Ref<Engine::Button>(button), *this,
          [data, held, needed](GhostChestView& v) { v.OnItemButtonClick(data, held, needed); });
  if (progressText != nullptr) progressText->SetText(std::to_string(held) + "/" + std::to_string(needed));
  if (data.Level < ConfigManager::Tables().Vertical().MaxSoulLevel()) {
    if (reminder != nullptr) reminder->SetActive(held >= needed);
    if (fill != nullptr) {
      fill->SetColor(kFillColour);
      // 3 of 10 pieces fill the bar to 0.3; 15 of 10 would give 1.5 and is clamped to 1, while the
      // text still reads 15/10. A need of 0 counts as full and avoids the division.
      fill->SetFillAmount(needed > 0 ? std::clamp(static_cast<float>(held) / static_cast<float>(needed), 0.0f, 1.0f) : 1.0f);
    }
  } else {
    if (reminder != nullptr) reminder->SetActive(false);
    // Replaces the held/needed text written above, since at the highest level there is nothing
    // left to collect.
    if (progressText != nullptr) progressText->SetText(SoulItem::kMaxLevel);
    if (fill != nullptr) {
      fill->SetFillAmount(1.0f);
      fill->SetColor(kFullColour);
    }
  }
}

const Engine::Ref<Engine::Toggle>& GhostChestView::ToggleAt(int position) const {
  // The function returns a reference, so an unknown position or a missing controller needs an
  // empty Ref that outlives the call.
  static const Engine::Ref<Engine::Toggle> none;
  const GhostChestViewController* c = Elements();
  if (c == nullptr) return none;
  switch (position) {
    case 0: return c->AllToggle;
    case 1: return c->QualitySSToggle;
    case 2: return c->QualitySToggle;
    case 3: return c->QualityAToggle;
    case 4: return c->QualityBToggle;
    default: return none;
  }
}

void GhostChestView::DeactivateToggles() {
  GhostChestViewController* c = Elements();
  if (c == nullptr || !c->ToggleGroup) return;
  // The chosen toggle is locked as well, so none can be tapped while the animation runs.
  for (auto* t : c->ToggleGroup->sceneObject()->GetComponentsInChildren<Engine::Toggle>()) t->SetInteractable(false);
}

void GhostChestView::ActivateToggles(int position) {
  GhostChestViewController* c = Elements();
  if (c == nullptr || !c->ToggleGroup) return;
  // The chosen toggle stays locked, so tapping it again cannot switch it off or replay its page.
  // If the position has no toggle, chosen is null and all of them become usable.
  const Engine::Toggle* chosen = ToggleAt(position).Get();
  for (auto* t : c->ToggleGroup->sceneObject()->GetComponentsInChildren<Engine::Toggle>()) t->SetInteractable(t != chosen);
}

void GhostChestView::SwitchToggleImage(const Engine::Ref<Engine::Toggle>& toggle, bool isOn) {
  if (!toggle) return;
  // The callback keeps the image by Ref and not the view, and does nothing if the image is gone or
  // the sprite did not load.
  Engine::Ref<Engine::Image> image(toggle->sceneObject()->GetComponent<Engine::Image>());
  ResManager::LoadSpriteAsync("CommonAtlas", isOn ? _selectedTabImagePath : _unselectedTabImagePath,
                              [image](std::shared_ptr<Engine::Sprite> s) {
                                if (Engine::Image* target = image.Get(); target != nullptr && s != nullptr) {
                                  target->SetSprite(s);
                                  // The image takes the new sprite's size, as the selected and
                                  // unselected pictures may differ in theirs.
                                  target->SetNativeSize();
                                }
                              });
}

void GhostChestView::PlayAnimation() {
  GhostChestViewController* c = Elements();
  if (c == nullptr) return;
  ViewKit::SetActive(c->bg, false);
  if (c->SKBG) {
    c->SKBG->sceneObject()->SetActive(true);
    c->SKBG->Initialize();
    if (!c->SKBG->firstAnimationName().empty()) c->SKBG->SetAnimation(0, c->SKBG->firstAnimationName(), false);
  }
}

// Shared by the five toggle handlers; position follows ToggleAt. Switching on, when nothing is
// animating, stores the filter, returns to the first page, fills it and locks the toggles for
// _animationTime. Switching off changes only the picture.
void GhostChestView::OnModeToggle(int position, bool all, Q quality, bool isOn) {
  if (isOn && !_isAnimating) {
    _isCheckingAll = all;
    // For the All toggle the quality passed in is just a filler, and _quality is not read while
    // _isCheckingAll is set.
    if (!all) _quality = quality;
    _index = 0;
    SetGhostChestInfo();
    PlayAnimation();
    _isAnimating = true;
    DeactivateToggles();
    std::weak_ptr<UIView> weak = weak_from_this();
    // An earlier timer must not end the new lock too soon.
    _animationTimer.Cancel();
    _animationTimer = Engine::Timer::Start(_animationTime, [weak, position] {
      auto v = std::dynamic_pointer_cast<GhostChestView>(weak.lock());
      if (v == nullptr) return;
      v->_isAnimating = false;
      v->ActivateToggles(position);
    });
  }
  // Outside the condition on purpose of both directions: the toggle that loses the choice gets its
  // unselected picture through this line.
  SwitchToggleImage(ToggleAt(position), isOn);
}

void GhostChestView::OnAllToggleValueChanged(bool isOn) { OnModeToggle(0, true, Q::SS, isOn); }
void GhostChestView::OnSSToggleValueChanged(bool isOn) { OnModeToggle(1, false, Q::SS, isOn); }
void GhostChestView::OnSToggleValueChanged(bool isOn) { OnModeToggle(2, false, Q::S, isOn); }
void GhostChestView::OnAToggleValueChanged(bool isOn) { OnModeToggle(3, false, Q::A, isOn); }
void GhostChestView::OnBToggleValueChanged(bool isOn) { OnModeToggle(4, false, Q::B, isOn); }

void GhostChestView::OnNextPageButtonClick() {
  if (_isAnimating) return;
  // The end of the list is not checked here; SetGhostChestInfo hides the next button when no page
  // follows.
  ++_index;
  SetGhostChestInfo();
  PlayAnimation();
  _isAnimating = true;
  std::weak_ptr<UIView> weak = weak_from_this();
  _animationTimer.Cancel();
  _animationTimer = Engine::Timer::Start(_animationTime, [weak] {
    if (auto v = std::dynamic_pointer_cast<GhostChestView>(weak.lock())) v->_isAnimating = false;
  });
}

// Steps back by two and lets OnNextPageButtonClick add one, which reuses its fill, animation and
// lock: page 3 becomes 1 and then 2. Both conditions have to be tested before the subtraction,
// because an early return in OnNextPageButtonClick would leave _index two too low.
void GhostChestView::OnPreviousPageButtonClick() {
  if (_isAnimating || _index == 0) return;
  _index -= 2;
  OnNextPageButtonClick();
}

void GhostChestView::OnItemButtonClick(const SoulItemData& data, std::int32_t held, std::int32_t needed) {
  auto p = std::make_shared<SoulUpLevelViewParam>();
  p->Data = data;
  p->CurHasNum = held;
  p->NeedNum = needed;
  ViewKit::Open<SoulUpLevelView>(p);
}

void GhostChestView::OnBackButtonClick() {
  StaticHelper::PlayClickSound();
  Close();
}

void GhostChestView::OnUpgradeButtonClick() {
  ViewKit::PlaySound("SFX/Interactive4.mp3");
  // The chest redraws only while it is still up.
  GeneralSoulBagView::AskUpgradeAll([showing = Showing()] {
    if (auto v = showing.Lock<GhostChestView>()) v->SetGhostChestInfo();
  });
}

}  // namespace App::Runtime::View
