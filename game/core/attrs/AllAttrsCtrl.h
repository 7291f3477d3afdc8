#pragma once
// Attribute stores. An attribute's value is not one number but the sum of
// contributions, each filed under the source key of the writer that made it
// (AttrSourceKey), so every writer can take back exactly what it gave.
// Readers ask for the final value, which applies the attribute's companion
// percent attribute.
//
//   AllAttrsCtrl attrs;
//   attrs.Init(ConfigManager::Tables().Attr().DataList());
//   attrs.AddValue(AttrType::LY, 10, AttrSourceKey::Origin, true);
//   attrs.AddValueByList(period.SetAttrs(), AttrSourceKey::Period, true);
//   int shown = attrs.GetFinalAttrValue(AttrType::LY);
//
// Contributions are signed and kept as written: a source that goes below 0
// stays below 0, so giving back what was taken restores the value exactly.
// Sums saturate at the 32-bit range. The total is capped by the row's
// MaxValue when that is above 0 and has no lower bound.
//
// Main thread only. Change callbacks run inside the write that recomputed
// the total, in registration order, and may write to the store again.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/event/EasyEvent.h"
#include "game/core/attrs/AttrSourceMap.h"
#include "game/core/attrs/AttrsSaveData.h"
#include "platform/core/Delegate.h"

namespace App::Runtime {

using AttrType = ::cfg::Role::AttrType;
using AttrCfgPtr = std::shared_ptr<::cfg::Role::AttrCfg>;

// One attribute of a store: its contributions, its total and its callbacks.
class AttrCtrl {
 public:
  explicit AttrCtrl(AttrCfgPtr cfg);
  AttrCtrl(const AttrCtrl&) = delete;
  AttrCtrl& operator=(const AttrCtrl&) = delete;

  // The total as last computed.
  std::int32_t Value() const { return _value; }
  // The contributions by source key (the map a saved record shares).
  const AttrSourceMap& Attrs() const { return *_attrs; }
  const std::shared_ptr<AttrSourceMap>& SharedAttrs() const { return _attrs; }
  // Works on `attrs` from now on (none: a fresh empty map); no recompute.
  void SetAttrs(std::shared_ptr<AttrSourceMap> attrs);
  const ::cfg::Role::AttrCfg* Cfg() const { return _cfg.get(); }

  // Sums the contributions, applies the cap, then runs the callbacks (also
  // when the total did not change).
  void UpdateAttr();

  void RegisterOnValueChanged(Engine::Action callback) { _onValueChanged.Register(std::move(callback)); }
  // Removes the most recently added equal callback.
  void UnRegisterOnValueChanged(const Engine::Action& callback) { _onValueChanged.Unregister(callback); }
  std::size_t CallbackCount() const { return _onValueChanged.Count(); }

  // One line "key: amount" per source, in source order.
  std::string Info() const;

 private:
  friend class AllAttrsCtrl;
  // Total 0, no contributions, no callbacks.
  void Reset();

  std::int32_t _value = 0;
  std::shared_ptr<AttrSourceMap> _attrs;
  ZEL::Event::EasyEvent<> _onValueChanged;
  AttrCfgPtr _cfg;
};

class AllAttrsCtrl {
 public:
  // One attribute of the store, in store order.
  struct Entry {
    AttrType Type;
    AttrCfgPtr Cfg;
    std::unique_ptr<AttrCtrl> Ctrl;
  };

  AllAttrsCtrl() = default;
  AllAttrsCtrl(const AllAttrsCtrl&) = delete;
  AllAttrsCtrl& operator=(const AllAttrsCtrl&) = delete;

  // Takes the attributes of `rows` in their order; ignored for an empty list
  // and once the store is initialised. Null rows are skipped.
  void Init(const std::vector<AttrCfgPtr>& rows);
  bool IsInit() const { return _isInit; }
  // Files `row` under `type` and makes its attribute, each unless present.
  void AddAttrs(AttrType type, AttrCfgPtr row);

  // The attributes in store order (the order of the saved record).
  const std::vector<Entry>& AllAttrs() const { return _allAttrs; }
  AttrCtrl* GetAttrCtrl(AttrType type) const;
  const ::cfg::Role::AttrCfg* GetAttrCfg(AttrType type) const;

  // Adds `addValue` to the contribution of `key` (a new key starts at 0).
  // A type the store lacks does nothing.
  void AddValue(AttrType type, std::int32_t addValue, std::string_view key, bool updateAttr);
  void ReduceValue(AttrType type, std::int32_t value, std::string_view key, bool updateAttr);
  // Sets the contribution of `key`; nothing at all (no recompute, no
  // callback) when it already holds exactly `value`.
  void SetValue(AttrType type, std::int32_t value, std::string_view key, bool updateAttr);
  void AddValueByList(const std::vector<::cfg::Role::AddAttr>& list, std::string_view key, bool updateAttr);
  void ReduceValueByList(const std::vector<::cfg::Role::AddAttr>& list, std::string_view key, bool updateAttr);
  void SetValueByList(const std::vector<::cfg::Role::AddAttr>& list, std::string_view key, bool updateAttr);
  // Sets `key` to 0 wherever it is a source (the key stays); with
  // updateAttr every attribute of the store is recomputed.
  void ResetValue(std::string_view key, bool updateAttr);
  // Every total 0, every contribution and callback gone; the attribute set
  // and the initialisation stay.
  void Reset();

  // The total, 0 for a type the store lacks.
  std::int32_t GetAttrValue(AttrType type) const;
  // ceil((c / 100 + 1) * v) in single precision, v the total and c the
  // total of the companion percent attribute (0 when this store lacks it);
  // the total when the attribute has no companion; 0 for a type the store
  // lacks.
  std::int32_t GetFinalAttrValue(AttrType type) const;
  // True when every entry's final value is at least its Value (stops at the
  // first failure); true for an empty list.
  bool CheckValueByList(const std::vector<::cfg::Role::AddAttr>& list) const;

  // Adds the callback to the attribute and to its companion, so it runs
  // when either total changes; nothing for a type the store lacks.
  void RegisterOnValueChanged(AttrType type, Engine::Action callback);
  void UnRegisterOnValueChanged(AttrType type, const Engine::Action& callback);

  // The row's Name, KeyName and Desc; empty for a type the store lacks.
  std::string GetAttrName(AttrType type) const;
  std::string GetAttrKeyName(AttrType type) const;
  std::string GetAttrDesc(AttrType type) const;

  // Empties `record`, then lists every attribute with its own contribution
  // map (shared, not copied).
  void ToSaveData(AttrsSaveData& record) const;
  // Adopts the record's contribution maps for the attributes it names and
  // recomputes them; types the store lacks are skipped, attributes the
  // record does not name keep theirs. None does nothing.
  void UseSaveData(const AttrsSaveData* record);

 private:
  Entry* Find(AttrType type);
  const Entry* Find(AttrType type) const;

  std::vector<Entry> _allAttrs;
  // Position + 1 in _allAttrs by type value for the types 0 to 1023; 0: absent.
  std::vector<std::uint32_t> _index;
  bool _isInit = false;
};

}  // namespace App::Runtime
