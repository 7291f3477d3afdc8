// Several players at once, and what reaches the log.
#include "tests/server/ServerFixture.h"

#include <thread>

#include "protocol/RedeemCode.h"

namespace ServerTest {
namespace {

using ConcurrencyTest = ServerFixture;

// Eight threads act as eight players against one server, each logging in, then uploading, reading
// back, buying and verifying for ten rounds, and counting whatever differs from its own data. A
// second test turns on verbose logging, sends requests that carry secrets and searches every log
// line for them. The threads share only the failure counter and the port; each has its own HTTP
// client and token.
TEST_F(ConcurrencyTest, PlayersAtOnceLoseNothing) {
  constexpr int kPlayers = 8;
  constexpr int kRounds = 10;
  std::atomic<int> failures{0};
  std::vector<std::thread> players;
  const int port = server->Port();
  for (int p = 0; p < kPlayers; ++p) {
    // p is captured by value because the loop changes it while the threads run. The rest is
    // captured by reference, which holds because the threads are joined before those variables go
    // out of scope.
    players.emplace_back([&, p] {
      httplib::Client http("127.0.0.1", port);
      auto post = [&](std::string_view path, const ClientMessage& m, const std::string& token) {
        ServerMessage reply;
        auto result = http.Post(("/" + std::string(path)).c_str(), {{"Access-Token", token}}, m.SerializeAsString(),
                                "application/x-protobuf");
        // A failed call is counted and yields an empty or partial reply, so the checks that follow
        // may count the same fault again. The test only asks for zero.
        if (!result || result->status != 200 || !reply.ParseFromString(result->body)) ++failures;
        return reply;
      };
      ClientMessage login = Envelope();
      login.mutable_loginreq()->set_authid("player-" + std::to_string(p));
      const auto logged = post(Paths::kUserLogin, login, "").loginreply();
      const std::string token = logged.tokendata().accesstoken();
      for (int round = 1; round <= kRounds; ++round) {
        const std::string data = "archive of " + std::to_string(p) + " round " + std::to_string(round);
        ClientMessage upload = Envelope();
        upload.mutable_uploadarchivereq()->set_data(data);
        upload.mutable_uploadarchivereq()->set_hash(Protocol::Md5Hex(data));
        // Progress rises with the round, 1 to 10, so no upload is refused as older than the stored
        // copy.
        upload.mutable_uploadarchivereq()->set_progress(round);
        if (post(Paths::kArchiveUploadArchive, upload, token).result().errcode() != ErrorCode_Success) ++failures;
        ClientMessage info = Envelope();
        info.mutable_getarchiveinforeq();
        const auto got = post(Paths::kArchiveGetArchiveInfo, info, token).getarchiveinforeply();
        // The data names the player and the round, so a hash from another player or an earlier
        // round shows here.
        if (got.progress() != round || got.hash() != Protocol::Md5Hex(data)) ++failures;
        ClientMessage buy = Envelope();
        buy.mutable_buyproductreq()->set_productid("qx_600");
        buy.mutable_buyproductreq()->set_packageid("r_600");
        const auto order = post(Paths::kPaymentBuyProduct, buy, token).buyproductresp().transactioninfo();
        ClientMessage verify = Envelope();
        verify.mutable_verifytransactionreq()->set_transactionid(order.id());
        if (post(Paths::kPaymentVerifyTransaction, verify, token).verifytransactionresp().transactioninfo().status() !=
            TransactionStatus_Pay) {
          ++failures;
        }
      }
    });
  }
  // Joining first makes the counter final before it is read.
  for (auto& t : players) t.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST_F(ConcurrencyTest, TokensArchiveBytesAndDownloadKeysNeverReachTheLog) {
  RestartServer([](Server::ServerOptions& o) { o.verbose = true; });
  const Login player = Visitor("device-1");
  const std::string secret = "ARCHIVE-BYTES-THAT-MUST-NOT-BE-LOGGED";
  ClientMessage upload = Envelope(&player);
  upload.mutable_uploadarchivereq()->set_data(secret);
  upload.mutable_uploadarchivereq()->set_hash(Protocol::Md5Hex(secret));
  upload.mutable_uploadarchivereq()->set_progress(1);
  ASSERT_EQ(Post(Paths::kArchiveUploadArchive, upload, player).code(), ErrorCode_Success);
  ClientMessage info = Envelope(&player);
  info.mutable_getarchiveinforeq();
  const std::string url = Post(Paths::kArchiveGetArchiveInfo, info, player).message.getarchiveinforeply().url();
  ASSERT_EQ(Get(url).body, secret);
  // The key is searched for by itself, so it is also found where a line does not show the whole
  // address.
  const std::string key = url.substr(url.find("key=") + 4);
  // The answers of these two requests do not matter; they are sent so that both tokens pass
  // through the server once more before the log is read.
  Post(Paths::kUserLogin, Envelope(&player), player);
  Post(Paths::kNoticeDelete, Envelope(), server->AdminToken());

  const auto lines = Log();
  // Without lines, or without the upload among them, the searches below would pass while proving
  // nothing; sawRequest guards the second case.
  ASSERT_FALSE(lines.empty());
  bool sawRequest = false;
  for (const auto& line : lines) {
    EXPECT_EQ(line.find(player.token), std::string::npos) << line;
    EXPECT_EQ(line.find(server->AdminToken()), std::string::npos) << line;
    EXPECT_EQ(line.find(secret), std::string::npos) << line;
    EXPECT_EQ(line.find(key), std::string::npos) << line;
    if (line.find("uploadArchiveReq") != std::string::npos && line.find("<") != std::string::npos) sawRequest = true;
  }
  EXPECT_TRUE(sawRequest);
}

}  // namespace
}  // namespace ServerTest
