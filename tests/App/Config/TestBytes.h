#pragma once
// Small helpers for writing byte fixtures.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "App/Config/ConfigReader.h"
#include "App/Config/ConfigWriter.h"

namespace cfgtest_support {

inline cfg::ByteBuffer Bytes(std::initializer_list<int> values) {
  cfg::ByteBuffer out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

inline cfg::ConfigReader Reader(std::initializer_list<int> values) { return cfg::ConfigReader(Bytes(values)); }

// A pack of the given entries.
inline cfg::SharedBytes Pack(const std::vector<std::pair<std::string, cfg::ByteBuffer>>& entries) {
  cfg::PackWriter w;
  for (const auto& [name, bytes] : entries) w.AddEntry(name, bytes);
  return std::make_shared<const cfg::ByteBuffer>(w.Finish());
}

// A table entry of `count` rows whose bytes are `rows`.
inline cfg::ByteBuffer Table(std::int32_t count, const cfg::ByteBuffer& rows = {}) {
  cfg::ConfigWriter w;
  w.WriteSize(count);
  w.WriteRaw(rows.data(), rows.size());
  return w.Take();
}

}  // namespace cfgtest_support
