#pragma once
// A small owner of one SQLite connection and its prepared statements. Errors
// throw DatabaseError with SQLite's message; callers that answer requests
// turn it into a server-exception reply. Not thread-safe: the store that owns
// it serialises access.
//
// Statements are prepared once per connection and kept: Prepare hands out
// the kept statement of the same text, which is reset (and its parameters
// cleared) when the handle goes, so it never holds a read open. While one
// handle of a text is out, a second Prepare of it gets a statement of its own.
// The library's memory statistics are switched off before the first
// connection opens: they take a process-wide lock on every allocation.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace ZEL::Server {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Statement {
 public:
  // A statement of its own, finalised with the handle.
  Statement(sqlite3* db, std::string_view sql);
  // A kept statement lent while `*inUse` is set; reset and given back at the end.
  Statement(sqlite3* db, sqlite3_stmt* kept, bool* inUse);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;

  // Parameters count from 1, as in SQL.
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindBlob(int index, std::string_view bytes);
  Statement& BindNull(int index);

  // Advances to the next row: true while there is one.
  bool Step();
  // Runs a statement that yields no rows.
  void Run();

  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  std::string Blob(int column) const;
  bool IsNull(int column) const;

 private:
  sqlite3* _db;
  sqlite3_stmt* _stmt;
  bool* _inUse = nullptr;  // set for a kept statement
};

class Database {
 public:
  // Opens (creating) the file, in WAL mode with a busy time-out.
  explicit Database(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // The kept statement of this text (prepared on first use).
  Statement Prepare(std::string_view sql);
  // Runs one or more statements without parameters, parsed every time (the
  // schema); a single statement run often goes through Prepare instead.
  void Execute(std::string_view sql);
  // Kept statements (for tests).
  std::size_t KeptStatements() const { return _kept.size(); }
  std::int64_t LastInsertId() const;
  int Changes() const;
  // After each commit, with the frames the WAL holds; it replaces the
  // checkpoint the connection would run itself (none of its commits then
  // waits for a checkpoint).
  void OnCommit(std::function<void(int walFrames)> hook);
  // Copies what the WAL holds into the file as far as no reader needs it,
  // without waiting for anyone.
  void Checkpoint();

 private:
  struct Kept {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  sqlite3* _db = nullptr;
  std::unordered_map<std::string, std::unique_ptr<Kept>> _kept;
  std::function<void(int)> _onCommit;
};

// A savepoint: all or nothing of what runs between it and Commit(); rolled
// back when left without Commit(). Outermost it is a transaction of its own;
// inside the writer's batch it is one request's share of the batch.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Database& _db;
  bool _done = false;
};

}  // namespace ZEL::Server
