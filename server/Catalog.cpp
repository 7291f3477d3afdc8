/*
 * Keeps the server's records in memory and in one JSON file, and answers lookups and edits on
 * them. Overloads supply the key, the wording and the JSON form of each record type, so one set of
 * list templates serves them all. Open has to succeed first, since it sets the path that edits
 * write to and fills the data. Lookups return copies made under a shared lock. An edit changes a
 * private copy, writes that to the file and only then swaps it in under an exclusive lock, so a
 * failed save leaves the served data unchanged.
 */
#include "server/Catalog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

#include "protocol/EnumText.h"
#include "server/JsonRecord.h"

namespace ZEL::Server {
namespace {

// Keys of the records: at most one record per key in each list.
std::string KeyOf(const VersionInfo& r) { return std::to_string(r.gamechannel()); }
std::string KeyOf(const FunctionInfo& r) { return std::to_string(r.gamefunction()); }
std::string KeyOf(const NoticeInfo& r) { return std::to_string(r.gamechannel()); }
std::string KeyOf(const AgreementInfo& r) {
  // The slash keeps the two numbers apart: channel 1 with type 12 and channel 11 with type 2 would
  // both give "112" without it.
  return std::to_string(r.gamechannel()) + "/" + std::to_string(r.agreementtype());
}
std::string KeyOf(const ProductInfo& r) { return r.productid(); }
std::string KeyOf(const PackageInfo& r) { return r.packageId; }
std::string KeyOf(const GiftPackInfo& r) { return std::to_string(r.id()); }
std::string KeyOf(const GiftPackCodeInfo& r) { return r.code(); }

// Readable key for error messages.
std::string Describe(const VersionInfo& r) { return "channel " + Protocol::ToText(r.gamechannel()); }
std::string Describe(const FunctionInfo& r) { return "function " + Protocol::ToText(r.gamefunction()); }
std::string Describe(const NoticeInfo& r) { return "channel " + Protocol::ToText(r.gamechannel()); }
std::string Describe(const AgreementInfo& r) {
  return "channel " + Protocol::ToText(r.gamechannel()) + " and type " + Protocol::ToText(r.agreementtype());
}
std::string Describe(const ProductInfo& r) { return "product \"" + r.productid() + "\""; }
std::string Describe(const PackageInfo& r) { return "package \"" + r.packageId + "\""; }

// A package as JSON: its two ids and its rewards as RewardsInfo records.
Json PackageToJson(const PackageInfo& r) {
  Json json = Json::object();
  json["packageId"] = r.packageId;
  json["productId"] = r.productId;
  json["rewards"] = Json::array();
  for (const auto& reward : r.rewards) json["rewards"].push_back(RecordToJson(reward));
  // An unset limit is left out and not written as 0, because 0 means no limit while an absent one
  // falls back on the default by price.
  if (r.limitPerDay) json["limitPerDay"] = *r.limitPerDay;
  return json;
}

// Fills r from one JSON object and stops at the first bad field. The error starts with the field's
// name, or with "record" when it concerns the object as a whole; ReadList relies on that start to
// build its path. An unknown field is an error, so a misspelt name is reported and not silently
// dropped. After a failure r may be partly filled.
bool PackageFromJson(const Json& json, PackageInfo& r, std::string& error) {
  r = PackageInfo();
  if (!json.is_object()) {
    error = "record: expected an object";
    return false;
  }
  for (const auto& [key, value] : json.items()) {
    if (key == "packageId" || key == "productId") {
      if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        error = key + ": expected a text that is not empty";
        return false;
      }
      (key == "packageId" ? r.packageId : r.productId) = value.get<std::string>();
    } else if (key == "rewards") {
      if (!value.is_array()) {
        error = "rewards: expected a list";
        return false;
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        RewardsInfo reward;
        std::string why;
        if (!RecordFromJson(value[i], reward, why)) {
          // A text that starts with "record" loses those six characters, so that "record: expected
          // an object" at index 2 would read "rewards[2]: expected an object". Other texts are
          // joined to the index with a dot.
          error = "rewards[" + std::to_string(i) + "]" + (why.rfind("record", 0) == 0 ? why.substr(6) : "." + why);
          return false;
        }
        if (reward.itemid() <= 0 || reward.itemcount() <= 0) {
          error = "rewards[" + std::to_string(i) + "]: an item id and a count above 0 are needed";
          return false;
        }
        r.rewards.push_back(std::move(reward));
      }
    } else if (key == "limitPerDay") {
      // The type test has to come first, as get throws on a value of the wrong type. Reading 64
      // bits before the range test keeps a huge number from being cut down to an int that would
      // pass, and the range makes the get<int> below exact.
      if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > 1000000) {
        error = "limitPerDay: expected a whole number from 0 to 1000000";
        return false;
      }
      r.limitPerDay = value.get<int>();
    } else {
      error = key + ": unknown field";
      return false;
    }
  }
  // An absent field never reaches the checks in the loop, so the two ids are tested again here.
  // Absent rewards are accepted and leave the list empty.
  if (r.packageId.empty() || r.productId.empty()) {
    error = "record: packageId and productId are needed";
    return false;
  }
  return true;
}
std::string Describe(const GiftPackInfo& r) { return "gift pack " + std::to_string(r.id()); }
std::string Describe(const GiftPackCodeInfo& r) { return "code \"" + r.code() + "\""; }

