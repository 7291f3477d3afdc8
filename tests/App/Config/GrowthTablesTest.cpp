// The character-growth tables: attributes, character creation, talents,
// talent trees and graph, souls, sets, immortals, heroines, player levels.
// Their encodings, and the rules the game relies on in the sample pack's rows
// without checking them itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "App/Config/ConfigJson.h"
#include "App/Config/Gen/Json.h"
#include "App/Config/PackFormatError.h"
#include "SamplePackTables.h"

using cfg::Role::AttrType;

namespace {

// The build's sample pack, loaded once for the read-only checks below.
const cfg::Tables& SampleTables() {
  // Loaded on the first call and kept until the program ends, so tests can hold row pointers and
  // references. All tests share this one object and must not depend on changing it.
  static const std::unique_ptr<cfg::Tables> tables = cfgtest_support::LoadSampleTables();
  return *tables;
}

// Turns the JSON text of one table into its binary form with the codec registered under the
// entry's name, so tests can state rows readably and still check bytes.
cfg::ByteBuffer EncodeEntry(const std::string& entry, const std::string& json) {
  const cfg::EntryCodec* codec = cfg::FindCodec(cfg::EntryCodecs(), entry);
  EXPECT_NE(codec, nullptr) << entry;
  cfg::JsonContext ctx(entry + ".json");
  return codec->encode(cfg::Json::parse(json), ctx);
}

// The compact 5-byte form of a negative or large 32-bit value.
std::vector<std::uint8_t> FiveByteInt(std::int32_t v) {
  // The unsigned copy keeps the bit pattern of negative values, so -1 gives F0 FF FF FF FF. Small
  // values get the long form too: 12345 becomes F0 00 00 30 39.
  const auto u = static_cast<std::uint32_t>(v);
  return {0xF0, static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
}

// Returns the offset of the first match, or npos when part does not occur.
std::size_t Find(const cfg::ByteBuffer& bytes, const std::vector<std::uint8_t>& part) {
  const auto it = std::search(bytes.begin(), bytes.end(), part.begin(), part.end());
  return it == bytes.end() ? std::string::npos : static_cast<std::size_t>(it - bytes.begin());
}

template <class Table, class Fn>
std::set<std::int32_t> Ids(const Table& table, Fn key) {
  std::set<std::int32_t> ids;
  for (const auto& row : table.DataList()) ids.insert(key(*row));
  return ids;
}

}  // namespace

TEST(GrowthTables, RowClassesCarryTheTypeIdsOfTheirSchemaNames) {
  // Encoded polymorphic values carry these ids, so a changed id would make existing bytes
  // unreadable. Literal numbers catch a change wherever it comes from.
  EXPECT_EQ(cfg::GeneralSoul::SoulBaseCfg::kTypeId, -141741139);
  EXPECT_EQ(cfg::GeneralSoul::SoulTalentCfg::kTypeId, 1173815602);
  EXPECT_EQ(cfg::SoulUpLevelCfg::kTypeId, 2038644846);
  EXPECT_EQ(cfg::TalentWelkinLevelType::kTypeId, -1313409120);
  EXPECT_EQ(cfg::TalentWelkinPlotType::kTypeId, 484908217);
  // These ids are compared with the one computed from the schema name, which joins namespace and
  // class with a dot.
  EXPECT_EQ(cfg::Role::AttrCfg::kTypeId, cfg::TypeIdOf(u"Role.AttrCfg"));
  EXPECT_EQ(cfg::Immortal::ImmortalCfg::kTypeId, cfg::TypeIdOf(u"Immortal.ImmortalCfg"));
  EXPECT_EQ(cfg::Partners::PartnerDefine::kTypeId, cfg::TypeIdOf(u"Partners.PartnerDefine"));
}

// Encodes one row with two conditions, checks the bytes, loads the table back and then damages one
// id. The row leaves out fields such as NodeType and Expend, so the encoder must also accept JSON
// without them.
TEST(GrowthTables, TalentGraphConditionsArePolymorphic) {
  // Each condition is its subtype's id (five bytes: the ids are negative or
  // large), then the subtype's fields.
  const cfg::ByteBuffer bytes = EncodeEntry("talentwelkin", R"([{"ID": 7, "Type": [
      {"$type": "TalentWelkinPlotType", "Difficult": 2},
      {"$type": "TalentWelkinLevelType", "Level": 15}], "NextIDList": [8]}])");
  // The expected bytes are the five of the id and one for the field; 2 and 15 are below 128 and so
  // are their own one-byte encoding.
  auto plot = FiveByteInt(cfg::TalentWelkinPlotType::kTypeId);
  plot.push_back(2);
  auto level = FiveByteInt(cfg::TalentWelkinLevelType::kTypeId);
  level.push_back(15);
  const std::size_t at = Find(bytes, plot);
  // The offset is used below to compare and to overwrite, so the test must stop here if the
  // condition was not found.
  ASSERT_NE(at, std::string::npos);
  // The second condition starts exactly where the first ends: no length or separator stands
  // between list elements.
  EXPECT_EQ(Find(bytes, level), at + plot.size());

  auto shared = std::make_shared<const cfg::ByteBuffer>(bytes);
  cfg::ConfigReader reader(shared, 0, shared->size());
  const cfg::TalentWelkin table(reader);
  const auto& conditions = table.Get(7).Type();
  ASSERT_EQ(conditions.size(), 2u);
  // The casts show that each element became its own subtype and that the list kept its order.
  const auto* p = dynamic_cast<const cfg::TalentWelkinPlotType*>(conditions[0].get());
  const auto* l = dynamic_cast<const cfg::TalentWelkinLevelType*>(conditions[1].get());
  ASSERT_TRUE(p && l);
  EXPECT_EQ(p->Difficult(), 2);
  EXPECT_EQ(l->Level(), 15);
  EXPECT_EQ(table.Get(7).NextIDList(), std::vector<std::int32_t>{8});

  // An id that no subtype has fails the table.
  cfg::ByteBuffer broken = bytes;
  // Five bytes replace five, so the fields behind the id stay where they were. The shortest form
  // of 12345 has only two bytes and would have shifted them. The temporary vector lives until the
  // end of this statement, long enough for the copy.
  std::copy_n(FiveByteInt(12345).begin(), 5, broken.begin() + static_cast<std::ptrdiff_t>(at));
  auto sharedBroken = std::make_shared<const cfg::ByteBuffer>(broken);
  cfg::ConfigReader brokenReader(sharedBroken, 0, sharedBroken->size());
  try {
    cfg::TalentWelkin failing(brokenReader);
    // FAIL leaves the test by returning, so the catch below sees only what the table's constructor
    // throws.
    FAIL() << "an unknown condition type loaded";
  } catch (const cfg::PackFormatError& e) {
    EXPECT_EQ(e.GetKind(), cfg::PackFormatError::Kind::UnknownTypeId);
  }
}

