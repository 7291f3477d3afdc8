#pragma once
// The server's state in SQLite (server.db of the data folder): accounts,
// token digests, one cloud archive per user, payment transactions and the
// uses of redeem codes. Not thread-safe: the service holds one lock around
// each request's use of it, so what a request checks and writes is atomic.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ZEL.pb.h"
#include "server/Database.h"

namespace ZEL::Server {

struct Account {
  std::int64_t userId = 0;
  AuthSource authSource = AuthSource_Visitor;
  std::string authId;
};

struct StoredArchive {
  std::int32_t progress = 0;
  std::string hash;
  std::string downloadKey;
  std::int64_t size = 0;
};

// How the simulated payment provider settles a transaction.
enum class SimulatedOutcome { Pay = 0, Cancel = 1, Never = 2 };

struct StoredTransaction {
  TransactionInfo info;
  // When the simulated provider settles it (Unix milliseconds).
  std::int64_t settleAtMs = 0;
  SimulatedOutcome outcome = SimulatedOutcome::Pay;
};

class Store {
 public:
  // The newest this many tokens of a user stay valid; older ones are dropped.
  static constexpr int kTokensPerUser = 8;

  explicit Store(const std::filesystem::path& file);

  Database& Db() { return _db; }

  // Accounts.
  std::optional<Account> FindAccount(AuthSource source, std::string_view authId);
  std::optional<Account> AccountById(std::int64_t userId);
  Account CreateAccount(AuthSource source, std::string_view authId, std::int64_t now);
  void SetAuth(std::int64_t userId, AuthSource source, std::string_view authId);

  // Tokens, by the digest of the token (never the token itself).
  void AddToken(std::int64_t userId, std::string_view digest, std::int64_t now);
  std::optional<std::int64_t> UserOfToken(std::string_view digest);

  // Cloud archives.
  std::optional<StoredArchive> Archive(std::int64_t userId);
  void PutArchive(std::int64_t userId, std::int32_t progress, std::string_view hash, std::string_view data,
                  std::string_view downloadKey, std::int64_t now);
  // The stored bytes and their download key.
  std::optional<std::pair<std::string, std::string>> ArchiveBytes(std::int64_t userId);

  // Payment transactions.
  void InsertTransaction(const StoredTransaction& transaction);
  void UpdateTransaction(const StoredTransaction& transaction);
  std::optional<StoredTransaction> Transaction(std::string_view id);
  // The user's transactions not yet complete or cancelled, oldest first.
  std::vector<StoredTransaction> UnfinishedTransactions(std::int64_t userId, int limit);
  int CountUnfinished(std::int64_t userId);

  // Redeem codes.
  int CodeUseCount(std::string_view code);
  bool HasUsedCode(std::string_view code, std::int64_t userId);
  int GiftPackUseCount(int giftPackId, std::int64_t userId);
  void RecordCodeUse(std::string_view code, std::int64_t userId, int giftPackId, std::int64_t now);

 private:
  Database _db;
};

}  // namespace ZEL::Server
