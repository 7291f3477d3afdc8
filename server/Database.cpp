/*
 * Wraps one SQLite connection: SQL text goes into Prepare and comes back as a Statement to bind,
 * step and read, with failures thrown as DatabaseError. Kept statements sit in a map under their
 * text and are lent out through a flag that the handle clears when it is destroyed. Handles must
 * be gone before their Database, whose destructor finalises the kept statements and closes the
 * connection. Transaction uses the same Prepare to open, release or roll back a savepoint.
 */
#include "server/Database.h"

#include <sqlite3.h>

#include <mutex>

namespace ZEL::Server {
namespace {

// Before the library initialises (the first open does): without its memory
// statistics, allocations take no process-wide lock.
void ConfigureLibraryOnce() {
  static std::once_flag once;
  std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

// The message belongs to the connection's latest failed call, so call this before anything else
// uses db.
[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
  throw DatabaseError(std::string(what) + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : _db(db), _stmt(nullptr) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &_stmt, nullptr) != SQLITE_OK) {
    Fail(db, "prepare");
  }
}

Statement::Statement(sqlite3* db, sqlite3_stmt* kept, bool* inUse) : _db(db), _stmt(kept), _inUse(inUse) {
  *_inUse = true;
}

// A null _inUse marks a statement the handle owns, which is finalised; that does nothing for the
// null pointer a move leaves behind. A lent one is reset and cleared for its next borrower.
Statement::~Statement() {
  if (_inUse == nullptr) {
    sqlite3_finalize(_stmt);
    return;
  }
  sqlite3_reset(_stmt);
  sqlite3_clear_bindings(_stmt);
  *_inUse = false;
}

Statement::Statement(Statement&& other) noexcept : _db(other._db), _stmt(other._stmt), _inUse(other._inUse) {
  other._stmt = nullptr;
  other._inUse = nullptr;
}

Statement& Statement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(_stmt, index, value) != SQLITE_OK) Fail(_db, "bind");
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end before the statement is
  // stepped.
  if (sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    Fail(_db, "bind");
  }
  return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
  // A zero-length blob is still a blob, not NULL.
  const int rc = bytes.empty() ? sqlite3_bind_zeroblob(_stmt, index, 0)
                               : sqlite3_bind_blob(_stmt, index, bytes.data(), static_cast<int>(bytes.size()),
                                                   SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) Fail(_db, "bind");
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (sqlite3_bind_null(_stmt, index) != SQLITE_OK) Fail(_db, "bind");
  return *this;
}

bool Statement::Step() {
  const int rc = sqlite3_step(_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(_db, "step");
}

void Statement::Run() {
  while (Step()) {
  }
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(_stmt, column); }

std::string Statement::Text(int column) const {
  // The text is fetched before its length, because fetching may convert the value and change its
  // byte count. NULL reads as an empty string; IsNull tells the two apart.
  const auto* text = sqlite3_column_text(_stmt, column);
  const int size = sqlite3_column_bytes(_stmt, column);
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

std::string Statement::Blob(int column) const {
  const void* data = sqlite3_column_blob(_stmt, column);
  const int size = sqlite3_column_bytes(_stmt, column);
  return data == nullptr ? std::string() : std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }

Database::Database(const std::filesystem::path& file) {
  ConfigureLibraryOnce();
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
    std::string why = _db != nullptr ? sqlite3_errmsg(_db) : "out of memory";
    // A failed open can still leave a handle. It is closed here, after its message was copied,
    // because a constructor that throws gets no destructor call.
    sqlite3_close(_db);
    _db = nullptr;
    throw DatabaseError("cannot open " + file.string() + ": " + why);
  }
  sqlite3_busy_timeout(_db, 5000);
  // Pages of the file are read through a shared mapping rather than a read
  // call each (the WAL's still are).
  Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA mmap_size=268435456;");
}

Database::~Database() {
  // Statements go first, as sqlite3_close refuses a connection that still has some.
  for (auto& [sql, kept] : _kept) sqlite3_finalize(kept->stmt);
  sqlite3_close(_db);
}

Statement Database::Prepare(std::string_view sql) {
  const std::string key(sql);
  auto it = _kept.find(key);
  if (it == _kept.end()) {
    auto kept = std::make_unique<Kept>();
    if (sqlite3_prepare_v3(_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &kept->stmt,
                           nullptr) != SQLITE_OK) {
      Fail(_db, "prepare");
    }
    // Added after preparing succeeded, so SQL that fails leaves no entry behind.
    it = _kept.emplace(key, std::move(kept)).first;
  }
  Kept& kept = *it->second;
  if (kept.inUse) return Statement(_db, sql);
  return Statement(_db, kept.stmt, &kept.inUse);
}

void Database::Execute(std::string_view sql) {
  char* message = nullptr;
  const std::string text(sql);
  if (sqlite3_exec(_db, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string why = message != nullptr ? message : sqlite3_errmsg(_db);
    sqlite3_free(message);
    throw DatabaseError("exec: " + why);
  }
}

std::int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(_db); }

int Database::Changes() const { return sqlite3_changes(_db); }

void Database::OnCommit(std::function<void(int walFrames)> hook) {
  // Stored before the hook is registered, which calls it without a test, so it must not be empty.
  _onCommit = std::move(hook);
  sqlite3_wal_hook(
      _db,
      [](void* self, sqlite3*, const char*, int frames) {
        static_cast<Database*>(self)->_onCommit(frames);
        return SQLITE_OK;
      },
      this);
}

void Database::Checkpoint() {
  if (sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK) {
    Fail(_db, "checkpoint");
  }
}

// The fixed name may repeat: SQLite picks the innermost savepoint called "part", so transactions
// can nest as long as the inner one ends first.
Transaction::Transaction(Database& db) : _db(db) { _db.Prepare("SAVEPOINT part").Run(); }

Transaction::~Transaction() {
  if (_done) return;
  try {
    // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then removes it.
    _db.Prepare("ROLLBACK TO part").Run();
    _db.Prepare("RELEASE part").Run();
  } catch (const DatabaseError&) {
    // The connection already rolled back (e.g. after a full disk).
  }
}

void Transaction::Commit() {
  _db.Prepare("RELEASE part").Run();
  // Set after the release, so if that throws, the destructor still rolls back.
  _done = true;
}

}  // namespace ZEL::Server
