// The headless start of the game program beside its floor, each a whole
// process against the local game server on loopback:
//   BM_HeadlessStart/first      `game --headless --no-autoplay` from a fresh
//                               data folder to its hub (agreement, visitor
//                               login, the content cache filled) and out;
//   BM_HeadlessStart/returning  the same with the folder of an earlier start
//                               (stored login, content current): the common
//                               start;
//   BM_StartFloor               this program again, in a process that only
//                               reads and decodes the same pack and sends the
//                               returning start's requests, as recorded on
//                               their way to the server, a new connection
//                               each as the game's transport makes them.
// Wall time per start (manual time); the ratio to the floor in x_floor.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "App/Config/ConfigManager.h"
#include "benchmarks/support/Spawn.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A request the game sent on its way to the server.
struct Recorded {
  std::string method, path, contentType, accessToken, body;
};

std::string g_self;

// Runs the program to its end; its exit status, or -1 when it cannot start.
int Run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings(extraEnv);
  for (char** e = environ; *e != nullptr; ++e) envStrings.emplace_back(*e);
  std::vector<char*> env;
  for (auto& e : envStrings) env.push_back(e.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // STARTUP_BENCH_LOG keeps the programs' output, to see why one failed.
  if (std::getenv("STARTUP_BENCH_LOG") == nullptr) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The local game server, started once for the whole run on a free port.
class LocalServer {
 public:
  LocalServer() {
    _data = fs::temp_directory_path() / ("startup-bench-" + std::to_string(getpid()));
    fs::create_directories(_data);
    const std::string data = (_data / "server").string();
    // Every start makes a new visitor: no limit on them here.
    const BenchSupport::Spawned server = BenchSupport::SpawnReading(
        {GAMESERVER_BINARY, "--port", "0", "--data", data, "--content", CONTENT_DIR, "--visitor-limit", "0", "--quiet"},
        true);
    if (server.out < 0) return;
    _pid = server.pid;
    std::string line;
    char c = 0;
    while (read(server.out, &c, 1) == 1 && c != '\n') line += c;
    close(server.out);
    std::smatch m;
    static const std::regex listening(R"(listening on (127\.0\.0\.1:\d+))");
    if (std::regex_search(line, m, listening)) _url = "http://" + m[1].str();
  }
  ~LocalServer() {
    if (_pid > 0) {
      kill(_pid, SIGTERM);
      waitpid(_pid, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(_data, ec);
  }
  const std::string& Url() const { return _url; }
  const fs::path& Data() const { return _data; }

  // A returning player's folder, made by a first start, and the requests a
  // start from it sends, recorded through a pass-through in front of the
  // server and written for the floor's process (one after the other:
  // method, path, content type, access token, body length, body).
  const fs::path& Returning() {
    if (!_returning.empty() || _url.empty()) return _returning;
    const fs::path home = _data / "returning";
    if (!StartGame(home, _url)) return _returning;
    std::vector<Recorded> seen;
    httplib::Server relay;
    const auto pass = [&](const httplib::Request& req, httplib::Response& res) {
      Recorded r{req.method, req.target, req.get_header_value("Content-Type"), req.get_header_value("Access-Token"),
                 req.body};
      seen.push_back(r);
      httplib::Client server(_url);
      const httplib::Headers headers = {{"Access-Token", r.accessToken}};
      auto answer = req.method == "POST" ? server.Post(req.target, headers, req.body, r.contentType)
                                         : server.Get(req.target, headers);
      if (!answer) {
        res.status = 502;
        return;
      }
      res.status = answer->status;
      res.set_content(answer->body, answer->get_header_value("Content-Type"));
    };
    relay.Get(".*", pass);
    relay.Post(".*", pass);
    const int port = relay.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { relay.listen_after_bind(); });
    const bool ok = StartGame(home, "http://127.0.0.1:" + std::to_string(port));
    relay.stop();
    serving.join();
    if (!ok || seen.empty()) return _returning;
    std::ofstream out(_data / "requests", std::ios::binary);
    for (const auto& r : seen)
      out << r.method << '\n' << r.path << '\n' << r.contentType << '\n' << r.accessToken << '\n' << r.body.size() << '\n'
          << r.body;
    _requests = seen.size();
    _returning = home;
    return _returning;
  }
  std::size_t Requests() const { return _requests; }

  static bool StartGame(const fs::path& home, const std::string& url) {
    return Run({GAME_BINARY, "--headless", "--no-autoplay", "--frames", "1", "--server", url},
               {"XDG_DATA_HOME=" + home.string()}) == 0;
  }

 private:
  pid_t _pid = 0;
  fs::path _data;
  std::string _url;
  fs::path _returning;
  std::size_t _requests = 0;
};

LocalServer& Server() {
  static LocalServer server;
  return server;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double g_floorSeconds = 0;

void BM_StartFloor(benchmark::State& state) {
  if (Server().Returning().empty()) return state.SkipWithError("the game's first start against the local server failed");
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int rc = Run({g_self, "--floor", Server().Url(), (Server().Data() / "requests").string()});
    const double took = Seconds(start);
    if (rc != 0) return state.SkipWithError("the floor process failed");
    state.SetIterationTime(took);
    total += took;
  }
  g_floorSeconds = total / static_cast<double>(state.iterations());
  state.counters["requests"] = static_cast<double>(Server().Requests());
}
BENCHMARK(BM_StartFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_HeadlessStart(benchmark::State& state) {
  const bool returning = state.range(0) == 1;
  if (Server().Returning().empty()) return state.SkipWithError("the game's first start against the local server failed");
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    const fs::path home = returning ? Server().Returning() : Server().Data() / ("player-" + std::to_string(n++));
    const auto start = std::chrono::steady_clock::now();
    const bool ok = LocalServer::StartGame(home, Server().Url());
    const double took = Seconds(start);
    std::error_code ec;
    if (!returning) fs::remove_all(home, ec);
    if (!ok) return state.SkipWithError("the game did not start");
    state.SetIterationTime(took);
    total += took;
  }
  state.SetLabel(returning ? "returning" : "first");
  if (g_floorSeconds > 0) state.counters["x_floor"] = total / static_cast<double>(state.iterations()) / g_floorSeconds;
}
BENCHMARK(BM_HeadlessStart)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// The floor's process: the pack read and decoded as the game reads it, then
// the start's round trips.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

int Floor(const std::string& url, const std::string& requestsFile) {
  std::ifstream in(SAMPLE_PACK, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return 1;
  ZEL::App::Config::ConfigManager::InitFromBytes(std::make_shared<const ::cfg::ByteBuffer>(bytes.begin(), bytes.end()));
  if (!ZEL::App::Config::ConfigManager::HasTables()) return 1;
  std::ifstream requests(requestsFile, std::ios::binary);
  std::vector<Recorded> all;
  Recorded r;
  std::size_t length = 0;
  while (std::getline(requests, r.method) && std::getline(requests, r.path) && std::getline(requests, r.contentType) &&
         std::getline(requests, r.accessToken) &&
         (requests >> length) && requests.get() == '\n') {
    r.body.assign(length, '\0');
    if (!requests.read(r.body.data(), static_cast<std::streamsize>(length))) return 1;
    all.push_back(r);
  }
  if (all.empty()) return 1;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  for (const Recorded& request : all) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return 1;
    const std::string target = url + request.path;
    const std::string type = "Content-Type: " + request.contentType;
    const std::string token = "Access-Token: " + request.accessToken;
    curl_slist* headers = curl_slist_append(curl_slist_append(nullptr, type.c_str()), token.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.method == "POST") {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--floor") == 0) return Floor(argv[2], argv[3]);
  g_self = fs::read_symlink("/proc/self/exe").string();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