// Counts the rows for each attribute, then follows the links from one attribute to another. The
// second pass relies on the IDs and keys checked in the first.
TEST(GrowthTables, EveryAttributeHasOneCatalogueRow) {
  const auto& attrs = SampleTables().Attr();
  std::map<AttrType, int> byKey;
  std::set<std::string> names;
  for (const auto& row : attrs.DataList()) {
    ++byKey[row->Key()];
    EXPECT_TRUE(names.insert(row->Name()).second) << "name repeated: " << row->Name();
    EXPECT_EQ(row->ID(), static_cast<int>(row->Key())) << row->Name();
  }
  // NU means "no attribute" and has no row; every other value has exactly one.
  EXPECT_EQ(byKey.count(AttrType::NU), 0u);
  // SuperAddP has to be the last value of the enum; one added after it would go unchecked. A value
  // without a row reads as 0 from the map and fails the comparison.
  for (int v = 1; v <= static_cast<int>(AttrType::SuperAddP); ++v) {
    EXPECT_EQ(byKey[static_cast<AttrType>(v)], 1) << cfg::Role::EnumName(static_cast<AttrType>(v));
  }
  for (const auto& row : attrs.DataList()) {
    if (row->BitKey() != AttrType::NU) {
      EXPECT_EQ(byKey.count(row->BitKey()), 1u) << row->Name();
      // Finds the row by position: attribute 5 is expected at index 4. This holds only while the
      // rows stand in ID order from 1 without gaps. The word searched for means percentage.
      const auto* companion = attrs.DataList()[static_cast<std::size_t>(row->BitKey()) - 1].get();
      EXPECT_NE(companion->Name().find("百分比"), std::string::npos) << companion->Name();
    }
    if (row->ActOnSystemsKey() != AttrType::NU) {
      // The status matters only when the row names a key, so other rows may hold any value.
      EXPECT_TRUE(row->ActOnSystemsStatus() == 1 || row->ActOnSystemsStatus() == 2) << row->Name();
    }
    if (!row->KeyName().empty()) {  // the special damage kinds are reductions
      EXPECT_NE(row->Name().find("减免"), std::string::npos) << row->Name();
    }
  }
}

