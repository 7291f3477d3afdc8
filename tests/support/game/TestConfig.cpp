/*
 * Turns rows held as objects into the bytes of a configuration pack and hands them to
 * ConfigManager. Rows wait as write closures, grouped by table entry name, beside one separate
 * constants row; packing walks the table registry and runs the closures, so registry order, not
 * the order of adding, decides the order of entries. The row makers fill in common fields, and
 * StandardConfig combines them into the small base set that a test can extend before loading.
 */
#include "tests/support/game/TestConfig.h"

#include "App/Config/ConfigManager.h"

namespace GameTest {

using cfg::Role::AttrType;

// The constants row exists from construction, so Vertical() and Pack can dereference it unchecked.
// It is held by shared pointer: a copied TestConfig still edits the same constants row, while its
// lists of added rows are its own.
TestConfig::TestConfig() : _vertical(std::make_shared<cfg::VerticalDefine>()) {}

cfg::SharedBytes TestConfig::Pack() const {
  cfg::PackWriter pack;
  for (const auto& info : cfg::Tables::Registry()) {
    // A fresh writer per table makes each entry start with its own row count, followed by that
    // many rows: two added rows give the count 2, then both in the order they were added.
    cfg::ConfigWriter w;
    if (info.oneRow) {
      w.WriteSize(1);
      _vertical->Write(w);
    } else {
      auto it = _rows.find(info.entryName);
      if (it == _rows.end()) {
        w.WriteSize(0);
      } else {
        w.WriteSize(static_cast<std::int32_t>(it->second.size()));
        for (const auto& write : it->second) write(w);
      }
    }
    pack.AddEntry(info.entryName, w.Bytes());
  }
  return std::make_shared<const cfg::ByteBuffer>(pack.Finish());
}

// Packs anew on each call. The bytes are a snapshot, so a row changed after Load needs another
// Load to take effect.
void TestConfig::Load() const { ZEL::App::Config::ConfigManager::InitFromBytes(Pack()); }

std::shared_ptr<cfg::Role::AttrCfg> AttrRow(std::int32_t id, std::string name, AttrType key, AttrType bitKey,
                                            std::int32_t maxValue) {
  auto row = std::make_shared<cfg::Role::AttrCfg>();
  row->SetID(id);
  // Has to come before SetName, which moves the string away.
  row->SetDesc(name + "的说明");
  row->SetName(std::move(name));
  row->SetKey(key);
  row->SetBitKey(bitKey);
  row->SetMaxValue(maxValue);
  return row;
}

std::shared_ptr<cfg::item::ItemCfg> ItemRow(std::int32_t id, std::string name, std::int32_t type,
                                            std::int32_t bagType, std::string flag) {
  auto row = std::make_shared<cfg::item::ItemCfg>();
  row->SetID(id);
  row->SetName(std::move(name));
  row->SetType(type);
  row->SetBagType(bagType);
  row->SetFlag(std::move(flag));
  row->SetQuality(cfg::TypeQuality::A);
  return row;
}

cfg::item::Simple Stack(std::int32_t id, std::int32_t num) {
  cfg::item::Simple s;
  s.SetId(id);
  s.SetNum(num);
  return s;
}

cfg::Role::AddAttr Attr(AttrType type, std::int32_t value) {
  cfg::Role::AddAttr a;
  a.SetType(type);
  a.SetValue(value);
  return a;
}

TestConfig StandardConfig() {
  TestConfig config;
  using Table = cfg::Role::Attr;

  // Changes the given row in place and returns it, so the call can sit inside Add.
  auto percentOf = [](std::shared_ptr<cfg::Role::AttrCfg> row, AttrType modifier, std::int32_t status) {
    row->SetActOnSystemsKey(modifier);
    row->SetActOnSystemsStatus(status);
    return row;
  };
  config.Add<Table>(percentOf(AttrRow(1, "智力", AttrType::ZL, AttrType::ZLP), AttrType::ZLP, 2));
  config.Add<Table>(AttrRow(3, "智力百分比", AttrType::ZLP));
  config.Add<Table>(percentOf(AttrRow(15, "真身", AttrType::ZS, AttrType::ZSP), AttrType::ZSP, 2));
  config.Add<Table>(AttrRow(19, "真身百分比", AttrType::ZSP));
  // Status 1 here, unlike the 2 of the other three pairs: WLP adds a plain value instead of a
  // percentage.
  config.Add<Table>(percentOf(AttrRow(16, "武力", AttrType::WL, AttrType::WLP), AttrType::WLP, 1));
  config.Add<Table>(AttrRow(24, "武力百分比", AttrType::WLP));
  config.Add<Table>(percentOf(AttrRow(17, "灵域", AttrType::LY, AttrType::LYP), AttrType::LYP, 2));
  config.Add<Table>(AttrRow(23, "灵域百分比", AttrType::LYP));
  // NU is already the default bit key; it is spelled out only because the cap follows it in the
  // parameter list.
  auto ts = AttrRow(26, "天煞减免", AttrType::TS, AttrType::NU, 80);
  ts->SetKeyName("天煞");
  config.Add<Table>(ts);
  config.Add<Table>(AttrRow(38, "丹药折扣", AttrType::ItemDiscount, AttrType::NU, 50));
  config.Add<Table>(AttrRow(39, "神话品质百分比", AttrType::SuperAddP, AttrType::NU, 100));

  using Items = cfg::item::Item;
  config.Add<Items>(ItemRow(4005001, "金币", 6, 0, "money"));
  config.Add<Items>(ItemRow(4005002, "元神精华", 6, 0, "soul"));
  config.Add<Items>(ItemRow(4005003, "功勋积分", 6, 0, "JiFen"));
  config.Add<Items>(ItemRow(4005004, "灵玉", 6, 0, "LingYu"));
  config.Add<Items>(ItemRow(4005006, "灵异物品天赋经验", 6, 0, "treeGFExp"));
  config.Add<Items>(ItemRow(4005011, "声望", 6, 0, "Prestige"));
  auto card = ItemRow(4005005, "免广告卡", 6, 1);
  card->SetTabType(4);
  card->SetMaxNum(99);
  config.Add<Items>(card);
  auto anyPiece = ItemRow(4005013, "万能碎片", 1, 1);
  anyPiece->SetTabType(1);
  config.Add<Items>(anyPiece);
  auto piece = ItemRow(110101, "鬼新娘碎片", 1, 1);
  piece->SetTabType(1);
  piece->SetExChange(Stack(4005013, 1));
  // The number of pieces given up, while the Stack holds what comes back: 3 of 110101 yield 1 of
  // 4005013.
  piece->SetExChangeRadio(3);
  config.Add<Items>(piece);
  auto gift = ItemRow(610103, "并蒂莲簪", 6, 1);
  gift->SetTabType(2);
  gift->SetJumpType(cfg::item::JumpType::JumpToFriend);
  gift->SetExChange2(Stack(4005004, 5));
  config.Add<Items>(gift);
  auto page = ItemRow(700101, "《灵异物品图鉴》残页", 7, 1);
  page->SetTabType(3);
  page->SetJumpType(cfg::item::JumpType::JumpToExercises);
  page->SetChildSign("GF");
  page->SetExChange(Stack(4005006, 10));
  page->SetExChangeRadio(1);
  config.Add<Items>(page);
  auto soul = ItemRow(100101, "鬼新娘", 1, 2);
  soul->SetTabType(1);
  config.Add<Items>(soul);
  auto mirror = ItemRow(200101, "青铜古镜", 2, 2);
  mirror->SetTabType(2);
  mirror->SetChildSign("GF");
  mirror->SetBuyPrice(Stack(4005001, 60));
  config.Add<Items>(mirror);
  auto pill = ItemRow(500101, "安神丹", 5, 2);
  pill->SetTabType(4);
  pill->SetChildSign("DY");
  pill->SetBuyPrice(Stack(4005001, 30));
  config.Add<Items>(pill);

  // Each attribute type listed below has its row in the Attr table above; keep the two in step
  // when adding one.
  auto& v = config.Vertical();
  v.SetGFAttrList({AttrType::SuperAddP});
  v.SetZFAttrList({AttrType::SuperAddP});
  v.SetFLAttrList({AttrType::TS, AttrType::SuperAddP});
  v.SetDYAttrList({AttrType::ItemDiscount, AttrType::SuperAddP});
  return config;
}

}  // namespace GameTest
