#pragma once
// The two table shapes of the registry: keyed tables (rows in pack order,
// looked up by a key field) and the one-row table. Generated table classes
// derive from these templates and add only their names.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "App/Config/ConfigReader.h"
#include "App/Config/ConfigTypes.h"
#include "App/Config/OrderedMap.h"
#include "App/Config/PackFormatError.h"

namespace cfg {

class TableBase {
 public:
  virtual ~TableBase() = default;
  virtual std::string_view GetRegistryKey() const = 0;
  virtual void Resolve(const TableMap& tables) = 0;
  virtual void TranslateText(const Translator& translator) = 0;

 protected:
  TableBase() = default;
  TableBase(const TableBase&) = delete;
  TableBase& operator=(const TableBase&) = delete;
};

// What the registry knows about one table.
struct TableInfo {
  std::string_view registryKey;  // "item.Item"
  std::string_view entryName;    // "item_item"
  std::string_view className;    // "Item", the registry property
  bool oneRow;
};

// The registry's table of type T under `key`, or null.
template <class T>
T* FindTable(const TableMap& tables, const std::string& key) {
  const auto it = tables.find(key);
  return it == tables.end() ? nullptr : dynamic_cast<T*>(it->second);
}

// Keyed table of rows R under the key K that KeyFn::Of(row) gives. The
// generated table classes derive from it and add their names; tables that
// share a row class share one instantiation, compiled once beside the row
// class.
template <class K, class R, class KeyFn>
class KeyedTable : public TableBase {
 public:
  using KeyType = K;
  using RowType = R;
  using Map = OrderedMap<K, R>;
  using List = std::vector<std::shared_ptr<R>>;

  // An empty table (tools and tests build rows in code).
  explicit KeyedTable(std::string_view registryKey) : _registryKey(registryKey) {}
  // Reads the row count (not bounded by the bytes left: each row reads its
  // own bytes and fails at the end), then the rows. Nothing is reserved by
  // the count. A negative count, or two rows with one key, fail the load.
  KeyedTable(ConfigReader& buf, std::string_view registryKey);

  // Every row under its key, enumerated in pack order.
  const Map& DataMap() const { return _dataMap; }
  // Every row in pack order. Game code may reorder this list in place; the
  // key map keeps pack order.
  List& DataList() { return _dataList; }
  const List& DataList() const { return _dataList; }

  // The row with `key`, or null.
  R* GetOrDefault(const KeyArg<K>& key) const { return _dataMap.Find(key); }
  // The row with `key`; std::out_of_range when there is none.
  R& Get(const KeyArg<K>& key) const {
    if (R* row = _dataMap.Find(key)) return *row;
    ThrowMissing(key);
  }
  R& operator[](const KeyArg<K>& key) const { return Get(key); }

  std::string_view GetRegistryKey() const override { return _registryKey; }
  void Resolve(const TableMap& tables) override;
  void TranslateText(const Translator& translator) override;

  // Adds a row built in code (tools and tests); std::invalid_argument when its
  // key is taken.
  void AddRow(std::shared_ptr<R> row);

 private:
  [[noreturn]] void ThrowMissing(const KeyArg<K>& key) const;

  std::string_view _registryKey;
  Map _dataMap;
  List _dataList;
};

template <class K, class R, class KeyFn>
KeyedTable<K, R, KeyFn>::KeyedTable(ConfigReader& buf, std::string_view registryKey) : _registryKey(registryKey) {
  std::int32_t count = buf.ReadSize();
  if (count < 0) {
    throw PackFormatError(PackFormatError::Kind::NegativeListCount,
                          "table " + std::string(_registryKey) + ": negative row count " + std::to_string(count));
  }
  for (std::int32_t index = 0; count > 0; --count, ++index) {
    R* row = _dataList.emplace_back(std::make_shared<R>(buf)).get();
    if (!_dataMap.Insert(KeyFn::Of(*row), row)) {
      throw PackFormatError(PackFormatError::Kind::DuplicateKey,
                            "table " + std::string(_registryKey) + ": row " + std::to_string(index) + " repeats key " +
                                KeyText<K>(KeyFn::Of(*row)));
    }
  }
}

template <class K, class R, class KeyFn>
void KeyedTable<K, R, KeyFn>::Resolve(const TableMap& tables) {
  for (auto& row : _dataList) row->Resolve(tables);
}

template <class K, class R, class KeyFn>
void KeyedTable<K, R, KeyFn>::TranslateText(const Translator& translator) {
  for (auto& row : _dataList) row->TranslateText(translator);
}

template <class K, class R, class KeyFn>
void KeyedTable<K, R, KeyFn>::AddRow(std::shared_ptr<R> row) {
  if (!row) throw std::invalid_argument("null row");
  if (_dataMap.Contains(KeyFn::Of(*row))) {
    throw std::invalid_argument("table " + std::string(_registryKey) + " already has a row with key " +
                                KeyText<K>(KeyFn::Of(*row)));
  }
  R* raw = row.get();
  _dataList.push_back(std::move(row));  // owned before the map points at it
  _dataMap.Insert(KeyFn::Of(*raw), raw);
}

template <class K, class R, class KeyFn>
void KeyedTable<K, R, KeyFn>::ThrowMissing(const KeyArg<K>& key) const {
  throw std::out_of_range("table " + std::string(_registryKey) + " has no row with key " + KeyText<K>(key));
}

// One-row table: exactly one row; the generated class adds one accessor per
// field.
template <class R>
class OneRowTable : public TableBase {
 public:
  using RowType = R;

