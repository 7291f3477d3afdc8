#pragma once
// The twelve node classes of the talent trees, named as the Logic texts of
// table TalentTree name them (TalentTreeSystem registers each under its
// name).
//
// Attribute nodes, while active, hold the current level row's AddAttrs (the
// level's totals) in one attribute set under "TT_{node id}":
//   TanlentAttrGF, TanlentAttrZF, TanlentAttrFL, TanlentAttrDY  the own sets
//       of the paranormal items, mediums, spirit candles and elixirs
//       (TalentTreeSystem::EquipmentAttrs);
//   TanlentAttrDYDiscount  as TanlentAttrDY, and marks itself the elixir
//       discount node of the draw-card shop;
//   TanlentAttrRole  the hero's store, written again at every life start
//       (the store is emptied between lives).
// Event nodes, while active, listen on the global bus:
//   TalentEventGiveGF       LifeStartEvent: a random paranormal item;
//   TalentEventGFGiveTalent FetterCountChange: a talent by the number of sets;
//   TalentEventRemoveGF     SellItem: extra gold for a sold paranormal item;
//   TalentEventRemoveZF     SellItem: an attribute for a sold medium;
//   TalentEventUseFL        UseFuluEvent: a random base attribute in battle;
//   TalentEventAddAttr      LifeStartEvent: AddAttrs on the hero.
//
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "App/Config/Gen/Types.h"
#include "framework/event/Unregister.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/common/GameEvents.h"
#include "game/systems/growth/GrowthEvents.h"
#include "game/systems/growth/TalentNode.h"

namespace App::Runtime {

// Writes `list` under `key` in place of what the key held (attributes the
// key leaves are recomputed too).
void WriteLevelAttrs(AllAttrsCtrl& store, const std::string& key, const std::vector<::cfg::Role::AddAttr>& list);

class TanlentAttrNode : public TalentNode {
 public:
  void Init(std::int32_t parentCfgId, std::int32_t lvl) override;
  void DoEffect() override;
  void RemoveEffect() override;

  const std::string& AttrKey() const { return _attrKey; }
  AllAttrsCtrl* AttrsCtrl() const { return _allAttrsCtrl; }

 protected:
  std::string _attrKey;
  AllAttrsCtrl* _allAttrsCtrl = nullptr;
};

class TanlentAttrGF : public TanlentAttrNode {
 public:
  void Init(std::int32_t parentCfgId, std::int32_t lvl) override;
};
class TanlentAttrZF : public TanlentAttrNode {
 public:
  void Init(std::int32_t parentCfgId, std::int32_t lvl) override;
};
class TanlentAttrFL : public TanlentAttrNode {
 public:
  void Init(std::int32_t parentCfgId, std::int32_t lvl) override;
};
class TanlentAttrDY : public TanlentAttrNode {
 public:
  void Init(std::int32_t parentCfgId, std::int32_t lvl) override;
};
class TanlentAttrDYDiscount : public TanlentAttrDY {
 public:
  void DoEffect() override;
  void RemoveEffect() override;
};

class TanlentAttrRole : public TanlentAttrNode {
 public:
  ~TanlentAttrRole() override;
  void Init(std::int32_t parentCfgId, std::int32_t lvl) override;
  void DoEffect() override;
  void RemoveEffect() override;
  void OnLifeStart(const LifeStartEvent& e);

 private:
  std::shared_ptr<ZEL::Event::IUnregister> _lifeStart;
};

class TalentEventNode : public TalentNode {
 public:
  ~TalentEventNode() override;
  // DoRegister once; marks the node registered.
  virtual void Register();
  // DoUnregister when registered; clears the mark.
  virtual void UnRegister();
  void DoEffect() override { Register(); }
  void RemoveEffect() override { UnRegister(); }
  bool IsRegisted() const { return _isRegisted; }  // (sic)

 protected:
  virtual void DoRegister() {}
  virtual void DoUnregister();
  // Registers the node's handler for E on the global bus.
  template <class E, class N>
  void Listen(N* self, void (N::*method)(const E&));

  bool _isRegisted = false;  // (sic)
  std::shared_ptr<ZEL::Event::IUnregister> _handle;
};

class TalentEventGiveGF : public TalentEventNode {
 public:
  static constexpr const char* kSign = "GF";
  void DealEvent(const LifeStartEvent& e);

 protected:
  void DoRegister() override;
};

class TalentEventGFGiveTalent : public TalentEventNode {
 public:
  void DealEvent(const FetterCountChange& e);

 protected:
  void DoRegister() override;

 private:
  GFGiveTalentEvent _gFGiveTalentEvent;
};

class TalentEventRemoveGF : public TalentEventNode {
 public:
  ~TalentEventRemoveGF() override;
  void DealEvent(const SellItem& e);

 protected:
  void DoRegister() override;
  void DoUnregister() override;
};

class TalentEventRemoveZF : public TalentEventNode {
 public:
  void DealEvent(const SellItem& e);

 protected:
  void DoRegister() override;
};

class TalentEventUseFL : public TalentEventNode {
 public:
  static constexpr std::array<::cfg::Role::AttrType, 8> _bindAttrTypes = {
      ::cfg::Role::AttrType::ZL, ::cfg::Role::AttrType::XY, ::cfg::Role::AttrType::JJ, ::cfg::Role::AttrType::ML,
      ::cfg::Role::AttrType::LL, ::cfg::Role::AttrType::WL, ::cfg::Role::AttrType::LY, ::cfg::Role::AttrType::ZS,
  };
  void DealEvent(const UseFuluEvent& e);

 protected:
  void DoRegister() override;
};

class TalentEventAddAttr : public TalentEventNode {
 public:
  void Init(std::int32_t parentCfgId, std::int32_t lvl) override;
  void DealEvent(const LifeStartEvent& e);
  const std::string& AttrKey() const { return _attrKey; }

 protected:
  virtual void SetAttrsCtrl();
  void DoRegister() override;

  std::string _attrKey;
  AllAttrsCtrl* _allAttrsCtrl = nullptr;
};

}  // namespace App::Runtime
