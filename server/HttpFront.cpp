/*
 * Serves many kept-alive connections with a fixed set of threads. The library's accept loop passes
 * each socket through the adopting queue to Front, which enters it in a table and arms it in epoll
 * for a single event. The worker that gets the event claims the connection through its atomic
 * state, gathers bytes, lets the library answer what is ready, then arms the socket again or
 * closes it. That state settles whether a worker or the idle sweep may act on a connection; the
 * mutex guards the table. Workers start when the library asks for its task queue and are joined
 * when the queue shuts down.
 */
#include "server/HttpFront.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace ZEL::Server {
namespace {

using Clock = std::chrono::steady_clock;

Clock::duration Seconds(time_t sec, time_t usec) {
  return std::chrono::seconds(sec) + std::chrono::microseconds(usec);
}

// Waits until the socket is ready for `events` or the deadline passes.
bool WaitFor(int sock, short events, Clock::time_point deadline) {
  for (;;) {
    // The cast cuts toward zero, so a deadline missed by less than a millisecond gives 0 and still
    // allows one poll that does not wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left < 0) return false;
    pollfd p{sock, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60 * 1000)));
    // A hang-up or error counts as ready, so that the recv or send that follows reports it.
    if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
    if (n < 0 && errno != EINTR) return false;
  }
}

