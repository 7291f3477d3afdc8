#pragma once
// The server's state in SQLite (server.db of the data folder): accounts,
// token digests, one cloud archive per user, payment transactions and the
// uses of redeem codes. A Store is one connection, used by one thread at a
// time: the pool lends one to each reading request, and readers run side by
// side (the database is in WAL mode). Requests that write run their store
// work through the writer, one request after another, so what a writing
// request checks and writes is atomic.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <utility>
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

  // The first connection of a file makes (or checks) the schema.
  enum class Role { First, More };
  explicit Store(const std::filesystem::path& file, Role role = Role::First);

  Database& Db() { return _db; }

  // Accounts.
  std::optional<Account> FindAccount(AuthSource source, std::string_view authId);
  std::optional<Account> AccountById(std::int64_t userId);
  Account CreateAccount(AuthSource source, std::string_view authId, std::int64_t now);
  void SetAuth(std::int64_t userId, AuthSource source, std::string_view authId);

  // Tokens, by the digest of the token (never the token itself).
  void AddToken(std::int64_t userId, std::string_view digest, std::int64_t now);
  std::optional<std::int64_t> UserOfToken(std::string_view digest);
  // The digests AddToken dropped since the last call.
  std::vector<std::string> TakeDroppedTokens() { return std::exchange(_droppedTokens, {}); }
  // The archives PutArchive stored since the last call (their records, without the bytes).
  std::vector<std::pair<std::int64_t, StoredArchive>> TakeStoredArchives() { return std::exchange(_storedArchives, {}); }
  // The accounts SetAuth changed since the last call.
  std::vector<std::pair<std::int64_t, Account>> TakeChangedAccounts() { return std::exchange(_changedAccounts, {}); }
  // One request's share of the writer's batch begins; the share was rolled
  // back: what it recorded above is dropped (the tokens stay dropped: an
  // index only forgets them).
  void BeginShare() { _shareStart = {_storedArchives.size(), _changedAccounts.size()}; }
  void DropShare() {
    _storedArchives.resize(std::min(_shareStart.first, _storedArchives.size()));
    _changedAccounts.resize(std::min(_shareStart.second, _changedAccounts.size()));
  }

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
  // The user's orders of that package made at `since` (Unix seconds) or
  // later and not cancelled.
  int CountOrdersSince(std::int64_t userId, const std::string& packageId, std::int64_t since);

  // Redeem codes.
  int CodeUseCount(std::string_view code);
  bool HasUsedCode(std::string_view code, std::int64_t userId);
  int GiftPackUseCount(int giftPackId, std::int64_t userId);
  void RecordCodeUse(std::string_view code, std::int64_t userId, int giftPackId, std::int64_t now);

 private:
  Database _db;
  std::vector<std::string> _droppedTokens;
  std::vector<std::pair<std::int64_t, StoredArchive>> _storedArchives;
  std::vector<std::pair<std::int64_t, Account>> _changedAccounts;
  std::pair<std::size_t, std::size_t> _shareStart{0, 0};
};

// The users of the tokens requests came with, so a known token is checked
// without a query. A token leaves it once the writer has committed its
// drop; a look-up that ran while a drop was being committed is not kept (it
// may have read the token before the drop). Unknown tokens are not kept.
class TokenIndex {
 public:
  static constexpr std::size_t kMaxEntries = 1 << 16;

  // The user of the token with this digest, from the index or the store.
  std::optional<std::int64_t> UserOf(std::string_view digest, Store& store);
  void Forget(const std::vector<std::string>& digests);
  std::size_t Size() const;

 private:
  mutable std::shared_mutex _mutex;
  std::unordered_map<std::string, std::int64_t> _users;
  std::uint64_t _drops = 0;
};

// Records of the users kept in memory, so the requests that read them need
// no query: every read of the store that follows a commit of anyone's
// writes starts afresh (its cached pages are dropped) and, with many readers
// at once, may have to wait its turn for a read slot of the WAL. The writer
// puts each record once its batch is committed, and forgets those of a batch
// that failed. A look-up that missed reads the store and keeps what it read
// unless that user's record was written meanwhile (it may have read the
// record before that write). Users without a record are not kept.
template <class Record>
class UserRecords {
 public:
  static constexpr std::size_t kMaxEntries = 1 << 16;
  using Changes = std::vector<std::pair<std::int64_t, Record>>;

