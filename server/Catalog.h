#pragma once
// The server's authored records, kept in one JSON file of its data folder
// (catalog.json): version information, feature switches, notices and
// agreements per channel, the products on sale with the packages sold for
// them (what a payment credits), gift packs and redeem codes.
// The administrative requests change them; every change is written to the
// file (atomically) before it takes effect, so a restart sees it. A missing
// file is created with the sample records; a broken one is an error, never
// overwritten.
//
// File shape: an object with the lists "versions", "functions", "notices",
// "agreements", "products", "packages", "giftPacks" and "giftPackCodes", each
// a list of records in the form of JsonRecord.h. At most one record per key:
// a version or notice per channel, a switch per function, an agreement per
// channel and type, a product per id, a package per id, a gift pack per id,
// a code per text. A package is {"packageId", "productId", "rewards": [
// RewardsInfo records], "limitPerDay": N}; a file without the "packages"
// list (written before packages were kept) reads the sample packages.
// "limitPerDay" (optional) bounds the orders one player makes of the
// package in a day of the server's local time; 0 is no limit. Without it a
// package of a free product (0 cents) may be ordered once a day, any other
// without limit.
#include <filesystem>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "protocol/ZEL.pb.h"

namespace ZEL::Server {

// What one package of the game's mall credits, and the product it is paid
// with. A payment credits these rewards, whatever the client asks for.
struct PackageInfo {
  std::string packageId;
  std::string productId;
  std::vector<RewardsInfo> rewards;
  // Orders per player and day; none: the default above.
  std::optional<int> limitPerDay;

  // The orders per player and day allowed for a package of a product at
  // that price; 0 for no limit.
  int DailyLimit(int productCents) const { return limitPerDay ? *limitPerDay : (productCents == 0 ? 1 : 0); }
};

struct CatalogData {
  std::vector<VersionInfo> versions;
  std::vector<FunctionInfo> functions;
  std::vector<NoticeInfo> notices;
  std::vector<AgreementInfo> agreements;
  std::vector<ProductInfo> products;
  std::vector<PackageInfo> packages;
  std::vector<GiftPackInfo> giftPacks;
  std::vector<GiftPackCodeInfo> giftPackCodes;
};

// The records a fresh data folder starts with.
CatalogData DefaultCatalog();

// JSON text of a catalogue, and back (with the key checks above).
std::string CatalogToText(const CatalogData& data);
bool CatalogFromText(const std::string& text, CatalogData& data, std::string& error);

enum class EditResult { Done, NotFound, Exists, SaveFailed };

class Catalog {
 public:
  // Reads `file`, creating it with DefaultCatalog() when it does not exist.
  bool Open(const std::filesystem::path& file, std::string& error);

  std::vector<VersionInfo> Versions() const;
  std::vector<FunctionInfo> Functions() const;
  std::vector<NoticeInfo> Notices() const;
  std::vector<AgreementInfo> Agreements() const;
  std::vector<ProductInfo> Products() const;
  std::vector<GiftPackInfo> GiftPacks() const;

  // The record of the channel, else the one of GameChannel_None.
  std::optional<VersionInfo> VersionFor(GameChannel channel) const;
  std::optional<NoticeInfo> NoticeFor(GameChannel channel) const;
  std::optional<AgreementInfo> AgreementFor(GameChannel channel, AgreementType type) const;
  std::optional<FunctionInfo> Function(GameFunction function) const;
  std::optional<ProductInfo> Product(const std::string& productId) const;
  std::optional<PackageInfo> Package(const std::string& packageId) const;
  std::optional<GiftPackInfo> GiftPack(int id) const;
  std::optional<GiftPackCodeInfo> Code(const std::string& code) const;

  EditResult PutVersion(const VersionInfo& record);
  EditResult DeleteVersion(GameChannel channel);
  EditResult PutFunction(const FunctionInfo& record);
  EditResult DeleteFunction(GameFunction function);
  EditResult PutNotice(const NoticeInfo& record);
  EditResult DeleteNotice(GameChannel channel);
  EditResult PutAgreement(const AgreementInfo& record);
  EditResult DeleteAgreement(GameChannel channel, AgreementType type);
  EditResult PutGiftPack(const GiftPackInfo& record);
  EditResult DeleteGiftPack(int id);
  // Adds a code; Exists when the text is taken.
  EditResult AddCode(const GiftPackCodeInfo& record);

  // Why the last change could not be saved.
  std::string LastSaveError() const;

 private:
  template <typename Change>
  EditResult Edit(Change change);

  std::filesystem::path _file;
  mutable std::shared_mutex _mutex;  // guards _data
  std::mutex _writeMutex;            // one change at a time
  CatalogData _data;
  std::string _saveError;
};

// Writes `text` to `file` through a temporary file beside it and a rename,
// with owner-only permissions when `privateFile`.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, bool privateFile,
                         std::string& error);

}  // namespace ZEL::Server
