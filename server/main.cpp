// gameserver: the local game server, on 127.0.0.1 only.
//
//   gameserver [--port N] [--data DIR] [--content DIR] [--pay-delay MS]
//              [--code-failure-limit N] [--visitor-limit N]
//              [--threads N] [--verbose | --quiet]
//
// The first line on standard output is "listening on 127.0.0.1:PORT" (port 0
// picks a free one); the log goes to standard error. SIGINT and SIGTERM stop
// it. Exit codes: 0 stopped by a signal, 1 could not listen or stopped on its
// own, 2 usage, 3 data folder or settings unusable.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include <google/protobuf/stubs/logging.h>

#include "protocol/SigningKey.h"
#include "server/GameServer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExitUsage = 2;
constexpr int kExitSettings = 3;

// Hands back the usage exit code so that the option branches of main can print a reason and leave
// in one return statement.
int Usage(const char* why = nullptr) {
  if (why != nullptr) std::fprintf(stderr, "gameserver: %s\n", why);
  std::fprintf(stderr,
               "usage: gameserver [--port N] [--data DIR] [--content DIR] [--pay-delay MS]\n"
               "                  [--code-failure-limit N] [--visitor-limit N]\n"
               "                  [--threads N] [--verbose | --quiet]\n"
               "  --port N        port on 127.0.0.1 (default 0: any free port, printed on the first line)\n"
               "  --data DIR      the server's data folder (default: beside the player's data, <data>-server)\n"
               "  --content DIR   content folder: settings/protocol.json (the redeem signing key) and\n"
               "                  remote/ (the downloadable content, served under /content/)\n"
               "  --pay-delay MS  how long the simulated payment provider takes (default 0)\n"
               "  --code-failure-limit N\n"
               "                  failed redeem-code attempts of all players together in an hour\n"
               "                  (default 100; 0: no such limit)\n"
               "  --visitor-limit N\n"
               "                  new visitor accounts one address may make in an hour (default 30;\n"
               "                  0: no limit)\n"
               "  --threads N     request workers, shared by every open connection (default 64)\n"
               "  --verbose       log every request and reply in printable form\n"
               "  --quiet         log no line per request\n");
  return kExitUsage;
}

// Accepts a whole decimal number between min and max, both included, and nothing around it: "80"
// passes, while "", "80x", " 80" and "+80" fail. A value too large for long fails through the
// error code. A number that is merely out of range has already been written to out, so out counts
// only when the result is true.
bool ReadNumber(const char* text, long min, long max, long& out) {
  const std::string_view view(text);
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), out);
  return !view.empty() && error == std::errc() && end == view.data() + view.size() && out >= min && out <= max;
}

// A variable that is set but empty reads the same as an unset one, so callers test for emptiness
// alone.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The player's data folder as the game finds it, and the server's beside it.
// The server's folder under the game's former name moves to the new name
// when that is not there yet, as the game's own folder does.
fs::path DefaultDataFolder() {
  constexpr const char* kName = "cultivation-life";
  constexpr const char* kFormerName = "qixian";
  fs::path player;
  // Stays true while the folder name comes from kName; a folder given by QX_DATA_DIR has no former
  // name to move from.
  bool named = true;
  if (const std::string dir = Environment("QX_DATA_DIR"); !dir.empty()) {
    player = dir;
    named = false;
  } else if (const std::string xdg = Environment("XDG_DATA_HOME"); !xdg.empty()) {
    player = fs::path(xdg) / kName;
  } else if (const std::string home = Environment("HOME"); !home.empty()) {
    player = fs::path(home) / ".local" / "share" / kName;
  } else {
    player = kName;
  }
  // A trailing slash survives normalising and leaves the file name empty, so the parent is taken:
  // "/srv/data/" becomes "/srv/data", and the server's folder is then "/srv/data-server" beside it
  // rather than "-server" inside it.
  player = player.lexically_normal();
  if (player.filename().empty()) player = player.parent_path();
  const fs::path server = player.parent_path() / (player.filename().string() + "-server");
  if (named) {
    const fs::path former = player.parent_path() / (std::string(kFormerName) + "-server");
    std::error_code ec;
    // The status is that of the entry itself, not of a link's target: a dangling link under the
    // new name counts as present and prevents the move, and a link under the former name is not a
    // directory, so it stays where it is.
    if (!fs::exists(fs::symlink_status(server, ec)) && fs::is_directory(fs::symlink_status(former, ec))) {
      fs::rename(former, server, ec);
      // A failed move is reported but does not stop the start; the new path is returned either
      // way.
      if (ec) std::fprintf(stderr, "gameserver: %s could not move to %s: %s\n", former.string().c_str(),
                           server.string().c_str(), ec.message().c_str());
    }
  }
  return server;
}

// content/ of the source tree from the program's place (build/bin/gameserver),
// else the working folder's.
fs::path DefaultContentFolder() {
  if (const std::string dir = Environment("QX_CONTENT_DIR"); !dir.empty()) return dir;
  std::error_code ec;
  // The link gives the program's real path whatever the working folder is. If it can't be read, ec
  // is set and the relative folder at the end is used.
  const fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (!ec) {
    // For /src/build/bin/gameserver this gives /src/content. It is taken only if it holds
    // settings/protocol.json, the file main loads the signing key from.
    const fs::path beside = (bin / ".." / ".." / "content").lexically_normal();
    if (fs::exists(beside / "settings" / "protocol.json", ec)) return beside;
  }
  return "content";
}

}  // namespace

