// Web requests against the local game server: bodies, progress, failures
// with their kinds, the size limit, TLS verification, abort and reset.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <httplib.h>

#include "platform/Engine.h"
#include "platform/net/WebRequest.h"
#include "tests/support/LocalContentServer.h"

using namespace Engine;

namespace {

// Each test gets its own fixture object, and with it its own server and published file. The frame
// driver is reset on both sides, so no request left running by one test is counted in the next.
class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    server.PutFile("a.bin", Payload());
    server.Publish({{{"key", "A"}, {"kind", "bytes"}, {"file", "a.bin"}}});
  }
  void TearDown() override { FrameDriver::Reset(); }

  // Both the served file and the expected body come from here. Bytes are the low eight bits of i *
  // 7 + i / 13, so index 0 holds 0 and index 13 holds 91 + 1 = 92. The i / 13 term keeps the
  // pattern from repeating every 256 bytes, so a lost or swapped chunk shows up in the comparison.
  static std::string Payload() {
    std::string s(200000, '\0');
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 7 + i / 13);
    return s;
  }
  // The condition is tested before each step, so one that already holds costs no frame. The real
  // sleep gives the transfer time to progress, which makes the default limit at least three
  // seconds. Running out of frames is not reported here; callers check the condition themselves.
  static void Frames(const std::function<bool()>& until, int limit = 3000) {
    for (int i = 0; i < limit && !until(); ++i) {
      FrameDriver::Step(0.016f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // A failed ASSERT returns from this helper only, so the calling test carries on with its own
  // checks.
  static void Wait(const WebRequest& r) {
    Frames([&] { return r.isDone(); });
    ASSERT_TRUE(r.isDone());
  }

  ZelTest::LocalContentServer server;
};

// A socket that takes connections and never answers.
struct SilentListener {
  int fd = -1;
  int port = 0;
  // The zeroed address asks for port 0, which lets the system pick a free one. There is no accept
  // call: the kernel completes the connection from the backlog, so a client connects and then
  // waits for a reply.
  SilentListener() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, 8);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // getsockname has replaced the zero port with the assigned one, in network byte order.
    port = ntohs(addr.sin_port);
  }
  ~SilentListener() { ::close(fd); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
};

TEST_F(WebRequestTest, AGetCompletesAtAFrameStartWithItsBodyAndProgress) {
  WebRequest r = WebRequest::Get(server.FileUrl("a.bin"));
  int called = 0;
  r.OnCompleted([&] { ++called; });
  EXPECT_FALSE(r.isDone());  // never before a frame start
  EXPECT_EQ(r.result(), WebRequestResult::InProgress);
  Wait(r);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(r.result(), WebRequestResult::Success) << r.error();
  EXPECT_EQ(r.responseCode(), 200);
  EXPECT_EQ(r.data(), Payload());
  EXPECT_EQ(r.downloadedBytes(), 200000u);
  EXPECT_EQ(r.expectedBytes(), 200000);
  EXPECT_EQ(r.downloadProgress(), 1.0f);
  bool late = false;
  r.OnCompleted([&] { late = true; });  // done: at once
  EXPECT_TRUE(late);

  // Awaited from a task.
  auto fetch = [](std::string url) -> Task<std::size_t> {
    // The url is a by-value parameter, so the coroutine keeps its own string and does not depend
    // on the caller's temporary.
    WebRequest request = WebRequest::Get(std::move(url));
    co_await request;
    co_return request.data().size();
  };
  auto t = fetch(server.FileUrl("a.bin"));
  Frames([&] { return t.IsCompleted(); });
  EXPECT_EQ(t.Result(), 200000u);
}

TEST_F(WebRequestTest, FailuresCarryTheirKindAndReason) {
  struct Case {
    std::string url;
    std::size_t maxBytes;
    WebRequestResult result;
    std::string error;
  };
  // The limit of 199999 is one byte short of the 200000-byte file, so it tests the edge. The last
  // case relies on nothing listening on port 1, and its reason is left open because the wording is
  // not fixed.
  const std::vector<Case> cases = {
      {server.FileUrl("missing.bin"), 1u << 20, WebRequestResult::ProtocolError, "HTTP 404"},
      {server.FileUrl("a.bin"), 199999, WebRequestResult::DataProcessingError, "larger than 199999 bytes"},
      {server.FileUrl("a.bin"), 0, WebRequestResult::DataProcessingError, "larger than 0 bytes"},
      {"file:///etc/hostname", 1u << 20, WebRequestResult::ConnectionError, "only http and https"},
      {"ftp://127.0.0.1/a", 1u << 20, WebRequestResult::ConnectionError, "only http and https"},
      {"http://127.0.0.1:1/", 1u << 20, WebRequestResult::ConnectionError, ""},
  };
  for (const auto& c : cases) {
    WebRequestOptions options;
    options.maxBytes = c.maxBytes;
    WebRequest r = WebRequest::Get(c.url, options);
    Wait(r);
    EXPECT_EQ(r.result(), c.result) << c.url;
    EXPECT_NE(r.error(), "") << c.url;
    // An empty expected reason is found at position 0, so that case only requires some error text.
    EXPECT_NE(r.error().find(c.error), std::string::npos) << c.url << ": " << r.error();
    // A 404 reply may carry a body of its own; the other failures must leave no data behind.
    if (c.result != WebRequestResult::ProtocolError) {
      EXPECT_EQ(r.data(), "") << c.url;
    }
  }
}

// A self-signed certificate for 127.0.0.1, written as PEM files.
void WriteSelfSigned(const std::string& certFile, const std::string& keyFile) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  ASSERT_NE(key, nullptr);
  X509* cert = X509_new();
  // The version field counts from zero, so 2 means X.509 v3.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from a minute ago and for an hour, so the dates give no ground for refusing it.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer equal to subject is what makes it self-signed. The name belongs to the certificate and
  // is not freed separately.
  X509_set_issuer_name(cert, name);
  // The signature covers the fields set above, so signing has to come last.
  X509_sign(cert, key, EVP_sha256());
  FILE* c = std::fopen(certFile.c_str(), "w");
  PEM_write_X509(c, cert);
  std::fclose(c);
  FILE* k = std::fopen(keyFile.c_str(), "w");
  // No cipher is given, so the key is written unencrypted and loads without a passphrase.
  PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(k);
  X509_free(cert);
  EVP_PKEY_free(key);
}

