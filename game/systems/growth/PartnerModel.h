#pragma once
// The heroines and their favour between lives: favorability per heroine,
// the stage it reaches, the stage gains of every heroine summed for the
// hero (totalGains), and the heroine chosen for the life, over the account
// record PartnerData (GrowthRecords.h).
//
// A heroine's stage rows are the rows of table Partner with her PartnerID,
// in table order; stage n is reached once the favorability is at least the
// sum of the thresholds (PredicateFavorability) of the rows before row n.
// Heroines are ordered by their first row.
//
// Each stage row may promise gains that count only while its conditions
// hold (stage reached; its plots seen): those condition flags are kept here,
// per row, and the configuration rows are never written.
//
// When a gift carries a heroine to a higher stage the model sends
// PartnerStageUpEvent (the heroine screen plays its stage-up effects).
//
// Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "framework/event/EasyEvent.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/systems/growth/GrowthRecords.h"

namespace App::Runtime {

// Attribute to amount, in the order the attributes were first entered.
using AttrGains = std::vector<std::pair<AttrType, std::int32_t>>;
// Adds to the attribute's amount (held at the 32-bit range), entering it
// when missing.
void AddGain(AttrGains& gains, AttrType type, std::int64_t value);
std::int32_t GainOf(const AttrGains& gains, AttrType type);

// The two conditions of a stage row's effect.
struct PartnerConditionFlags {
  bool IsShowFirstPredicationDescription = false;   // the stage is reached
  bool IsShowSecondPredicationDescription = false;  // every plot of PredicatePlot was seen
};

class PartnerModel : public ZEL::Architecture::AbstractModel {
 public:
  using PartnerDefine = ::cfg::Partners::PartnerDefine;
  using GainList = std::vector<::cfg::Role::AddAttr>;

  // The attributes of totalGains, each 0 before the sum is built.
  static constexpr std::array<AttrType, 25> kTotalGainAttrs = {
      AttrType::ZL,  AttrType::XY,  AttrType::JJ,  AttrType::ZS,  AttrType::LY,  AttrType::WL,  AttrType::LL,
      AttrType::ML,  AttrType::ZLP, AttrType::MLP, AttrType::XYP, AttrType::JJP, AttrType::ZSP, AttrType::LYP,
      AttrType::WLP, AttrType::LLP, AttrType::TS,  AttrType::YZ,  AttrType::JS,  AttrType::CQ,  AttrType::ZZ,
      AttrType::ZH,  AttrType::LLI, AttrType::WLI, AttrType::FinI,
  };

  // Heroine ids in heroine order.
  const std::vector<std::int32_t>& PartnerIds() const { return _partnerIds; }
  std::map<std::int32_t, std::int64_t> partnerFavorability;
  std::map<std::int32_t, std::int32_t> partnerStage;
  std::map<std::int32_t, std::vector<const PartnerDefine*>> partnerDefines;
  // Heroine id to the FavorabilityGains of her stages 0 up to the stage reached.
  std::map<std::int32_t, std::vector<GainList>> _partnerGains;
  AttrGains totalGains;
  // Raised with the heroine id after every favorability change.
  ZEL::Event::EasyEvent<std::int32_t> RefreshFavorability;
  // The heroine chosen for the current life (saved as selectedID).
  std::int32_t starSelectedIdex = 0;

  // std::out_of_range for a heroine not in the table.
  std::int32_t GetCurPartnerStageByPartnerID(std::int32_t partnerID) const;
  // The row of the stage reached; none for a heroine not in the table.
  const PartnerDefine* GetCurPartnerDefineByPartnerID(std::int32_t partnerID) const;
  // The favorability at which the current stage began.
  std::int64_t GetCurPartnerJinDuByPartnerId(std::int32_t partnerId) const;
  std::string GetCurPartnerResByPartnerID(std::int32_t partnerID) const;
  // One gift (already taken from the bag) given to the heroine.
  void AddFavorability(std::int32_t partnerID, std::int32_t gfitId, bool isDouble);  // (sic)
  void SaveData();
  // Computes the condition flags of every row of the heroine and returns
  // her effect rows (those with a FavorabilityAttrDescription), in stage order.
  std::vector<const PartnerDefine*> SetPartnerEfffectDesByPartnerID(std::int32_t partnerID);  // (sic)
  // The row's flags as last computed for its heroine.
  PartnerConditionFlags GetConditionFlags(const PartnerDefine& row) const;
  // The chosen heroine's gains for the hero and for the souls' attributes.
  AttrGains UpdatePartnerRoleGains(std::int32_t partnerID);
  AttrGains UpdatePartnerFabaoGains(std::int32_t partnerID);

  // The steps of the start.
  void DistinguishPartnerDefineByPartnerID();
  void InitPartnerFavorability();
  void LoadData();
  void ConfirmPartnersStage();
  void ConfirmPartnerStageByPartnerID(std::int32_t partnerID);
  void ConfirmPartnersGains();
  void ConfirmPartnerGainsByPartnerID(std::int32_t partnerID);
  void InitAttrGainsDictionary();
  void CalculateTotalGains();
  void AddOnePartnerToTotalGainsByPartnerID(std::int32_t partnerID);
  // Sets the 23 attributes of a heroine's own gains to 0 (those of
  // totalGains less WLI and FinI).
  static void InitDIc(AttrGains& dict);

  const std::shared_ptr<PartnerData>& Record() const { return _partnerData; }

 protected:
  void OnInit() override;

 private:
  void ComputeConditionFlags(std::int32_t partnerID);
  const std::vector<const PartnerDefine*>* RowsOf(std::int32_t partnerID) const;

  std::vector<std::int32_t> _partnerIds;
  std::map<std::int32_t, PartnerConditionFlags> _conditionFlags;  // by row ID
  std::map<std::int32_t, bool> _flagsComputed;                    // by heroine
  std::shared_ptr<PartnerData> _partnerData = std::make_shared<PartnerData>();
};

}  // namespace App::Runtime