void AddressOf(int sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  const int rc = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &size)
                      : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size);
  ip.clear();
  port = 0;
  if (rc != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    port = ntohs(v4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    port = ntohs(v6->sin6_port);
  }
  ip = text;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A connection's bytes for the library. Bytes are gathered without a worker
// waiting on them (Gather) until a whole request is in (Framing); the
// library then reads it from memory. Requests whose length the head does
// not give plainly (chunked, "Expect: 100-continue", a body or head over
// the limits) are handed to the library at once, which reads them from the
// socket under the read deadline.
class SocketStream final : public httplib::Stream {
 public:
  enum class Framing { Partial, Whole, HandOver };
  static constexpr std::size_t kMaxHead = 64 * 1024;

  // The gathering limit leaves room for the longest request Frame can call whole: a 4 MiB body
  // limit gives 4194304 + 131072 = 4325376 bytes. A body limit close to SIZE_MAX saturates, since
  // the sum would wrap to a small number.
  SocketStream(int sock, std::size_t maxBody)
      : _sock(sock), _maxBody(maxBody),
        _maxGathered(maxBody > SIZE_MAX - 2 * kMaxHead ? SIZE_MAX : maxBody + 2 * kMaxHead) {}

  // Called before each request. The read deadline starts here and covers the whole request; the
  // write limit is only stored, and clearing _writing lets the first write start its clock.
  // Otherwise a second reply on the same connection would run under the first one's deadline.
  void BeginRequest(Clock::duration readLimit, Clock::duration writeLimit) {
    _readDeadline = Clock::now() + readLimit;
    _writeLimit = writeLimit;
    _writing = false;
  }
  bool HasBuffered() const { return _pos < _in.size(); }

  // Reads what the socket has without waiting; false once the peer closed
  // (or the socket failed): what was gathered stays to be served.
  bool Gather() {
    char chunk[16 * 1024];
    for (;;) {
      // Enough for the largest request: the rest waits in the socket.
      if (_in.size() - _pos > _maxGathered) return true;
      const ssize_t n = ::recv(_sock, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) {
        // Emptied only once all of it was consumed; the start of a further request stays in front
        // of the new bytes.
        if (_pos == _in.size()) _in.clear(), _pos = 0;
        _in.append(chunk, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }

  // Whether the bytes gathered hold a whole request.
  Framing Frame() const {
    const std::string_view in = std::string_view(_in).substr(_pos);
    const std::size_t end = in.find("\r\n\r\n");
    if (end == std::string_view::npos) return in.size() > kMaxHead ? Framing::HandOver : Framing::Partial;
    if (end > kMaxHead) return Framing::HandOver;
    std::size_t body = 0;
    // Starts at the end of the request line. For "GET / HTTP/1.1", "Host: a" and the blank line,
    // line is 14 and end is 23; the next break is at 23, so the header is the 7 characters from
    // 16, and the loop ends as line reaches end.
    std::size_t line = in.find("\r\n");
    while (line < end) {
      const std::size_t next = in.find("\r\n", line + 2);
      const std::string_view header = in.substr(line + 2, next - line - 2);
      line = next;
      const std::size_t colon = header.find(':');
      if (colon == std::string_view::npos) continue;
      const std::string_view name = header.substr(0, colon);
      std::string_view value = header.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
      if (SameLetters(name, "transfer-encoding") || SameLetters(name, "expect")) return Framing::HandOver;
      if (SameLetters(name, "content-length")) {
        std::size_t length = 0;
        const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), length);
        // The number must fill the whole value and fit the body limit: an empty value, "+5" or
        // "12, 12" goes to the library.
        if (error != std::errc() || at != value.data() + value.size() || length > _maxBody) return Framing::HandOver;
        body = length;
      }
    }
    // Without a Content-Length the body counts as empty. Bytes beyond the body belong to the next
    // request.
    return in.size() - (end + 4) >= body ? Framing::Whole : Framing::Partial;
  }

  bool is_readable() const override { return HasBuffered() || WaitFor(_sock, POLLIN, _readDeadline); }
  bool is_writable() const override { return WaitFor(_sock, POLLOUT, WriteDeadline()); }

  ssize_t read(char* ptr, size_t size) override {
    if (!HasBuffered()) {
      for (;;) {
        // The deadline is not renewed between reads, so a body arriving byte by byte cannot hold
        // the worker past it.
        if (!WaitFor(_sock, POLLIN, _readDeadline)) return -1;
        char chunk[16 * 1024];
        const ssize_t n = ::recv(_sock, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) return n;
        _in.assign(chunk, static_cast<std::size_t>(n));
        _pos = 0;
        break;
      }
    }
    const std::size_t n = std::min(size, _in.size() - _pos);
    std::memcpy(ptr, _in.data() + _pos, n);
    _pos += n;
    if (_pos == _in.size()) _in.clear(), _pos = 0;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!_writing) {
      _writing = true;
      // One deadline covers the whole reply, across all its write calls, so a client that reads
      // slowly cannot renew it with each piece.
      _writeDeadline = Clock::now() + _writeLimit;
    }
    std::size_t done = 0;
    while (done < size) {
      // Without MSG_NOSIGNAL a send to a closed peer would raise SIGPIPE, whose default action
      // ends the process.
      const ssize_t n = ::send(_sock, ptr + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(_sock, POLLOUT, _writeDeadline)) continue;
      return -1;
    }
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { AddressOf(_sock, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { AddressOf(_sock, false, ip, port); }
  socket_t socket() const override { return _sock; }

 private:
  Clock::time_point WriteDeadline() const { return _writing ? _writeDeadline : Clock::now() + _writeLimit; }

  int _sock;
  std::size_t _maxBody;
  std::size_t _maxGathered;
  std::string _in;
  std::size_t _pos = 0;
  Clock::time_point _readDeadline{};
  Clock::time_point _writeDeadline{};
  Clock::duration _writeLimit{};
  bool _writing = false;
};

}  // namespace

class HttpServer::Front {
 public:
  explicit Front(HttpServer& server, int workers) : _server(server), _workerCount(std::max(workers, 1)) {}
  ~Front() { Stop(); }

  void Start() {
    Stop();
    _epoll = ::epoll_create1(EPOLL_CLOEXEC);
    _wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event ev{};
    ev.events = EPOLLIN;  // level-triggered: once written, every worker sees it
    ev.data.u64 = kWakeId;
    ::epoll_ctl(_epoll, EPOLL_CTL_ADD, _wake, &ev);
    // Must be false before the first worker runs: Work returns once it sees it set.
    _stopping = false;
    for (int i = 0; i < _workerCount; ++i) _workers.emplace_back([this] { Work(); });
  }

  // Lets the requests being served finish, then closes every connection.
  void Stop() {
    // No workers means never started or already stopped, so the queue's shutdown and both
    // destructors can each call this.
    if (_workers.empty()) return;
    _stopping = true;
    const std::uint64_t one = 1;
    // Nothing reads the counter back, so the descriptor stays readable and also wakes workers that
    // are busy now, when they next wait.
    [[maybe_unused]] const auto written = ::write(_wake, &one, sizeof one);
    for (auto& worker : _workers) worker.join();
    _workers.clear();
    std::unordered_map<std::uint64_t, std::shared_ptr<Connection>> left;
    {
      std::lock_guard lock(_mutex);
      left.swap(_connections);
    }
    for (auto& [id, c] : left) Release(*c);
    ::close(_wake);
    ::close(_epoll);
    _wake = _epoll = -1;
  }

  void Adopt(int sock) {
    if (_stopping || _epoll < 0) {
      ::shutdown(sock, SHUT_RDWR);
      ::close(sock);
      return;
    }
    int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto c = std::make_shared<Connection>(sock, _server.payload_max_length_);
    c->idleSince = Clock::now();
    {
      // Entered in the table before epoll knows the socket: a worker may get the event at once and
      // must find the id. Ids count up from 1, as 0 marks the wake event, and are not reused as
      // descriptor numbers are, so a late event cannot hit a newer connection.
      std::lock_guard lock(_mutex);
      c->id = ++_lastId;
      _connections.emplace(c->id, c);
    }
    epoll_event ev{};
    // One-shot: after one event the socket stays silent until Serve arms it again, so two workers
    // do not get the same connection.
    ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    ev.data.u64 = c->id;
    if (::epoll_ctl(_epoll, EPOLL_CTL_ADD, sock, &ev) != 0) Close(c);
  }

  std::size_t Open() const {
    std::lock_guard lock(_mutex);
    return _connections.size();
  }

 private:
  static constexpr std::uint64_t kWakeId = 0;
  // A waiting connection is claimed by compare-exchange; of a worker and the sweep, only the one
  // that succeeds may go on with it.
  enum State : int { kWaiting, kServed, kClosed };

  struct Connection {
    Connection(int s, std::size_t maxBody) : sock(s), stream(s, maxBody) {}
    int sock;
    std::uint64_t id = 0;
    SocketStream stream;
    std::size_t served = 0;
    std::atomic<int> state{kWaiting};
    // Since when it waits: idle without a byte, or with a request begun.
    Clock::time_point idleSince;
    bool requestBegun = false;
  };

  void Work() {
    for (;;) {
      epoll_event ev{};
      // One event per call leaves other ready connections to other workers; the one-second limit
      // lets the sweep run when nothing arrives.
      const int n = ::epoll_wait(_epoll, &ev, 1, 1000);
      if (_stopping) return;
      if (n < 0 && errno != EINTR) return;
      SweepIdle();
      if (n <= 0 || ev.data.u64 == kWakeId) continue;
      std::shared_ptr<Connection> c;
      {
        std::lock_guard lock(_mutex);
        auto it = _connections.find(ev.data.u64);
        if (it != _connections.end()) c = it->second;
      }
      int waiting = kWaiting;
      if (!c || !c->state.compare_exchange_strong(waiting, kServed)) continue;
      Serve(c);
    }
  }

  // Gathers what the connection sent and serves the whole requests among
  // it, then lets it wait again.
  void Serve(const std::shared_ptr<Connection>& c) {
    const auto readLimit = Seconds(_server.read_timeout_sec_, _server.read_timeout_usec_);
    const auto writeLimit = Seconds(_server.write_timeout_sec_, _server.write_timeout_usec_);
    const bool open = c->stream.Gather();
    for (;;) {
      const auto framing = c->stream.Frame();
      if (framing == SocketStream::Framing::Partial) break;
      c->stream.BeginRequest(readLimit, writeLimit);
      // Counted before the comparison: with a maximum of 5, the fifth request is the last. A stop
      // in progress or a closed peer also makes this request the last.
      const bool last = ++c->served >= _server.keep_alive_max_count_ || _stopping || !open;
      bool closed = false;
      if (!_server.process_request(c->stream, last, closed, nullptr) || closed || last) return Close(c);
      c->requestBegun = false;
    }
    if (!open) return Close(c);
    // A request still incomplete from an earlier round keeps its start time, so sending a byte now
    // and then does not put off the time-out.
    if (!c->requestBegun || !c->stream.HasBuffered()) {
      // The read time-out runs from a request's first byte; idleness from the last reply.
      c->idleSince = Clock::now();
      c->requestBegun = c->stream.HasBuffered();
    }
    // Must come before the socket is armed: an event arriving while the state is still kServed
    // would be dropped in Work and, being one-shot, would not come again.
    c->state = kWaiting;
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    ev.data.u64 = c->id;
    if (::epoll_ctl(_epoll, EPOLL_CTL_MOD, c->sock, &ev) != 0) {
      int waiting = kWaiting;
      if (c->state.compare_exchange_strong(waiting, kClosed)) Close(c);
    }
  }

  // Closes connections that waited longer than the keep-alive time-out, or
  // the read time-out with a request begun; one worker at a time, about
  // once a second.
  void SweepIdle() {
    const auto now = Clock::now();
    if (now < _nextSweep.load()) return;
    std::unique_lock sweeping(_sweepMutex, std::try_to_lock);
    if (!sweeping.owns_lock()) return;
    _nextSweep = now + std::chrono::seconds(1);
    const auto idleLimit = std::chrono::seconds(std::max<time_t>(_server.keep_alive_timeout_sec_, 1));
    const auto readLimit = Seconds(_server.read_timeout_sec_, _server.read_timeout_usec_);
    // Listed under the lock and closed after it, because Close takes the same mutex, which is not
    // recursive.
    std::vector<std::shared_ptr<Connection>> idle;
    {
      std::lock_guard lock(_mutex);
      for (auto& [id, c] : _connections) {
        if (c->state.load() != kWaiting) continue;
        if (now - c->idleSince > (c->requestBegun ? readLimit : idleLimit)) idle.push_back(c);
      }
    }
    for (auto& c : idle) {
      // A worker may have claimed the connection since it was listed; then it is left alone.
      int waiting = kWaiting;
      if (c->state.compare_exchange_strong(waiting, kClosed)) Close(c);
    }
  }

  // The caller must hold the claim, or the socket could be closed under a worker using it. The
  // shared pointer keeps the object alive after it leaves the table.
  void Close(const std::shared_ptr<Connection>& c) {
    c->state = kClosed;
    {
      std::lock_guard lock(_mutex);
      _connections.erase(c->id);
    }
    Release(*c);
  }

  void Release(Connection& c) {
    if (c.sock < 0) return;
    ::epoll_ctl(_epoll, EPOLL_CTL_DEL, c.sock, nullptr);
    ::shutdown(c.sock, SHUT_RDWR);
    ::close(c.sock);
    // Marks the socket as gone: the kernel may give the same number to a new connection, which a
    // second close would hit.
    c.sock = -1;
  }

  HttpServer& _server;
  const int _workerCount;
  int _epoll = -1;
  int _wake = -1;
  std::atomic<bool> _stopping{false};
  std::vector<std::thread> _workers;
  mutable std::mutex _mutex;
  std::unordered_map<std::uint64_t, std::shared_ptr<Connection>> _connections;
  std::uint64_t _lastId = 0;
  std::mutex _sweepMutex;
  std::atomic<Clock::time_point> _nextSweep{Clock::time_point{}};
};

namespace {

// What the library's accept loop sees as its task queue: a new connection
// is adopted at once on the accept thread; stopping stops the front.
class AdoptingQueue final : public httplib::TaskQueue {
 public:
  explicit AdoptingQueue(HttpServer::Front& front) : _front(front) {}
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override;

 private:
  HttpServer::Front& _front;
};

}  // namespace

HttpServer::HttpServer(int workers) : _front(std::make_unique<Front>(*this, workers)) {
  // The library asks for a queue when it starts listening, so no worker runs before that. It takes
  // ownership of the queue; the Front stays with this server.
  new_task_queue = [this] {
    _front->Start();
    return new AdoptingQueue(*_front);
  };
}

HttpServer::~HttpServer() { _front->Stop(); }

void AdoptingQueue::shutdown() { _front.Stop(); }

// Calling listen again on a listening socket replaces its backlog, so this has an effect only once
// the library has its socket.
void HttpServer::WidenBacklog() {
  const socket_t sock = svr_sock_;
  if (sock != INVALID_SOCKET) ::listen(sock, SOMAXCONN);
}

std::size_t HttpServer::OpenConnections() const { return _front->Open(); }

// Returns with the socket still open, despite the name: from here on Front owns it and closes it.
bool HttpServer::process_and_close_socket(socket_t sock) {
  _front->Adopt(sock);
  return true;
}

}  // namespace ZEL::Server