  // `read` reads the user's record from the store.
  template <class Read>
  std::optional<Record> Find(std::int64_t userId, Read&& read) {
    std::uint64_t writes = 0;
    std::uint64_t clears = 0;
    {
      std::shared_lock lock(_mutex);
      if (auto it = _entries.find(userId); it != _entries.end()) {
        if (it->second.record) return it->second.record;
        writes = it->second.writes;
      }
      clears = _clears;
    }
    std::optional<Record> record = read();
    if (!record) return std::nullopt;
    std::unique_lock lock(_mutex);
    if (_clears == clears) {
      Entry& entry = EntryOf(userId);
      if (entry.writes == writes && !entry.record && _clears == clears) entry.record = record;
    }
    return record;
  }
  // After a batch, with what its requests wrote.
  void Committed(const Changes& changes) { Apply(changes, true); }
  void Failed(const Changes& changes) { Apply(changes, false); }
  std::size_t Size() const {
    std::shared_lock lock(_mutex);
    return _entries.size();
  }

 private:
  struct Entry {
    std::optional<Record> record;
    std::uint64_t writes = 0;  // of this user's record, seen here
  };
  Entry& EntryOf(std::int64_t userId) {
    if (_entries.size() >= kMaxEntries && _entries.find(userId) == _entries.end()) {
      _entries.clear();
      ++_clears;
    }
    return _entries[userId];
  }
  void Apply(const Changes& changes, bool committed) {
    if (changes.empty()) return;
    std::unique_lock lock(_mutex);
    for (const auto& [userId, record] : changes) {
      Entry& entry = EntryOf(userId);
      ++entry.writes;
      if (committed) entry.record = record;
      else entry.record.reset();
    }
  }

  mutable std::shared_mutex _mutex;
  std::unordered_map<std::int64_t, Entry> _entries;
  std::uint64_t _clears = 0;  // of the whole index (kMaxEntries), which loses the counts
};

// Archive records (progress, hash, download key, size; not the bytes) and accounts.
using ArchiveIndex = UserRecords<StoredArchive>;
using AccountIndex = UserRecords<Account>;

// Connections to one database, lent one per request and kept for the next.
class StorePool {
 public:
  // Opens the first connection: an unusable file throws DatabaseError here.
  explicit StorePool(std::filesystem::path file);

  class Lease {
   public:
    Lease(StorePool& pool, std::unique_ptr<Store> store) : _pool(&pool), _store(std::move(store)) {}
    Lease(Lease&& other) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    Store& operator*() const { return *_store; }
    Store* operator->() const { return _store.get(); }

   private:
    StorePool* _pool;
    std::unique_ptr<Store> _store;
  };
  Lease Acquire();
  const std::filesystem::path& File() const { return _file; }

 private:
  std::filesystem::path _file;
  std::mutex _mutex;
  std::vector<std::unique_ptr<Store>> _idle;
};

// Runs the store work of every writing request in turn, on a connection of
// its own, so what a writing request checks and writes is atomic. There is
// no writer thread: the work queued while no batch runs is run as one batch
// by the request that finds the store free (the leader), on its own thread,
// in one database transaction, each request's share in a savepoint of its
// own (a request that throws loses only its share). Every request of a batch
// returns once the batch has been committed; one wake-up of the kernel lets
// them all go, and one of those still queued leads the next batch. So a
// write waits for no hand-over to another thread, and a leader that the
// scheduler preempts while waking the others delays only its own reply (on
// a busy machine each wake-up may hand the waker's processor to the woken
// thread; a writer thread would hold up every later batch meanwhile).
// Checkpoints (the WAL copied into the file, with its flush to the disk) run
// on a thread of their own, so no batch waits for one.
class StoreWriter {
 public:
  // `afterBatch` runs with the writer's store once a batch is committed
  // (`committed`) or failed, before any of its requests returns.
  explicit StoreWriter(const std::filesystem::path& file,
                       std::function<void(Store&, bool committed)> afterBatch = {});
  // No request may be running its work (the requests' owner stops them first).
  ~StoreWriter();
  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;

  // Runs `work` with the writer's store, in a batch with the work queued
  // meanwhile, and returns once the batch is committed; rethrows what it threw.
  void Run(const std::function<void(Store&)>& work);

 private:
  struct Job {
    const std::function<void(Store&)>* work = nullptr;
    std::exception_ptr error;
    std::atomic<bool> answered{false};
  };
  void RunBatch(const std::deque<Job*>& batch);

  void Checkpoints();

  Store _store;
  std::function<void(Store&, bool committed)> _afterBatch;
  std::mutex _mutex;
  std::deque<Job*> _queue;
  bool _leading = false;  // a batch runs
  // Advances when a batch ends: the word the waiting requests sleep on.
  std::atomic<std::uint32_t> _batchesEnded{0};
  std::atomic<int> _sleepers{0};  // requests sleeping on it (counted up under the mutex)
  bool _stopping = false;
  // The checkpointer: its connection, and whether the WAL has grown enough.
  Database _checkpoints;
  std::condition_variable _checkpointWake;
  bool _checkpointWanted = false;
  std::thread _checkpointer;  // last: starts once the rest is ready
};

}  // namespace ZEL::Server