// Gathers the talent ids from every source first, each with a label, so that one loop can check
// them and a failure tells which row holds the dead id.
TEST(GrowthTables, EveryTalentThatAChoiceOrSourceNamesExists) {
  const cfg::Tables& t = SampleTables();
  std::vector<std::pair<std::string, std::int32_t>> named;
  for (const auto& row : t.SelectDirection().DataList())
    for (int id : row->ListTalent()) named.emplace_back("direction " + std::to_string(row->ID()), id);
  for (const auto& row : t.SelectPlace().DataList())
    for (int id : row->ListTalent()) named.emplace_back("place " + std::to_string(row->ID()), id);
  for (const auto& row : t.SoulTalent().DataList()) named.emplace_back("soul talent " + row->STalentID(), row->TalentID());
  for (const auto& row : t.Immortals().DataList())
    for (int id : row->AddTal()) named.emplace_back("immortal stage " + std::to_string(row->ID()), id);
  for (const auto& row : t.TalentTreeUpgrade().DataList()) {
    // Only upgrade rows with this logic carry a talent id, and it is the second effect value. The
    // size is asserted first because index 1 is read right after.
    if (row->ItemID_Ref() && row->ItemID_Ref()->Logic() == "TalentEventGFGiveTalent") {
      ASSERT_GE(row->EffectValue().size(), 2u) << row->ID();
      named.emplace_back("tree level " + std::to_string(row->ID()), row->EffectValue()[1]);
    }
  }
  // Without this check, empty source tables would let the loop below pass with nothing tested.
  ASSERT_FALSE(named.empty());
  for (const auto& [who, id] : named) EXPECT_NE(t.Talent().GetOrDefault(id), nullptr) << who << " names " << id;

  // The character choice knows 1001 and 1002; the birthplace screen's two buttons read rows 0 and 1.
  EXPECT_NE(t.SelectDirection().GetOrDefault(1001), nullptr);
  EXPECT_NE(t.SelectDirection().GetOrDefault(1002), nullptr);
  EXPECT_GE(t.SelectPlace().DataList().size(), 2u);
}

TEST(GrowthTables, BothImmortalPathsHaveTheirStagesInOrder) {
  std::map<int, std::vector<const cfg::Immortal::ImmortalCfg*>> paths;
  // Rows are grouped by path in table order, and the checks below compare neighbours in that
  // order.
  for (const auto& row : SampleTables().Immortals().DataList()) paths[row->ImmortalType()].push_back(row.get());
  ASSERT_EQ(paths.size(), 2u);
  // With exactly two groups, a type other than 1 or 2 would leave one of these lists empty, and
  // the sizes would differ.
  ASSERT_EQ(paths[1].size(), paths[2].size());
  for (const auto& [type, stages] : paths) {
    // The second path numbers its stages from 10, so its third stage has ID 12 and is shown as
    // level 12 - 9 = 3.
    const int first = type == 1 ? 1 : 10;  // the offer panel shows ID, or ID - 9 above 9, as the level
    for (std::size_t k = 0; k < stages.size(); ++k) {
      const auto& stage = *stages[k];
      EXPECT_EQ(stage.ID(), first + static_cast<int>(k));
      ASSERT_FALSE(stage.AddTal().empty()) << stage.ID();
      if (k > 0) {  // offers open on exact years, so the years must climb
        EXPECT_GT(stage.Years(), stages[k - 1]->Years()) << stage.ID();
        EXPECT_GT(stage.Storey(), stages[k - 1]->Storey()) << stage.ID();
      }
      // One S talent among those on offer is enough. An id without a row counts as no match here;
      // the test of named talents reports it.
      const bool refreshable = std::any_of(stage.AddTal().begin(), stage.AddTal().end(), [](int id) {
        const auto* talent = SampleTables().Talent().GetOrDefault(id);
        return talent && talent->Quality() == cfg::TypeQuality::S;
      });
      EXPECT_TRUE(refreshable) << "stage " << stage.ID() << " offers no S talent to refresh to";
    }
  }
}

