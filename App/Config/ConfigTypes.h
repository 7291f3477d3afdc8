#pragma once
// Small value types shared by the configuration runtime and the generated
// tables: the byte buffers of the pack and the engine vectors of the schema.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cfg {

using ByteBuffer = std::vector<std::uint8_t>;
// The pack's bytes, shared by every entry and reader cut from them.
using SharedBytes = std::shared_ptr<const ByteBuffer>;

// 2D and 3D vectors of the schema: single-precision, as stored.
struct Vector2 {
  float x = 0;
  float y = 0;
  friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
  friend bool operator==(const Vector3&, const Vector3&) = default;
};

class TableBase;
// Registry key ("item.Item") to table, handed to every Resolve pass.
using TableMap = std::unordered_map<std::string, TableBase*>;
// Text translation hook: (key, text) to text.
using Translator = std::function<std::string(const std::string& key, const std::string& text)>;

}  // namespace cfg
