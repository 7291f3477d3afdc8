#pragma once
// The local game server: the service behind cpp-httplib on 127.0.0.1 only.
// Its data folder holds the catalogue (catalog.json), the store (server.db)
// and the administrative token (admin-token, owner-only). POSTs under
// "/api/v1/" carry protobuf envelopes; the archive download is a GET. Every
// refusal, of the HTTP layer too (oversize or unreadable body, unknown path),
// answers with a ServerMessage whose `result` says why. The downloadable
// content (catalogue and files, ContentShelf.h) is a GET under "/content/"
// that answers plain text when it refuses.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "protocol/SigningKey.h"
#include "server/ContentShelf.h"
#include "server/Service.h"


namespace ZEL::Server {

class HttpServer;

// Receives each log line. Lines never hold a token or archive bytes: request
// and reply bodies appear only in the protocol's printable form.
using LogSink = std::function<void(std::string_view line)>;
// Writes to standard error with the time in front.
void LogToStandardError(std::string_view line);

inline constexpr std::size_t kDefaultMaxBodyBytes = 4 * 1024 * 1024;

struct ServerOptions {
  int port = 0;  // 0: any free port
  std::filesystem::path dataDir;
  // The downloadable content (ContentShelf.h), served under "/content/";
  // empty: none (those requests answer 404).
  std::filesystem::path remoteContentDir;
  std::optional<Protocol::SigningKey> signingKey;
  std::int64_t payDelayMs = 0;
  // Failed redeem-code attempts per account, per address and for the whole
  // server in an hour (below 1: no limit).
  int codeFailuresPerAccount = 10;
  int codeFailuresPerAddress = 30;
  int codeFailuresPerServer = 100;
  // New visitor accounts per address in an hour (below 1: no limit).
  int visitorAccountsPerAddress = 30;
  std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
  int threads = 64;
  int timeoutSeconds = 10;
  // Logs each request's and reply's printable form besides its summary.
  bool verbose = false;
  // Logs nothing per request (for load runs); start-up and errors still.
  bool quiet = false;
  LogSink log = LogToStandardError;
  MillisecondClock clock = SystemMilliseconds;
};

class GameServer {
 public:
  // Opens the data folder, creating what is missing. Null, with `error`
  // saying why, when the folder, the catalogue or the store is unusable.
  static std::unique_ptr<GameServer> Open(ServerOptions options, std::string& error);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Binds 127.0.0.1 at the port and serves on a thread of its own.
  bool Start(std::string& error);
  // Asks the server to stop; safe from any thread (a signal watcher).
  void RequestStop();
  // Waits until the server has stopped.
  void Wait();
  // RequestStop and Wait.
  void Stop();

  int Port() const { return _port; }
  std::string BaseUrl() const;
  const std::string& AdminToken() const { return _adminToken; }
  Service& GetService() { return *_service; }

 private:
  explicit GameServer(ServerOptions options);
  void Install();
  void InstallContent();
  void Log(std::string_view line) const;

  ServerOptions _options;
  std::string _adminToken;
  std::unique_ptr<Service> _service;
  std::unique_ptr<ContentShelf> _content;
  std::unique_ptr<HttpServer> _http;
  std::thread _thread;
  int _port = 0;
};

// The administrative token of a data folder: read from `file`, or made and
// written there (owner-only) when missing. Empty, with `error`, on failure.
std::string LoadOrCreateAdminToken(const std::filesystem::path& file, std::string& error);

}  // namespace ZEL::Server