// Protocol records through JsonRecord.h; packages by their own form.
template <typename R>
bool ReadRecord(const Json& json, R& record, std::string& error) {
  return RecordFromJson(json, record, error);
}
// For a PackageInfo both overloads match equally well, and C++ then prefers the one that is not a
// template. WriteRecord works the same way.
bool ReadRecord(const Json& json, PackageInfo& record, std::string& error) {
  return PackageFromJson(json, record, error);
}
template <typename R>
Json WriteRecord(const R& record) {
  return RecordToJson(record);
}
Json WriteRecord(const PackageInfo& record) { return PackageToJson(record); }

// Reads the named list into out; a missing or null list counts as empty. The set holds the keys
// read so far, which turns a second record for a key into an error with its index instead of a
// silent overwrite. On failure out keeps the records read up to that point, so callers should pass
// a list they can throw away.
template <typename R>
bool ReadList(const Json& root, const char* name, std::vector<R>& out, std::string& error) {
  out.clear();
  const auto found = root.find(name);
  if (found == root.end() || found->is_null()) return true;
  if (!found->is_array()) {
    error = std::string(name) + ": expected a list";
    return false;
  }
  std::set<std::string> keys;
  for (std::size_t i = 0; i < found->size(); ++i) {
    R record;
    std::string why;
    if (!ReadRecord((*found)[i], record, why)) {
      // Paths nest through this line: a bad count in the second reward of the first package
      // arrives as "rewards[1]: ..." and leaves as "packages[0].rewards[1]: ...".
      error = std::string(name) + "[" + std::to_string(i) + "]" + (why.rfind("record", 0) == 0 ? why.substr(6) : "." + why);
      return false;
    }
    if (!keys.insert(KeyOf(record)).second) {
      error = std::string(name) + "[" + std::to_string(i) + "]: a second record for " + Describe(record);
      return false;
    }
    out.push_back(std::move(record));
  }
  return true;
}

template <typename R>
Json WriteList(const std::vector<R>& list) {
  Json array = Json::array();
  for (const auto& record : list) array.push_back(WriteRecord(record));
  return array;
}

// Replaces the record with the same key where it stands, so the order of the list and of the file
// is kept, and appends the record when the key is new.
template <typename R>
void Upsert(std::vector<R>& list, const R& record) {
  const std::string key = KeyOf(record);
  for (auto& existing : list) {
    if (KeyOf(existing) == key) {
      existing = record;
      return;
    }
  }
  list.push_back(record);
}

// Removes the first match and reports whether there was one. Stopping there is enough because
// reading, Upsert and AddCode admit one record per key, and it is also needed, since erase
// invalidates the iterator.
template <typename R, typename Match>
bool RemoveIf(std::vector<R>& list, Match match) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (match(*it)) {
      list.erase(it);
      return true;
    }
  }
  return false;
}

// Gives a copy, not a pointer, so the result stays valid after the caller's lock is released and
// an edit replaces the lists.
template <typename R, typename Match>
std::optional<R> FindIf(const std::vector<R>& list, Match match) {
  for (const auto& record : list) {
    if (match(record)) return record;
  }
  return std::nullopt;
}

FunctionInfo Switch(GameFunction function, const char* desc) {
  FunctionInfo info;
  info.set_gamefunction(function);
  info.set_desc(desc);
  info.set_blacklist("");
  info.set_debugblacklist("");
  return info;
}

