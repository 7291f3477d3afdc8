#pragma once
// Web requests: HTTP GETs that libcurl performs on worker threads of their
// own, completed on the main thread.
//
//   WebRequest request = WebRequest::Get(url, {.maxBytes = 1 << 20});
//   co_await request;  // resumes at a frame start after the transfer ended
//   if (request.result() == WebRequestResult::Success) Use(request.data());
//
// Safety, for every request:
//   - only http and https addresses; a redirect stays with https when the
//     request began with it, and at most `maxRedirects` are followed;
//   - certificates and host names are always verified;
//   - a reply longer than `maxBytes` ends the request as failed: the body is
//     never held beyond the limit (announced lengths are refused up front);
//   - a connection time-out, and a transfer that stalls is given up.
//
// Completion: the transfer runs in the background; `isDone` turns true on
// the main thread, at the start of the frame after the transfer ended, and
// the completion callbacks run there. A reply whose status is not 2xx is a
// ProtocolError (its body is kept, within the limit).
//
// Lifetime: copies of a WebRequest share one request. When the last copy
// goes (or at Dispose), a running transfer is aborted and the body dropped.
// FrameDriver::Reset aborts every running request; their callbacks never
// run. Create, read and await requests on the main thread; the byte counts
// may be read from any thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Engine {

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

struct WebRequestOptions {
  std::size_t maxBytes = 64u << 20;
  double connectTimeoutSeconds = 10.0;
  // The whole transfer; 0: no limit (large downloads), the stall guard holds.
  double timeoutSeconds = 0.0;
  // Given up when no byte arrives for this long.
  double stallSeconds = 30.0;
  int maxRedirects = 5;
};

class WebRequest {
 public:
  WebRequest() = default;  // no request
  // Starts a GET of `url` at once.
  static WebRequest Get(std::string url, WebRequestOptions options = {});

  bool IsValid() const { return static_cast<bool>(_owner); }
  const std::string& url() const;
  bool isDone() const;
  bool IsDone() const { return isDone(); }
  // Called on the main thread when the request is done; at once when it is.
  // An empty handle counts as done.
  void OnCompleted(std::function<void()> callback) const;

  WebRequestResult result() const;
  // Why the request failed; empty on success.
  std::string error() const;
  long responseCode() const;
  std::string contentType() const;
  // The received body (once done).
  const std::string& data() const;
  std::string TakeData() const;

  // Bytes received so far; the announced length (-1 while unknown).
  std::uint64_t downloadedBytes() const;
  std::int64_t expectedBytes() const;
  // 0..1 while running (0 while the length is unknown), 1 once done.
  float downloadProgress() const;

  // Aborts a running transfer (it ends as a ConnectionError "aborted").
  void Abort() const;
  // Aborts and drops the body; the handle becomes empty.
  void Dispose();

  // Transfers not yet seen done on the main thread (diagnostics, tests).
  static int RunningCount();

  struct State;

 private:
  struct Owner;
  std::shared_ptr<Owner> _owner;
};

}  // namespace Engine
