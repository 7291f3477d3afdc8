// The HTTP front: connections share a few workers, which only serve whole
// requests; idle and slow clients hold none of them.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "server/HttpFront.h"

namespace {

using ZEL::Server::HttpServer;

class HttpFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    http.set_read_timeout(2, 0);
    http.set_write_timeout(2, 0);
    http.set_keep_alive_max_count(3);
    http.Post("/echo", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
    port = http.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    thread = std::thread([this] { http.listen_after_bind(); });
    for (int i = 0; i < 5000 && !http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    for (int sock : raw) ::close(sock);
    http.stop();
    if (thread.joinable()) thread.join();
  }
  // A connection of our own that sends `bytes` and nothing more.
  int Raw(const std::string& bytes) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (!bytes.empty()) {
      EXPECT_EQ(::send(sock, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }
    raw.push_back(sock);
    return sock;
  }
  // Everything the server sends on the connection until it closes it (or 5 s pass).
  struct Got {
    std::string bytes;
    bool closed = false;
  };
  static Got ReadAll(int sock) {
    timeval limit{5, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    Got got;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
      if (n <= 0) {
        got.closed = n == 0 || errno == ECONNRESET;
        return got;
      }
      got.bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }
  static std::string Echo(const std::string& body, bool close = false) {
    return "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) +
           (close ? "\r\nConnection: close" : "") + "\r\n\r\n" + body;
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  HttpServer http{2};
  int port = 0;
  std::thread thread;
  std::vector<int> raw;
};

TEST_F(HttpFrontTest, IdleAndSlowClientsHoldNoWorker) {
  // Twice as many idle connections as workers, and as many slow ones that
  // sent half a request head or half a body.
  for (int i = 0; i < 4; ++i) Raw("");
  for (int i = 0; i < 2; ++i) Raw("POST /echo HTTP/1.1\r\nHost: x\r\n");
  for (int i = 0; i < 2; ++i) Raw("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nhalf");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(1, 0);
  for (int i = 0; i < 5; ++i) {
    auto reply = client.Post("/echo", "ping " + std::to_string(i), "text/plain");
    ASSERT_TRUE(reply) << "request " << i << ": " << httplib::to_string(reply.error());
    EXPECT_EQ(reply->body, "ping " + std::to_string(i));
  }
  // A slow request that completes is answered; one that never does is
  // closed after the read time-out.
  const int slow = raw[4];
  const std::string rest = "rest!!";
  ASSERT_EQ(::send(raw[6], rest.data(), rest.size(), 0), static_cast<ssize_t>(rest.size()));
  ::shutdown(raw[6], SHUT_WR);
  EXPECT_NE(ReadAll(raw[6]).bytes.find("\r\n\r\nhalfrest!!"), std::string::npos);
  const Got cut = ReadAll(slow);
  EXPECT_TRUE(cut.closed);
  EXPECT_EQ(cut.bytes, "");
}

TEST_F(HttpFrontTest, RequestsSentTogetherAreAnsweredInOrderUpToTheKeepAliveCount) {
  // Four requests in one send: the front serves three (its keep-alive
  // count), the third saying it closes, and drops the fourth with the connection.
  const int sock = Raw(Echo("one") + Echo("two") + Echo("three") + Echo("four"));
  const std::string replies = ReadAll(sock).bytes;
  const auto one = replies.find("\r\n\r\none"), two = replies.find("\r\n\r\ntwo"), three = replies.find("\r\n\r\nthree");
  ASSERT_NE(one, std::string::npos) << replies;
  ASSERT_NE(two, std::string::npos) << replies;
  ASSERT_NE(three, std::string::npos) << replies;
  EXPECT_LT(one, two);
  EXPECT_LT(two, three);
  EXPECT_EQ(Count(replies, "HTTP/1.1 200"), 3);
  EXPECT_EQ(replies.find("four"), std::string::npos);
  EXPECT_NE(replies.find("Connection: close"), std::string::npos);
}

TEST_F(HttpFrontTest, ALongBodyArrivingInPiecesIsOneRequest) {
  const std::string body(200 * 1024, 'b');
  const std::string request = Echo(body, true);
  const int sock = Raw("");
  for (std::size_t at = 0; at < request.size(); at += 7000) {
    const std::string piece = request.substr(at, 7000);
    ASSERT_EQ(::send(sock, piece.data(), piece.size(), 0), static_cast<ssize_t>(piece.size()));
  }
  const std::string reply = ReadAll(sock).bytes;
  EXPECT_EQ(Count(reply, "HTTP/1.1 200"), 1);
  EXPECT_NE(reply.find("\r\n\r\n" + body), std::string::npos);
  EXPECT_EQ(http.OpenConnections(), raw.size() - 1);  // it closed as asked
}

TEST_F(HttpFrontTest, StoppingClosesTheWaitingConnections) {
  for (int i = 0; i < 5; ++i) Raw("");
  const int asked = Raw(Echo("x", true));
  EXPECT_NE(ReadAll(asked).bytes.find("HTTP/1.1 200"), std::string::npos);
  EXPECT_EQ(http.OpenConnections(), 5u);
  http.stop();
  thread.join();
  EXPECT_EQ(http.OpenConnections(), 0u);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(ReadAll(raw[static_cast<std::size_t>(i)]).closed) << i;
}

}  // namespace