ProductInfo MakeProduct(const char* id, const char* name, int cents) {
  ProductInfo product;
  product.set_productid(id);
  product.set_thirdpartyid(std::string("com.zel.cultivationlife.") + id);
  product.set_name(name);
  product.set_desc("");
  product.set_cents(cents);
  return product;
}

PackageInfo MakePackage(const char* packageId, const char* productId,
                        std::initializer_list<std::pair<int, std::int64_t>> rewards,
                        std::optional<int> limitPerDay = std::nullopt) {
  PackageInfo package{packageId, productId, {}, limitPerDay};
  for (const auto& [id, count] : rewards) {
    RewardsInfo& reward = package.rewards.emplace_back();
    reward.set_itemid(id);
    reward.set_itemcount(count);
  }
  return package;
}

// The packages of the game's sample mall (its mall item table), the packs
// of its limited shop bounded per day as the shop bounds them (its
// RestrictionsNum for a day's refresh).
std::vector<PackageInfo> SamplePackages() {
  // The second text names a product of DefaultCatalog. The two lists are not compared when a
  // catalogue is read, so a product id changed there has to be changed here as well. Packages
  // without a last number take their daily limit from the product's price.
  return {
      MakePackage("1001", "qx_free", {{4005010, 1}, {4005003, 100}}, 1),
      MakePackage("1002", "qx_600", {{4005004, 300}, {4005010, 5}, {600102, 2}}, 1),
      MakePackage("1003", "qx_3000", {{4005004, 1200}, {110101, 10}, {600103, 2}}, 2),
      MakePackage("card_month", "qx_2800", {{4005004, 300}, {4005005, 5}}),
      MakePackage("card_lab", "qx_1800", {{4005004, 200}, {4005002, 3000}}),
      MakePackage("r_600", "qx_600", {{4005004, 60}}),
      MakePackage("r_3000", "qx_3000", {{4005004, 330}}),
      MakePackage("r_6800", "qx_6800", {{4005004, 780}}),
      MakePackage("r_12800", "qx_12800", {{4005004, 1580}}),
  };
}

AgreementInfo MakeAgreement(AgreementType type, const char* title, const char* content) {
  AgreementInfo info;
  info.set_gamechannel(GameChannel_None);
  info.set_agreementtype(type);
  info.set_title(title);
  info.set_content(content);
  return info;
}

}  // namespace

CatalogData DefaultCatalog() {
  CatalogData data;

  // Version 0.0.0 offers no update to any client; raise it to test updates.
  VersionInfo version;
  version.set_gamechannel(GameChannel_None);
  version.set_version("0.0.0");
  version.set_minversion("0.0.0");
  version.set_url("");
  version.set_forceupdatelist("");
  version.set_content("");
  version.set_btnoktext("");
  version.set_btncanceltext("");
  data.versions.push_back(version);

  data.functions = {
      Switch(GameFunction_RedeemCode, "兑换码"),
      Switch(GameFunction_Pay, "支付"),
      Switch(GameFunction_AndroidPay, "安卓支付"),
      Switch(GameFunction_IosPay, "苹果支付"),
      Switch(GameFunction_MonthCard, "月卡"),
      Switch(GameFunction_Ads, "免广告用户（黑名单列出用户编号）"),
      Switch(GameFunction_ThirdPartyLogin, "第三方登录"),
  };

  NoticeInfo notice;
  notice.set_gamechannel(GameChannel_None);
  notice.set_title("公告");
  notice.set_content("欢迎来到本地游戏服务器。");
  data.notices.push_back(notice);

  data.agreements = {
      MakeAgreement(AgreementType_AgeTips, "适龄提示", "本游戏适合16岁以上的用户。"),
      MakeAgreement(AgreementType_User, "用户协议", "这是本地游戏服务器提供的用户协议示例文本。"),
      MakeAgreement(AgreementType_Privacy, "隐私政策", "这是本地游戏服务器提供的隐私政策示例文本。"),
  };

  // Prices are in cents, so the 30 yuan tier is 3000. A price of 0 also makes
  // PackageInfo::DailyLimit default to one order a day.
  data.products = {
      MakeProduct("qx_free", "免费礼包", 0),      MakeProduct("qx_600", "6元档", 600),
      MakeProduct("qx_1800", "18元档", 1800),     MakeProduct("qx_2800", "28元档", 2800),
      MakeProduct("qx_3000", "30元档", 3000),     MakeProduct("qx_6800", "68元档", 6800),
      MakeProduct("qx_12800", "128元档", 12800),
  };
  data.packages = SamplePackages();

  GiftPackInfo pack;
  pack.set_id(1);
  pack.set_maxtimes(1);
  pack.set_privilegeid(0);
  pack.set_name("新手礼包");
  auto* reward = pack.add_rewards();
  reward->set_itemid(4005004);
  reward->set_itemcount(100);
  data.giftPacks.push_back(pack);

  GiftPackCodeInfo code;
  code.set_code("CULTIVATION2025");
  // Refers to the pack above by its id, so the two numbers have to change together.
  code.set_giftpackid(1);
  code.set_maxtimes(0);
  code.set_starttime(0);
  code.set_endtime(0);
  code.set_gamechannel(GameChannel_None);
  data.giftPackCodes.push_back(code);
  return data;
}

