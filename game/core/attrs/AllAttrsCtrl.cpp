/*
 * Keeps each attribute as a map of signed contributions per source key and derives a cached total
 * from it. Writers look the attribute up with Find, change one contribution and, when updateAttr
 * is set, let UpdateAttr sum, cap and cache the total and run the callbacks; with the flag off,
 * readers get the former total until a later update. GetFinalAttrValue combines two cached totals,
 * the attribute's own and its companion's. Init or AddAttrs must come before writes, as a write to
 * an absent type is dropped. Save records share the live maps, so both sides see later changes.
 */
#include "game/core/attrs/AllAttrsCtrl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "game/core/common/Saturate.h"

namespace App::Runtime {

namespace {

// Types from 0 up to this bound go through _index; negative or larger ones are searched for in
// _allAttrs, so one extreme type value cannot blow up the index.
constexpr std::int32_t kIndexedTypes = 1024;

}  // namespace

// ---- AttrCtrl ----

AttrCtrl::AttrCtrl(AttrCfgPtr cfg) : _attrs(std::make_shared<AttrSourceMap>()), _cfg(std::move(cfg)) {}

void AttrCtrl::SetAttrs(std::shared_ptr<AttrSourceMap> attrs) {
  _attrs = attrs ? std::move(attrs) : std::make_shared<AttrSourceMap>();
}

// The sum runs in 64 bits so that contributions of opposite sign cancel before the clamp:
// 2147483647 + 10 - 10 gives 2147483647, where clamping at each step would end 10 lower. _value is
// stored before the trigger, so a callback already reads the new total.
void AttrCtrl::UpdateAttr() {
  std::int64_t total = 0;
  for (const auto& [key, amount] : *_attrs) total += amount;
  std::int32_t value = SaturateToInt32(total);
  if (_cfg && _cfg->MaxValue() > 0 && value > _cfg->MaxValue()) value = _cfg->MaxValue();
  _value = value;
  _onValueChanged.Trigger();
}

std::string AttrCtrl::Info() const {
  std::string text;
  for (const auto& [key, amount] : *_attrs) {
    if (!text.empty()) text += '\n';
    text += key;
    text += ": ";
    text += std::to_string(amount);
  }
  return text;
}

// Takes a fresh map instead of clearing the old one, because a save record may share that map and
// would lose its contents. The callbacks are dropped without being told of the zero.
void AttrCtrl::Reset() {
  _value = 0;
  _attrs = std::make_shared<AttrSourceMap>();
  _onValueChanged.Clear();
}

// ---- AllAttrsCtrl ----

void AllAttrsCtrl::Init(const std::vector<AttrCfgPtr>& rows) {
  if (rows.empty() || _isInit) return;
  _isInit = true;
  for (const auto& row : rows) {
    if (row) AddAttrs(row->Key(), row);
  }
}

void AllAttrsCtrl::AddAttrs(AttrType type, AttrCfgPtr row) {
  if (Find(type) != nullptr) return;
  const auto value = static_cast<std::int32_t>(type);
  auto ctrl = std::make_unique<AttrCtrl>(row);
  _allAttrs.push_back(Entry{type, std::move(row), std::move(ctrl)});
  // _index holds the position plus one, which is the size after the push: a first attribute of
  // type 5 gives _index[5] = 1 and leaves slots 0 to 4 at 0 for absent. Entries are appended and
  // never removed, which keeps these positions valid.
  if (value >= 0 && value < kIndexedTypes) {
    if (_index.size() <= static_cast<std::size_t>(value)) _index.resize(static_cast<std::size_t>(value) + 1, 0);
    _index[static_cast<std::size_t>(value)] = static_cast<std::uint32_t>(_allAttrs.size());
  }
}

AllAttrsCtrl::Entry* AllAttrsCtrl::Find(AttrType type) {
  return const_cast<Entry*>(static_cast<const AllAttrsCtrl*>(this)->Find(type));
}

// The result points into _allAttrs and dangles once AddAttrs grows the vector, so it must not be
// used after a callback has run. The AttrCtrl behind it has its own allocation and stays put.
const AllAttrsCtrl::Entry* AllAttrsCtrl::Find(AttrType type) const {
  const auto value = static_cast<std::int32_t>(type);
  if (value >= 0 && static_cast<std::size_t>(value) < _index.size()) {
    const std::uint32_t slot = _index[static_cast<std::size_t>(value)];
    return slot == 0 ? nullptr : &_allAttrs[slot - 1u];
  }
  if (value >= 0 && value < kIndexedTypes) return nullptr;  // every such type is in the index
  for (const auto& e : _allAttrs)
    if (e.Type == type) return &e;
  return nullptr;
}

AttrCtrl* AllAttrsCtrl::GetAttrCtrl(AttrType type) const {
  const Entry* e = Find(type);
  return e == nullptr ? nullptr : e->Ctrl.get();
}

const ::cfg::Role::AttrCfg* AllAttrsCtrl::GetAttrCfg(AttrType type) const {
  const Entry* e = Find(type);
  return e == nullptr ? nullptr : e->Cfg.get();
}

void AllAttrsCtrl::AddValue(AttrType type, std::int32_t addValue, std::string_view key, bool updateAttr) {
  Entry* e = Find(type);
  if (e == nullptr) return;
  AttrSourceMap& attrs = *e->Ctrl->_attrs;
  // Added in 64 bits and clamped, so 2147483640 + 10 stores 2147483647 instead of overflowing.
  if (std::int32_t* held = attrs.Find(key)) {
    *held = SaturateToInt32(static_cast<std::int64_t>(*held) + addValue);
  } else {
    attrs.Set(key, addValue);
  }
  if (updateAttr) e->Ctrl->UpdateAttr();
}

void AllAttrsCtrl::ReduceValue(AttrType type, std::int32_t value, std::string_view key, bool updateAttr) {
  // Negating in 64 bits matters for the lowest int32, whose opposite does not fit and is clamped
  // to 2147483647.
  AddValue(type, SaturateToInt32(-static_cast<std::int64_t>(value)), key, updateAttr);
}

void AllAttrsCtrl::SetValue(AttrType type, std::int32_t value, std::string_view key, bool updateAttr) {
  Entry* e = Find(type);
  if (e == nullptr) return;
  AttrSourceMap& attrs = *e->Ctrl->_attrs;
  // A missing key passes this test even when the value is 0, so it is still appended as a source.
  if (const std::int32_t* held = attrs.Find(key); held != nullptr && *held == value) return;
  attrs.Set(key, value);
  if (updateAttr) e->Ctrl->UpdateAttr();
}

void AllAttrsCtrl::AddValueByList(const std::vector<::cfg::Role::AddAttr>& list, std::string_view key,
                                  bool updateAttr) {
  // Each entry is a write of its own: with updateAttr on, the callbacks run per entry, and a type
  // listed twice is added twice.
  for (const auto& a : list) AddValue(a.Type(), a.Value(), key, updateAttr);
}

void AllAttrsCtrl::ReduceValueByList(const std::vector<::cfg::Role::AddAttr>& list, std::string_view key,
                                     bool updateAttr) {
  for (const auto& a : list) ReduceValue(a.Type(), a.Value(), key, updateAttr);
}

void AllAttrsCtrl::SetValueByList(const std::vector<::cfg::Role::AddAttr>& list, std::string_view key,
                                  bool updateAttr) {
  for (const auto& a : list) SetValue(a.Type(), a.Value(), key, updateAttr);
}

void AllAttrsCtrl::ResetValue(std::string_view key, bool updateAttr) {
  // By index: a callback may add attributes to the store while this runs.
  for (std::size_t i = 0; i < _allAttrs.size(); ++i) {
    if (std::int32_t* held = _allAttrs[i].Ctrl->_attrs->Find(key)) *held = 0;
  }
  if (!updateAttr) return;
  // Recomputing starts after the key is zeroed everywhere, so no callback sees it removed from
  // some attributes and still counted in others.
  for (std::size_t i = 0; i < _allAttrs.size(); ++i) _allAttrs[i].Ctrl->UpdateAttr();
}

void AllAttrsCtrl::Reset() {
  for (auto& e : _allAttrs) e.Ctrl->Reset();
}

std::int32_t AllAttrsCtrl::GetAttrValue(AttrType type) const {
  const Entry* e = Find(type);
  return e == nullptr ? 0 : e->Ctrl->_value;
}

// With a total of 15 and a companion total of 50 the factor is 1.5, and 22.5 rounds up to 23.
// Rounding goes towards plus infinity, so a total of -15 gives -22.
std::int32_t AllAttrsCtrl::GetFinalAttrValue(AttrType type) const {
  const Entry* e = Find(type);
  if (e == nullptr) return 0;
  const std::int32_t v = e->Ctrl->_value;
  const AttrType bitKey = e->Cfg ? e->Cfg->BitKey() : AttrType::NU;
  if (bitKey == AttrType::NU) return v;
  const Entry* companion = Find(bitKey);
  const std::int32_t c = companion == nullptr ? 0 : companion->Ctrl->_value;
  // Single precision throughout, as the balance was tuned with it.
  const float result = std::ceil((static_cast<float>(c) / 100.0f + 1.0f) * static_cast<float>(v));
  // The largest int32 has no exact float form, so the test is against 2^31, the first value that
  // does not fit. The negated less-than also catches NaN, which becomes 0; casting either would be
  // undefined.
  if (!(result < 2147483648.0f)) return result != result ? 0 : std::numeric_limits<std::int32_t>::max();
  if (result < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(result);
}

bool AllAttrsCtrl::CheckValueByList(const std::vector<::cfg::Role::AddAttr>& list) const {
  for (const auto& a : list) {
    if (GetFinalAttrValue(a.Type()) < a.Value()) return false;
  }
  return true;
}

void AllAttrsCtrl::RegisterOnValueChanged(AttrType type, Engine::Action callback) {
  const Entry* e = Find(type);
  if (e == nullptr || !e->Cfg) return;
  if (AttrCtrl* own = GetAttrCtrl(e->Cfg->Key())) own->RegisterOnValueChanged(callback);
  if (e->Cfg->BitKey() != AttrType::NU) {
    if (AttrCtrl* companion = GetAttrCtrl(e->Cfg->BitKey())) companion->RegisterOnValueChanged(callback);
  }
}

// Follows the same path as registration, so one call undoes one registration on both attributes.
// This relies on the row's Key and BitKey being unchanged since.
void AllAttrsCtrl::UnRegisterOnValueChanged(AttrType type, const Engine::Action& callback) {
  const Entry* e = Find(type);
  if (e == nullptr || !e->Cfg) return;
  if (AttrCtrl* own = GetAttrCtrl(e->Cfg->Key())) own->UnRegisterOnValueChanged(callback);
  if (e->Cfg->BitKey() != AttrType::NU) {
    if (AttrCtrl* companion = GetAttrCtrl(e->Cfg->BitKey())) companion->UnRegisterOnValueChanged(callback);
  }
}

std::string AllAttrsCtrl::GetAttrName(AttrType type) const {
  const auto* cfg = GetAttrCfg(type);
  return cfg == nullptr ? std::string() : cfg->Name();
}

std::string AllAttrsCtrl::GetAttrKeyName(AttrType type) const {
  const auto* cfg = GetAttrCfg(type);
  return cfg == nullptr ? std::string() : cfg->KeyName();
}

std::string AllAttrsCtrl::GetAttrDesc(AttrType type) const {
  const auto* cfg = GetAttrCfg(type);
  return cfg == nullptr ? std::string() : cfg->Desc();
}

// Both lists grow in step, so index i names a type in one and its map in the other; UseSaveData
// relies on that pairing.
void AllAttrsCtrl::ToSaveData(AttrsSaveData& record) const {
  record.Clear();
  record.AllRoleAttrsKey.reserve(_allAttrs.size());
  record.AllRoleAttrsDetail.reserve(_allAttrs.size());
  for (const auto& e : _allAttrs) {
    record.AllRoleAttrsKey.push_back(static_cast<std::int32_t>(e.Type));
    record.AllRoleAttrsDetail.push_back(e.Ctrl->_attrs);
  }
}

void AllAttrsCtrl::UseSaveData(const AttrsSaveData* record) {
  if (record == nullptr) return;
  // Lists of unequal length are read up to the shorter one, so a key without a map, or a map
  // without a key, is ignored.
  const std::size_t n = std::min(record->AllRoleAttrsKey.size(), record->AllRoleAttrsDetail.size());
  for (std::size_t i = 0; i < n; ++i) {
    Entry* e = Find(static_cast<AttrType>(record->AllRoleAttrsKey[i]));
    if (e == nullptr) continue;
    // The recompute follows each adoption at once, so a callback may run while later attributes of
    // the record still hold their former maps.
    e->Ctrl->SetAttrs(record->AllRoleAttrsDetail[i]);
    e->Ctrl->UpdateAttr();
  }
}

}  // namespace App::Runtime
