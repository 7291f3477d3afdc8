// gameserver-load: many players at once against the local game server.
//
//   gameserver-load [--clients N] [--requests N] [--url http://127.0.0.1:PORT]
//                   [--threads N] [--timeout SECONDS] [--detail]
//
// Without --url it starts a server of its own on a free loopback port over a
// fresh data folder (removed afterwards). Each client logs in as a visitor
// of its own and sends its requests one after another on one connection:
// uploads (each read back at once: progress and hash), archive info,
// products, switches, user info, the heartbeat and whole orders (buy,
// verify, reward, complete); its last two requests read the archive info and
// download the archive, which must be the last upload's bytes. Prints the
// requests per second and the latency percentiles.
//
// Then the floor: the same players send the same requests to a server of
// the same HTTP library, the same workers and limits whose handler does no
// work, answering each kind of request with as many bytes as the server's
// replies of that kind had on average. The floor's figures are printed
// beside the server's with the ratios. Exit codes: 0 every request answered
// and nothing lost, 1 failures or losses (or the time limit hit), 2 usage,
// 3 the server could not be started.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <google/protobuf/stubs/logging.h>
#include <httplib.h>

#include "protocol/ApiPaths.h"
#include "protocol/RedeemCode.h"
#include "server/GameServer.h"
#include "server/HttpFront.h"
#include "server/Secrets.h"
#include "tools/common/ToolStart.h"

namespace {

using namespace ZEL;
namespace Paths = ZEL::Protocol::ApiPaths;
using Clock = std::chrono::steady_clock;

constexpr long kMaxClients = 200;
constexpr long kMaxRequests = 10000;
// The least that fits one upload and its proof: login, upload, archive info, download.
constexpr long kMinRequests = 4;

const ZEL::Tools::Tool kTool(
    "gameserver-load",
    "usage: gameserver-load [--clients N] [--requests N] [--url http://127.0.0.1:PORT]\n"
    "                       [--threads N] [--timeout SECONDS] [--detail]\n"
    "  --clients N     players at once, 1 to " + std::to_string(kMaxClients) + " (default 50)\n"
    "  --requests N    requests per player, " + std::to_string(kMinRequests) + " to " + std::to_string(kMaxRequests) +
        " (default 200)\n"
    "  --url URL       a running server on this machine (default: start one of its own)\n"
    "  --threads N     request threads of the server started here (default 64)\n"
    "  --timeout S     stop after S seconds whatever is left (default 120)\n"
    "  --detail        also the latency of each kind of request\n");

// "http://127.0.0.1:PORT" or "http://localhost:PORT": this machine only.
bool ReadLoopbackUrl(std::string_view url, int& port) {
  for (std::string_view prefix : {"http://127.0.0.1:", "http://localhost:"}) {
    if (url.substr(0, prefix.size()) != prefix) continue;
    std::string_view rest = url.substr(prefix.size());
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    long number = 0;
    if (!ZEL::Tools::ReadInteger(rest, 1L, 65535L, number)) return false;
    port = static_cast<int>(number);
    return true;
  }
  return false;
}

// Shared by the player threads of one run. Players gather their figures privately and add them in
// Finish; problems and upload counts come in during the run. Writers hold the mutex, while
// RunPlayers and main read without it once the threads are joined.
struct Totals {
  std::mutex mutex;
  // Reply bytes and replies by path (the download under its path).
  std::map<std::string, std::pair<long, long>> replyBytes;
  // In order of arrival until RunPlayers sorts it in place.
  std::vector<double> latenciesMs;
  std::map<std::string, std::vector<double>> byPath;
  long requests = 0;
  long failures = 0;
  // Stored data that did not read back as uploaded, apart from requests that merely failed.
  long lost = 0;
  long uploads = 0;
  long unfinishedClients = 0;
  std::vector<std::string> firstProblems;

