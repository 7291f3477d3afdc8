#pragma once
// Shared set-up of the shell tests: a fresh world over the project's content,
// a data folder of the test's own, the shell configured with a scripted
// server (replies chosen per path by the test, no network), and helpers to
// step frames, run tasks and tap screens.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/event/StringEventSystem.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/storage/PlayerPrefs.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "platform/Engine.h"
#include "platform/device/Preferences.h"
#include "platform/device/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/EventSystem.h"
#include "protocol/MessageFamily.h"
#include "protocol/ReplyHandling.h"
#include "shell/api/ApiManager.h"
#include "shell/loader/Loader.h"
#include "shell/net/HttpTransport.h"
#include "tests/support/Frames.h"
#include "tests/support/TempDir.h"
#include "tests/support/ViewTaps.h"

namespace ShellTest {

using namespace Engine;
using ZEL::ClientMessage;
using ZEL::ServerMessage;
using ZEL::App::Api::ApiManager;
using ZEL::App::Net::HttpRequest;
using ZEL::App::Net::HttpResponse;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIView;
using ZelTest::Child;
using ZelTest::Step;
using ZelTest::TapIn;

inline constexpr const char* kBase = "http://127.0.0.1:9";

// A reply envelope with this status.
inline ServerMessage Reply(ZEL::ErrorCode code = ZEL::ErrorCode_Success, const std::string& message = "") {
  ServerMessage m;
  m.mutable_result()->set_errcode(code);
  if (!message.empty()) m.mutable_result()->set_errmsg(message);
  return m;
}

inline HttpResponse Ok(const ServerMessage& m) {
  HttpResponse r;
  r.ok = true;
  r.status = 200;
  r.contentType = "application/x-protobuf";
  r.body = m.SerializeAsString();
  return r;
}

// The transport of the tests: answers each request from the handler of its
// path (the URL after the server address); records every request. A path
// without a handler answers ErrorCode_Fail "no handler". Replies can be held
// back and released by the test.
class ScriptedServer : public ZEL::App::Net::IHttpTransport {
 public:
  using Handler = std::function<HttpResponse(const ClientMessage&)>;
  struct Seen {
    HttpRequest http;
    std::string path;
    ClientMessage message;
  };

  void On(const std::string& path, Handler handler) { _handlers[path] = std::move(handler); }
  void OnReply(const std::string& path, std::function<ServerMessage(const ClientMessage&)> reply) {
    On(path, [reply = std::move(reply)](const ClientMessage& m) { return Ok(reply(m)); });
  }
  void Hold(bool hold) { _hold = hold; }
  // Releases the oldest held reply; false when none is held.
  bool ReleaseOne() {
    if (_held.empty()) return false;
    auto h = std::move(_held.front());
    _held.pop_front();
    h.source.TrySetResult(h.response);
    return true;
  }
  std::size_t HeldCount() const { return _held.size(); }

  Task<HttpResponse> Send(HttpRequest request) override {
    Seen seen;
    seen.http = request;
    const std::string base = std::string(kBase) + "/";
    seen.path = request.url.rfind(base, 0) == 0 ? request.url.substr(base.size()) : request.url;
    if (auto parsed = ZEL::Protocol::ParseClientMessage(request.body)) seen.message = *parsed;
    _seen.push_back(seen);
    HttpResponse response;
    auto it = _handlers.find(seen.path);
    if (it != _handlers.end()) response = it->second(seen.message);
    else response = Ok(Reply(ZEL::ErrorCode_Fail, "no handler"));
    TaskCompletionSource<HttpResponse> source;
    if (_hold) {
      _held.push_back(Held{source, response});
    } else {
      source.SetResult(response);
    }
    return source.GetTask();
  }

  const std::vector<Seen>& Seen_() const { return _seen; }
  std::vector<std::string> Paths() const {
    std::vector<std::string> out;
    for (const auto& s : _seen) out.push_back(s.path);
    return out;
  }
  int Count(const std::string& path) const {
    int n = 0;
    for (const auto& s : _seen) n += s.path == path ? 1 : 0;
    return n;
  }
  void ClearSeen() { _seen.clear(); }

 private:
  struct Held {
    TaskCompletionSource<HttpResponse> source;
    HttpResponse response;
  };
  std::map<std::string, Handler> _handlers;
  std::vector<Seen> _seen;
  bool _hold = false;
  std::deque<Held> _held;
};

// Settings for tests: the scripted server's address, no analytics back ends
// unless a test adds them.
inline ZEL::App::Settings::AppPreferences TestPreferences() {
  ZEL::App::Settings::AppPreferences p;
  p.server.production = kBase;
  p.general.version = "1.0.1";
  p.platform.channel = "TapTap";
  p.services.analytics = {};
  p.services.rewardedPlacements = {"placement-1", "placement-2"};
  p.agreementText = "协议正文";
  return p;
}

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    ZelTest::ResetViewContent();
    Time::SetTimeScale(1.0f);
    Application::SetPersistentDataPath(data.Path().string());
    Preferences::Reload();
    ZEL::Core::Storage::PlayerPrefs::DeleteAll();
    ZEL::Core::UI::RegisterFrameworkUIComponents();
    server = std::make_shared<ScriptedServer>();
    Configure(TestPreferences());
  }
  void TearDown() override {
    FrameDriver::Reset();
    ContentLoader::Reset();
    ZEL::Manager::ResManager::Reset();
    Preferences::Reload();
    Application::SetPersistentDataPath("");
  }

  // (Re)configures the shell with these settings and the scripted server
  // (or another transport).
  void Configure(ZEL::App::Settings::AppPreferences prefs,
                 std::shared_ptr<ZEL::App::Net::IHttpTransport> transport = nullptr) {
    ZEL::App::Scenes::ShellOptions options;
    options.preferences = std::move(prefs);
    options.scenes = ZEL::App::Settings::SceneSetting{};
    options.serverEnvironment = "";
    options.transport = transport ? transport : server;
    auto setup = ZEL::App::Scenes::Shell::Setup(options);
    ASSERT_TRUE(setup.ok) << setup.error;
    api = ApiManager::Instance();
    alerts.clear();
    api->SetAlertPresenter([this](const std::string& text) { alerts.push_back(text); });
  }

  template <class T>
  static T Run(Task<T> task, int limit = 400) {
    return ZelTest::RunTask(std::move(task), limit);
  }

  template <class V>
  std::shared_ptr<V> OpenView() const {
    return UIManager::Instance()->GetSingletonView<V>();
  }
  // The newest toast text shown, or "".
  static std::string LastToast();

  ZelTest::TempDir data{"zel-shell"};
  std::shared_ptr<ScriptedServer> server;
  ApiManager* api = nullptr;
  std::vector<std::string> alerts;
};

// Toasts are scene objects under UIToast, each with its own canvas whose
// order grows with every toast: the newest has the highest order.
inline std::string ShellFixture::LastToast() {
  auto* ui = UIManager::Instance();
  if (ui == nullptr || ui->UIToastRoot() == nullptr) return "";
  std::string last;
  int best = -1;
  for (const auto& child : ui->UIToastRoot()->children()) {
    auto* canvas = child->GetComponent<Canvas>();
    auto* text = child->GetComponentInChildren<Text>(true);
    if (canvas == nullptr || text == nullptr || canvas->sortingOrder() <= best) continue;
    best = canvas->sortingOrder();
    last = text->text();
  }
  return last;
}

}  // namespace ShellTest