TEST(GrowthTables, HeroineStagesFollowTheirRows) {
  std::map<int, std::vector<const cfg::Partners::PartnerDefine*>> heroines;
  for (const auto& row : SampleTables().Partner().DataList()) heroines[row->PartnerID()].push_back(row.get());
  // Uses count because the [] operator would add an empty heroine to the map that is then walked.
  ASSERT_TRUE(heroines.count(1001));  // the current heroine until another is chosen
  for (const auto& [id, stages] : heroines) {
    for (std::size_t k = 0; k < stages.size(); ++k) {
      // The stage number must equal the row's place among the heroine's rows, so stages start at 0
      // and follow each other without gaps.
      EXPECT_EQ(stages[k]->Stage(), static_cast<int>(k)) << id;
      // Only the last stage has no favorability to pass.
      EXPECT_EQ(stages[k]->PredicateFavorability() == 0, k + 1 == stages.size()) << id << " stage " << k;
    }
  }
}

TEST(GrowthTables, SoulsTheirPiecesTalentsAndLevels) {
  const cfg::Tables& t = SampleTables();
  std::set<int> pieces;
  for (const auto& soul : t.SoulBase().DataList()) {
    EXPECT_EQ(soul->ItemID(), soul->ID());
    // insert reports false for an id already in the set, so a piece that belongs to two souls is
    // caught at the second one.
    EXPECT_TRUE(pieces.insert(soul->PieceID()).second) << "piece shared: " << soul->PieceID();
    EXPECT_FALSE(soul->SellPriceList().empty()) << soul->ID();  // a bag sale pays the first entry
    EXPECT_EQ(soul->BuyPriceList().size(), 5u) << soul->ID();   // stars held, 0 to 4
    for (int set : soul->FettersID()) {
      const auto* fetter = t.Fetters().GetOrDefault(set);
      ASSERT_NE(fetter, nullptr) << soul->ID();
      const auto& members = fetter->Fetters();
      // The soul names the set, so the set must list the soul. The loop over the sets below checks
      // the opposite direction.
      EXPECT_NE(std::find(members.begin(), members.end(), soul->ID()), members.end()) << soul->ID();
    }
  }
  // A set's soul members name the set back; members appear once.
  for (const auto& fetter : t.Fetters().DataList()) {
    std::set<int> seen;
    for (int member : fetter->Fetters()) {
      EXPECT_TRUE(seen.insert(member).second) << fetter->ID();
      // Members that are not souls are passed over; only souls carry a list of sets to compare
      // with.
      if (const auto* soul = t.SoulBase().GetOrDefault(member)) {
        const auto& sets = soul->FettersID();
        EXPECT_NE(std::find(sets.begin(), sets.end(), fetter->ID()), sets.end()) << member;
      }
    }
  }

  // Level rows 1, 2, 3 ... without gaps.
  const auto& levels = t.SoulUpLevel().DataList();
  ASSERT_FALSE(levels.empty());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i]->Level(), static_cast<int>(i) + 1);
    EXPECT_GT(levels[i]->NeedSoul(), 0);
  }
  // The top level is one above the last row, so 19 rows would give level 20. The tier check below
  // depends on this number.
  const int topLevel = static_cast<int>(levels.size()) + 1;

  // Every tier that a soul can reach has its talent rows; stars 1 to 5.
  std::map<int, std::set<int>> tiers;
  for (const auto& row : t.SoulTalent().DataList()) {
    EXPECT_NE(t.SoulBase().GetOrDefault(row->SoulID()), nullptr) << row->STalentID();
    EXPECT_TRUE(row->Star() >= 1 && row->Star() <= 5) << row->STalentID();
    const std::set<int> known = {1, 5, 10, 15, 20};
    EXPECT_TRUE(known.count(row->Level())) << row->STalentID();
    // Collects the tiers for which a soul has at least one row; the star of the row plays no part.
    tiers[row->SoulID()].insert(row->Level());
  }
  for (const auto& soul : t.SoulBase().DataList()) {
    for (int tier : {1, 5, 10, 15, 20}) {
      if (tier <= topLevel) {
        // A soul without any talent rows gets an empty set here and fails from tier 1 on. Tiers
        // above the top level are not required.
        EXPECT_TRUE(tiers[soul->ID()].count(tier)) << soul->ID() << " tier " << tier;
      }
    }
  }
}

