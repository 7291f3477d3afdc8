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
