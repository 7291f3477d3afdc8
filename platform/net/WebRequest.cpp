/*
 * Runs GETs on a pool of worker threads and hands their results to the main thread at a frame
 * start. Get makes a State shared by the handle, the running list and the worker's job; Perform
 * fills it from one curl call, and the job then queues it in `finished` under the net mutex.
 * DeliverFinished takes it from there, sets `done` and runs the callbacks. Until `done` is set,
 * accessors read just the url and the atomics, because the worker may still be writing the other
 * results.
 */
#include "platform/net/WebRequest.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/net/CurlClient.h"
#include "platform/tasks/ThreadPool.h"

namespace Engine {

struct WebRequest::State {
  std::string url;
  WebRequestOptions options;

  // Written by the worker while the transfer runs.
  std::atomic<std::uint64_t> received{0};
  std::atomic<std::int64_t> expected{-1};
  std::atomic<bool> abort{false};

  // Written by the worker before it hands the request back; read on the main
  // thread once `done`.
  std::string body;
  long status = 0;
  WebRequestResult outcome = WebRequestResult::InProgress;
  std::string error;
  std::string contentType;

  // Main thread only.
  bool done = false;
  bool orphaned = false;  // dropped by a reset: never completes
  std::vector<std::function<void()>> callbacks;
};

// The handles' shared part: the last one to go aborts the transfer.
struct WebRequest::Owner {
  std::shared_ptr<State> state;
  ~Owner() {
    state->abort.store(true);
    // Before `done` the worker may be writing the body, so it is left alone and freed with the
    // last reference to the State.
    if (state->done) std::string().swap(state->body);
  }
};

namespace {

constexpr int kWorkers = 8;

struct Net {
  std::mutex mutex;
  std::vector<std::shared_ptr<WebRequest::State>> finished;  // worker -> main thread
  std::vector<std::shared_ptr<WebRequest::State>> running;   // main thread
  FrameDriver::HookId hook = 0;
  // Declared last, so it is destroyed first: workers that are still finishing find the mutex and
  // the lists intact.
  ThreadPool pool{kWorkers};

  // The lock ends with this body, before the pool is destroyed, so finishing workers can still
  // take the mutex to queue their result.
  ~Net() {
    // Transfers end quickly once aborted, so the workers can be joined.
    std::lock_guard lock(mutex);
    for (auto& s : running) s->abort.store(true);
  }
};

Net& N() {
  static Net net;
  return net;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    const char c = text[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != prefix[i]) return false;
  }
  return true;
}

// Ends a request with nothing kept: a partial body is freed and the byte count returns to 0.
void Fail(WebRequest::State& s, WebRequestResult outcome, std::string error) {
  s.outcome = outcome;
  s.error = std::move(error);
  std::string().swap(s.body);
  s.received.store(0);
}

// Runs on a worker and blocks until the transfer ends, which is why the callbacks below can hold
// `s` by reference. It leaves `outcome` set on each path but never touches `done`.
void Perform(WebRequest::State& s) {
  const bool https = StartsWithNoCase(s.url, "https://");
  if (!https && !StartsWithNoCase(s.url, "http://")) {
    Fail(s, WebRequestResult::ConnectionError, "only http and https addresses are allowed");
    return;
  }
  CurlCall call;
  call.url = s.url;
  // A request begun with http may move to https by redirect, but one begun with https cannot drop
  // to http.
  call.protocols = https ? "https" : "http,https";
  call.maxRedirects = s.options.maxRedirects;
  call.connectTimeoutMs = CeilMilliseconds(s.options.connectTimeoutSeconds);
  call.timeoutMs = CeilMilliseconds(s.options.timeoutSeconds);
  // Rounded up to whole seconds, so 1.2 becomes 2 and 0.2 becomes 1 rather than 0. With 0 or less
  // the CurlCall default stays.
  if (s.options.stallSeconds > 0) call.stallSeconds = std::max(static_cast<long>(std::ceil(s.options.stallSeconds)), 1L);
  call.maxBytes = s.options.maxBytes;
  call.refuseAnnouncedOversize = true;
  call.aborted = [&s] { return s.abort.load(); };
  call.onReceived = [&s](std::size_t received) { s.received.store(received); };
  call.onAnnounced = [&s](std::int64_t announced) { s.expected.store(announced); };

  CurlReply reply = PerformCurl(call);
  s.contentType = std::move(reply.contentType);
  s.status = reply.status;
  switch (reply.outcome) {
    case CurlOutcome::Done:
      s.body = std::move(reply.body);
      if (s.status >= 200 && s.status < 300) {
        s.outcome = WebRequestResult::Success;
      } else {
        // The transfer itself worked, so the body stays readable next to the error: a 404 gives
        // "HTTP 404" and the server's page.
        s.outcome = WebRequestResult::ProtocolError;
        s.error = "HTTP " + std::to_string(s.status);
      }
      break;
    case CurlOutcome::TooLarge:
      Fail(s, WebRequestResult::DataProcessingError, std::move(reply.error));
      break;
    case CurlOutcome::Aborted:
    case CurlOutcome::TimedOut:
    case CurlOutcome::Failed:
      Fail(s, WebRequestResult::ConnectionError, std::move(reply.error));
      break;
  }
}

// The frame start: requests whose transfer ended are done, and their
// callbacks run.
void DeliverFinished() {
  auto& net = N();
  std::vector<std::shared_ptr<WebRequest::State>> ready;
  {
    // Held only to take the list and update `running`. Callbacks run after it is released, because
    // one that starts a new request locks the same mutex in Get.
    std::lock_guard lock(net.mutex);
    ready.swap(net.finished);
    for (const auto& s : ready) std::erase(net.running, s);
  }
  for (const auto& s : ready) {
    if (s->orphaned) continue;
    // Set before the callbacks run, so they can read the result, and an OnCompleted made inside
    // one is called at once.
    s->done = true;
    // Moved to a local, so what the callbacks captured, perhaps a handle to this same request, is
    // released once they have run.
    auto callbacks = std::move(s->callbacks);
    s->callbacks.clear();
    for (auto& cb : callbacks) {
      // A std::exception from one callback is logged and the remaining ones still run.
      try {
        cb();
      } catch (const std::exception& e) {
        Debug::LogException(e);
      }
    }
  }
}

void EnsureHook() {
  auto& net = N();
  if (net.hook != 0) return;
  net.hook = FrameDriver::AddHook(FramePhase::FrameStart, DeliverFinished);
  FrameDriver::AddResetListener([] {
    auto& n = N();
    std::lock_guard lock(n.mutex);
    for (auto& s : n.running) {
      s->abort.store(true);
      // Set under the mutex the worker takes before queueing: a transfer either sees the flag and
      // is not queued, or is already in `finished` and cleared below. Its handles keep reporting
      // InProgress.
      s->orphaned = true;
      s->callbacks.clear();
    }
    n.running.clear();
    n.finished.clear();
  });
}

}  // namespace

