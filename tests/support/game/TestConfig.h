#pragma once
// A configuration built in code: a few rows per table and the constants row,
// written with the pack writer and loaded through ConfigManager, so the rows
// reach the game exactly as a real pack's would. Every table of the registry
// gets an entry; tables without rows are empty.
//
//   GameTest::TestConfig config = GameTest::StandardConfig();
//   auto row = GameTest::ItemRow(900001, "试炼符", 6, App::Runtime::BagType::Lasting);
//   row->SetMaxNum(5);
//   config.Add<cfg::item::Item>(row);
//   config.Load();
//
// Rows are kept as shared objects until Pack or Load, so a test may still
// change a row after adding it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "App/Config/ConfigWriter.h"
#include "App/Config/Gen/Tables.h"
#include "App/Config/Gen/Types.h"

namespace GameTest {

class TestConfig {
 public:
  TestConfig();

  // Appends a row to table T (a keyed table of the registry).
  template <class T>
  std::shared_ptr<typename T::RowType> Add(std::shared_ptr<typename T::RowType> row) {
    _rows[std::string(T::EntryName)].push_back([row](cfg::ConfigWriter& w) { row->Write(w); });
    return row;
  }
  template <class T>
  std::shared_ptr<typename T::RowType> Add(typename T::RowType row) {
    return Add<T>(std::make_shared<typename T::RowType>(std::move(row)));
  }
  // Drops every row of table T.
  template <class T>
  void Clear() {
    _rows.erase(std::string(T::EntryName));
  }

  // The constants row (table Vertical).
  cfg::VerticalDefine& Vertical() { return *_vertical; }

  // The pack of every table.
  cfg::SharedBytes Pack() const;
  // Publishes the pack through ConfigManager::InitFromBytes.
  void Load() const;

 private:
  std::map<std::string, std::vector<std::function<void(cfg::ConfigWriter&)>>, std::less<>> _rows;
  std::shared_ptr<cfg::VerticalDefine> _vertical;
};

// Row makers with the fields most tests set; the rest stay zero or empty.
std::shared_ptr<cfg::Role::AttrCfg> AttrRow(std::int32_t id, std::string name, cfg::Role::AttrType key,
                                            cfg::Role::AttrType bitKey = cfg::Role::AttrType::NU,
                                            std::int32_t maxValue = 0);
std::shared_ptr<cfg::item::ItemCfg> ItemRow(std::int32_t id, std::string name, std::int32_t type,
                                            std::int32_t bagType, std::string flag = {});
cfg::item::Simple Stack(std::int32_t id, std::int32_t num);
cfg::Role::AddAttr Attr(cfg::Role::AttrType type, std::int32_t value);

// The standard tiny configuration every game test starts from.
//
// Table Attr (in this order): ZL 智力 (companion ZLP; modified by ZLP, +%),
// ZLP 智力百分比, ZS 真身 (ZSP; ZSP, +%), ZSP 真身百分比, WL 武力 (WLP;
// WLP, +value), WLP 武力百分比, LY 灵域 (LYP; LYP, +%), LYP 灵域百分比,
// TS 天煞减免 (cap 80, short name 天煞), ItemDiscount 丹药折扣 (cap 50),
// SuperAddP 神话品质百分比 (cap 100).
//
// Table Item: the flagged counters 4005001 money, 4005002 soul, 4005003
// JiFen, 4005004 LingYu, 4005006 treeGFExp, 4005011 Prestige (bag 0, kind 6);
// 4005005 免广告卡 (bag 1, cap 99); 4005013 万能碎片 (kind 1, bag 1, tab 1);
// 110101 鬼新娘碎片 (kind 1, bag 1, tab 1; 3 make 1 万能碎片); 610103 并蒂莲簪
// (kind 6, bag 1, tab 2, go-to heroines; each gives 5 灵玉); 700101 残页
// (kind 7, bag 1, tab 3, go-to GF tree, child sign "GF"; 1 makes 10
// treeGFExp); 100101 鬼新娘 (kind 1, bag 2); 200101 青铜古镜 (kind 2, bag 2,
// child sign "GF", 60 money); 500101 安神丹 (kind 5, bag 2, 30 money).
//
// Vertical: GFAttrList and ZFAttrList [SuperAddP], FLAttrList [TS,
// SuperAddP], DYAttrList [ItemDiscount, SuperAddP].
TestConfig StandardConfig();

}  // namespace GameTest
