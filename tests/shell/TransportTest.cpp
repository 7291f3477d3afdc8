// The libcurl transport against a scripted HTTP server on loopback: what it
// sends, and how time-outs, refused connections, cut-off and oversized
// replies and redirects end.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <httplib.h>

#include "platform/core/FrameDriver.h"
#include "shell/net/HttpTransport.h"

namespace ShellTest {
namespace {

using ZEL::App::Net::CurlTransport;
using ZEL::App::Net::HttpMethod;
using ZEL::App::Net::HttpRequest;
using ZEL::App::Net::HttpResponse;

// Each test gets a server of its own, run on a second thread: Perform blocks the test's thread, so
// the replies have to come from elsewhere.
class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reply's own content type is fixed; the one the request carried comes back in X-Type.
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Token", req.get_header_value("Access-Token"));
      res.set_header("X-Type", req.get_header_value("Content-Type"));
      res.set_content(req.body, "application/x-protobuf");
    });
    // The 800 ms lie well beyond the 0.3 s the time-out case allows, but within the 5 s default of
    // Get.
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      res.set_content("late", "application/x-protobuf");
    });
    server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      // The announced length of 1000 is what lets the client tell that a body ending after 10
      // bytes is incomplete.
      res.set_content_provider(1000, "application/x-protobuf", [](std::size_t, std::size_t, httplib::DataSink& sink) {
        sink.write("0123456789", 10);
        return false;  // the connection drops after 10 of 1000 bytes
      });
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(300000, 'x'), "application/x-protobuf");
    });
    server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://127.0.0.1:1/elsewhere");
    });
    // Binding before the thread starts makes the port known to Url, and a failed bind ends SetUp
    // with no thread running.
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // listen_after_bind blocks until stop(), hence the thread. The wait below keeps a test from
    // sending, or TearDown from stopping, before the server runs.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    server.stop();
    // The join comes after stop(), which lets the listening call return. TearDown also runs when
    // SetUp failed at the port check; the thread is then not joinable and join() would throw.
    if (thread.joinable()) thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  static HttpRequest Get(std::string url, double timeout = 5.0) {
    HttpRequest r;
    r.method = HttpMethod::Get;
    r.url = std::move(url);
    r.timeoutSeconds = timeout;
    return r;
  }

  httplib::Server server;
  std::thread thread;
  int port = 0;
};

TEST_F(TransportTest, PostsBinaryBodyWithItsHeaders) {
  // The method stays at HttpRequest's default; /echo is registered for POST only, so the 200 below
  // also checks that default.
  HttpRequest r;
  r.url = Url("/echo");
  r.headers = {{"Content-Type", "application/x-protobuf"}, {"Access-Token", "tok"}};
  // The length is given because the text starts with a zero byte: without it the string would be
  // empty. Three bytes, a space and the six letters of "binary" make 10.
  r.body = std::string("\0\x01\xff binary", 10);
  auto response = CurlTransport::Perform(r);
  ASSERT_TRUE(response.ok) << response.error;
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, r.body);
  EXPECT_EQ(response.contentType, "application/x-protobuf");
}

TEST_F(TransportTest, FailuresEndAsFailedExchanges) {
  // A free port nobody listens on.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves the port at 0, so bind picks a free one and getsockname reads it
  // back. The socket never listens and is closed before the cases run.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  const int closedPort = ntohs(a.sin_port);
  ::close(s);

  struct Case {
    const char* name;
    HttpRequest request;
    bool timedOut;
  };
  HttpRequest big = Get(Url("/big"));
  // A third of the 300000 bytes that /big sends.
  big.maxResponseBytes = 100000;
  const Case cases[] = {
      {"time-out", Get(Url("/slow"), 0.3), true},
      {"connection refused", Get("http://127.0.0.1:" + std::to_string(closedPort) + "/x"), false},
      {"reply cut off", Get(Url("/cut")), false},
      {"reply over the size limit", big, false},
      {"plain http to another machine", Get("http://192.0.2.1/x"), false},
      {"another scheme", Get("file:///etc/hostname"), false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const auto start = std::chrono::steady_clock::now();
    auto response = CurlTransport::Perform(k.request);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(response.ok);
    EXPECT_FALSE(response.error.empty());
    EXPECT_EQ(response.timedOut, k.timedOut) << response.error;
    // Bytes that did arrive, such as the 10 of /cut, must not reach the caller as a body.
    EXPECT_TRUE(response.body.empty());
    if (k.timedOut) {
      EXPECT_LT(seconds, 0.7) << "the reply would come after 0.8 s; the time-out is 0.3 s";
    }
  }
}

TEST_F(TransportTest, RedirectsAreNotFollowed) {
  auto response = CurlTransport::Perform(Get(Url("/moved")));
  // ok means that the exchange completed, not that the status is 200: a 302 counts as a completed
  // reply.
  ASSERT_TRUE(response.ok) << response.error;
  EXPECT_EQ(response.status, 302);
}

TEST_F(TransportTest, SendCompletesOnTheMainThreadThroughTheFrames) {
  Engine::FrameDriver::Reset();
  CurlTransport transport(2);
  HttpRequest r;
  r.url = Url("/echo");
  r.body = "ping";
  auto task = transport.Send(r);
  // The sleep gives the transfer real time, at least 2 s over 2000 rounds; bare steps could run
  // out before the reply came.
  for (int i = 0; i < 2000 && !task.IsCompleted(); ++i) {
    Engine::FrameDriver::Step(0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(task.IsSucceeded());
  EXPECT_EQ(task.Result().body, "ping");
  Engine::FrameDriver::Reset();
}

}  // namespace
}  // namespace ShellTest