  // Takes the mutex itself, so a caller must not hold it. The counts go on after the tenth text,
  // which keeps the printed list short.
  void Problem(std::string text, bool isLoss) {
    std::lock_guard lock(mutex);
    (isLoss ? lost : failures) += 1;
    if (firstProblems.size() < 10) firstProblems.push_back(std::move(text));
  }
};

// Login's token and a download key look like the server's, so a floor's
// requests have the server's sizes.
const std::string kFloorToken(64, 'f');
const std::string kFloorKey(32, 'k');

// One simulated player, used by a single thread: Login sets the token and user id that later
// requests carry, Upload sets the archive that the checks compare with, and Buy sets the order
// that the next steps advance. Run ends in Finish on every path, so even a player cut short adds
// its figures to the totals.
class Player {
 public:
  // `floor`: against the do-nothing server; replies are not checked.
  Player(int port, std::string device, int requests, Clock::time_point deadline, Totals& totals, bool floor)
      : _http("127.0.0.1", port), _port(port), _device(std::move(device)), _budget(requests), _deadline(deadline),
        _totals(totals), _floor(floor) {
    // Keeps one connection for the player's requests, so the run measures requests more than
    // connecting.
    _http.set_keep_alive(true);
    _http.set_tcp_nodelay(true);
    // With these limits a silent server turns into a counted failure instead of a player that
    // hangs.
    _http.set_connection_timeout(5, 0);
    _http.set_read_timeout(10, 0);
    _http.set_write_timeout(10, 0);
    _latencies.reserve(static_cast<std::size_t>(requests));
  }

  // A budget of 200 sends 1 login, then 17 rounds of 11 requests (ten steps, the upload's with a
  // read-back), which leaves 12. The next round's upload, read-back and steps 1 to 8 take 10, and
  // the final check has its 2.
  void Run() {
    if (!Login()) return Finish(false);
    // The last two requests are the final read-back.
    int step = 0;
    // A step sends at most two requests, and Upload drops its read-back when that would eat into
    // the reserved two.
    while (Left() > 2) {
      // Looked at between steps only; a request already sent runs to its answer or its own
      // timeout.
      if (Clock::now() > _deadline) return Finish(false);
      switch (step++ % 10) {
        case 0: Upload(); break;  // and its read-back
        case 1: Simple(Paths::kPaymentGetAllProducts, [](ClientMessage& m) { m.mutable_getallproductsreq(); }); break;
        case 2: Simple(Paths::kFunctionGetAll, [](ClientMessage&) {}); break;
        case 3: Simple(Paths::kUserGetUserInfo, [](ClientMessage&) {}); break;
        // Steps 4 to 7 are one order's life and must stay in this order, since they share _order.
        case 4: Buy(); break;
        case 5: OrderStep(Paths::kPaymentVerifyTransaction, TransactionStatus_Pay); break;
        case 6: OrderStep(Paths::kPaymentDoRewardTransaction, TransactionStatus_SendReward); break;
        case 7: OrderStep(Paths::kPaymentCompleteTransaction, TransactionStatus_Complete); break;
        case 8: Simple(Paths::kUserHeartbeat, [](ClientMessage&) {}); break;
        default: Simple(Paths::kArchiveGetArchiveInfo, [](ClientMessage& m) { m.mutable_getarchiveinforeq(); }); break;
      }
    }
    // The last step may have passed the deadline after the loop's own test.
    if (Clock::now() > _deadline) return Finish(false);
    FinalCheck();
    Finish(true);
  }

 private:
  int Left() const { return _budget - _sent; }

  // Before Login the user id is 0 and the token empty; later calls pick up what Login stored.
  ClientMessage Envelope() const {
    ClientMessage m;
    auto* head = m.mutable_protohead();
    head->set_platform(GamePlatform_Android);
    head->set_channel(GameChannel_None);
    head->set_timestamp(static_cast<std::int64_t>(std::time(nullptr)));
    head->set_version("1.0.0");
    head->set_userid(_userId);
    head->set_accesstoken(_token);
    return m;
  }

