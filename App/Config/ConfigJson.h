#pragma once
// JSON form of configuration rows, for the pack tools: content authors edit
// one JSON file per pack entry, `cfgpack` turns the files into a pack and
// `cfgdump` prints a pack's entries back as JSON.
//
// A keyed table's file is an array of row objects; the one-row table's file is
// one object. A row object has one member per field (missing members keep
// zero, empty or absent; unknown members are an error). Enumerations are
// written by name (numbers are accepted too); a polymorphic value is an object
// whose "$type" member names the subtype (its schema name); a vector is an
// array of two or three numbers; an absent optional is null.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "App/Config/Codec.h"
#include "App/Config/ConfigPack.h"
#include "App/Config/ConfigReader.h"
#include "App/Config/ConfigTypes.h"
#include "App/Config/ConfigWriter.h"

namespace cfg {

using Json = nlohmann::ordered_json;

// A JSON source that does not fit the schema: names the file, the row and the
// key.
class JsonSourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where in a JSON source the reader stands, for error messages.
class JsonContext {
 public:
  explicit JsonContext(std::string source = {}) : _source(std::move(source)) {}

  class Scope {
   public:
    Scope(JsonContext& ctx, std::string_view key) : _ctx(ctx) { _ctx.PushKey(key); }
    Scope(JsonContext& ctx, std::size_t index) : _ctx(ctx) { _ctx.PushIndex(index); }
    ~Scope() { _ctx.Pop(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    JsonContext& _ctx;
  };

  void PushRow(std::size_t row) { _steps.push_back({Step::Row, {}, row}); }
  void PushKey(std::string_view key) { _steps.push_back({Step::Key, std::string(key), 0}); }
  void PushIndex(std::size_t index) { _steps.push_back({Step::Index, {}, index}); }
  void Pop() { _steps.pop_back(); }

  // "file.json: row 3, key Hurt[0].Type"
  std::string Where() const;
  [[noreturn]] void Fail(const std::string& message) const;
  [[noreturn]] void FailUnknownKey(std::string_view key) const;

  static std::string Describe(const Json& j);

 private:
  struct Step {
    enum Kind { Row, Key, Index } kind;
    std::string key;
    std::size_t index;
  };
  std::string _source;
  std::vector<Step> _steps;
};

// Shortest decimal that reads back as the same float.
Json FloatToJson(float f);
float FloatFromJson(const Json& j, JsonContext& ctx);

// Records, enumerations and polymorphic values: the generated ReadJson and
// WriteJson beside each type, found by argument-dependent lookup.
template <class T>
struct JsonCodec {
  static void Read(const Json& j, T& v, JsonContext& ctx) { ReadJson(j, v, ctx); }
  static Json Write(const T& v) { return WriteJson(v); }
};

template <>
struct JsonCodec<std::int32_t> {
  static void Read(const Json& j, std::int32_t& v, JsonContext& ctx);
  static Json Write(std::int32_t v) { return v; }
};

template <>
struct JsonCodec<std::int64_t> {
  static void Read(const Json& j, std::int64_t& v, JsonContext& ctx);
  static Json Write(std::int64_t v) { return v; }
};

template <>
struct JsonCodec<float> {
  static void Read(const Json& j, float& v, JsonContext& ctx) { v = FloatFromJson(j, ctx); }
  static Json Write(float v) { return FloatToJson(v); }
};

template <>
struct JsonCodec<bool> {
  static void Read(const Json& j, bool& v, JsonContext& ctx);
  static Json Write(bool v) { return v; }
};

template <>
struct JsonCodec<std::string> {
  static void Read(const Json& j, std::string& v, JsonContext& ctx);
  static Json Write(const std::string& v) { return v; }
};

template <>
struct JsonCodec<Vector2> {
  static void Read(const Json& j, Vector2& v, JsonContext& ctx);
  static Json Write(const Vector2& v) { return Json::array({FloatToJson(v.x), FloatToJson(v.y)}); }
};

template <>
struct JsonCodec<Vector3> {
  static void Read(const Json& j, Vector3& v, JsonContext& ctx);
  static Json Write(const Vector3& v) {
    return Json::array({FloatToJson(v.x), FloatToJson(v.y), FloatToJson(v.z)});
  }
};

template <class T>
struct JsonCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, JsonContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected a list, got " + JsonContext::Describe(j));
    v.clear();
    v.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      JsonContext::Scope scope(ctx, i);
      T e{};
      JsonCodec<T>::Read(j[i], e, ctx);
      v.push_back(std::move(e));
    }
  }
  static Json Write(const std::vector<T>& v) {
    Json j = Json::array();
    for (const auto& e : v) j.push_back(JsonCodec<T>::Write(static_cast<const T&>(e)));
    return j;
  }
};