std::string CatalogToText(const CatalogData& data) {
  // The names written here must be the ones CatalogFromText knows, or the next Open would refuse
  // the file. A new list needs a line here, an entry in the known set and a ReadList call.
  Json root = Json::object();
  root["versions"] = WriteList(data.versions);
  root["functions"] = WriteList(data.functions);
  root["notices"] = WriteList(data.notices);
  root["agreements"] = WriteList(data.agreements);
  root["products"] = WriteList(data.products);
  root["packages"] = WriteList(data.packages);
  root["giftPacks"] = WriteList(data.giftPacks);
  root["giftPackCodes"] = WriteList(data.giftPackCodes);
  return root.dump(2) + "\n";
}

bool CatalogFromText(const std::string& text, CatalogData& data, std::string& error) {
  // With exceptions off, a syntax error gives a discarded value instead of a throw.
  const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!root.is_object()) {
    error = "expected a JSON object";
    return false;
  }
  static const std::set<std::string> known = {"versions", "functions", "notices", "agreements",
                                              "products", "packages", "giftPacks", "giftPackCodes"};
  for (const auto& [key, value] : root.items()) {
    if (known.count(key) == 0) {
      error = "unknown list \"" + key + "\"";
      return false;
    }
  }
  // Everything is read into a local that is moved out at the very end, so data keeps its former
  // content on each failure.
  CatalogData read;
  if (!ReadList(root, "versions", read.versions, error) || !ReadList(root, "functions", read.functions, error) ||
      !ReadList(root, "notices", read.notices, error) || !ReadList(root, "agreements", read.agreements, error) ||
      !ReadList(root, "products", read.products, error) || !ReadList(root, "packages", read.packages, error) ||
      !ReadList(root, "giftPacks", read.giftPacks, error) ||
      !ReadList(root, "giftPackCodes", read.giftPackCodes, error)) {
    return false;
  }
  // ReadList lets one empty id through, since the first empty key is not a duplicate; hence the
  // separate test here and for the codes below.
  for (const auto& product : read.products) {
    if (product.productid().empty()) {
      error = "products: a product without productId";
      return false;
    }
  }
  // The absence of the name decides, not an empty list: "packages": [] and "packages": null both
  // stay empty, and a file without the name gets the samples.
  if (root.find("packages") == root.end()) read.packages = SamplePackages();
  for (const auto& code : read.giftPackCodes) {
    if (code.code().empty()) {
      error = "giftPackCodes: a code without its text";
      return false;
    }
  }
  data = std::move(read);
  return true;
}