  // One request; false (and counted) when it was not answered with Success.
  bool Send(std::string_view path, const ClientMessage& message, ServerMessage& reply) {
    // Counted before the answer, so failed requests spend the budget too and the loop in Run still
    // ends.
    ++_sent;
    const auto started = Clock::now();
    // Serializing the message falls inside the measured time; parsing the reply does not.
    auto result = _http.Post(("/" + std::string(path)).c_str(), {{"Access-Token", _token}},
                             message.SerializeAsString(), "application/x-protobuf");
    // Recorded before the result is looked at, so a request that timed out weighs on the
    // percentiles as well.
    _latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    _byPath.emplace_back(path, _latencies.back());
    if (!result) {
      _totals.Problem(std::string(path) + ": no answer (" + httplib::to_string(result.error()) + ")", false);
      return false;
    }
    // Error replies count here too: the floor imitates the sizes that were really sent.
    _replyBytes.emplace_back(path, static_cast<long>(result->body.size()));
    // The floor answers with filler, so there is no message to parse and the status alone decides.
    if (_floor) return result->status == 200;
    if (result->status != 200 || !reply.ParseFromString(result->body) || !reply.has_result()) {
      _totals.Problem(std::string(path) + ": HTTP " + std::to_string(result->status), false);
      return false;
    }
    // HTTP 200 is not enough: a refusal by the game server comes inside the reply, with its own
    // message.
    if (reply.result().errcode() != ErrorCode_Success) {
      _totals.Problem(std::string(path) + ": " + reply.result().errmsg(), false);
      return false;
    }
    return true;
  }

  // For requests whose reply needs no look beyond Send's checks. `fill` adds the request's own
  // part to the envelope; an empty one sends the head alone. The result is dropped because Send
  // has already counted a failure.
  template <typename Fill>
  void Simple(std::string_view path, Fill fill) {
    ClientMessage message = Envelope();
    fill(message);
    ServerMessage reply;
    Send(path, message, reply);
  }

  // The device name serves as the visitor's identity, and registering is allowed because the name
  // is new to the server. Without a token the other requests make no sense, so a failure ends the
  // player.
  bool Login() {
    ClientMessage message = Envelope();
    message.mutable_loginreq()->set_authsource(AuthSource_Visitor);
    message.mutable_loginreq()->set_authid(_device);
    message.mutable_loginreq()->set_allowregister(true);
    ServerMessage reply;
    if (!Send(Paths::kUserLogin, message, reply)) return false;
    if (_floor) {
      _token = kFloorToken;
      _userId = 1;
      return true;
    }
    _token = reply.loginreply().tokendata().accesstoken();
    _userId = reply.loginreply().userdetail().userid();
    return true;
  }

  void Upload() {
    // Goes up even when the upload then fails, so no two archives of a player are alike.
    ++_progress;
    // Length and letter change with the progress, so a stale copy cannot pass for the new one.
    // Progress 1 has 2560 times 'b' after the text, progress 6 has 5120 times 'g', and progress 7
    // falls back to 2048 times 'h'.
    _archive = "archive of " + _device + " at progress " + std::to_string(_progress) + " " +
               std::string(static_cast<std::size_t>(2048 + (_progress % 7) * 512), static_cast<char>('a' + _progress % 26));
    ClientMessage message = Envelope();
    auto* req = message.mutable_uploadarchivereq();
    req->set_userid(_userId);
    req->set_hash(Protocol::Md5Hex(_archive));
    req->set_data(_archive);
    req->set_progress(_progress);
    ServerMessage reply;
    if (!Send(Paths::kArchiveUploadArchive, message, reply)) return;
    {
      // The lock ends with this block: CheckInfo below may call Problem, which takes the same
      // mutex and would deadlock.
      std::lock_guard lock(_totals.mutex);
      ++_totals.uploads;
    }
    // With 3 requests left before the upload, 2 remain now and belong to FinalCheck, which does
    // this read-back itself.
    if (Left() > 2) CheckInfo();
  }