// Walks every node and each of its levels, and gathers slots and currencies per tree for the
// totals at the end.
TEST(GrowthTables, TalentTreeLevelsAndLinks) {
  const cfg::Tables& t = SampleTables();
  // These names are compared letter by letter with the pack's text, so their spelling must stay as
  // it is there.
  const std::set<std::string> logics = {"TanlentAttrGF", "TanlentAttrZF", "TanlentAttrFL", "TanlentAttrDY",
                                        "TanlentAttrDYDiscount", "TanlentAttrRole", "TalentEventAddAttr",
                                        "TalentEventGiveGF", "TalentEventGFGiveTalent", "TalentEventRemoveGF",
                                        "TalentEventRemoveZF", "TalentEventUseFL"};
  // The smallest number of effect values for each logic. A logic that is not listed has no
  // minimum.
  const std::map<std::string, std::size_t> effectValues = {
      {"TalentEventGFGiveTalent", 2}, {"TalentEventRemoveGF", 1}, {"TalentEventUseFL", 1}};
  std::map<cfg::TalentTreeType, std::set<int>> slots;
  std::map<cfg::TalentTreeType, std::set<int>> currencies;
  for (const auto& node : t.TalentTree().DataList()) {
    EXPECT_TRUE(logics.count(node->Logic())) << node->ID();
    // Positions are kept per tree, so two trees may use the same one but two nodes of one tree may
    // not.
    EXPECT_TRUE(slots[node->Type()].insert(node->Pos()).second) << "slot taken: " << node->ID();
    ASSERT_GE(node->MaxLvl(), 1);
    // An upgrade row's ID is node ID * 100 + level. Node 3 at level 7 is row 307, but level 100
    // would be 400 and run into the numbers of node 4.
    ASSERT_LT(node->MaxLvl(), 100);
    for (const auto& link : node->LinkInfo()) {
      EXPECT_GE(link.Dir(), 1);
      EXPECT_NE(t.TalentTree().GetOrDefault(link.Id()), nullptr) << node->ID();
    }
    for (int lvl = 1; lvl <= node->MaxLvl(); ++lvl) {
      const auto* row = t.TalentTreeUpgrade().GetOrDefault(node->ID() * 100 + lvl);
      ASSERT_NE(row, nullptr) << node->ID() << " level " << lvl;
      // Compares addresses: the resolved link must lead to this very node in the table, not just
      // to one with equal contents.
      EXPECT_EQ(row->ItemID_Ref(), node.get());
      EXPECT_GT(row->UpgradeCost().Num(), 0);
      currencies[node->Type()].insert(row->UpgradeCost().Id());
      for (const auto& c : row->PreCondition()) EXPECT_NE(t.TalentTree().GetOrDefault(c.Id()), nullptr);
      const auto need = effectValues.find(node->Logic());
      if (need != effectValues.end()) {
        EXPECT_GE(row->EffectValue().size(), need->second) << row->ID();
      }
      if (node->Logic() == "TanlentAttrDYDiscount") {
        ASSERT_FALSE(row->AddAttrs().empty());
        EXPECT_EQ(row->AddAttrs()[0].Type(), AttrType::ItemDiscount);
      }
    }
    // No row may follow the last level: a node 3 with five levels has rows 301 to 305, and 306
    // must be missing.
    EXPECT_EQ(t.TalentTreeUpgrade().GetOrDefault(node->ID() * 100 + node->MaxLvl() + 1), nullptr);
  }
  EXPECT_EQ(slots.size(), 4u);  // all four trees have nodes
  // Each set holds every cost item seen in one tree, so a size of 1 means all its levels are paid
  // with the same item.
  for (const auto& [tree, items] : currencies) EXPECT_EQ(items.size(), 1u) << "tree paid in one currency";
}

