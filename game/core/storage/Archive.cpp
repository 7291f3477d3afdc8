#include "game/core/storage/Archive.h"

#include <limits>

#include "platform/core/Log.h"

namespace ZEL::App::Storage {

std::shared_ptr<ArchiveObject> ArchiveObject::Create(Type recordType) {
  const auto* codec = StorageModelOf(recordType);
  if (codec == nullptr) throw std::invalid_argument("not a storage record type");
  auto o = std::make_shared<ArchiveObject>();
  o->data = codec->Create();
  o->assembly = recordType->GetModule()->FullName();
  o->type = recordType->FullName();
  o->recordType = recordType;
  return o;
}

std::string ArchiveToJson(const ArchiveContainer& container, std::size_t sizeHint) {
  std::string out;
  out.reserve(sizeHint);
  JsonWriter w(out);
  w.BeginObject();
  w.Key("progress");
  w.Integer(container.progress);
  w.Key("userId");
  w.Integer(container.userId);
  w.Key("archiveObjects");
  w.BeginArray();
  for (const auto& o : container.archiveObjects) {
    w.Element();
    w.BeginObject();
    w.Key("data");
    const auto* codec = StorageModelOf(o->recordType);
    if (codec != nullptr && o->data != nullptr) codec->Write(w, o->data.get());
    else w.Null();
    w.Key("assembly");
    w.String(o->assembly);
    w.Key("type");
    w.String(o->type);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  return out;
}

namespace {

template <class N>
std::optional<N> WholeNumber(const nlohmann::json& j) {
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<N>::max())) return std::nullopt;
    return static_cast<N>(v);
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v < static_cast<std::int64_t>(std::numeric_limits<N>::min()) ||
        v > static_cast<std::int64_t>(std::numeric_limits<N>::max()))
      return std::nullopt;
    return static_cast<N>(v);
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<ArchiveContainer> ArchiveFromJson(std::string_view text, std::vector<ArchiveElementReport>* report,
                                                  bool log) {
  if (text.empty()) return nullptr;
  const auto root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) return nullptr;
  auto container = std::make_shared<ArchiveContainer>();

  // A missing member reads as its default; one of the wrong kind spoils the text.
  if (const auto p = root.find("progress"); p != root.end() && !p->is_null()) {
    const auto v = WholeNumber<int>(*p);
    if (!v) return nullptr;
    container->progress = *v;
  }
  if (const auto u = root.find("userId"); u != root.end() && !u->is_null()) {
    const auto v = WholeNumber<std::int64_t>(*u);
    if (!v) return nullptr;
    container->userId = *v;
  }
  const auto list = root.find("archiveObjects");
  if (list == root.end() || list->is_null()) return container;
  if (!list->is_array()) return nullptr;

  for (const auto& element : *list) {
    ArchiveElementReport entry;
    auto skip = [&](const std::string& why) {
      entry.reason = why;
      if (log) Engine::Debug::LogError(entry.type + "存档数据存在错误：" + why);
      if (report != nullptr) report->push_back(entry);
    };
    if (!element.is_object()) {
      skip("the element is not an object");
      continue;
    }
    const auto a = element.find("assembly");
    const auto t = element.find("type");
    if (a != element.end() && a->is_string()) entry.assembly = a->get<std::string>();
    if (t != element.end() && t->is_string()) entry.type = t->get<std::string>();
    Type recordType = FindStorageModel(entry.assembly, entry.type);
    if (recordType == nullptr) {
      skip("no storage record is registered as \"" + entry.assembly + "|" + entry.type + "\"");
      continue;
    }
    auto object = std::make_shared<ArchiveObject>();
    object->assembly = entry.assembly;
    object->type = entry.type;
    object->recordType = recordType;
    const auto d = element.find("data");
    try {
      if (d == element.end() || d->is_null()) {
        object->data = StorageModelOf(recordType)->Create();
      } else {
        object->data = StorageModelOf(recordType)->Read(*d);
      }
    } catch (const std::exception& e) {
      skip(e.what());
      continue;
    }
    entry.kept = true;
    if (report != nullptr) report->push_back(entry);
    container->archiveObjects.push_back(std::move(object));
  }
  return container;
}

}  // namespace ZEL::App::Storage
