#pragma once
// The local game server in-process, with a downloadable-content folder of
// its own, for tests of the clients of that content (web requests, the
// texture queue, content updates). A test that includes this links
// game_server.
//
//   ZelTest::LocalContentServer server;
//   server.PutFile("ui/a.json", "...");
//   server.Publish({{{"key", "A"}, {"kind", "text"}, {"file", "ui/a.json"}}});
//   ResManager::SetContentServerUrl(server.ContentUrl());
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/GameServer.h"
#include "server/Secrets.h"
#include "tests/support/TempDir.h"

namespace ZelTest {

class LocalContentServer {
 public:
  LocalContentServer() { Start(); }
  ~LocalContentServer() { Stop(); }
  LocalContentServer(const LocalContentServer&) = delete;
  LocalContentServer& operator=(const LocalContentServer&) = delete;

  void Start() {
    ZEL::Server::ServerOptions options;
    options.dataDir = dir.Path() / "data";
    options.remoteContentDir = ContentFolder();
    options.signingKey = *ZEL::Protocol::SigningKey::FromText("ContentTestSigningKey001");
    options.threads = 8;
    options.log = [this](std::string_view line) {
      std::lock_guard lock(_mutex);
      _log.emplace_back(line);
    };
    std::string error;
    _server = ZEL::Server::GameServer::Open(options, error);
    ASSERT_TRUE(_server) << error;
    ASSERT_TRUE(_server->Start(error)) << error;
    _port = _server->Port();
  }
  void Stop() {
    if (_server) _server->Stop();
    _server.reset();
  }

  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
  std::string ContentUrl() const { return BaseUrl() + "/content"; }
  std::string FileUrl(const std::string& path) const { return ContentUrl() + "/files/" + path; }
  std::filesystem::path ContentFolder() const { return dir.Path() / "remote"; }

  void PutFile(const std::string& path, const std::string& bytes) const { dir.Write("remote/" + path, bytes); }

  // Writes catalogue.json; an entry with a "file" and no "size" or "sha256"
  // gets those of the file as it is now. Returns the catalogue's text.
  std::string Publish(nlohmann::json entries) const {
    for (auto& e : entries) {
      if (!e.contains("file")) continue;
      const std::string bytes = ReadFile(ContentFolder() / e["file"].get<std::string>());
      if (!e.contains("size")) e["size"] = bytes.size();
      if (!e.contains("sha256")) e["sha256"] = ZEL::Server::Sha256Hex(bytes);
    }
    const std::string text = nlohmann::json{{"entries", entries}}.dump(1);
    PublishRaw(text);
    return text;
  }
  void PublishRaw(const std::string& text) const { dir.Write("remote/catalogue.json", text); }

  // Request lines of the log that contain `text`.
  int LogCount(const std::string& text) {
    std::lock_guard lock(_mutex);
    int n = 0;
    for (const auto& line : _log) n += line.find(text) != std::string::npos;
    return n;
  }
  void ClearLog() {
    std::lock_guard lock(_mutex);
    _log.clear();
  }

  TempDir dir{"zel-content-server"};

 private:
  std::unique_ptr<ZEL::Server::GameServer> _server;
  int _port = 0;
  std::mutex _mutex;
  std::vector<std::string> _log;
};

}  // namespace ZelTest