TEST(GrowthTables, TalentGraphNodesAndSuccessorsExist) {
  const auto& graph = SampleTables().TalentWelkin();
  ASSERT_FALSE(graph.DataList().empty());
  bool sawPlotCondition = false;
  for (const auto& node : graph.DataList()) {
    for (int next : node->NextIDList()) EXPECT_NE(graph.GetOrDefault(next), nullptr) << node->ID();
    if (node->NodeType() == "WelkinAddAttrNode") {
      // The assertion also protects the call to back() below, which needs at least one element.
      ASSERT_FALSE(node->Type().empty()) << node->ID() << " could never unlock";
      // The last condition decides; a difficulty condition never holds.
      EXPECT_NE(dynamic_cast<const cfg::TalentWelkinLevelType*>(node->Type().back().get()), nullptr) << node->ID();
    }
    // Collects over all nodes and conditions, so a single plot condition anywhere in the graph is
    // enough for the check after the loop.
    for (const auto& c : node->Type()) sawPlotCondition |= dynamic_cast<const cfg::TalentWelkinPlotType*>(c.get()) != nullptr;
  }
  EXPECT_TRUE(sawPlotCondition);  // both condition kinds are in the pack
}

TEST(GrowthTables, PlayerLevelsRunFromZeroToFiveHundred) {
  const auto& levels = SampleTables().PlayerLevel().DataList();
  // Levels 0 to 500 make 501 rows. The loop below then requires that each row's index is its
  // level.
  ASSERT_EQ(levels.size(), 501u);
  std::int64_t total = 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const auto& row = *levels[i];
    EXPECT_EQ(row.PlayerLevel(), static_cast<int>(i));
    if (i > 0) {
      EXPECT_GT(row.RequiredExp(), 0);
    }
    total += row.RequiredExp();
    // Stops at the first wrong total, since the levels after it would be judged against a sum that
    // no longer fits.
    ASSERT_EQ(row.ExpInTotal(), total) << "level " << i;
  }
  // Together with the running total, this means that level 0 requires no experience, which is why
  // the loop asks for a positive amount only from level 1.
  EXPECT_EQ(levels[0]->ExpInTotal(), 0);

  const auto& unlocks = SampleTables().ContentUnlock().DataList();
  // The name searched for means the bag.
  EXPECT_TRUE(std::any_of(unlocks.begin(), unlocks.end(), [](const auto& r) { return r->Name() == "背包"; }));
}

TEST(GrowthTables, SoulSlotsOpenByPeriod) {
  const cfg::Tables& t = SampleTables();
  ASSERT_EQ(t.EquipUnLock().DataList().size(), 14u);
  // Fourteen rows, with each of the IDs 1 to 14 present, leave no room for any other ID.
  for (int slot = 1; slot <= 14; ++slot) ASSERT_NE(t.EquipUnLock().GetOrDefault(slot), nullptr) << slot;
  for (const auto& row : t.GoldByAD().DataList()) EXPECT_TRUE(row->Type() == 1 || row->Type() == 2) << row->ID();
}

// ---- Links into the item, period and plot tables and the constants ----------

TEST(GrowthTables, SoulsAreItemsOfTheCatalogue) {
  const cfg::Tables& t = SampleTables();
  bool offeredAtSetUp = false;
  for (const auto& soul : t.SoulBase().DataList()) {
    // The resolved link is null when the soul has no item row; the assertion keeps the reads below
    // from using it.
    const auto* item = soul->ItemID_Ref();
    ASSERT_NE(item, nullptr) << "soul " << soul->ID() << " has no item row";
    EXPECT_EQ(item->Type(), 1) << soul->ID();
    EXPECT_EQ(item->BagType(), 2) << soul->ID();
    const int quality = static_cast<int>(item->Quality());
    EXPECT_TRUE(quality >= 1 && quality <= 4) << soul->ID();
    // The flag gathers over all souls, since it is enough that one of them has quality S.
    offeredAtSetUp |= item->Quality() == cfg::TypeQuality::S;  // the set-up screen offers S souls
    const auto* piece = t.Item().GetOrDefault(soul->PieceID());
    ASSERT_NE(piece, nullptr) << "soul " << soul->ID() << " piece " << soul->PieceID();
    EXPECT_EQ(piece->Type(), 1) << soul->PieceID();
    EXPECT_EQ(piece->BagType(), 1) << soul->PieceID();
  }
  EXPECT_TRUE(offeredAtSetUp);
}