TEST_F(WebRequestTest, CertificatesAreVerified) {
  ZelTest::TempDir tls("zel-web-tls");
  WriteSelfSigned(tls / "cert.pem", tls / "key.pem");
  httplib::SSLServer https((tls / "cert.pem").c_str(), (tls / "key.pem").c_str());
  ASSERT_TRUE(https.is_valid());
  https.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
  // Binding before the thread starts means the port is known here without waiting for it.
  const int port = https.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { https.listen_after_bind(); });
  // Waits up to about five seconds for the accept loop, so that both the request and the later
  // stop() meet a running server.
  for (int i = 0; i < 5000 && !https.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  WebRequest r = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/");
  Wait(r);
  https.stop();
  // The thread uses the local server by reference and must be joined before either goes out of
  // scope; destroying a joinable std::thread terminates the program.
  serving.join();
  EXPECT_EQ(r.result(), WebRequestResult::ConnectionError);
  EXPECT_NE(r.error().find("certificate"), std::string::npos) << r.error();
  EXPECT_EQ(r.data(), "");
}

TEST_F(WebRequestTest, AbortDisposalAndResetEndATransferThatHangs) {
  SilentListener silent;
  WebRequest aborted = WebRequest::Get(silent.Url());
  aborted.Abort();
  Wait(aborted);
  EXPECT_EQ(aborted.result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(aborted.error(), "aborted");

  // The last handle gone: the transfer is aborted, nothing stays running.
  { WebRequest dropped = WebRequest::Get(silent.Url()); }
  Frames([] { return WebRequest::RunningCount() == 0; });
  EXPECT_EQ(WebRequest::RunningCount(), 0);

  // A reset drops running requests without calling back.
  bool called = false;
  WebRequest kept = WebRequest::Get(silent.Url());
  kept.OnCompleted([&] { called = true; });
  // The handle is still held here, so it is the reset and not a lost handle that ends the request.
  // The count is checked with no frame in between.
  FrameDriver::Reset();
  EXPECT_EQ(WebRequest::RunningCount(), 0);
  // Gives a late completion fifty frames in which to show itself.
  for (int i = 0; i < 50; ++i) {
    FrameDriver::Step(0.016f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(called);
}

}  // namespace
