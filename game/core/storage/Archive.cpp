/*
 * Turns an archive container into JSON text and back, with a SHA-256 check as the last member.
 * Writing builds the whole object first and then splices the check in before the closing brace.
 * Reading verifies the check on the raw text, parses it, demands the three root members and then
 * decodes each record through the codec registered for its assembly and type. Damage at the root
 * refuses the whole text, while a bad record costs only itself.
 */
#include "game/core/storage/Archive.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <limits>
#include <memory>
#include <stdexcept>

#include "platform/core/Log.h"

namespace ZEL::App::Storage {

// The two names stored here are written to the archive and are what ArchiveFromJson later looks
// the class up by, so a renamed module or class no longer matches older saves unless the lookup
// still knows the old names.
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
    // A record without data is written as null, which reads back as a newly created record.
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

// ,"sha256":"<64 hex>"}
constexpr std::size_t kDigestHexLength = 2 * SHA256_DIGEST_LENGTH;
// The lead is 11 characters long: comma and quote, the six of sha256, then quote, colon, quote.
std::string DigestLead() { return std::string(",\"") + kArchiveDigestMember + "\":\""; }

// Hashes a followed by b as one stream, so a caller can add the closing brace without copying the
// text.
std::string Sha256Hex(std::string_view a, std::string_view b) {
  const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char digest[SHA256_DIGEST_LENGTH];
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), a.data(), a.size()) != 1 || EVP_DigestUpdate(ctx.get(), b.data(), b.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, nullptr) != 1)
    throw std::runtime_error("the archive check could not be computed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(kDigestHexLength, '0');
  for (std::size_t i = 0; i < SHA256_DIGEST_LENGTH; ++i) {
    // High half first: the byte 0xAF becomes "af". The digits are lower case, and the comparison
    // in CheckArchiveDigest is exact.
    hex[2 * i] = kHex[digest[i] >> 4];
    hex[2 * i + 1] = kHex[digest[i] & 15];
  }
  return hex;
}

// Gives none for a fraction, a non-number or a value outside N. For a 32-bit int, 3000000000 is
// refused rather than wrapped.
template <class N>
std::optional<N> WholeNumber(const nlohmann::json& j) {
  // Must come before the signed test: the library's is_number_integer is also true for unsigned
  // values, and those above the int64 range would not survive the signed read.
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

std::string ArchiveToCheckedJson(const ArchiveContainer& container, std::size_t sizeHint) {
  // The check makes the text 76 characters longer (11 + 64 + 2, less the brace taken off), so 96
  // leaves room to spare.
  std::string text = ArchiveToJson(container, sizeHint + 96);
  AppendArchiveDigest(text);
  return text;
}

void AppendArchiveDigest(std::string& text) {
  if (text.empty() || text.back() != '}') throw std::invalid_argument("the archive text is no JSON object");
  // The hash covers the text with its closing brace, so it is taken before the brace is removed.
  // For example {"a":1} is hashed whole and then becomes {"a":1,"sha256":"..."}.
  const std::string hex = Sha256Hex(text, {});
  text.pop_back();
  text += DigestLead();
  text += hex;
  text += "\"}";
}

// Looks only at the last 77 characters and parses nothing. A check that stands elsewhere or has
// another length therefore counts as Absent here; ArchiveFromJson finds such a member after
// parsing.
ArchiveDigest CheckArchiveDigest(std::string_view text, std::string* body) {
  const std::string lead = DigestLead();
  const std::size_t tail = lead.size() + kDigestHexLength + 2;
  if (text.size() < tail + 1 || text.substr(text.size() - 2) != "\"}" ||
      text.substr(text.size() - tail, lead.size()) != lead)
    return ArchiveDigest::Absent;
  const std::string_view rest = text.substr(0, text.size() - tail);
  const std::string_view hex = text.substr(text.size() - kDigestHexLength - 2, kDigestHexLength);
  // The body is filled even when the check differs, and left untouched when it is absent.
  if (body != nullptr) {
    body->assign(rest);
    *body += '}';
  }
  // The rest lacks the brace that was hashed when writing, so it is fed in as the second piece.
  return Sha256Hex(rest, "}") == hex ? ArchiveDigest::Matches : ArchiveDigest::Differs;
}

std::shared_ptr<ArchiveContainer> ArchiveFromJson(std::string_view text, std::vector<ArchiveElementReport>* report,
                                                  bool log, std::string* why) {
  auto refuse = [why](const char* reason) -> std::shared_ptr<ArchiveContainer> {
    if (why != nullptr) *why = reason;
    return nullptr;
  };
  if (text.empty()) return refuse("the text is empty");
  if (CheckArchiveDigest(text) == ArchiveDigest::Differs) return refuse("the text is damaged (its check differs)");
  // With exceptions switched off, bad JSON comes back as a discarded value instead of a throw.
  const auto root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) return refuse("the text is not JSON");
  if (!root.is_object()) return refuse("the text is not a JSON object");
  // A check anywhere but at the end is no check the game wrote.
  if (root.contains(kArchiveDigestMember) && CheckArchiveDigest(text) != ArchiveDigest::Matches)
    return refuse("the text is damaged (its check is out of place)");
  auto container = std::make_shared<ArchiveContainer>();

  // The game always writes all three: a text without one is damaged, not empty.
  const auto p = root.find("progress");
  // A missing member and one of the wrong kind both end as none, so one test refuses either.
  const auto progress = p == root.end() ? std::nullopt : WholeNumber<int>(*p);
  if (!progress) return refuse("\"progress\" is missing or no whole number");
  container->progress = *progress;
  const auto u = root.find("userId");
  const auto userId = u == root.end() ? std::nullopt : WholeNumber<std::int64_t>(*u);
  if (!userId) return refuse("\"userId\" is missing or no whole number");
  container->userId = *userId;
  const auto list = root.find("archiveObjects");
  if (list == root.end() || !list->is_array()) return refuse("\"archiveObjects\" is missing or no array");

  for (const auto& element : *list) {
    ArchiveElementReport entry;
    // Only records and logs the reason; the loop has to continue by itself. Its own why hides the
    // outer one, which is set only when the whole text is refused.
    auto skip = [&](const std::string& why) {
      entry.reason = why;
      if (log) Engine::Debug::LogError("archive: " + entry.type + "存档数据存在错误：" + why);
      if (report != nullptr) report->push_back(entry);
    };
    if (!element.is_object()) {
      skip("the element is not an object");
      continue;
    }
    const auto a = element.find("assembly");
    const auto t = element.find("type");
    // A name that is missing or no string stays empty, and the lookup is made with the empty name.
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
      // Absent or null data is no error: the record starts as its class creates it.
      if (d == element.end() || d->is_null()) {
        object->data = StorageModelOf(recordType)->Create();
      } else {
        object->data = StorageModelOf(recordType)->Read(*d);
      }
    } catch (const std::exception& e) {
      // A codec that rejects the data ends up here, so the records after this one are still read.
      skip(e.what());
      continue;
    }
    entry.kept = true;
    if (report != nullptr) report->push_back(entry);
    // Records keep the order of the array, and two of the same type are both kept. If all were
    // skipped, the container is still returned, with an empty list.
    container->archiveObjects.push_back(std::move(object));
  }
  return container;
}

}  // namespace ZEL::App::Storage