TEST(GrowthTables, TheConstantsAgreeWithTheGrowthTables) {
  const cfg::Tables& t = SampleTables();
  const auto& v = t.Vertical();
  // The level table has no row for the top level, so the constant must be its row count plus one.
  EXPECT_EQ(static_cast<int>(t.SoulUpLevel().DataList().size()) + 1, v.MaxSoulLevel());

  // The level screen's rule for the experience of the next level.
  const auto rule = v.FuncZhenyuan();
  const auto& levels = t.PlayerLevel().DataList();
  // Both ends of the range and two levels between them. The rule gives the cost of the next level,
  // so 499 is the last usable one: it reads row 500.
  for (int level : {0, 1, 57, 499}) {
    // Computes level² * x + level * y + z; for level 0 only z is left. The cast to int cuts off
    // the fraction, so the mix of float and double matters: a result just below a whole number
    // would come out one lower.
    const double need = double(level) * level * rule.x + double(rule.y * float(level)) + rule.z;
    EXPECT_EQ(static_cast<int>(need), levels[level + 1]->RequiredExp()) << level;
  }

  // The equipment stores are built from the catalogue rows of these lists.
  auto hasRow = [&](AttrType a) {
    const auto& rows = t.Attr().DataList();
    return std::any_of(rows.begin(), rows.end(), [a](const auto& r) { return r->Key() == a; });
  };
  for (const auto* list : {&v.GFAttrList(), &v.ZFAttrList(), &v.FLAttrList(), &v.DYAttrList()}) {
    for (AttrType a : *list) EXPECT_TRUE(hasRow(a)) << cfg::Role::EnumName(a);
  }
  // An attribute node only acts when its kind's store holds the attribute.
  const std::map<std::string, const std::vector<AttrType>*> stores = {
      {"TanlentAttrGF", &v.GFAttrList()}, {"TanlentAttrZF", &v.ZFAttrList()}, {"TanlentAttrFL", &v.FLAttrList()},
      {"TanlentAttrDY", &v.DYAttrList()}, {"TanlentAttrDYDiscount", &v.DYAttrList()}};
  for (const auto& row : t.TalentTreeUpgrade().DataList()) {
    const auto store = stores.find(row->ItemID_Ref()->Logic());
    // Other logics do not raise an attribute in one of these stores, so their rows have nothing to
    // match.
    if (store == stores.end()) continue;
    for (const auto& add : row->AddAttrs()) {
      const auto& list = *store->second;
      EXPECT_NE(std::find(list.begin(), list.end(), add.Type()), list.end())
          << row->ID() << " raises " << cfg::Role::EnumName(add.Type()) << ", which its store does not hold";
    }
  }
}

TEST(GrowthTables, TreesArePaidInTheirOwnExperienceItems) {
  const cfg::Tables& t = SampleTables();
  const std::map<cfg::TalentTreeType, std::string> flags = {{cfg::TalentTreeType::GFTREE, "treeGFExp"},
                                                             {cfg::TalentTreeType::ZFTREE, "treeZFExp"},
                                                             {cfg::TalentTreeType::FLTREE, "treeFLExp"},
                                                             {cfg::TalentTreeType::DYTREE, "treeTeshuExp"}};
  for (const auto& row : t.TalentTreeUpgrade().DataList()) {
    const auto* item = t.Item().GetOrDefault(row->UpgradeCost().Id());
    ASSERT_NE(item, nullptr) << row->ID();
    // A tree type that is missing from the map makes at() throw, which fails the test, so a new
    // tree also needs an entry above.
    EXPECT_EQ(item->Flag(), flags.at(row->ItemID_Ref()->Type())) << row->ID();
  }
  for (const auto& node : t.TalentWelkin().DataList()) {
    // Graph costs only have to name existing items; unlike tree costs, they are not tied to a
    // certain flag.
    for (const auto& cost : node->Expend()) EXPECT_NE(t.Item().GetOrDefault(cost.Id()), nullptr) << node->ID();
  }
}

