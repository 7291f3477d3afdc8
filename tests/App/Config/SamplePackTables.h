#pragma once
// Registries for the table tests: one loaded from the build's sample pack, or
// one loaded from a pack of empty tables with a few entries of the test's own.
// Each call builds a registry of its own, so a test may change its rows.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Config/ConfigAssetLoader.h"
#include "App/Config/ConfigPack.h"
#include "App/Config/ConfigWriter.h"
#include "App/Config/Gen/Tables.h"

namespace cfgtest_support {

inline std::unique_ptr<cfg::Tables> LoadTablesFrom(const cfg::SharedBytes& packBytes) {
  const cfg::ConfigPack pack = cfg::ConfigPack::Parse(packBytes);
  auto tables = std::make_unique<cfg::Tables>();
  tables->Load([&pack](const std::string& name) { return pack.Reader(name); });
  return tables;
}

// The sample pack that the build writes from content/config.
inline std::unique_ptr<cfg::Tables> LoadSampleTables() {
  static const cfg::SharedBytes bytes = ZEL::App::Config::ContentFileAssetLoader().LoadAssetBytes("AllConfigData");
  return LoadTablesFrom(bytes);
}

// The rows of one keyed table entry: the count, then each row's bytes.
template <class Row>
cfg::ByteBuffer RowsEntry(const std::vector<Row>& rows) {
  cfg::ConfigWriter w;
  w.WriteSize(static_cast<std::int32_t>(rows.size()));
  for (const Row& row : rows) row.Write(w);
  return w.Take();
}

// Every table empty (the one-row table holds a row of zero and empty
// values), except the entries given.
inline std::unique_ptr<cfg::Tables> LoadTablesWith(const std::map<std::string, cfg::ByteBuffer>& entries) {
  cfg::PackWriter pack;
  for (const auto& info : cfg::Tables::Registry()) {
    const std::string name(info.entryName);
    if (const auto it = entries.find(name); it != entries.end()) {
      pack.AddEntry(name, it->second);
      continue;
    }
    cfg::ConfigWriter w;
    w.WriteSize(info.oneRow ? 1 : 0);
    if (info.oneRow) cfg::VerticalDefine().Write(w);
    pack.AddEntry(name, w.Take());
  }
  return LoadTablesFrom(std::make_shared<const cfg::ByteBuffer>(pack.Finish()));
}

}  // namespace cfgtest_support