template <class T>
struct JsonCodec<std::optional<T>> {
  static void Read(const Json& j, std::optional<T>& v, JsonContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    T e{};
    JsonCodec<T>::Read(j, e, ctx);
    v = std::move(e);
  }
  static Json Write(const std::optional<T>& v) { return v ? JsonCodec<T>::Write(*v) : Json(nullptr); }
};

// Reads an enumeration given by name or number; `parse` maps a name.
template <class E, class Parse>
void ReadEnumJson(const Json& j, E& v, JsonContext& ctx, std::string_view enumName, Parse parse) {
  if (j.is_string()) {
    const auto& name = j.get_ref<const std::string&>();
    if (!parse(name, v)) ctx.Fail("\"" + name + "\" is not a value of " + std::string(enumName));
    return;
  }
  std::int32_t n = 0;
  JsonCodec<std::int32_t>::Read(j, n, ctx);
  v = static_cast<E>(n);
}

// ---- Whole entries -----------------------------------------------------------

// How one pack entry is turned into JSON and back, by its table's schema.
struct EntryCodec {
  std::string_view entryName;
  std::string_view registryKey;
  bool oneRow;
  // Builds the table from the entry and gives its rows as JSON.
  Json (*decode)(ConfigReader& reader);
  // Encodes the JSON source of the entry into the entry's bytes.
  ByteBuffer (*encode)(const Json& source, JsonContext& ctx);
};

template <class Table>
Json KeyedTableToJson(ConfigReader& reader) {
  const Table table(reader);
  Json rows = Json::array();
  for (const auto& row : table.DataList()) rows.push_back(JsonCodec<typename Table::RowType>::Write(*row));
  return rows;
}

template <class Table>
Json OneRowTableToJson(ConfigReader& reader) {
  const Table table(reader);
  return JsonCodec<typename Table::RowType>::Write(table.Data());
}

template <class Table>
ByteBuffer KeyedTableFromJson(const Json& source, JsonContext& ctx) {
  using Row = typename Table::RowType;
  if (!source.is_array()) ctx.Fail("expected a list of rows, got " + JsonContext::Describe(source));
  ConfigWriter out;
  out.WriteSize(static_cast<std::int32_t>(source.size()));
  for (std::size_t i = 0; i < source.size(); ++i) {
    ctx.PushRow(i);
    Row row;
    JsonCodec<Row>::Read(source[i], row, ctx);
    row.Write(out);
    ctx.Pop();
  }
  return out.Take();
}

template <class Table>
ByteBuffer OneRowTableFromJson(const Json& source, JsonContext& ctx) {
  using Row = typename Table::RowType;
  const Json* row = &source;
  if (source.is_array()) {
    if (source.size() != 1) ctx.Fail("a one-row table needs exactly one row, got " + std::to_string(source.size()));
    row = &source[0];
  }
  ConfigWriter out;
  out.WriteSize(1);
  ctx.PushRow(0);
  Row value;
  JsonCodec<Row>::Read(*row, value, ctx);
  value.Write(out);
  ctx.Pop();
  return out.Take();
}

const EntryCodec* FindCodec(std::span<const EntryCodec> codecs, std::string_view entryName);

// Builds a pack from a folder of JSON sources, one file per entry named after
// the entry ("item_item.json"). Entries are written in the registry's order.
// Raises JsonSourceError for a source that does not fit (file, row and key
// named), an unknown file name, or an entry whose rows do not load back (a
// repeated key). Files other than *.json are ignored. `missing` receives the
// entries that have no source.
ByteBuffer BuildPackFromSources(const std::filesystem::path& sourceDir, std::span<const EntryCodec> codecs,
                                std::vector<std::string>* missing = nullptr);

// The named entries of a pack (all of them when `entries` is empty) as one
// JSON object: entry name to its rows. Raises PackFormatError for a broken
// pack and std::invalid_argument for a named entry that is missing or that no
// table reads. With no names given, entries that no table reads are skipped
// and listed in `skipped`.
Json DumpPack(const ConfigPack& pack, std::span<const EntryCodec> codecs, const std::vector<std::string>& entries,
              std::vector<std::string>* skipped = nullptr);

}  // namespace cfg
