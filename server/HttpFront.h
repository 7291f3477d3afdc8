#pragma once
// The server's HTTP front: cpp-httplib reads and answers each request, but a
// connection holds a worker only while one of its requests is read, handled
// and answered. Between requests (keep-alive) the connections wait in one
// epoll set the workers share, and whichever worker is free takes the next
// connection that has bytes: an idle or slow client holds no worker of
// another, however many connect.
//
// Limits, per connection: a request must arrive whole within the read
// time-out from the moment a worker takes it, and its reply must be written
// within the write time-out from its first byte; else the connection is
// closed. A connection idle for the keep-alive time-out is closed, and one
// closes after keep-alive-max requests (the last reply says so).
#include <cstddef>
#include <memory>

#include <httplib.h>

namespace ZEL::Server {

class HttpServer : public httplib::Server {
 public:
  // `workers` threads serve requests (at least one).
  explicit HttpServer(int workers);
  ~HttpServer() override;

  // The library listens with a backlog of a handful, too few for many
  // players connecting at once (the rest wait for SYN retries or are reset).
  void WidenBacklog();
  // Connections open now, waiting or being served.
  std::size_t OpenConnections() const;

  class Front;

 private:
  // The accept loop hands each new connection here (through the task queue,
  // at once on its own thread): it joins the waiting set.
  bool process_and_close_socket(socket_t sock) override;

  std::unique_ptr<Front> _front;
};

}  // namespace ZEL::Server