  // A table built in code holds a row with every field zero or empty.
  explicit OneRowTable(std::string_view registryKey);
  OneRowTable(std::shared_ptr<R> row, std::string_view registryKey);
  // Reads the row count, which must be 1, then the row.
  OneRowTable(ConfigReader& buf, std::string_view registryKey);

  R& Data() const { return *_data; }

  std::string_view GetRegistryKey() const override { return _registryKey; }
  void Resolve(const TableMap& tables) override;
  void TranslateText(const Translator& translator) override;

 private:
  std::string_view _registryKey;
  std::shared_ptr<R> _data;
};

template <class R>
OneRowTable<R>::OneRowTable(std::string_view registryKey)
    : _registryKey(registryKey), _data(std::make_shared<R>()) {}

template <class R>
OneRowTable<R>::OneRowTable(std::shared_ptr<R> row, std::string_view registryKey)
    : _registryKey(registryKey), _data(std::move(row)) {
  if (!_data) throw std::invalid_argument("null row");
}

template <class R>
OneRowTable<R>::OneRowTable(ConfigReader& buf, std::string_view registryKey) : _registryKey(registryKey) {
  const std::int32_t count = buf.ReadSize();
  if (count != 1) {
    throw PackFormatError(PackFormatError::Kind::OneRowCount, "table mode=one, but size != 1 (table " +
                                                                  std::string(_registryKey) + " holds " +
                                                                  std::to_string(count) + ")");
  }
  _data = std::make_shared<R>(buf);
}

template <class R>
void OneRowTable<R>::Resolve(const TableMap& tables) {
  _data->Resolve(tables);
}

template <class R>
void OneRowTable<R>::TranslateText(const Translator& translator) {
  _data->TranslateText(translator);
}

// The loader that the registry reads its entries through: entry name to a
// reader over that entry.
using EntryLoader = std::function<ConfigReader(const std::string& entryName)>;

// Raises PackFormatError (TrailingBytes) when the reader has bytes left: a
// table that stops short of the end of its entry has read something else
// than was written (a wrong count, another schema).
inline void RequireAllRead(const ConfigReader& reader) {
  if (reader.Size() > 0) {
    throw PackFormatError(PackFormatError::Kind::TrailingBytes,
                          std::to_string(reader.Size()) + " byte(s) left unread at the end, from offset " +
                              std::to_string(reader.Position()));
  }
}

// Reads table T from its entry (all of it) and registers it. A format
// failure is tagged with the entry's name on its way out.
template <class T>
void LoadTable(const EntryLoader& loader, TableMap& registry, std::unique_ptr<T>& slot) {
  try {
    ConfigReader reader = loader(std::string(T::EntryName));
    auto table = std::make_unique<T>(reader);
    RequireAllRead(reader);
    slot = std::move(table);
  } catch (PackFormatError& e) {
    if (e.Entry().empty()) e.SetEntry(T::EntryName);
    throw;
  }
  registry.emplace(std::string(T::RegistryKey), slot.get());
}

// The table in `slot`; std::logic_error when it has not been loaded.
template <class T>
T& RequireTable(const std::unique_ptr<T>& slot) {
  if (!slot) throw std::logic_error("configuration table " + std::string(T::RegistryKey) + " is not loaded");
  return *slot;
}

}  // namespace cfg
