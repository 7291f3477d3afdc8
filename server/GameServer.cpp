/*
 * Puts the game service behind an HTTP server on the loopback address: POST bodies go to the
 * service and are answered in protobuf, while GET routes hand out archive downloads and content
 * files. Open checks the options, prepares the data folder, token, catalog and database, and
 * builds the service. Start then creates the HTTP server, installs the handlers, binds the port
 * and runs the listener on a thread of its own. Stop signals that thread and joins it. The
 * handlers hold `this`, so the object must outlive the listener.
 */
#include "server/GameServer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include <httplib.h>

#include "protocol/EnumText.h"
#include "protocol/MessageFamily.h"
#include "protocol/Printable.h"
#include "protocol/TextRules.h"
#include "server/Catalog.h"
#include "server/HttpFront.h"
#include "server/Secrets.h"

namespace ZEL::Server {
namespace {

namespace fs = std::filesystem;
namespace Paths = Protocol::ApiPaths;

constexpr const char* kProtobufType = "application/x-protobuf";
constexpr std::size_t kMinAdminTokenLength = 16;

// The printable form of a reply for the log, with the download key of an
// archive address left out.
std::string PrintableReply(const ServerMessage& reply) {
  if (!reply.has_getarchiveinforeply() || reply.getarchiveinforeply().url().empty()) {
    return Protocol::PrintableForm(reply);
  }
  ServerMessage copy = reply;
  std::string url = copy.getarchiveinforeply().url();
  // Cuts at the first question mark: "a/b?user=7&key=k" becomes "a/b?<redacted>". Without one,
  // find gives npos and the whole address stays in front of the mark. The change is made on a
  // copy, so the caller's reply keeps its full address.
  url = url.substr(0, url.find('?')) + "?<redacted>";
  copy.mutable_getarchiveinforeply()->set_url(url);
  return Protocol::PrintableForm(copy);
}

// Media type without parameters, lower case.
std::string MediaType(const std::string& header) {
  // Without a semicolon the whole header is taken. "Text/Plain; charset=utf-8" is cut to
  // "Text/Plain" here and lowered to "text/plain" below.
  std::string type(Protocol::TrimWhiteSpace(std::string_view(header).substr(0, header.find(';'))));
  for (char& ch : type) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return type;
}

bool AcceptsBody(const httplib::Request& request) {
  // A request without the header is let through; one that has it must name one of the three types
  // below.
  if (!request.has_header("Content-Type")) return true;
  const std::string type = MediaType(request.get_header_value("Content-Type"));
  return type == kProtobufType || type == "application/protobuf" || type == "application/octet-stream";
}

void Respond(httplib::Response& response, int status, const ServerMessage& message) {
  response.status = status;
  response.set_content(message.SerializeAsString(), kProtobufType);
}

std::string ErrorCodeName(const ServerMessage& reply) {
  return Protocol::ToText(reply.result().errcode());
}

// A requested path for the log: control bytes and non-ASCII as escapes, so
// a request cannot forge log lines.
std::string LoggablePath(const std::string& path) {
  std::string out;
  // Takes at most 200 bytes; a longer path gets "..." at the end. A newline comes out as %0A,
  // while a percent sign already in the path is printed as it stands.
  for (const char c : path.substr(0, 200)) {
    // Unsigned, so a byte from 0x80 up prints as two hex digits rather than as a sign-extended
    // number.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) {
      out += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "%%%02X", u);
      out += escaped;
    }
  }
  return path.size() > 200 ? out + "..." : out;
}

// The mask 077 picks the group and other bits: mode 0600 leaves 0 and is private, 0640 leaves 040
// and is not. A file that cannot be examined counts as not private.
bool IsPrivate(const fs::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) == 0;
}

}  // namespace

void LogToStandardError(std::string_view line) {
  static std::mutex mutex;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills a struct of this call's own; plain localtime shares one between threads, and the lock is
  // not held yet.
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::lock_guard lock(mutex);
  // The length is passed along because a string_view need not end in a NUL.
  std::fprintf(stderr, "%s gameserver: %.*s\n", stamp, static_cast<int>(line.size()), line.data());
}