int main(int argc, char** argv) {
  ZEL::Server::ServerOptions options;
  fs::path content;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it again as an
    // option. Returns null when the option is the last argument, which each caller must check
    // before using the text.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    long number = 0;
    if (arg == "--help" || arg == "-h") {
      // Help that was asked for is a success, so the usage code is dropped and 0 returned.
      Usage();
      return 0;
    } else if (arg == "--port") {
      const char* v = value();
      if (v == nullptr || !ReadNumber(v, 0, 65535, number)) return Usage("--port takes a number from 0 to 65535");
      options.port = static_cast<int>(number);
    } else if (arg == "--data") {
      const char* v = value();
      // An empty folder is refused here because further down an empty dataDir means that the
      // option was not given, and the default would silently take its place.
      if (v == nullptr || *v == '\0') return Usage("--data takes a folder");
      options.dataDir = v;
    } else if (arg == "--content") {
      const char* v = value();
      if (v == nullptr || *v == '\0') return Usage("--content takes a folder");
      content = v;
    } else if (arg == "--pay-delay") {
      const char* v = value();
      if (v == nullptr || !ReadNumber(v, 0, 3600000, number)) return Usage("--pay-delay takes milliseconds (0 to 3600000)");
      options.payDelayMs = number;
    } else if (arg == "--code-failure-limit") {
      const char* v = value();
      if (v == nullptr || !ReadNumber(v, 0, 1000000, number)) return Usage("--code-failure-limit takes a number from 0 to 1000000");
      options.codeFailuresPerServer = static_cast<int>(number);
    } else if (arg == "--visitor-limit") {
      const char* v = value();
      if (v == nullptr || !ReadNumber(v, 0, 1000000, number)) return Usage("--visitor-limit takes a number from 0 to 1000000");
      options.visitorAccountsPerAddress = static_cast<int>(number);
    } else if (arg == "--threads") {
      const char* v = value();
      if (v == nullptr || !ReadNumber(v, 1, 256, number)) return Usage("--threads takes a number from 1 to 256");
      options.threads = static_cast<int>(number);
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else {
      return Usage(("unknown argument: " + std::string(arg)).c_str());
    }
  }
  // Checked after the loop so that the order of the two options does not matter.
  if (options.verbose && options.quiet) return Usage("--verbose and --quiet exclude each other");
  // Worked out only when no folder was given, since finding the default may also move a folder on
  // disk.
  if (options.dataDir.empty()) options.dataDir = DefaultDataFolder();
  if (content.empty()) content = DefaultContentFolder();

  // The protobuf library's own diagnostics could quote request fields.
  google::protobuf::SetLogHandler(nullptr);

  // The key is loaded before the server is opened, so a wrong content folder ends the start here
  // with the settings exit code.
  const auto key = ZEL::Protocol::LoadSigningKey(content / "settings" / "protocol.json");
  if (!key.key) {
    std::fprintf(stderr, "gameserver: no redeem signing key: %s\n", key.error.c_str());
    return kExitSettings;
  }
  options.signingKey = key.key;
  options.remoteContentDir = content / "remote";

  // Signals are taken by one watcher thread; every other thread blocks them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before the server is opened: a new thread inherits the mask of the thread that
  // creates it, and sigwait needs the signals blocked. A signal that arrives before the watcher
  // runs stays pending until sigwait takes it.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the other side has closed then fails with an error instead of ending
  // the process.
  signal(SIGPIPE, SIG_IGN);

  std::string error;
  // Opening and starting are separate steps with separate exit codes: a failure here returns 3, a
  // failure to start returns 1.
  auto server = ZEL::Server::GameServer::Open(options, error);
  if (!server) {
    std::fprintf(stderr, "gameserver: %s\n", error.c_str());
    return kExitSettings;
  }
  if (!server->Start(error)) {
    std::fprintf(stderr, "gameserver: %s\n", error.c_str());
    return 1;
  }
  std::printf("listening on 127.0.0.1:%d\n", server->Port());
  // Standard output is fully buffered when it goes to a pipe, so without the flush a program
  // waiting for this line might not see it while the server runs.
  std::fflush(stdout);
  ZEL::Server::LogToStandardError("data folder " + options.dataDir.string() + " (administrative token in " +
                                  (options.dataDir / "admin-token").string() + "), signing key from " + key.source);

  // Zero means no signal was taken. It is static because the detached watcher is not tied to the
  // lifetime of main's locals.
  static std::atomic<int> stoppedBy{0};
  std::thread watcher([&server, stopSignals] {
    int signalNumber = 0;
    if (sigwait(&stopSignals, &signalNumber) == 0) {
      // Stored before the stop is requested, so main finds the signal number here once that stop
      // lets Wait return.
      stoppedBy = signalNumber;
      server->RequestStop();
    }
  });
  // The watcher may still sit in sigwait when the server stops on its own; joining it would then
  // hang the exit, and destroying a joinable std::thread would end the process.
  watcher.detach();

  server->Wait();
  if (stoppedBy == 0) {
    std::fprintf(stderr, "gameserver: stopped serving without being asked to\n");
    return 1;
  }
  ZEL::Server::LogToStandardError(std::string("stopped by ") + (stoppedBy == SIGINT ? "SIGINT" : "SIGTERM"));
  return 0;
}
