#pragma once
// The sample pack of content/config, built from its JSON sources and loaded
// once per test program: every table read and every link resolved.
#include <memory>

#include "App/Config/ConfigJson.h"
#include "App/Config/ConfigPack.h"
#include "App/Config/Gen/Json.h"
#include "App/Config/Gen/Tables.h"

namespace cfgtest_support {

inline const cfg::Tables& SampleTables() {
  static const std::unique_ptr<cfg::Tables> tables = [] {
    auto bytes = std::make_shared<const cfg::ByteBuffer>(cfg::BuildPackFromSources(CONFIG_SOURCE_DIR, cfg::EntryCodecs()));
    auto pack = std::make_shared<const cfg::ConfigPack>(cfg::ConfigPack::Parse(bytes));
    auto loaded = std::make_unique<cfg::Tables>();
    loaded->Load([pack](const std::string& entry) { return pack->Reader(entry); });
    return loaded;
  }();
  return *tables;
}

}  // namespace cfgtest_support