TEST(GrowthTables, PeriodsGiftsAndYearsNamedHereExist) {
  const cfg::Tables& t = SampleTables();
  for (const auto& slot : t.EquipUnLock().DataList()) {
    EXPECT_NE(t.Period().GetOrDefault(slot->PeriodNeed()), nullptr) << "slot " << slot->ID();
  }
  for (const auto& direction : t.SelectDirection().DataList()) {
    EXPECT_NE(t.Period().GetOrDefault(direction->BindInitPeriod()), nullptr) << direction->ID();
  }
  for (const auto& stage : t.Partner().DataList()) {
    for (int gift : stage->Gifts()) EXPECT_NE(t.Gift().GetOrDefault(gift), nullptr) << stage->ID() << " gift " << gift;
    for (int plot : stage->PredicatePlot()) {
      // The plot id does not say which chapter it belongs to, so a row in any of the six tables
      // will do.
      const bool inAChapter = t.Plot_1_1().GetOrDefault(plot) || t.Plot_1_2().GetOrDefault(plot) ||
                              t.Plot_1_3().GetOrDefault(plot) || t.Plot_1_4().GetOrDefault(plot) ||
                              t.Plot_1_5().GetOrDefault(plot) || t.Plot_1_6().GetOrDefault(plot);
      EXPECT_TRUE(inAChapter) << stage->ID() << " plot " << plot;
    }
  }
  // Every stage of both paths opens within a life of the first chapter.
  int lastYear = 0;
  // The largest Index in the first chapter serves as its last year. The search starts at 0, so an
  // empty table would fail every stage with a later year.
  for (const auto& plot : t.Plot_1_1().DataList()) lastYear = std::max(lastYear, plot->Index());
  for (const auto& stage : t.Immortals().DataList()) EXPECT_LE(stage.get()->Years(), lastYear) << stage->ID();
}

TEST(GrowthTables, GainsForTheSoulsNameTheirBonusAttributes) {
  // A soul's gain of an attribute grows by the souls' own value of that
  // attribute's ActOnSystemsKey; gains to the souls' store take effect only
  // when they name such a key.
  const cfg::Tables& t = SampleTables();
  // Holds each attribute that some catalogue row names as its ActOnSystemsKey; these are the types
  // allowed in the lists below.
  std::set<AttrType> bonuses;
  for (const auto& row : t.Attr().DataList()) {
    if (row->ActOnSystemsKey() != AttrType::NU) bonuses.insert(row->ActOnSystemsKey());
  }
  // Holds pointers to the lists inside the table rows, which the shared sample tables keep alive.
  // The label names the row in a failure.
  std::vector<std::pair<std::string, const std::vector<cfg::Role::AddAttr>*>> lists;
  for (const auto& r : t.Talent().DataList()) lists.emplace_back("talent " + std::to_string(r->ID()), &r->ToFabaoAttr());
  for (const auto& r : t.Fetters().DataList()) lists.emplace_back("set " + std::to_string(r->ID()), &r->ToFabaoAttr());
  for (const auto& r : t.Partner().DataList()) {
    lists.emplace_back("heroine stage " + std::to_string(r->ID()), &r->ToFabaoAddAttr());
  }
  // An achievement has two such lists, and both go in under the same label.
  for (const auto& r : t.Achievement().DataList()) {
    lists.emplace_back("achievement " + std::to_string(r->ID()), &r->CHToFaboAttr());
    lists.emplace_back("achievement " + std::to_string(r->ID()), &r->CJToFabaoAttr());
  }
  for (const auto& [who, list] : lists) {
    // A row that gives the souls nothing has an empty list and passes.
    for (const auto& add : *list) EXPECT_TRUE(bonuses.count(add.Type())) << who << ": " << cfg::Role::EnumName(add.Type());
  }
}
