#include "server/Database.h"

#include <sqlite3.h>

namespace ZEL::Server {
namespace {

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
  throw DatabaseError(std::string(what) + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : _db(db), _stmt(nullptr) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &_stmt, nullptr) != SQLITE_OK) {
    Fail(db, "prepare");
  }
}

Statement::~Statement() { sqlite3_finalize(_stmt); }

Statement::Statement(Statement&& other) noexcept : _db(other._db), _stmt(other._stmt) { other._stmt = nullptr; }

Statement& Statement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(_stmt, index, value) != SQLITE_OK) Fail(_db, "bind");
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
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
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
    std::string why = _db != nullptr ? sqlite3_errmsg(_db) : "out of memory";
    sqlite3_close(_db);
    _db = nullptr;
    throw DatabaseError("cannot open " + file.string() + ": " + why);
  }
  sqlite3_busy_timeout(_db, 5000);
  Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

Database::~Database() { sqlite3_close(_db); }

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

Transaction::Transaction(Database& db) : _db(db) { _db.Execute("SAVEPOINT part"); }

Transaction::~Transaction() {
  if (_done) return;
  try {
    _db.Execute("ROLLBACK TO part; RELEASE part");
  } catch (const DatabaseError&) {
    // The connection already rolled back (e.g. after a full disk).
  }
}

void Transaction::Commit() {
  _db.Execute("RELEASE part");
  _done = true;
}

}  // namespace ZEL::Server