  // The stored copy is the last upload: progress and hash.
  bool CheckInfo() {
    ClientMessage message = Envelope();
    message.mutable_getarchiveinforeq()->set_userid(_userId);
    ServerMessage reply;
    if (!Send(Paths::kArchiveGetArchiveInfo, message, reply)) return false;
    // The filler holds no address, so one of the same shape is made up for FinalCheck to fetch.
    if (_floor) {
      _url = "http://127.0.0.1:" + std::to_string(_port) + "/" + std::string(Paths::kArchiveDownload) +
             "?user=" + std::to_string(_userId) + "&key=" + kFloorKey;
      return true;
    }
    const auto& info = reply.getarchiveinforeply();
    // Both are compared with what this player sent last; nobody else writes to its account during
    // the run. Before a first upload there is no archive, so the hash is left out.
    if (info.progress() != _progress || (_progress > 0 && info.hash() != Protocol::Md5Hex(_archive))) {
      _totals.Problem(_device + ": the archive reads progress " + std::to_string(info.progress()) + ", uploaded " +
                          std::to_string(_progress),
                      true);
      return false;
    }
    // Kept for FinalCheck, which downloads from the address given by the latest check.
    _url = info.url();
    return true;
  }

  void Buy() {
    ClientMessage message = Envelope();
    auto* req = message.mutable_buyproductreq();
    req->set_productid("qx_600");
    req->set_packageid("r_600");
    req->set_cents(600);
    req->set_channel(PayChannel_Alipay);
    req->set_gameid("");
    req->set_rewards("4005004,60");
    req->set_extrainfo("");
    ServerMessage reply;
    // A failed purchase leaves the id empty, so the steps that follow cannot advance an earlier
    // order by mistake.
    _order = Send(Paths::kPaymentBuyProduct, message, reply) ? reply.buyproductresp().transactioninfo().id() : "";
  }

  // Sends the order's next step and checks the state it reaches. The path picks the request's
  // part; the reply's part is found by which one is present, with the completion as the last
  // choice.
  void OrderStep(std::string_view path, TransactionStatus expected) {
    ClientMessage message = Envelope();
    if (path == Paths::kPaymentVerifyTransaction) {
      message.mutable_verifytransactionreq()->set_transactionid(_order);
      message.mutable_verifytransactionreq()->set_verifydata("");
    } else if (path == Paths::kPaymentDoRewardTransaction) {
      message.mutable_dorewardreq()->set_transactionid(_order);
    } else {
      message.mutable_completepayreq()->set_transactionid(_order);
    }
    ServerMessage reply;
    // A failed request is already counted, and the floor's filler has no order state to compare.
    if (!Send(path, message, reply) || _floor) return;
    const ServerMessage& r = reply;
    const TransactionStatus status = r.has_verifytransactionresp() ? r.verifytransactionresp().transactioninfo().status()
                                     : r.has_dorewardresp()        ? r.dorewardresp().transactioninfo().status()
                                                                   : r.completepayresp().transactioninfo().status();
    if (status != expected) {
      _totals.Problem(std::string(path) + ": order in state " + std::to_string(status), false);
    }
  }

  // Spends the two reserved requests. When the archive info is already wrong or unanswered the
  // download is skipped, so one fault is not counted twice.
  void FinalCheck() {
    if (!CheckInfo()) return;
    if (_progress == 0) {
      // Takes the download's place, so the player still spends its whole budget.
      Simple(Paths::kUserHeartbeat, [](ClientMessage&) {});
      return;
    }
    // A plain GET does not go through Send, so the count, the latency and the reply's size are
    // kept by hand here.
    ++_sent;
    const std::string prefix = "http://127.0.0.1:" + std::to_string(_port);
    const auto started = Clock::now();
    auto result = _http.Get(_url.substr(std::min(_url.size(), prefix.size())).c_str());
    _latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    if (result) _replyBytes.emplace_back(Paths::kArchiveDownload, static_cast<long>(result->body.size()));
    if (_floor) {
      if (!result || result->status != 200) _totals.Problem(_device + ": the download was not answered", false);
      return;
    }
    // The whole body is compared, not its hash, and a missing answer counts as a loss here.
    if (!result || result->status != 200 || result->body != _archive) {
      _totals.Problem(_device + ": the downloaded archive is not the last upload", true);
    }
  }

