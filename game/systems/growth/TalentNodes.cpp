/*
 * Gives each kind of talent node its effect. Attribute nodes write their level row's values into
 * an attribute set under a key of their own, so a new level replaces the old one. Event nodes
 * register one handler on the global bus and act when the event arrives. TalentNode::Init may call
 * DoEffect at once, so the overriding Init methods choose store and key before calling it. Bus
 * handlers are bound to the node itself, which is why they are unregistered both on RemoveEffect
 * and on destruction.
 */
#include "game/systems/growth/TalentNodes.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "game/core/common/GameKeys.h"
#include "game/core/common/GameRandom.h"
#include "game/core/common/Saturate.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/systems/growth/TalentTreeSystem.h"
#include "game/systems/growth/TalentTreeTargets.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::Event::TypeEventSystem;
using TreeType = ::cfg::TalentTreeType;

namespace {

// The pointer is borrowed and is null without a manager or without a global record; callers test
// it each time.
GlobalUserData* Life() {
  UserDataManager* manager = UserDataManager::Instance();
  return manager == nullptr ? nullptr : manager->globalUserData.get();
}

}  // namespace

void WriteLevelAttrs(AllAttrsCtrl& store, const std::string& key, const std::vector<::cfg::Role::AddAttr>& list) {
  // Collected before the reset, since afterwards the key no longer shows which attributes it had
  // touched. If the key held A and B and the new list names A alone, SetValueByList deals with A
  // and the last loop calls UpdateAttr for B, whose total would otherwise still include the old
  // value.
  std::vector<AttrType> held;
  for (const auto& entry : store.AllAttrs()) {
    if (entry.Ctrl && entry.Ctrl->Attrs().Get(key) != 0) held.push_back(entry.Type);
  }
  store.ResetValue(key, false);
  store.SetValueByList(list, key, true);
  for (AttrType type : held) {
    const bool listed = std::any_of(list.begin(), list.end(), [&](const auto& a) { return a.Type() == type; });
    if (!listed) {
      if (AttrCtrl* ctrl = store.GetAttrCtrl(type)) ctrl->UpdateAttr();
    }
  }
}

// ---- attribute nodes ----

void TanlentAttrNode::Init(std::int32_t parentCfgId, std::int32_t lvl) {
  // The key must exist before the base Init, which runs DoEffect at once for a node loaded above
  // level 0.
  _attrKey = AttrSourceKey::TalentTree(parentCfgId);
  TalentNode::Init(parentCfgId, lvl);
}

void TanlentAttrNode::DoEffect() {
  if (_allAttrsCtrl == nullptr || _cfg == nullptr) return;
  WriteLevelAttrs(*_allAttrsCtrl, _attrKey, _cfg->AddAttrs());
}

void TanlentAttrNode::RemoveEffect() {
  if (_allAttrsCtrl != nullptr) _allAttrsCtrl->ResetValue(_attrKey, true);
}

void TanlentAttrGF::Init(std::int32_t parentCfgId, std::int32_t lvl) {
  // With no system or no set for this tree the pointer stays null, and DoEffect and RemoveEffect
  // then do nothing to attributes.
  _allAttrsCtrl = System() == nullptr ? nullptr : System()->EquipmentAttrs(TreeType::GFTREE);
  TanlentAttrNode::Init(parentCfgId, lvl);
}

void TanlentAttrZF::Init(std::int32_t parentCfgId, std::int32_t lvl) {
  _allAttrsCtrl = System() == nullptr ? nullptr : System()->EquipmentAttrs(TreeType::ZFTREE);
  TanlentAttrNode::Init(parentCfgId, lvl);
}

void TanlentAttrFL::Init(std::int32_t parentCfgId, std::int32_t lvl) {
  _allAttrsCtrl = System() == nullptr ? nullptr : System()->EquipmentAttrs(TreeType::FLTREE);
  TanlentAttrNode::Init(parentCfgId, lvl);
}