WebRequest WebRequest::Get(std::string url, WebRequestOptions options) {
  EnsureHook();
  InitCurl();  // here, on the main thread, not first on a worker
  auto state = std::make_shared<State>();
  state->url = std::move(url);
  state->options = options;
  WebRequest request;
  request._owner = std::make_shared<Owner>();
  request._owner->state = state;
  auto& net = N();
  {
    std::lock_guard lock(net.mutex);
    net.running.push_back(state);
  }
  net.pool.Post([state] {
    Perform(*state);
    auto& n = N();
    std::lock_guard lock(n.mutex);
    if (!state->orphaned) n.finished.push_back(state);
  });
  return request;
}

namespace {
// url() and data() return references, so an empty or unfinished request needs a string that
// outlives the call.
const std::string kEmpty;
}

const std::string& WebRequest::url() const { return _owner ? _owner->state->url : kEmpty; }
bool WebRequest::isDone() const { return !_owner || _owner->state->done; }

void WebRequest::OnCompleted(std::function<void()> callback) const {
  if (!callback) return;
  if (isDone()) {
    callback();
    return;
  }
  _owner->state->callbacks.push_back(std::move(callback));
}

// An empty handle counts as failed, so code that awaits one and then checks for Success needs no
// extra test.
WebRequestResult WebRequest::result() const {
  if (!_owner) return WebRequestResult::ConnectionError;
  return _owner->state->done ? _owner->state->outcome : WebRequestResult::InProgress;
}

std::string WebRequest::error() const {
  if (!_owner) return "no request";
  return _owner->state->done ? _owner->state->error : std::string();
}

long WebRequest::responseCode() const { return _owner && _owner->state->done ? _owner->state->status : 0; }
std::string WebRequest::contentType() const {
  return _owner && _owner->state->done ? _owner->state->contentType : std::string();
}
const std::string& WebRequest::data() const { return _owner && _owner->state->done ? _owner->state->body : kEmpty; }
// The body is moved out of the shared State, so it is gone for other copies of the handle too;
// take it once.
std::string WebRequest::TakeData() const {
  if (!_owner || !_owner->state->done) return {};
  return std::move(_owner->state->body);
}

std::uint64_t WebRequest::downloadedBytes() const { return _owner ? _owner->state->received.load() : 0; }
std::int64_t WebRequest::expectedBytes() const { return _owner ? _owner->state->expected.load() : -1; }

// With 50 of 200 bytes received this is 0.25. The cap at 1 covers a count that passes the
// announced length, and a failed request also reads 1 once done.
float WebRequest::downloadProgress() const {
  if (isDone()) return 1.0f;
  const std::int64_t total = expectedBytes();
  if (total <= 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(static_cast<double>(downloadedBytes()) / static_cast<double>(total)));
}

void WebRequest::Abort() const {
  if (_owner) _owner->state->abort.store(true);
}

// Other copies share the aborted State and stay valid handles; only this one becomes empty.
void WebRequest::Dispose() {
  if (!_owner) return;
  auto& s = *_owner->state;
  s.abort.store(true);
  if (s.done) std::string().swap(s.body);
  _owner.reset();
}

int WebRequest::RunningCount() {
  auto& net = N();
  std::lock_guard lock(net.mutex);
  return static_cast<int>(net.running.size());
}

}  // namespace Engine