  // Merges the private figures under one lock at the end, so that measured requests don't wait for
  // each other's bookkeeping.
  void Finish(bool finished) {
    std::lock_guard lock(_totals.mutex);
    _totals.requests += _sent;
    _totals.latenciesMs.insert(_totals.latenciesMs.end(), _latencies.begin(), _latencies.end());
    for (const auto& [path, ms] : _byPath) _totals.byPath[std::string(path)].push_back(ms);
    for (const auto& [path, bytes] : _replyBytes) {
      // A path seen for the first time starts at zero bytes and zero replies.
      auto& [sum, count] = _totals.replyBytes[std::string(path)];
      sum += bytes;
      ++count;
    }
    if (!finished) ++_totals.unfinishedClients;
  }

  httplib::Client _http;
  int _port;
  std::string _device;
  // Requests this player may send, login and final check included.
  int _budget;
  int _sent = 0;
  Clock::time_point _deadline;
  // Outlives the player: RunPlayers joins the threads before it returns.
  Totals& _totals;
  std::vector<double> _latencies;
  bool _floor;
  // Views of the path, not copies, so a path given to Send must live until Finish; the constants
  // in Paths do.
  std::vector<std::pair<std::string_view, double>> _byPath;
  std::vector<std::pair<std::string_view, long>> _replyBytes;
  std::string _token;
  std::int64_t _userId = 0;
  // Number of the latest upload tried; 0 before the first.
  int _progress = 0;
  std::string _archive;
  std::string _url;
  std::string _order;
};

// The list must be sorted upwards. Takes the entry nearest to the wanted rank, without
// interpolation: for 200 latencies and p 0.99, 0.99 * 199 + 0.5 is 197.51, so index 197. An empty
// list gives 0.
double Percentile(std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(index, sorted.size() - 1)];
}

struct Figures {
  long requests = 0;
  double seconds = 0;
  double perSecond = 0;
  // In milliseconds.
  double p50 = 0, p99 = 0, max = 0;
};

// Runs the players against the port; their totals land in `totals`.
Figures RunPlayers(int port, long clients, long requests, long timeout, bool floor, Totals& totals) {
  // Part of the device names, so a server that is still running from an earlier run sees new
  // visitors.
  const std::string run = Server::RandomHex(4);
  const auto started = Clock::now();
  // One deadline for the whole run, not one per player.
  const auto deadline = started + std::chrono::seconds(timeout);
  std::vector<std::thread> workers;
  for (long c = 0; c < clients; ++c) {
    // `c` is copied because the loop goes on changing it; the rest may be referred to, as the
    // threads are joined before this function ends.
    workers.emplace_back([&, c] {
      Player player(port, "load-" + run + "-" + std::to_string(c), static_cast<int>(requests), deadline, totals, floor);
      player.Run();
    });
  }
  // From here on no thread writes to `totals`, so it is read and sorted without its mutex.
  for (auto& worker : workers) worker.join();
  Figures f;
  // Runs until the slowest player is done, logins and final checks included.
  f.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  f.requests = totals.requests;
  f.perSecond = f.seconds > 0 ? static_cast<double>(totals.requests) / f.seconds : 0.0;
  std::sort(totals.latenciesMs.begin(), totals.latenciesMs.end());
  f.p50 = Percentile(totals.latenciesMs, 0.50);
  f.p99 = Percentile(totals.latenciesMs, 0.99);
  f.max = totals.latenciesMs.empty() ? 0.0 : totals.latenciesMs.back();
  return f;
}

void Print(const char* who, const Figures& f) {
  std::printf("%s: %ld requests in %.2f s, %.0f requests/s; latency p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", who,
              f.requests, f.seconds, f.perSecond, f.p50, f.p99, f.max);
}