void TanlentAttrDY::Init(std::int32_t parentCfgId, std::int32_t lvl) {
  _allAttrsCtrl = System() == nullptr ? nullptr : System()->EquipmentAttrs(TreeType::DYTREE);
  TanlentAttrNode::Init(parentCfgId, lvl);
}

void TanlentAttrDYDiscount::DoEffect() {
  TanlentAttrDY::DoEffect();
  // The system keeps only the node id and looks up the level row when asked, so an upgrade needs
  // no other update. RemoveEffect puts back 0, which the system reads as no discount node.
  if (System() != nullptr) System()->SetDanyaoDiscountTalentNodeID(_parentCfgId);
}

void TanlentAttrDYDiscount::RemoveEffect() {
  TanlentAttrDY::RemoveEffect();
  if (System() != nullptr) System()->SetDanyaoDiscountTalentNodeID(0);
}

TanlentAttrRole::~TanlentAttrRole() {
  // The bus holds a handler bound to this object, so it must be withdrawn before the object goes.
  if (_lifeStart) _lifeStart->Unregister();
}

void TanlentAttrRole::Init(std::int32_t parentCfgId, std::int32_t lvl) {
  _allAttrsCtrl = TalentTreeTargets::HeroAttrs();
  TanlentAttrNode::Init(parentCfgId, lvl);
}

void TanlentAttrRole::DoEffect() {
  TanlentAttrNode::DoEffect();
  // The hero's store is emptied between lives: write again at each start.
  if (!_lifeStart) {
    _lifeStart = TypeEventSystem::Global().Register<LifeStartEvent>({this, &TanlentAttrRole::OnLifeStart});
  }
}

void TanlentAttrRole::RemoveEffect() {
  TanlentAttrNode::RemoveEffect();
  if (_lifeStart) {
    _lifeStart->Unregister();
    // Dropping the handle lets a later DoEffect register again, as it does so only while the
    // handle is empty.
    _lifeStart.reset();
  }
}

void TanlentAttrRole::OnLifeStart(const LifeStartEvent&) {
  if (!IsActive()) return;
  // The hero's store is fetched anew for the new life instead of relying on the pointer taken in
  // Init. The base DoEffect is enough here, because the registration is already in place.
  _allAttrsCtrl = TalentTreeTargets::HeroAttrs();
  TanlentAttrNode::DoEffect();
}

// ---- event nodes ----

template <class E, class N>
void TalentEventNode::Listen(N* self, void (N::*method)(const E&)) {
  // A node keeps one handle, so an earlier registration is withdrawn before the new one replaces
  // it.
  if (_handle) _handle->Unregister();
  _handle = TypeEventSystem::Global().Register<E>({self, method});
}

TalentEventNode::~TalentEventNode() {
  // Unregisters directly: a virtual call from a destructor would not reach a derived DoUnregister.
  // TalentEventRemoveGF therefore leaves the system's list in its own destructor.
  if (_handle) _handle->Unregister();
}

void TalentEventNode::Register() {
  // DoEffect runs again at each upgrade, and this test keeps the event from being handled twice.
  // Handlers that use level values read _cfg when the event comes, so a new level counts without
  // registering again.
  if (_isRegisted) return;
  DoRegister();
  _isRegisted = true;
}

void TalentEventNode::UnRegister() {
  if (!_isRegisted) return;
  DoUnregister();
  _isRegisted = false;
}

void TalentEventNode::DoUnregister() {
  if (_handle) {
    _handle->Unregister();
    _handle.reset();
  }
}

void TalentEventGiveGF::DoRegister() { Listen<LifeStartEvent>(this, &TalentEventGiveGF::DealEvent); }

