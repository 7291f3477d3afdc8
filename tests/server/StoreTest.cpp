// The store's writer: each request's share of a batch is all or nothing.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "server/Store.h"
#include "tests/support/TempDir.h"

namespace {

using namespace ZEL::Server;

TEST(StoreWriter, WorkThatThrowsLeavesNothingBehindAndOthersStillCommit) {
  ZelTest::TempDir dir;
  StorePool pool(dir.Path() / "server.db");
  StoreWriter writer(pool.File());

  EXPECT_THROW(writer.Run([](Store& store) {
                 store.CreateAccount(ZEL::AuthSource_Visitor, "lost", 1);
                 throw std::runtime_error("the request failed half-way");
               }),
               std::runtime_error);
  // Work of several requests at once, one of them failing, lands as a batch.
  std::vector<std::thread> requests;
  std::atomic<int> failed{0};
  for (int i = 0; i < 8; ++i) {
    requests.emplace_back([&, i] {
      try {
        writer.Run([i](Store& store) {
          ZEL::Server::Transaction tx(store.Db());
          store.CreateAccount(ZEL::AuthSource_Visitor, "device-" + std::to_string(i), 1);
          if (i == 3) throw std::runtime_error("refused");
          tx.Commit();
        });
      } catch (const std::runtime_error&) {
        ++failed;
      }
    });
  }
  for (auto& t : requests) t.join();
  EXPECT_EQ(failed.load(), 1);

  // A reader of the pool sees what was committed, and only that.
  auto reader = pool.Acquire();
  EXPECT_FALSE(reader->FindAccount(ZEL::AuthSource_Visitor, "lost"));
  EXPECT_FALSE(reader->FindAccount(ZEL::AuthSource_Visitor, "device-3"));
  for (int i : {0, 1, 2, 4, 5, 6, 7}) {
    EXPECT_TRUE(reader->FindAccount(ZEL::AuthSource_Visitor, "device-" + std::to_string(i))) << i;
  }
}

// The archive records kept in memory follow what was committed: a record
// comes in with its batch's commit, a share rolled back brings none, and a
// failed batch's records are forgotten (read again from the store).
TEST(ArchiveIndex, KeepsWhatWasCommittedAndNothingOfARolledBackShare) {
  ZelTest::TempDir dir;
  StorePool pool(dir.Path() / "server.db");
  ArchiveIndex index;
  StoreWriter writer(pool.File(), [&](Store& store, bool committed) {
    const auto stored = store.TakeStoredArchives();
    committed ? index.Committed(stored) : index.Failed(stored);
  });
  std::int64_t user = 0;
  writer.Run([&](Store& store) { user = store.CreateAccount(ZEL::AuthSource_Visitor, "device", 1).userId; });
  auto reader = pool.Acquire();
  EXPECT_FALSE(index.Find(user, [&] { return reader->Archive(user); }));  // no copy yet: nothing kept
  EXPECT_EQ(index.Size(), 0u);

  writer.Run([&](Store& store) { store.PutArchive(user, 1, "hash-1", "bytes-1", "key-1", 1); });
  // Answered from memory: a row changed behind the server's back is not read.
  reader->Db().Execute("UPDATE archives SET progress = 7");
  auto found = index.Find(user, [&] { return reader->Archive(user); });
  ASSERT_TRUE(found);
  EXPECT_EQ(found->progress, 1);
  EXPECT_EQ(found->hash, "hash-1");
  EXPECT_EQ(found->downloadKey, "key-1");
  EXPECT_EQ(found->size, 7);

  EXPECT_THROW(writer.Run([&](Store& store) {
                 store.PutArchive(user, 2, "hash-2", "bytes-2", "key-2", 2);
                 throw std::runtime_error("the request failed after storing");
               }),
               std::runtime_error);
  EXPECT_EQ(index.Find(user, [&] { return reader->Archive(user); })->hash, "hash-1");

  // A failed batch's records are dropped: the next look-up reads the store.
  index.Failed({{user, StoredArchive{3, "hash-3", "key-3", 1}}});
  EXPECT_EQ(index.Find(user, [&] { return reader->Archive(user); })->progress, 7);
  reader->Db().Execute("UPDATE archives SET progress = 8");
  EXPECT_EQ(index.Find(user, [&] { return reader->Archive(user); })->progress, 7);  // kept since
}

TEST(Database, StatementsAreKeptAndALeftStatementHoldsNoOldRead) {
  ZelTest::TempDir dir;
  Database writer(dir.Path() / "kept.db");
  writer.Execute("CREATE TABLE t (v INTEGER)");
  writer.Execute("INSERT INTO t VALUES (1), (2)");
  Database reader(dir.Path() / "kept.db");
  const auto count = [&] {
    auto q = reader.Prepare("SELECT count(*) FROM t");
    return q.Step() ? q.Int(0) : -1;
  };
  {
    // Left after its first row: the next use must not see this read's rows.
    auto q = reader.Prepare("SELECT v FROM t ORDER BY v");
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.Int(0), 1);
    // The same text while the first is out: a statement of its own.
    auto again = reader.Prepare("SELECT v FROM t ORDER BY v");
    ASSERT_TRUE(again.Step());
    EXPECT_EQ(again.Int(0), 1);
  }
  EXPECT_EQ(count(), 2);
  writer.Prepare("INSERT INTO t VALUES (?)").Bind(1, std::int64_t{3}).Run();
  EXPECT_EQ(count(), 3);
  auto q = reader.Prepare("SELECT v FROM t ORDER BY v");
  int rows = 0;
  while (q.Step()) ++rows;
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(reader.KeptStatements(), 2u);
  // Parameters do not carry over to the next use.
  auto insert = writer.Prepare("INSERT INTO t VALUES (?)");
  insert.Run();
  EXPECT_EQ(count(), 4);
  auto nulls = reader.Prepare("SELECT count(*) FROM t WHERE v IS NULL");
  ASSERT_TRUE(nulls.Step());
  EXPECT_EQ(nulls.Int(0), 1);
}

TEST(StorePool, ANewerSchemaIsRefused) {
  ZelTest::TempDir dir;
  { StorePool pool(dir.Path() / "server.db"); }
  {
    Database db(dir.Path() / "server.db");
    db.Execute("PRAGMA user_version = 99");
  }
  EXPECT_THROW(StorePool(dir.Path() / "server.db"), DatabaseError);
}

}  // namespace
