#pragma once
// The client's HTTP: one request in, one response out, as an awaitable task
// that completes on the main thread. The server API client and the archive
// download use it through this interface, so tests script the replies.
//
// CurlTransport is the real one (libcurl on its own worker threads):
//   - refuses any address CheckAddress refuses (https anywhere, plain http
//     only to loopback), and only speaks http and https;
//   - verifies certificates and host names, follows no redirects;
//   - every request has a total and a connection time-out;
//   - a body larger than the request's limit is cut off as a failure.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/tasks/Task.h"

namespace ZEL::App::Net {

enum class HttpMethod { Get, Post };

struct HttpRequest {
  HttpMethod method = HttpMethod::Post;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutSeconds = 15.0;
  double connectTimeoutSeconds = 5.0;
  std::size_t maxResponseBytes = 64u << 20;
};

struct HttpResponse {
  // The exchange happened (whatever the status).
  bool ok = false;
  // The request ran out of time.
  bool timedOut = false;
  int status = 0;
  std::string contentType;
  std::string body;
  // Why the exchange failed, for the log and the player.
  std::string error;
};

class IHttpTransport {
 public:
  virtual ~IHttpTransport() = default;
  virtual Engine::Task<HttpResponse> Send(HttpRequest request) = 0;
};

class CurlTransport : public IHttpTransport {
 public:
  // `workers` threads run the blocking transfers.
  explicit CurlTransport(int workers = 4);
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  Engine::Task<HttpResponse> Send(HttpRequest request) override;

  // The transfer itself, blocking; for tests and tools off the main thread.
  static HttpResponse Perform(const HttpRequest& request);

 private:
  struct Workers;
  std::shared_ptr<Workers> _workers;
};

}  // namespace ZEL::App::Net