void TalentEventGiveGF::DealEvent(const LifeStartEvent&) {
  std::vector<const ::cfg::item::ItemCfg*> rows;
  for (const auto& row : ConfigManager::Tables().Item().DataList()) {
    if (row && row->TabType() == 2 && row->ChildSign() == kSign) rows.push_back(row.get());
  }
  std::vector<::cfg::RewardWeight> weights;
  // Qualities 1 to 4 get the same weight of 100, so none is favoured. The quality is drawn before
  // the item; when no row has the drawn quality, nothing is given.
  for (int q = 1; q <= 4; ++q) {
    ::cfg::RewardWeight w;
    w.SetType(static_cast<::cfg::TypeQuality>(q));
    w.SetValue(100);
    weights.push_back(w);
  }
  const ::cfg::TypeQuality quality = StaticHelper::RandomTypeQuality(weights);
  std::erase_if(rows, [&](const auto* row) { return row->Quality() != quality; });
  if (rows.empty()) return;
  const auto* pick = rows[static_cast<std::size_t>(GameRandom::Range(0, static_cast<int>(rows.size())))];
  Seams::IPlayScreen* screen = Seams::OpenPlayScreen();
  if (screen == nullptr) {
    Engine::Debug::LogWarning("talent tree: " + Name() + " has no play screen to place item " + std::to_string(pick->ID()) +
                              "; the grant is skipped");
    return;
  }
  screen->GetByPlotGains(pick->ID());
  Seams::Notices::Alert(Seams::Notices::Notice("天赋:" + Name() + "效果，获得灵异物品", false));
}

void TalentEventGFGiveTalent::DoRegister() {
  Listen<FetterCountChange>(this, &TalentEventGFGiveTalent::DealEvent);
}

void TalentEventGFGiveTalent::DealEvent(const FetterCountChange& e) {
  // EffectValue holds the threshold, then the talent id. With {3, 501}, a count of 2 removes
  // talent 501 and a count of 3 adds it. GFGiveTalentEvent goes out in both cases, also when there
  // is no life to change.
  if (_cfg == nullptr || _cfg->EffectValue().size() < 2) return;
  const std::int32_t threshold = _cfg->EffectValue()[0];
  const std::int32_t talent = _cfg->EffectValue()[1];
  GlobalUserData* life = Life();
  if (e.count < threshold) {
    if (life != nullptr) life->RemoveTalent(talent);
    _gFGiveTalentEvent.isActive = false;
  } else {
    if (life != nullptr) life->AddTalent(talent);
    _gFGiveTalentEvent.isActive = true;
  }
  _gFGiveTalentEvent.talentId = talent;
  TypeEventSystem::Global().Send(_gFGiveTalentEvent);
}

TalentEventRemoveGF::~TalentEventRemoveGF() {
  if (_isRegisted && System() != nullptr) System()->RemoveRemoveGFNode(this);
}

void TalentEventRemoveGF::DoRegister() {
  Listen<SellItem>(this, &TalentEventRemoveGF::DealEvent);
  if (System() != nullptr) System()->AddRemoveGFNode(this);
}

void TalentEventRemoveGF::DoUnregister() {
  TalentEventNode::DoUnregister();
  if (System() != nullptr) System()->RemoveRemoveGFNode(this);
}

void TalentEventRemoveGF::DealEvent(const SellItem& e) {
  try {
    if (_cfg == nullptr || _cfg->EffectValue().empty()) return;
    const auto* row = ItemHelper::GetItemCfg(e.Id);
    if (row == nullptr || row->TabType() != 2) return;
    // Multiplied in 64 bits, then cut toward zero: a price of 250 at 15 percent is 3750 / 100 =
    // 37.5, so 37 gold. The sum with the stones held is also made in 64 bits and saturated to
    // int32.
    const std::int64_t product = static_cast<std::int64_t>(row->BuyPrice().Num()) * _cfg->EffectValue()[0];
    const auto gold = static_cast<std::int64_t>(std::trunc(static_cast<double>(product) / 100.0));
    if (GlobalUserData* life = Life()) life->SetStone(SaturateToInt32(static_cast<std::int64_t>(life->stone()) + gold));
    // Several such nodes may answer one sale, so each toast is placed by its node's position in
    // the system's list: the first at height 0.45, the second at 0.40.
    int place = -1;
    if (System() != nullptr) {
      const auto list = System()->RemoveGFList();
      const auto it = std::find(list.begin(), list.end(), _cfg->ID());
      if (it != list.end()) place = static_cast<int>(it - list.begin());
    }
    Seams::Notices::ToastAt("天赋:" + Name() + "发动,额外获得金币" + std::to_string(gold), 0.5f,
                           0.45f - 0.05f * static_cast<float>(place));
  } catch (const std::exception& ex) {
    Engine::Debug::LogException(ex);
  }
}