// Writes the whole text to a sibling file, flushes it and renames it over the target, so a failure
// before the rename leaves the former file as it was. The temporary lies in the same folder
// because rename cannot cross file systems. Its name is fixed, so two calls for one file must not
// overlap; Edit ensures this among edits with _writeMutex.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, bool privateFile,
                         std::string& error) {
  const std::filesystem::path temporary = file.string() + ".tmp";
  // O_TRUNC empties a temporary left by an interrupted run, so none of its text can trail the new
  // one. O_CLOEXEC keeps the descriptor out of programs started by exec.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, privateFile ? 0600 : 0644);
  if (fd < 0) {
    error = "cannot write " + temporary.string() + ": " + std::strerror(errno);
    return false;
  }
  std::size_t written = 0;
  bool ok = true;
  while (written < text.size()) {
    // One write may accept only part of the text: if 4096 of 10000 bytes are taken, the next call
    // starts at offset 4096 with 5904 left. EINTR means a signal came before any byte was taken,
    // so the same call is repeated.
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  // The text has to reach the disk before the rename; otherwise a power loss could leave the final
  // name on an incomplete file.
  if (ok && ::fsync(fd) != 0) ok = false;
  // Keeps the reason of a failed write or fsync, which close may overwrite before the message is
  // built.
  const int savedErrno = errno;
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    error = "cannot write " + temporary.string() + ": " + std::strerror(savedErrno);
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    error = "cannot replace " + file.string() + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// Puts data in service only once the defaults are on disk or an existing file has been read in
// full, so a failure leaves _data as it was. The slow file work runs without the lock, which is
// held just for the move. Since _file is set without a lock, Open has to finish before other
// threads use the catalogue.
bool Catalog::Open(const std::filesystem::path& file, std::string& error) {
  _file = file;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    CatalogData defaults = DefaultCatalog();
    if (!WriteFileAtomically(file, CatalogToText(defaults), false, error)) return false;
    std::unique_lock lock(_mutex);
    _data = std::move(defaults);
    return true;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CatalogData data;
  std::string why;
  if (!CatalogFromText(text, data, why)) {
    error = file.string() + ": " + why;
    return false;
  }
  std::unique_lock lock(_mutex);
  _data = std::move(data);
  return true;
}

// Defines one getter per list; decltype takes the record type from the CatalogData member, so each
// use needs just a method name and a field name. The return value is copied while the shared lock
// is still held.
#define ZEL_CATALOG_LIST(Name, member)              \
  std::vector<decltype(CatalogData::member)::value_type> Catalog::Name() const { \
    std::shared_lock lock(_mutex);                 \
    return _data.member;                           \
  }
ZEL_CATALOG_LIST(Versions, versions)
ZEL_CATALOG_LIST(Functions, functions)
ZEL_CATALOG_LIST(Notices, notices)
ZEL_CATALOG_LIST(Agreements, agreements)
ZEL_CATALOG_LIST(Products, products)
ZEL_CATALOG_LIST(GiftPacks, giftPacks)
#undef ZEL_CATALOG_LIST

std::optional<VersionInfo> Catalog::VersionFor(GameChannel channel) const {
  std::shared_lock lock(_mutex);
  // Two passes let the channel's own record win even when the general one stands earlier in the
  // list. Both run under one lock and so see the same data.
  if (auto found = FindIf(_data.versions, [&](const auto& r) { return r.gamechannel() == channel; })) return found;
  return FindIf(_data.versions, [](const auto& r) { return r.gamechannel() == GameChannel_None; });
}

std::optional<NoticeInfo> Catalog::NoticeFor(GameChannel channel) const {
  std::shared_lock lock(_mutex);
  if (auto found = FindIf(_data.notices, [&](const auto& r) { return r.gamechannel() == channel; })) return found;
  return FindIf(_data.notices, [](const auto& r) { return r.gamechannel() == GameChannel_None; });
}

std::optional<AgreementInfo> Catalog::AgreementFor(GameChannel channel, AgreementType type) const {
  std::shared_lock lock(_mutex);
  if (auto found = FindIf(_data.agreements,
                          [&](const auto& r) { return r.gamechannel() == channel && r.agreementtype() == type; })) {
    return found;
  }
  // Only the channel falls back, the type must still match: a channel with its own privacy text
  // but no user agreement gets the general user agreement.
  return FindIf(_data.agreements,
                [&](const auto& r) { return r.gamechannel() == GameChannel_None && r.agreementtype() == type; });
}

std::optional<FunctionInfo> Catalog::Function(GameFunction function) const {
  std::shared_lock lock(_mutex);
  return FindIf(_data.functions, [&](const auto& r) { return r.gamefunction() == function; });
}

std::optional<ProductInfo> Catalog::Product(const std::string& productId) const {
  std::shared_lock lock(_mutex);
  return FindIf(_data.products, [&](const auto& r) { return r.productid() == productId; });
}

std::optional<PackageInfo> Catalog::Package(const std::string& packageId) const {
  std::shared_lock lock(_mutex);
  return FindIf(_data.packages, [&](const auto& r) { return r.packageId == packageId; });
}

std::optional<GiftPackInfo> Catalog::GiftPack(int id) const {
  std::shared_lock lock(_mutex);
  return FindIf(_data.giftPacks, [&](const auto& r) { return r.id() == id; });
}

std::optional<GiftPackCodeInfo> Catalog::Code(const std::string& code) const {
  std::shared_lock lock(_mutex);
  return FindIf(_data.giftPackCodes, [&](const auto& r) { return r.code() == code; });
}

// Runs change on a copy of the data and publishes the copy once it is saved. The change must not
// start another edit, because _writeMutex is not recursive and the thread would block on itself.
template <typename Change>
EditResult Catalog::Edit(Change change) {
  // Held from the copy to the swap; otherwise two edits could start from the same data and the
  // later one would undo the earlier. _mutex is taken inside it for short spells, so lookups go on
  // while the file is written.
  std::lock_guard write(_writeMutex);
  CatalogData next;
  {
    std::shared_lock lock(_mutex);
    next = _data;
  }
  const EditResult result = change(next);
  // NotFound and Exists leave here before the file is touched, and the copy is dropped with
  // whatever change did to it.
  if (result != EditResult::Done) return result;
  std::string error;
  if (!WriteFileAtomically(_file, CatalogToText(next), false, error)) {
    // LastSaveError reads this text under the same mutex. A later success does not clear it, so it
    // is meaningful right after SaveFailed.
    std::unique_lock lock(_mutex);
    _saveError = error;
    return EditResult::SaveFailed;
  }
  std::unique_lock lock(_mutex);
  _data = std::move(next);
  return EditResult::Done;
}

// The lambda needs no lock, as it works on Edit's private copy. A put reports Done whether it
// replaced or added, which leaves SaveFailed as its one other result.
EditResult Catalog::PutVersion(const VersionInfo& record) {
  return Edit([&](CatalogData& d) { Upsert(d.versions, record); return EditResult::Done; });
}
EditResult Catalog::DeleteVersion(GameChannel channel) {
  return Edit([&](CatalogData& d) {
    return RemoveIf(d.versions, [&](const auto& r) { return r.gamechannel() == channel; }) ? EditResult::Done
                                                                                           : EditResult::NotFound;
  });
}
EditResult Catalog::PutFunction(const FunctionInfo& record) {
  return Edit([&](CatalogData& d) { Upsert(d.functions, record); return EditResult::Done; });
}
EditResult Catalog::DeleteFunction(GameFunction function) {
  return Edit([&](CatalogData& d) {
    return RemoveIf(d.functions, [&](const auto& r) { return r.gamefunction() == function; }) ? EditResult::Done
                                                                                              : EditResult::NotFound;
  });
}
EditResult Catalog::PutNotice(const NoticeInfo& record) {
  return Edit([&](CatalogData& d) { Upsert(d.notices, record); return EditResult::Done; });
}
EditResult Catalog::DeleteNotice(GameChannel channel) {
  return Edit([&](CatalogData& d) {
    return RemoveIf(d.notices, [&](const auto& r) { return r.gamechannel() == channel; }) ? EditResult::Done
                                                                                          : EditResult::NotFound;
  });
}
EditResult Catalog::PutAgreement(const AgreementInfo& record) {
  return Edit([&](CatalogData& d) { Upsert(d.agreements, record); return EditResult::Done; });
}
EditResult Catalog::DeleteAgreement(GameChannel channel, AgreementType type) {
  return Edit([&](CatalogData& d) {
    return RemoveIf(d.agreements,
                    [&](const auto& r) { return r.gamechannel() == channel && r.agreementtype() == type; })
               ? EditResult::Done
               : EditResult::NotFound;
  });
}
EditResult Catalog::PutGiftPack(const GiftPackInfo& record) {
  return Edit([&](CatalogData& d) { Upsert(d.giftPacks, record); return EditResult::Done; });
}
// Codes that name this pack stay in the list, so Code() can still return one whose GiftPack()
// lookup gives nothing.
EditResult Catalog::DeleteGiftPack(int id) {
  return Edit([&](CatalogData& d) {
    return RemoveIf(d.giftPacks, [&](const auto& r) { return r.id() == id; }) ? EditResult::Done
                                                                              : EditResult::NotFound;
  });
}
// Refuses a text that is taken, unlike the Put methods, so an existing code keeps its pack, times
// and channel. The search and the append share one Edit, so of two callers adding the same text at
// once only one can get Done.
EditResult Catalog::AddCode(const GiftPackCodeInfo& record) {
  return Edit([&](CatalogData& d) {
    for (const auto& existing : d.giftPackCodes) {
      if (existing.code() == record.code()) return EditResult::Exists;
    }
    d.giftPackCodes.push_back(record);
    return EditResult::Done;
  });
}

std::string Catalog::LastSaveError() const {
  std::shared_lock lock(_mutex);
  return _saveError;
}

}  // namespace ZEL::Server