// An existing file is either used or refused, not replaced; a new token is made when there is no
// file. An empty result means failure, which cannot be mistaken for a token read from the file,
// since that has at least 16 characters.
std::string LoadOrCreateAdminToken(const fs::path& file, std::string& error) {
  std::error_code ec;
  if (fs::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      error = "cannot read " + file.string();
      return {};
    }
    // Trimming drops the newline written after the token below, so a later start reads back the
    // same token.
    const std::string token(Protocol::TrimWhiteSpace(text));
    if (token.size() < kMinAdminTokenLength) {
      error = file.string() + ": the administrative token must have at least " +
              std::to_string(kMinAdminTokenLength) + " characters";
      return {};
    }
    if (!IsPrivate(file)) ::chmod(file.c_str(), 0600);  // a secret: owner only
    return token;
  }
  std::string token = RandomHex(32);
  if (!WriteFileAtomically(file, token + "\n", true, error)) return {};
  return token;
}

GameServer::GameServer(ServerOptions options) : _options(std::move(options)) {}

// Joins the listener before the members its handlers use are destroyed; destroying a std::thread
// that is still joinable would end the program.
GameServer::~GameServer() { Stop(); }

// Builds the server in stages, each relying on the one before: the folder must exist before the
// token, catalog and database in it are opened, and the service takes over the last two. A failed
// stage returns null, and what was built so far is freed by its owners. The port is not touched
// until Start.
std::unique_ptr<GameServer> GameServer::Open(ServerOptions options, std::string& error) {
  if (!options.signingKey) {
    error = "no redeem signing key";
    return nullptr;
  }
  if (options.dataDir.empty()) {
    error = "no data folder";
    return nullptr;
  }
  std::error_code ec;
  // Asked before the folder is made, because the permissions are narrowed just for a folder
  // created here; one that was there already keeps its own.
  const bool fresh = !fs::exists(options.dataDir, ec);
  fs::create_directories(options.dataDir, ec);
  if (ec || !fs::is_directory(options.dataDir)) {
    error = "cannot make the data folder " + options.dataDir.string() + (ec ? ": " + ec.message() : "");
    return nullptr;
  }
  if (fresh) fs::permissions(options.dataDir, fs::perms::owner_all, ec);

  // The options are moved away here, so the code below reads them through server->_options.
  std::unique_ptr<GameServer> server(new GameServer(std::move(options)));
  const auto& dir = server->_options.dataDir;
  server->_adminToken = LoadOrCreateAdminToken(dir / "admin-token", error);
  if (server->_adminToken.empty()) return nullptr;

  auto catalog = std::make_unique<Catalog>();
  if (!catalog->Open(dir / "catalog.json", error)) return nullptr;
  std::unique_ptr<StorePool> stores;
  try {
    // Archives are the players' own: the file (and SQLite's companions,
    // which take its permissions) is the owner's only.
    const fs::path db = dir / "server.db";
    if (!fs::exists(db, ec)) {
      // Creating the file first fixes its mode before SQLite opens it. The descriptor is closed at
      // once, and SQLite takes an empty file as a new database.
      const int fd = ::open(db.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      if (fd >= 0) ::close(fd);
    }
    stores = std::make_unique<StorePool>(db);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  // Without a content folder _content stays null, and the content routes answer 404.
  if (!server->_options.remoteContentDir.empty())
    server->_content = std::make_unique<ContentShelf>(server->_options.remoteContentDir);
  const ServerOptions& o = server->_options;
  // The key was tested at the top of Open, so it can be dereferenced here.
  ServiceSettings settings{*o.signingKey, server->_adminToken};
  settings.payDelayMs = o.payDelayMs;
  settings.codeFailuresPerAccount = o.codeFailuresPerAccount;
  settings.codeFailuresPerAddress = o.codeFailuresPerAddress;
  settings.codeFailuresPerServer = o.codeFailuresPerServer;
  settings.visitorAccountsPerAddress = o.visitorAccountsPerAddress;
  settings.clock = o.clock;
  server->_service = std::make_unique<Service>(std::move(settings), std::move(catalog), std::move(stores));
  return server;
}

void GameServer::Log(std::string_view line) const {
  if (_options.log) _options.log(line);
}

std::string GameServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

// Start calls this before the port is bound and the listener thread exists, so handlers and limits
// are in place before the first request.
void GameServer::Install() {
  auto& http = *_http;
  http.set_payload_max_length(_options.maxBodyBytes);
  http.set_read_timeout(_options.timeoutSeconds, 0);
  http.set_write_timeout(_options.timeoutSeconds, 0);
  http.set_keep_alive_timeout(5);
  http.set_keep_alive_max_count(100);
  http.set_tcp_nodelay(true);
  // Address reuse for a quick restart, but never a port shared with another
  // server (the library's default would also set SO_REUSEPORT).
  http.set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });

  // One pattern takes POSTs to any path. The service gets the path without its leading slash:
  // "/a/b" arrives as "a/b", and "/" as an empty string.
  http.Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    const auto started = std::chrono::steady_clock::now();
    ApiRequest request;
    request.path = req.path.size() > 1 ? req.path.substr(1) : std::string();
    ApiReply reply;
    // A refused content type skips the service but goes through the same reply and log steps, with
    // the path as its request name.
    if (!AcceptsBody(req)) {
      reply.httpStatus = 415;
      reply.message = _service->MakeResultReply(ErrorCode_Fail, "请求格式错误：Content-Type 应为 application/x-protobuf");
      reply.requestName = request.path;
    } else {
      request.accessToken = req.get_header_value("Access-Token");
      request.body = req.body;
      request.remoteAddress = req.remote_addr;
      reply = _service->Handle(request);
    }
    Respond(res, reply.httpStatus, reply.message);

    // Quiet mode drops the ordinary lines, but a status of 500 or more is still logged.
    if (_options.quiet && reply.httpStatus < 500) return;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    char timing[32];
    std::snprintf(timing, sizeof timing, "%.2f ms", ms);
    std::string line = "POST " + request.path + " " + reply.requestName;
    if (reply.userId != 0) line += " user " + std::to_string(reply.userId);
    line += " -> " + std::to_string(reply.httpStatus) + " " + ErrorCodeName(reply.message) + " (" + timing + ")";
    Log(line);
    if (_options.verbose) {
      // Parsed here for the log; a body that does not parse just gets no request line.
      if (auto parsed = Protocol::ParseClientMessage(request.body)) Log("  request " + Protocol::PrintableForm(*parsed));
      Log("  reply " + PrintableReply(reply.message));
    }
  });

  http.Get("/" + std::string(Paths::kArchiveDownload), [this](const httplib::Request& req, httplib::Response& res) {
    const DownloadReply reply =
        _service->Download(req.get_param_value("user"), req.get_param_value("key"));
    res.status = reply.httpStatus;
    if (reply.httpStatus == 200) {
      res.set_content(reply.body, "application/octet-stream");
    } else {
      res.set_content(reply.body, "text/plain; charset=utf-8");
    }
    if (!_options.quiet) {
      // The key is a credential: only the user and the outcome are logged.
      Log("GET " + std::string(Paths::kArchiveDownload) + " user " + req.get_param_value("user") + " -> " +
          std::to_string(reply.httpStatus) + (reply.httpStatus == 200 ? " " + std::to_string(reply.body.size()) + " bytes" : ""));
    }
  });

  InstallContent();

  // Refusals of the HTTP layer itself (oversize body, unknown route, bad
  // request line) still answer with a protobuf reply.
  http.set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
    // The library also calls this for error statuses set by the routes. Those replies already have
    // a body, such as the plain text of a failed download, and must not be overwritten.
    if (!res.body.empty()) return;
    std::string_view why = "请求失败";
    switch (res.status) {
      case 400: why = "请求格式错误"; break;
      case 404: why = "未知的请求路径"; break;
      case 405: why = "不支持的请求方法"; break;
      case 413: why = "请求体过大"; break;
      case 414: why = "请求地址过长"; break;
      default: break;
    }
    const int status = res.status;
    Respond(res, status, _service->MakeResultReply(ErrorCode_Fail, why));
    if (!_options.quiet) Log(req.method + " " + req.path + " -> " + std::to_string(status) + " " + std::string(why));
  });
  http.set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown";
    try {
      // Rethrowing is how the type behind an exception_ptr is reached. Something not derived from
      // std::exception is logged as "unknown".
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    // The client gets a fixed text; the exception's own message goes to the log, even in quiet
    // mode.
    Respond(res, 500, _service->MakeResultReply(ErrorCode_Exception, "服务器内部错误"));
    Log(req.method + " " + req.path + " -> 500 (" + what + ")");
  });
}