void TalentEventRemoveZF::DoRegister() { Listen<SellItem>(this, &TalentEventRemoveZF::DealEvent); }

void TalentEventRemoveZF::DealEvent(const SellItem& e) {
  try {
    const auto* row = ItemHelper::GetItemCfg(e.Id);
    if (row == nullptr || row->TabType() != 3) return;
    // The gain comes from the sold medium's own ZhenFa row, found by item id, and not from the
    // node's level. A medium without a row gives nothing.
    const auto* medium = ConfigManager::Tables().ZhenFa().GetOrDefault(e.Id);
    if (medium == nullptr) return;
    const auto& add = medium->TalentAddAttr();
    if (AllAttrsCtrl* hero = TalentTreeTargets::HeroAttrs())
      hero->AddValue(add.Type(), add.Value(), AttrSourceKey::TalentEventRemoveZF, true);
    Seams::Notices::ToastAt("天赋:" + Name() + "发动,获得" + StaticHelper::GetAttrNameByType(add.Type()) +
                               std::to_string(add.Value()) + "%",
                           0.5f, 0.45f);
  } catch (const std::exception& ex) {
    Engine::Debug::LogException(ex);
  }
}

void TalentEventUseFL::DoRegister() { Listen<UseFuluEvent>(this, &TalentEventUseFL::DealEvent); }

void TalentEventUseFL::DealEvent(const UseFuluEvent&) {
  if (_cfg == nullptr || _cfg->EffectValue().empty()) return;
  // The array size is passed as the upper bound of an index, so this relies on Range leaving that
  // bound out.
  const auto type = _bindAttrTypes[static_cast<std::size_t>(GameRandom::Range(0, static_cast<int>(_bindAttrTypes.size())))];
  const std::int32_t value = _cfg->EffectValue()[0];
  if (AllAttrsCtrl* hero = TalentTreeTargets::HeroAttrs())
    hero->AddValue(type, value, AttrSourceKey::TalentEventUseFL, true);
  Seams::Notices::Toast("天赋:" + Name() + "发动," + StaticHelper::GetAttrNameByType(type) + "增加" +
                       std::to_string(value));
}

void TalentEventAddAttr::Init(std::int32_t parentCfgId, std::int32_t lvl) {
  // A virtual call, so a derived class can choose another attribute set.
  SetAttrsCtrl();
  _attrKey = AttrSourceKey::TalentTree(parentCfgId);
  TalentEventNode::Init(parentCfgId, lvl);
}

void TalentEventAddAttr::SetAttrsCtrl() { _allAttrsCtrl = TalentTreeTargets::HeroAttrs(); }

void TalentEventAddAttr::DoRegister() { Listen<LifeStartEvent>(this, &TalentEventAddAttr::DealEvent); }

void TalentEventAddAttr::DealEvent(const LifeStartEvent&) {
  if (_allAttrsCtrl == nullptr || _cfg == nullptr) return;
  // Values are replaced under the key, so repeated life starts do not pile up. DoEffect only
  // registers the handler, which means a level gained during a life reaches the hero's store at
  // the next LifeStartEvent.
  WriteLevelAttrs(*_allAttrsCtrl, _attrKey, _cfg->AddAttrs());
}

}  // namespace App::Runtime