// The do-nothing server: the server's HTTP front (the same library, workers
// and limits) with a handler that answers each path with its bytes.
class FloorServer {
 public:
  FloorServer(int threads, std::map<std::string, std::string> replies)
      : _http(threads), _replies(std::move(replies)) {}

  bool Start(std::string& error) {
    _http.set_payload_max_length(Server::kDefaultMaxBodyBytes);
    _http.set_read_timeout(10, 0);
    _http.set_write_timeout(10, 0);
    _http.set_keep_alive_timeout(5);
    _http.set_keep_alive_max_count(100);
    _http.set_tcp_nodelay(true);
    const auto answer = [this](const httplib::Request& req, httplib::Response& res) {
      // The request's path comes without its query, so downloads for different users find the same
      // entry. The map does not change after Start, so worker threads read it without a lock.
      const auto it = _replies.find(req.path);
      res.set_content(it != _replies.end() ? it->second : std::string(), "application/x-protobuf");
    };
    _http.Post(R"(/.*)", answer);
    _http.Get(R"(/.*)", answer);
    // Bound before the thread starts, so that Port() is known when Start returns.
    _port = _http.bind_to_any_port("127.0.0.1");
    if (_port <= 0) {
      error = "no free port";
      return false;
    }
    _http.WidenBacklog();
    // After this Stop must be called before the object goes: destroying a thread that was not
    // joined ends the program.
    _thread = std::thread([this] { _http.listen_after_bind(); });
    // Gives the accept loop up to about five seconds to come up before the players begin.
    for (int i = 0; i < 5000 && !_http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  void Stop() {
    // Makes listen_after_bind return; joining first would wait forever.
    _http.stop();
    if (_thread.joinable()) _thread.join();
  }
  int Port() const { return _port; }

 private:
  Server::HttpServer _http;
  std::map<std::string, std::string> _replies;
  std::thread _thread;
  int _port = 0;
};

}  // namespace

// Loads the real server first, because the floor's replies are built from the sizes measured
// there. The exit code comes from the server's run alone.
int main(int argc, char** argv) {
  long clients = 50;
  long requests = 200;
  long threads = 64;
  long timeout = 120;
  int port = 0;
  bool detail = false;
  std::string url;
  using ZEL::Tools::ReadInteger;
  ZEL::Tools::Arguments args(argc, argv);
  while (!args.AtEnd()) {
    const std::string arg = args.Next();
    if (arg == "--detail") {
      detail = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") return kTool.Help();
    // The options below take a value, which is why those without one are handled above.
    if (args.AtEnd()) return kTool.Usage("missing value of " + arg);
    const std::string value = args.Next();
    if (arg == "--clients") {
      if (!ReadInteger(value, 1L, kMaxClients, clients)) return kTool.Usage("--clients is out of range");
    } else if (arg == "--requests") {
      if (!ReadInteger(value, kMinRequests, kMaxRequests, requests)) return kTool.Usage("--requests is out of range");
    } else if (arg == "--threads") {
      if (!ReadInteger(value, 1L, 256L, threads)) return kTool.Usage("--threads is out of range");
    } else if (arg == "--timeout") {
      if (!ReadInteger(value, 1L, 3600L, timeout)) return kTool.Usage("--timeout is out of range");
    } else if (arg == "--url") {
      url = value;
      // The players connect by the port; the address itself is kept for the printed line.
      if (!ReadLoopbackUrl(url, port)) return kTool.Usage("--url must be http://127.0.0.1:PORT or http://localhost:PORT");
    } else {
      return kTool.Usage("unknown argument: " + arg);
    }
  }
  // Silences the protobuf library's own log, so a reply that does not parse shows up only as a
  // counted failure.
  google::protobuf::SetLogHandler(nullptr);

  // A server of its own, unless one was named.
  std::unique_ptr<Server::GameServer> own;
  // Stays empty when a running server was named; nothing is removed then.
  std::filesystem::path ownData;
  if (url.empty()) {
    // A random name keeps runs at the same time out of each other's data.
    ownData = std::filesystem::temp_directory_path() / ("gameserver-load-" + Server::RandomHex(8));
    Server::ServerOptions options;
    options.dataDir = ownData;
    options.signingKey = Protocol::SigningKey::FromText(Server::RandomHex(12));
    options.threads = static_cast<int>(threads);
    options.quiet = true;
    // Every player of the run is a new visitor from this one address.
    options.visitorAccountsPerAddress = 0;
    std::string error;
    own = Server::GameServer::Open(options, error);
    if (!own || !own->Start(error)) {
      kTool.Say("cannot start a server: " + error);
      std::error_code ec;
      // The error code form does not throw, so a failed clean-up cannot hide the reason printed
      // above.
      std::filesystem::remove_all(ownData, ec);
      return 3;
    }
    port = own->Port();
    url = own->BaseUrl();
  }

  std::printf("gameserver-load: %ld clients x %ld requests against %s%s\n", clients, requests, url.c_str(),
              own ? " (started here)" : "");
  // Shows the line before the long wait, even when the output goes to a pipe.
  std::fflush(stdout);
  Totals totals;
  const Figures server = RunPlayers(port, clients, requests, timeout, false, totals);

  // The server stops before its folder is removed, and before the floor runs, so that the two do
  // not compete for the processor. A server named by --url is left running.
  if (own) {
    own->Stop();
    own.reset();
    std::error_code ec;
    std::filesystem::remove_all(ownData, ec);
  }
  Print("server", server);
  std::printf("uploads: %ld, failures: %ld, lost: %ld, clients cut short: %ld\n", totals.uploads, totals.failures,
              totals.lost, totals.unfinishedClients);
  for (const auto& problem : totals.firstProblems) std::printf("  %s\n", problem.c_str());
  if (detail) {
    for (auto& [path, list] : totals.byPath) {
      // RunPlayers sorted only the list of all latencies, and Percentile needs order.
      std::sort(list.begin(), list.end());
      std::printf("  %-40s %6zu requests, p50 %7.2f ms, p99 %7.2f ms\n", path.c_str(), list.size(),
                  Percentile(list, 0.50), Percentile(list, 0.99));
    }
  }

  // The floor: the same requests against a handler that does nothing.
  std::map<std::string, std::string> replies;
  // Rounded down: 3 replies of 1000 bytes together give 333. The slash is added because the floor
  // looks replies up by the request's path.
  for (const auto& [path, bytes] : totals.replyBytes) {
    replies["/" + path] = std::string(static_cast<std::size_t>(bytes.second > 0 ? bytes.first / bytes.second : 0), 'x');
  }
  // Uses --threads even when --url named the server, whose own number of workers is not known
  // here.
  FloorServer floor(static_cast<int>(threads), std::move(replies));
  std::string floorError;
  if (!floor.Start(floorError)) {
    kTool.Say("cannot start the floor: " + floorError);
  } else {
    // Separate totals, so the floor's failures do not touch the server's result.
    Totals floorTotals;
    const Figures figures = RunPlayers(floor.Port(), clients, requests, timeout, true, floorTotals);
    floor.Stop();
    Print("floor", figures);
    if (floorTotals.failures > 0 || floorTotals.unfinishedClients > 0) {
      std::printf("floor: %ld requests unanswered\n", floorTotals.failures);
    }
    // Requests/s 0.80 means the server reached 80% of the floor's rate; p50 2.0x means its median
    // took twice as long. A floor figure of zero prints 0 instead of dividing by it.
    std::printf("server/floor: requests/s %.2f, p50 %.1fx, p99 %.1fx\n",
                figures.perSecond > 0 ? server.perSecond / figures.perSecond : 0.0,
                figures.p50 > 0 ? server.p50 / figures.p50 : 0.0, figures.p99 > 0 ? server.p99 / figures.p99 : 0.0);
  }
  return totals.failures == 0 && totals.lost == 0 && totals.unfinishedClients == 0 ? ZEL::Tools::kExitDone
                                                                                  : ZEL::Tools::kExitBadInput;
}