void GameServer::InstallContent() {
  auto& http = *_http;
  // Turns a shelf reply into an HTTP one. Status 200 with a file is streamed from disk, 200
  // without one is sent from memory, and other statuses send the reason as plain text.
  auto answer = [this](const httplib::Request& req, httplib::Response& res, const ContentShelf::Reply& reply) {
    res.status = reply.status;
    if (reply.status == 200 && !reply.file.empty()) {
      // The provider runs after this lambda has returned and must be copyable, so the stream is
      // shared; the file closes when the last copy of the provider goes.
      auto in = std::make_shared<std::ifstream>(reply.file, std::ios::binary);
      const std::size_t size = static_cast<std::size_t>(reply.size);
      res.set_content_provider(size, "application/octet-stream",
                               [in, size](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 char buffer[64 * 1024];
                                 // Sends up to 64 KiB a call, and the library calls again with a
                                 // higher offset until the size is reached: 150,000 bytes go out
                                 // as 65,536, 65,536 and 18,928.
                                 const std::size_t n = std::min(length, sizeof buffer);
                                 // Seeks on each call because the offset comes from the library; a
                                 // range request need not begin at 0.
                                 in->seekg(static_cast<std::streamoff>(offset));
                                 in->read(buffer, static_cast<std::streamsize>(n));
                                 // A file that shrank while being sent ends the reply short.
                                 if (static_cast<std::size_t>(in->gcount()) != n || offset + n > size) return false;
                                 return sink.write(buffer, n);
                               });
    } else if (reply.status == 200) {
      res.set_content(reply.body, "application/octet-stream");
    } else {
      res.set_content(reply.body, "text/plain; charset=utf-8");
    }
    if (reply.status >= 500) Log("GET " + LoggablePath(req.path) + " -> " + std::to_string(reply.status) + " " + reply.body);
    else if (!_options.quiet) Log("GET " + LoggablePath(req.path) + " -> " + std::to_string(reply.status));
  };
  auto none = [](httplib::Response& res) {
    res.status = 404;
    res.set_content("no downloadable content on this server", "text/plain; charset=utf-8");
  };
  // Both helpers are captured by value, since the handlers run long after these local variables
  // are gone.
  http.Get("/content/catalogue.hash", [this, answer, none](const httplib::Request& req, httplib::Response& res) {
    if (!_content) return none(res);
    answer(req, res, _content->CatalogueHash());
  });
  http.Get("/content/catalogue.json", [this, answer, none](const httplib::Request& req, httplib::Response& res) {
    if (!_content) return none(res);
    answer(req, res, _content->Catalogue());
  });
  // The group takes what follows "files/", slashes included: "/content/files/maps/a.bin" asks for
  // "maps/a.bin". Whether that name may be served is decided in ContentShelf::File.
  http.Get(R"(/content/files/(.+))", [this, answer, none](const httplib::Request& req, httplib::Response& res) {
    if (!_content) return none(res);
    answer(req, res, _content->File(req.matches[1].str()));
  });
}

