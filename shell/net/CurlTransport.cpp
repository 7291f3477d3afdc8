/*
 * Carries out HTTP requests with libcurl on worker threads. Send hands the request to the pool and
 * returns a task; a worker checks the address, runs the blocking transfer and completes the task
 * with the translated outcome. A refused address also comes back as a response, with ok false and
 * a reason, not as an exception.
 */
#include <algorithm>

#include "platform/net/CurlClient.h"
#include "platform/tasks/ThreadPool.h"
#include "shell/net/HttpTransport.h"
#include "shell/settings/ServerAddress.h"

namespace ZEL::App::Net {

namespace {

// At least a millisecond: libcurl reads 0 as no limit.
long Millis(double seconds) { return std::max(Engine::CeilMilliseconds(seconds), 1L); }

}  // namespace

struct CurlTransport::Workers {
  explicit Workers(int n) : pool(n) {}
  Engine::ThreadPool pool;
};

// Zero or a negative count becomes one thread, since a pool without threads would never run a
// request.
CurlTransport::CurlTransport(int workers) : _workers(std::make_shared<Workers>(workers > 0 ? workers : 1)) {
  Engine::InitCurl();
}

CurlTransport::~CurlTransport() = default;

HttpResponse CurlTransport::Perform(const HttpRequest& request) {
  HttpResponse response;
  // Checked before the call is built, so a refused address causes no traffic.
  if (std::string why = Settings::CheckAddress(request.url); !why.empty()) {
    response.error = "address refused: " + why;
    return response;
  }
  Engine::CurlCall call;
  call.method = request.method == HttpMethod::Post ? Engine::CurlCall::Method::Post : Engine::CurlCall::Method::Get;
  call.url = request.url;
  call.headers = request.headers;
  call.body = request.body;
  call.timeoutMs = Millis(request.timeoutSeconds);
  // Connecting may not outlast the whole request: with 3 seconds in total and 5 to connect, both
  // limits become 3000 ms.
  call.connectTimeoutMs = Millis(std::min(request.connectTimeoutSeconds, request.timeoutSeconds));
  call.maxBytes = request.maxResponseBytes;
  call.acceptCompressed = true;

  Engine::CurlReply reply = Engine::PerformCurl(call);
  response.ok = reply.outcome == Engine::CurlOutcome::Done;
  response.timedOut = reply.outcome == Engine::CurlOutcome::TimedOut;
  response.status = static_cast<int>(reply.status);
  response.contentType = std::move(reply.contentType);
  response.body = std::move(reply.body);
  response.error = std::move(reply.error);
  return response;
}

Engine::Task<HttpResponse> CurlTransport::Send(HttpRequest request) {
  Engine::TaskCompletionSource<HttpResponse> source;
  auto task = source.GetTask();
  // The job owns copies of the completion source and the request, because Send may return before
  // the transfer has begun.
  _workers->pool.Post([source, request = std::move(request)]() mutable { source.TrySetResult(Perform(request)); });
  return task;
}

}  // namespace ZEL::App::Net
