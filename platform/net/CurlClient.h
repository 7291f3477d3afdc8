#pragma once
// One HTTP exchange through libcurl, blocking the calling thread: the one
// place that drives libcurl (web requests, the shell's transport). Callers
// run it on worker threads of their own and check addresses themselves.
//
// What every exchange gets:
//   - certificates and host names are always verified;
//   - only the listed protocols, for redirects too; redirects only when
//     `maxRedirects` allows them;
//   - no signals (safe on worker threads);
//   - a body never held beyond `maxBytes`: a longer reply ends as TooLarge;
//   - a connection time-out, and optionally a total one and a stall guard.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace Engine {

struct CurlCall {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string_view url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string_view body;  // sent with a POST
  // Comma-separated, as libcurl names them; also those a redirect may reach.
  const char* protocols = "http,https";
  int maxRedirects = 0;  // 0: redirects are not followed
  long connectTimeoutMs = 10000;  // at least 1
  long timeoutMs = 0;             // the whole exchange; 0: no limit
  long stallSeconds = 0;          // given up when no byte arrives for this long; 0: never
  std::size_t maxBytes = 64u << 20;
  // A reply that announces a length above `maxBytes` fails before its body.
  bool refuseAnnouncedOversize = false;
  // Offers every content encoding libcurl decodes (the body is decoded).
  bool acceptCompressed = false;

  // Called on the transfer's thread. `aborted`: true ends the exchange as
  // Aborted. `onReceived`: the body's size so far. `onAnnounced`: the
  // announced length, once known.
  std::function<bool()> aborted;
  std::function<void(std::size_t received)> onReceived;
  std::function<void(std::int64_t announced)> onAnnounced;
};

enum class CurlOutcome {
  Done,      // the exchange happened, whatever the HTTP status
  TooLarge,  // the reply is longer than `maxBytes`
  Aborted,   // `aborted` said so
  TimedOut,  // the total time-out passed
  Failed,    // no exchange: refused, unreachable, broken
};

struct CurlReply {
  CurlOutcome outcome = CurlOutcome::Failed;
  long status = 0;  // as far as the exchange got
  std::string contentType;
  std::string body;   // empty unless Done
  std::string error;  // why, unless Done
};

// Milliseconds of `seconds`, rounded up; 0 for none or a negative time.
long CeilMilliseconds(double seconds);

CurlReply PerformCurl(const CurlCall& call);

// The loading PreloadCurl started: its end waits until the loading is done
// (a program must not end while a library is being loaded and started).
class CurlPreload {
 public:
  CurlPreload() = default;
  explicit CurlPreload(std::thread loading) : _loading(std::move(loading)) {}
  CurlPreload(CurlPreload&&) noexcept = default;
  CurlPreload& operator=(CurlPreload&&) = delete;
  ~CurlPreload() {
    if (_loading.joinable()) _loading.join();
  }

 private:
  std::thread _loading;
};

// Starts loading (and starting) libcurl on a thread of its own and returns
// at once: a program that will send requests calls it first thing and keeps
// what it returns until it ends, so the loading is done by the time the
// first request needs it (which otherwise loads it).
[[nodiscard]] CurlPreload PreloadCurl();

// libcurl's one-time start (PerformCurl makes it too). A transport calls it
// from the main thread when it is made: the TLS library's start-up keeps a
// per-thread state that is given back at the program's end only for the
// thread that made it, and a worker made first is not there at the end.
void InitCurl();

}  // namespace Engine