// _http also marks the server as started. A failed bind resets it, so Start may be tried again
// with the same object; after a successful start it stays set, even once stopped, and another
// Start is refused.
bool GameServer::Start(std::string& error) {
  if (_http) {
    error = "already started";
    return false;
  }
  _http = std::make_unique<HttpServer>(_options.threads > 0 ? _options.threads : 1);
  Install();
  constexpr const char* host = "127.0.0.1";
  if (_options.port == 0) {
    _port = _http->bind_to_any_port(host);
  } else {
    // bind_to_port tells success as a bool, so it is turned into the port or -1, and one test
    // below covers both ways of binding.
    _port = _http->bind_to_port(host, _options.port) ? _options.port : -1;
  }
  if (_port <= 0) {
    error = "cannot listen on 127.0.0.1:" + std::to_string(_options.port) + " (in use or not allowed)";
    _http.reset();
    _port = 0;
    return false;
  }
  _http->WidenBacklog();
  // Set after binding, because with port 0 the number is not known earlier, and before the thread
  // starts, so that requests find it in place.
  _service->SetBaseUrl(BaseUrl());
  _thread = std::thread([this] { _http->listen_after_bind(); });
  // Serving before returning, so an early stop is not lost.
  for (int i = 0; i < 5000 && !_http->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// Signals without waiting for the listener to finish; before Start there is nothing to signal.
void GameServer::RequestStop() {
  if (_http) _http->stop();
}

void GameServer::Wait() {
  // Not joinable before Start or after an earlier join, so repeated calls do nothing. Two threads
  // must not call this at the same time.
  if (_thread.joinable()) _thread.join();
}

void GameServer::Stop() {
  // Must come before Wait, which would otherwise block until something else stopped the listener.
  RequestStop();
  Wait();
}

}  // namespace ZEL::Server
