#pragma once
// A game server of its own per test: a fresh data folder, port 0, a test
// signing key, a clock the test can move, the log captured. Requests go
// through httplib's client exactly as the game sends them.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <httplib.h>

#include "protocol/ApiPaths.h"
#include "protocol/Client.pb.h"
#include "protocol/Server.pb.h"
#include "server/GameServer.h"
#include "tests/support/TempDir.h"

namespace ServerTest {

using namespace ZEL;
namespace Paths = ZEL::Protocol::ApiPaths;

inline const Protocol::SigningKey& TestKey() {
  static const Protocol::SigningKey key = *Protocol::SigningKey::FromText("ServerTestSigningKey0001");
  return key;
}

struct Reply {
  int status = 0;  // 0: no HTTP answer at all
  bool parsed = false;
  ServerMessage message;
  std::string body;

  ErrorCode code() const { return message.result().errcode(); }
  const std::string& text() const { return message.result().errmsg(); }
};

struct Login {
  std::string token;
  std::int64_t userId = 0;
  std::string authId;
};

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override { StartServer(); }
  void TearDown() override { StopServer(); }

  void StartServer(const std::function<void(Server::ServerOptions&)>& tweak = {}) {
    Server::ServerOptions options;
    options.dataDir = dir.Path() / "server";
    options.signingKey = TestKey();
    options.threads = 8;
    options.clock = [this] { return Server::SystemMilliseconds() + clockOffsetMs.load(); };
    options.log = [this](std::string_view line) {
      std::lock_guard lock(logMutex);
      log.emplace_back(line);
    };
    if (tweak) tweak(options);
    std::string error;
    server = Server::GameServer::Open(options, error);
    // Thrown, not asserted: a test that restarts the server must not go on
    // without one (an assertion here would only leave this helper).
    if (!server) throw std::runtime_error("the game server did not open: " + error);
    if (!server->Start(error)) throw std::runtime_error("the game server did not start: " + error);
    client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
    client->set_read_timeout(10, 0);
  }

  void StopServer() {
    client.reset();
    if (server) server->Stop();
    server.reset();
  }

  void RestartServer(const std::function<void(Server::ServerOptions&)>& tweak = {}) {
    StopServer();
    StartServer(tweak);
  }

 public:
  // An envelope with the header the game builds: platform, channel, clock,
  // version, user id and token (present even when empty).
  static ClientMessage Envelope(const Login* login = nullptr, GameChannel channel = GameChannel_None) {
    ClientMessage message;
    auto* head = message.mutable_protohead();
    head->set_platform(GamePlatform_Android);
    head->set_channel(channel);
    head->set_timestamp(1700000000);
    head->set_version("1.0.0");
    head->set_userid(login != nullptr ? login->userId : 0);
    head->set_accesstoken(login != nullptr ? login->token : "");
    head->set_appidentifier("com.zel.cultivationlife");
    return message;
  }

 protected:
  Reply PostRaw(std::string_view path, const std::string& body, const std::string& token = "",
                const char* contentType = "application/x-protobuf") {
    httplib::Headers headers = {{"Access-Token", token}};
    auto result = client->Post(("/" + std::string(path)).c_str(), headers, body, contentType);
    Reply reply;
    if (!result) return reply;
    reply.status = result->status;
    reply.body = result->body;
    reply.parsed = reply.message.ParseFromString(result->body) && reply.message.has_result();
    return reply;
  }

  Reply Post(std::string_view path, const ClientMessage& message, const std::string& token = "") {
    return PostRaw(path, message.SerializeAsString(), token);
  }
  Reply Post(std::string_view path, const ClientMessage& message, const Login& login) {
    return Post(path, message, login.token);
  }

  Login LoginAs(AuthSource source, const std::string& authId, bool allowRegister = true) {
    ClientMessage message = Envelope();
    auto* req = message.mutable_loginreq();
    req->set_authsource(source);
    req->set_authid(authId);
    req->set_allowregister(allowRegister);
    const Reply reply = Post(Paths::kUserLogin, message);
    Login login;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.code(), ErrorCode_Success) << reply.text();
    login.token = reply.message.loginreply().tokendata().accesstoken();
    login.userId = reply.message.loginreply().userdetail().userid();
    login.authId = reply.message.loginreply().userdetail().authid();
    return login;
  }
  Login Visitor(const std::string& device) { return LoginAs(AuthSource_Visitor, device); }

  // GET of a URL this server handed out; status 0 (and the failure said)
  // when no answer came.
  struct Fetched {
    int status = 0;
    std::string body;
  };
  Fetched Get(const std::string& url) {
    const std::string base = server->BaseUrl();
    if (url.rfind(base, 0) != 0) {
      ADD_FAILURE() << url << " is no address of this server (" << base << ")";
      return {};
    }
    auto result = client->Get(url.substr(base.size()).c_str());
    if (!result) {
      ADD_FAILURE() << "GET " << url << ": no answer: " << httplib::to_string(result.error());
      return {};
    }
    return {result->status, result->body};
  }

  std::vector<std::string> Log() {
    std::lock_guard lock(logMutex);
    return log;
  }

  ZelTest::TempDir dir{"zel-server-test"};
  std::unique_ptr<Server::GameServer> server;
  std::unique_ptr<httplib::Client> client;
  std::atomic<std::int64_t> clockOffsetMs{0};
  std::mutex logMutex;
  std::vector<std::string> log;
};

}  // namespace ServerTest
