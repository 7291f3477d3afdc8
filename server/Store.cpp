/*
 * Keeps accounts, login tokens, archives, orders and code uses in an SQLite file and shares access
 * to it among threads. A Store wraps one connection and runs the queries; StorePool lends such
 * stores out and takes them back. StoreWriter has a store of its own, on which it runs the work of
 * waiting requests in batches with one commit each, while a second thread checkpoints the WAL.
 * TokenIndex answers token lookups from memory and relies on Forget being told of deleted tokens.
 * The schema must exist before a store with Role::More is used, so one with Role::First has to
 * open the file earlier.
 */
#include "server/Store.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

namespace ZEL::Server {
namespace {

constexpr int kSchemaVersion = 1;

// Runs at each opening with Role::First. IF NOT EXISTS leaves present tables as they are, so a
// column added here does not reach an existing file by itself. In transactions, status and created
// repeat fields of the serialized record so that queries can filter on them; settle_at_ms and
// outcome stand in columns alone.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  user_id INTEGER PRIMARY KEY AUTOINCREMENT,
  auth_source INTEGER NOT NULL,
  auth_id TEXT NOT NULL,
  created INTEGER NOT NULL,
  UNIQUE (auth_source, auth_id)
);
CREATE TABLE IF NOT EXISTS tokens (
  digest TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  created INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS tokens_by_user ON tokens(user_id, created);
CREATE TABLE IF NOT EXISTS archives (
  user_id INTEGER PRIMARY KEY REFERENCES accounts(user_id),
  progress INTEGER NOT NULL,
  hash TEXT NOT NULL,
  data BLOB NOT NULL,
  download_key TEXT NOT NULL,
  updated INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS transactions (
  id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  status INTEGER NOT NULL,
  settle_at_ms INTEGER NOT NULL,
  outcome INTEGER NOT NULL,
  created INTEGER NOT NULL,
  record BLOB NOT NULL
);
CREATE INDEX IF NOT EXISTS transactions_by_user ON transactions(user_id, status, created);
CREATE TABLE IF NOT EXISTS code_uses (
  code TEXT NOT NULL,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  gift_pack_id INTEGER NOT NULL,
  used_at INTEGER NOT NULL,
  PRIMARY KEY (code, user_id)
);
CREATE INDEX IF NOT EXISTS code_uses_by_pack ON code_uses(gift_pack_id, user_id);
)sql";

bool IsUnfinished(TransactionStatus status) {
  return status == TransactionStatus_Create || status == TransactionStatus_Pay ||
         status == TransactionStatus_SendReward;
}

// Expects the columns record, settle_at_ms, outcome in this order, as its callers select them. One
// record that does not parse throws and so ends a whole listing or count.
StoredTransaction ReadTransaction(const Statement& row) {
  StoredTransaction transaction;
  const std::string record = row.Blob(0);
  if (!transaction.info.ParseFromString(record)) throw DatabaseError("a stored transaction does not parse");
  transaction.settleAtMs = row.Int(1);
  transaction.outcome = static_cast<SimulatedOutcome>(row.Int(2));
  return transaction;
}

}  // namespace

Store::Store(const std::filesystem::path& file, Role role) : _db(file) {
  if (role == Role::More) return;
  auto version = _db.Prepare("PRAGMA user_version");
  // SQLite reports 0 for a new file, which passes the check and gets the schema. A version above
  // kSchemaVersion is refused before anything is written.
  const std::int64_t found = version.Step() ? version.Int(0) : 0;
  if (found > kSchemaVersion) {
    throw DatabaseError(file.string() + " was written by a newer server (schema " + std::to_string(found) + ")");
  }
  _db.Execute(kSchema);
  _db.Execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
}

std::optional<Account> Store::FindAccount(AuthSource source, std::string_view authId) {
  auto q = _db.Prepare("SELECT user_id FROM accounts WHERE auth_source = ? AND auth_id = ?");
  q.Bind(1, static_cast<std::int64_t>(source)).Bind(2, authId);
  if (!q.Step()) return std::nullopt;
  return Account{q.Int(0), source, std::string(authId)};
}

std::optional<Account> Store::AccountById(std::int64_t userId) {
  auto q = _db.Prepare("SELECT auth_source, auth_id FROM accounts WHERE user_id = ?");
  q.Bind(1, userId);
  if (!q.Step()) return std::nullopt;
  return Account{userId, static_cast<AuthSource>(q.Int(0)), q.Text(1)};
}

Account Store::CreateAccount(AuthSource source, std::string_view authId, std::int64_t now) {
  _db.Prepare("INSERT INTO accounts (auth_source, auth_id, created) VALUES (?, ?, ?)")
      .Bind(1, static_cast<std::int64_t>(source))
      .Bind(2, authId)
      .Bind(3, now)
      .Run();
  return Account{_db.LastInsertId(), source, std::string(authId)};
}

void Store::SetAuth(std::int64_t userId, AuthSource source, std::string_view authId) {
  _changedAccounts.emplace_back(userId, Account{userId, source, std::string(authId)});
  _db.Prepare("UPDATE accounts SET auth_source = ?, auth_id = ? WHERE user_id = ?")
      .Bind(1, static_cast<std::int64_t>(source))
      .Bind(2, authId)
      .Bind(3, userId)
      .Run();
}

void Store::AddToken(std::int64_t userId, std::string_view digest, std::int64_t now) {
  _db.Prepare("INSERT INTO tokens (digest, user_id, created) VALUES (?, ?, ?)")
      .Bind(1, digest)
      .Bind(2, userId)
      .Bind(3, now)
      .Run();
  // Keeps the kTokensPerUser newest and deletes the rest; rowid decides between tokens of the same
  // second. With room for 2 and tokens from 10, 20 and 30, that of 10 goes. RETURNING delivers the
  // deleted digests, gathered in _droppedTokens because a TokenIndex may still hold them.
  auto dropped = _db.Prepare(
      "DELETE FROM tokens WHERE user_id = ?1 AND digest NOT IN "
      "(SELECT digest FROM tokens WHERE user_id = ?1 ORDER BY created DESC, rowid DESC LIMIT ?2) RETURNING digest");
  dropped.Bind(1, userId).Bind(2, static_cast<std::int64_t>(kTokensPerUser));
  while (dropped.Step()) _droppedTokens.push_back(dropped.Text(0));
}

std::optional<std::int64_t> Store::UserOfToken(std::string_view digest) {
  auto q = _db.Prepare("SELECT user_id FROM tokens WHERE digest = ?");
  q.Bind(1, digest);
  if (!q.Step()) return std::nullopt;
  return q.Int(0);
}

std::optional<StoredArchive> Store::Archive(std::int64_t userId) {
  auto q = _db.Prepare("SELECT progress, hash, download_key, length(data) FROM archives WHERE user_id = ?");
  q.Bind(1, userId);
  if (!q.Step()) return std::nullopt;
  return StoredArchive{static_cast<std::int32_t>(q.Int(0)), q.Text(1), q.Text(2), q.Int(3)};
}

void Store::PutArchive(std::int64_t userId, std::int32_t progress, std::string_view hash, std::string_view data,
                       std::string_view downloadKey, std::int64_t now) {
  _storedArchives.emplace_back(userId, StoredArchive{progress, std::string(hash), std::string(downloadKey),
                                                     static_cast<std::int64_t>(data.size())});
  // One row per user: a first archive is inserted, a later one overwrites it. The data must be
  // bound as a blob, since length() in Archive counts bytes for a blob but characters for text.
  _db.Prepare(
         "INSERT INTO archives (user_id, progress, hash, data, download_key, updated) VALUES (?, ?, ?, ?, ?, ?) "
         "ON CONFLICT(user_id) DO UPDATE SET progress = excluded.progress, hash = excluded.hash, "
         "data = excluded.data, download_key = excluded.download_key, updated = excluded.updated")
      .Bind(1, userId)
      .Bind(2, static_cast<std::int64_t>(progress))
      .Bind(3, hash)
      .BindBlob(4, data)
      .Bind(5, downloadKey)
      .Bind(6, now)
      .Run();
}

// One query fetches both, so the key belongs to the same save as the bytes.
std::optional<std::pair<std::string, std::string>> Store::ArchiveBytes(std::int64_t userId) {
  auto q = _db.Prepare("SELECT data, download_key FROM archives WHERE user_id = ?");
  q.Bind(1, userId);
  if (!q.Step()) return std::nullopt;
  return std::make_pair(q.Blob(0), q.Text(1));
}

void Store::InsertTransaction(const StoredTransaction& t) {
  _db.Prepare(
         "INSERT INTO transactions (id, user_id, status, settle_at_ms, outcome, created, record) "
         "VALUES (?, ?, ?, ?, ?, ?, ?)")
      .Bind(1, t.info.id())
      .Bind(2, t.info.userid())
      .Bind(3, static_cast<std::int64_t>(t.info.status()))
      .Bind(4, t.settleAtMs)
      .Bind(5, static_cast<std::int64_t>(t.outcome))
      .Bind(6, t.info.createts())
      .BindBlob(7, t.info.SerializeAsString())
      .Run();
}

// Writes the status column and the record together, since queries filter by the one and callers
// read the other. settleAtMs and outcome are fixed at the insert: changing them in t has no effect
// here.
void Store::UpdateTransaction(const StoredTransaction& t) {
  _db.Prepare("UPDATE transactions SET status = ?, record = ? WHERE id = ?")
      .Bind(1, static_cast<std::int64_t>(t.info.status()))
      .BindBlob(2, t.info.SerializeAsString())
      .Bind(3, t.info.id())
      .Run();
}

std::optional<StoredTransaction> Store::Transaction(std::string_view id) {
  auto q = _db.Prepare("SELECT record, settle_at_ms, outcome FROM transactions WHERE id = ?");
  q.Bind(1, id);
  if (!q.Step()) return std::nullopt;
  return ReadTransaction(q);
}

std::vector<StoredTransaction> Store::UnfinishedTransactions(std::int64_t userId, int limit) {
  auto q = _db.Prepare(
      "SELECT record, settle_at_ms, outcome FROM transactions WHERE user_id = ? AND status IN (?, ?, ?) "
      "ORDER BY created, rowid LIMIT ?");
  q.Bind(1, userId)
      .Bind(2, static_cast<std::int64_t>(TransactionStatus_Create))
      .Bind(3, static_cast<std::int64_t>(TransactionStatus_Pay))
      .Bind(4, static_cast<std::int64_t>(TransactionStatus_SendReward))
      .Bind(5, static_cast<std::int64_t>(limit));
  std::vector<StoredTransaction> list;
  while (q.Step()) {
    auto transaction = ReadTransaction(q);
    if (IsUnfinished(transaction.info.status())) list.push_back(std::move(transaction));
  }
  return list;
}

int Store::CountUnfinished(std::int64_t userId) {
  auto q = _db.Prepare("SELECT count(*) FROM transactions WHERE user_id = ? AND status IN (?, ?, ?)");
  q.Bind(1, userId)
      .Bind(2, static_cast<std::int64_t>(TransactionStatus_Create))
      .Bind(3, static_cast<std::int64_t>(TransactionStatus_Pay))
      .Bind(4, static_cast<std::int64_t>(TransactionStatus_SendReward));
  return q.Step() ? static_cast<int>(q.Int(0)) : 0;
}

// The package id stands only inside the record, so each candidate row is parsed. An order whose
// outcome is Cancel is left out even while its status is still Create; one with Never counts.
int Store::CountOrdersSince(std::int64_t userId, const std::string& packageId, std::int64_t since) {
  auto q = _db.Prepare(
      "SELECT record, settle_at_ms, outcome FROM transactions WHERE user_id = ? AND created >= ? AND status != ?");
  q.Bind(1, userId).Bind(2, since).Bind(3, static_cast<std::int64_t>(TransactionStatus_Cancel));
  int count = 0;
  while (q.Step()) {
    const auto transaction = ReadTransaction(q);
    if (transaction.info.packageid() == packageId && transaction.outcome != SimulatedOutcome::Cancel) ++count;
  }
  return count;
}

int Store::CodeUseCount(std::string_view code) {
  auto q = _db.Prepare("SELECT count(*) FROM code_uses WHERE code = ?");
  q.Bind(1, code);
  return q.Step() ? static_cast<int>(q.Int(0)) : 0;
}

bool Store::HasUsedCode(std::string_view code, std::int64_t userId) {
  auto q = _db.Prepare("SELECT 1 FROM code_uses WHERE code = ? AND user_id = ?");
  q.Bind(1, code).Bind(2, userId);
  return q.Step();
}

int Store::GiftPackUseCount(int giftPackId, std::int64_t userId) {
  auto q = _db.Prepare("SELECT count(*) FROM code_uses WHERE gift_pack_id = ? AND user_id = ?");
  q.Bind(1, static_cast<std::int64_t>(giftPackId)).Bind(2, userId);
  return q.Step() ? static_cast<int>(q.Int(0)) : 0;
}

void Store::RecordCodeUse(std::string_view code, std::int64_t userId, int giftPackId, std::int64_t now) {
  _db.Prepare("INSERT INTO code_uses (code, user_id, gift_pack_id, used_at) VALUES (?, ?, ?, ?)")
      .Bind(1, code)
      .Bind(2, userId)
      .Bind(3, static_cast<std::int64_t>(giftPackId))
      .Bind(4, now)
      .Run();
}

// Looks in memory first and asks the store on a miss, with no lock held during the query. A digest
// without a user is not remembered, so a token added later is found at once.
std::optional<std::int64_t> TokenIndex::UserOf(std::string_view digest, Store& store) {
  const std::string key(digest);
  std::uint64_t drops = 0;
  {
    std::shared_lock lock(_mutex);
    if (auto it = _users.find(key); it != _users.end()) return it->second;
    drops = _drops;
  }
  const auto user = store.UserOfToken(digest);
  if (!user) return std::nullopt;
  std::unique_lock lock(_mutex);
  // If a Forget ran since the first look, it may have found nothing to erase, and adding the
  // digest now would keep a deleted token alive. The counter then differs, say 8 against 7, and
  // the answer is returned but not kept.
  if (_drops == drops) {
    if (_users.size() >= kMaxEntries) _users.clear();
    _users.emplace(key, *user);
  }
  return user;
}

void TokenIndex::Forget(const std::vector<std::string>& digests) {
  if (digests.empty()) return;
  std::unique_lock lock(_mutex);
  for (const auto& digest : digests) _users.erase(digest);
  // Goes up even if none of the digests was in the index, since a lookup under way may be about to
  // add one.
  ++_drops;
}

std::size_t TokenIndex::Size() const {
  std::shared_lock lock(_mutex);
  return _users.size();
}

// Opening the first store here puts the schema in place before Acquire opens others with
// Role::More.
StorePool::StorePool(std::filesystem::path file) : _file(std::move(file)) {
  _idle.push_back(std::make_unique<Store>(_file, Store::Role::First));
}

StorePool::Lease StorePool::Acquire() {
  {
    std::lock_guard lock(_mutex);
    if (!_idle.empty()) {
      auto store = std::move(_idle.back());
      _idle.pop_back();
      return Lease(*this, std::move(store));
    }
  }
  // Opened outside the lock, so a slow opening holds up no other caller. The pool thereby grows to
  // the largest number of leases held at once.
  return Lease(*this, std::make_unique<Store>(_file, Store::Role::More));
}

StorePool::Lease::~Lease() {
  // Empty after the lease was moved from. The pool must outlive its leases, since the store goes
  // back into it.
  if (!_store) return;
  std::lock_guard lock(_pool->_mutex);
  _pool->_idle.push_back(std::move(_store));
}

namespace {

// The WAL's frames (pages) at which a checkpoint is asked for: SQLite's own default.
constexpr int kCheckpointFrames = 1000;

// The kernel's futex, straight: no spinning or yielding before sleeping (on
// a busy machine a yield gives the processor away for a time slice).
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
// The kernel compares the word with seen before it sleeps and returns at once if they differ. It
// can also return without a wake, on a signal for one, so callers must check their condition
// again.
void SleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t seen) {
  ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}
void WakeAll(std::atomic<std::uint32_t>& word) {
  ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace

StoreWriter::StoreWriter(const std::filesystem::path& file, std::function<void(Store&, bool committed)> afterBatch)
    : _store(file, Store::Role::More), _afterBatch(std::move(afterBatch)), _checkpoints(file) {
  // The callback takes _mutex, so a commit on this store must not run while its caller holds that
  // mutex; Run unlocks before RunBatch.
  _store.Db().OnCommit([this](int frames) {
    if (frames < kCheckpointFrames) return;
    {
      std::lock_guard lock(_mutex);
      _checkpointWanted = true;
    }
    _checkpointWake.notify_one();
  });
  _checkpointer = std::thread([this] { Checkpoints(); });
}

StoreWriter::~StoreWriter() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _checkpointWake.notify_all();
  _checkpointer.join();
}

void StoreWriter::Checkpoints() {
  for (;;) {
    {
      std::unique_lock lock(_mutex);
      _checkpointWake.wait(lock, [this] { return _stopping || _checkpointWanted; });
      if (_stopping) return;
      // Cleared before the work, so a commit that asks during a checkpoint brings another round.
      _checkpointWanted = false;
    }
    try {
      _checkpoints.Checkpoint();
    } catch (const DatabaseError&) {
      // Busy or failed: the next commit asks again; the WAL keeps everything meanwhile.
    }
  }
}

// Requests queue their work; one of them leads and runs the whole queue as a batch, the others
// sleep until a batch has ended. The job lives on the caller's stack, so Run may return only once
// it has been answered. A failure is rethrown in the caller's own thread.
void StoreWriter::Run(const std::function<void(Store&)>& work) {
  Job job;
  job.work = &work;
  std::unique_lock lock(_mutex);
  _queue.push_back(&job);
  for (;;) {
    if (!_leading) {
      // The store is free: this request runs what is queued (its own work
      // among it), then lets the batch's requests go and wakes the next leader.
      _leading = true;
      // A woken request may find that another leader ran its job before it got the mutex. Its own
      // batch is then without that job, perhaps empty, and leaving after it is still right.
      std::deque<Job*> batch;
      batch.swap(_queue);
      lock.unlock();
      RunBatch(batch);
      lock.lock();
      _leading = false;
      _batchesEnded.fetch_add(1, std::memory_order_release);
      const bool sleepers = _sleepers > 0;
      lock.unlock();
      if (sleepers) WakeAll(_batchesEnded);
      break;
    }
    // Read under the mutex, which also covers the increment. If the batch ends between unlock and
    // sleep, the word goes from, say, 5 to 6, no longer matches seen, and the sleep returns at
    // once instead of missing the wake.
    const std::uint32_t seen = _batchesEnded.load(std::memory_order_acquire);
    ++_sleepers;
    lock.unlock();
    SleepWhile(_batchesEnded, seen);
    --_sleepers;
    if (job.answered.load(std::memory_order_acquire)) break;
    lock.lock();
  }
  if (job.error) std::rethrow_exception(job.error);
}

// One transaction spans the batch, with a savepoint for each job. If the second of three jobs
// throws, its changes alone are undone, the other two are committed, and only its caller gets the
// error. If BEGIN or COMMIT fails, no job's work stands and each caller gets an error.
void StoreWriter::RunBatch(const std::deque<Job*>& batch) {
  Database& db = _store.Db();
  const auto finish = [&](std::exception_ptr failure) {
    // Runs before the jobs are answered, so a request that returns finds this bookkeeping done.
    if (_afterBatch) {
      try {
        _afterBatch(_store, failure == nullptr);
      } catch (...) {
        // Only bookkeeping of what the batch left; the batch stands.
      }
    }
    for (Job* job : batch) {
      if (failure && !job->error) job->error = failure;
      // The last touch of the job: once this is seen, its caller may return and the job is gone.
      // The error must be set before.
      job->answered.store(true, std::memory_order_release);
    }
  };
  try {
    // IMMEDIATE takes the write lock at the start, so a busy database shows here, before any work
    // has run.
    db.Prepare("BEGIN IMMEDIATE").Run();
  } catch (...) {
    return finish(std::current_exception());
  }
  for (Job* job : batch) {
    try {
      db.Prepare("SAVEPOINT request").Run();
      _store.BeginShare();
      try {
        (*job->work)(_store);
        db.Prepare("RELEASE request").Run();
      } catch (...) {
        _store.DropShare();
        // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE takes it away.
        db.Prepare("ROLLBACK TO request").Run();
        db.Prepare("RELEASE request").Run();
        throw;
      }
    } catch (...) {
      job->error = std::current_exception();
    }
  }
  try {
    db.Prepare("COMMIT").Run();
  } catch (...) {
    // Kept before the ROLLBACK, whose own failure must not replace it.
    const auto error = std::current_exception();
    try {
      db.Prepare("ROLLBACK").Run();
    } catch (const DatabaseError&) {
      // Already rolled back.
    }
    return finish(error);
  }
  finish(nullptr);
}

}  // namespace ZEL::Server
