/*
 * Sends requests to the game server over HTTP and turns whatever comes back into a reply, a dialog
 * or both. Immediate and queued requests share one path: RunExchange does the transfer, sets the
 * server time and publishes the reply's records, then SendImmediateOn decides on dialogs and on
 * whether the caller resumes. Update has to be called regularly, because it alone takes requests
 * from the queue, one at a time, and adds a heartbeat after a quiet spell. The state lives in a
 * shared Core, which each running coroutine holds too.
 */
#include "shell/api/ApiManager.h"

#include <deque>
#include <vector>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/utils/TimeUtil.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "protocol/MessageFamily.h"
#include "protocol/Printable.h"
#include "shell/api/ApiPaths.h"
#include "shell/services/PluginBridgeService.h"
#include "shell/settings/ServerAddress.h"

namespace ZEL::App::Api {

using Protocol::ReplyOutcome;

// Coroutines hold this by shared_ptr instead of pointing at the manager, so a request still under
// way has valid state even if the manager is destroyed first.
struct ApiManager::Core {
  std::string serverUrl;
  std::shared_ptr<Net::IHttpTransport> transport;
  double requestTimeout = 15.0;
  double connectTimeout = 5.0;
  std::optional<Protocol::ProtoHeadBuilder> head;
  CredentialsSource credentials;
  AlertPresenter alert;

  struct Queued {
    std::string path;
    ClientMessage request;
    ReplyCallback onReply;
  };
  std::deque<Queued> queue;
  // True from the sending of a queued request until its reply. A request that ends in Never leaves
  // it true, so after the quit dialog neither the queue nor the heartbeat sends anything more.
  bool queueBusy = false;
  int inFlight = 0;
  double lastRequest = 0;
  int heartbeats = 0;
  // Requests that never complete (the player was told to quit): their
  // completion sources stay alive so their awaiters wait, not cancel.
  std::vector<Engine::TaskCompletionSource<ServerMessage>> stuck;

  // What RunExchange hands to SendImmediateOn. The reply is empty when the transfer failed or the
  // body was not accepted; handling then carries the outcome and the texts.
  struct Exchange {
    Protocol::ReplyHandling handling;
    std::optional<ServerMessage> reply;
    bool refused = false;
  };

  void NoteRequest() { lastRequest = Engine::Time::realtimeSinceStartupAsDouble(); }
  void Alert(const std::string& text) {
    if (alert) alert(text);
  }
  Engine::Task<ServerMessage> Never() {
    Engine::TaskCompletionSource<ServerMessage> source;
    stuck.push_back(source);
    return source.GetTask();
  }
};

namespace {

// The default quit-only dialog: one at a time, its one button quits.
void ShowQuitDialog(const std::string& text) {
  static bool showing = false;
  // Registered once, on the first call. The reset listener clears the flag, which nothing else
  // does, so a dialog can show again after a reset of the frame driver.
  static Engine::FrameDriver::HookId hook = Engine::FrameDriver::AddResetListener([] { showing = false; });
  (void)hook;
  // Logged before the check below, so failures that come while a dialog is already open still
  // leave a trace.
  Engine::Debug::LogError("api: " + text);
  if (showing) return;
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  // With no UI to show the dialog on, the game exits at once, which is where the dialog's one
  // button leads as well.
  if (ui == nullptr) {
    Services::PluginBridgeService::ExitGame();
    return;
  }
  showing = true;
  auto param = std::make_shared<ZEL::App::Views::AlertViewParam>();
  param->title = "提示";
  param->content = text;
  param->onlyOneButton = true;
  param->btnConfirmText = std::string(Protocol::kQuitButton);
  param->dontCloseOnConfirm = true;
  param->btnConfirmCallback = [] { Services::PluginBridgeService::ExitGame(); };
  ZEL::App::Views::UIManagerExtension::ShowAlert(ui, param).Forget();
}

// The printable form leaves tokens, archive bytes and auth ids out (a
// visitor's auth id logs the account in, so it is as secret as a token).
std::string Loggable(const google::protobuf::Message& message) { return Protocol::PrintableForm(message); }

// Tells a transfer that failed from one that brought an HTTP answer: a timeout and a lost
// connection get texts of their own, while an answer gives its status, such as "HTTP 502".
std::string Describe(const Net::HttpResponse& response) {
  if (!response.ok) {
    if (response.timedOut) return "请求超时";
    return "网络连接失败 (" + response.error + ")";
  }
  return "HTTP " + std::to_string(response.status);
}

// One request and its reply, with everything every reply goes through
// except the dialogs.
Engine::Task<ApiManager::Core::Exchange> RunExchange(std::shared_ptr<ApiManager::Core> core, std::string path,
                                                     ClientMessage request) {
  ApiManager::Core::Exchange out;
  core->NoteRequest();
  // Stopped before anything is logged in full or sent. The outcome is Failure, not
  // ServerException, so SendImmediateOn returns this made-up reply to the caller and shows no
  // dialog.
  if (Protocol::CarriesAdministrativeRequest(request)) {
    Engine::Debug::LogError("api: refused to send an administrative request to " + path);
    out.refused = true;
    out.handling.result = Protocol::MakeFailResult(kRefusedAdministrativeMessage);
    out.handling.outcome = ReplyOutcome::Failure;
    ServerMessage reply;
    *reply.mutable_result() = out.handling.result;
    out.reply = std::move(reply);
    co_return out;
  }
  Engine::Debug::Log("api: -> " + path + " " + Loggable(request));

  std::string failure;
  std::optional<ServerMessage> reply;
  // A missing address or transport takes the same route as a failed transfer, so callers have one
  // kind of failure to deal with.
  if (core->serverUrl.empty() || !core->transport) {
    failure = "未设置服务器地址";
  } else {
    Net::HttpRequest http;
    http.method = Net::HttpMethod::Post;
    http.url = core->serverUrl + "/" + path;
    http.headers = {{"Content-Type", std::string(kProtobufContentType)},
                    {"Access-Token", request.protohead().accesstoken()}};
    http.body = request.SerializeAsString();
    http.timeoutSeconds = core->requestTimeout;
    http.connectTimeoutSeconds = core->connectTimeout;
    // A local copy keeps the transport alive during the await, even if SetTransport replaces the
    // shared one meanwhile.
    auto transport = core->transport;
    ++core->inFlight;
    Net::HttpResponse response;
    try {
      response = co_await transport->Send(std::move(http));
    } catch (...) {
      --core->inFlight;
      throw;
    }
    --core->inFlight;
    if (!response.ok) {
      failure = Describe(response);
    } else if (!response.contentType.empty() && response.contentType.rfind(kProtobufContentType, 0) != 0) {
      // A reply of another kind (an error page, JSON) is no reply.
      failure = "回复类型错误 (" + response.contentType + ")";
    } else {
      // The server answers its refusals with a status of their own and a
      // ServerMessage that says why: such a body counts as the reply.
      reply = Protocol::ParseServerMessage(response.body);
      // Any status but 200 needs a body that parses and has a result. A 403 with a result is kept
      // as the reply; a 502 without one is dropped and reported as "HTTP 502".
      if (response.status != 200 && (!reply || !reply->has_result())) {
        reply.reset();
        failure = Describe(response);
      } else if (!reply) {
        failure = "无法解析服务器回复";
      }
    }
  }
  if (!failure.empty()) Engine::Debug::LogWarning("api: <- " + path + " failed: " + failure);

  // A null reply goes together with a non-empty failure text, and a reply with an empty one.
  out.handling = Protocol::HandleReply(reply ? &*reply : nullptr, failure);
  // Set before the records are published, so a listener that asks for the server time gets the one
  // from this reply.
  if (out.handling.serverTime) ZEL::Core::Utils::TimeUtil::SetServerTime(static_cast<double>(*out.handling.serverTime));
  if (reply) {
    Engine::Debug::Log("api: <- " + path + " " + Loggable(*reply));
    // Listeners are given records of a copy, apart from the reply that goes back to the caller,
    // and they are sent before the caller resumes.
    ServerMessage published = *reply;
    Protocol::ForEachReply(published, [](const std::string& name, const google::protobuf::Message& record) {
      ZEL::Event::StringEventSystem::Global().Send<google::protobuf::Message>(name, record);
    });
  }
  out.reply = std::move(reply);
  co_return out;
}

Engine::Task<ServerMessage> SendImmediateOn(std::shared_ptr<ApiManager::Core> core, std::string path,
                                            ClientMessage request, SendOptions options) {
  auto exchange = co_await RunExchange(core, path, std::move(request));
  switch (exchange.handling.outcome) {
    case ReplyOutcome::ServerException: {
      // The caller gets a message with nothing but the result in it, so it has to look at the
      // result before any record.
      if (options.callerHandlesFailure) {
        ServerMessage failed;
        *failed.mutable_result() = exchange.handling.result;
        co_return failed;
      }
      core->Alert(exchange.handling.alertText);
      // After the alert the caller is left waiting for good, so none of its code runs on a reply
      // that does not exist.
      auto never = core->Never();
      co_return co_await never;
    }
    case ReplyOutcome::InvalidToken:
      // The reply is returned in either case; the option decides only whether the dialog shows.
      if (!options.callerHandlesInvalidToken) core->Alert(exchange.handling.alertText);
      break;
    default:
      break;
  }
  // Needs a reply to be present: an outcome that reaches this point without one would dereference
  // an empty optional.
  co_return std::move(*exchange.reply);
}

Engine::Task<void> RunQueued(std::shared_ptr<ApiManager::Core> core, ApiManager::Core::Queued item) {
  core->queueBusy = true;
  auto reply = co_await SendImmediateOn(core, item.path, std::move(item.request), {});
  // Cleared before the callback runs, so the callback already sees the queue as free.
  core->queueBusy = false;
  if (item.onReply) item.onReply(reply);
}

}  // namespace

ApiManager::ApiManager() : _core(std::make_shared<Core>()) {
  _core->alert = ShowQuitDialog;
  // Starts the quiet time at construction; counted from zero, the first heartbeat could be due at
  // once.
  _core->NoteRequest();
}

void ApiManager::SetServerUrl(std::string_view url) { _core->serverUrl = Settings::NormaliseServerAddress(url); }
const std::string& ApiManager::ServerUrl() const { return _core->serverUrl; }
void ApiManager::SetTransport(std::shared_ptr<Net::IHttpTransport> transport) { _core->transport = std::move(transport); }
std::shared_ptr<Net::IHttpTransport> ApiManager::Transport() const { return _core->transport; }

void ApiManager::SetTimeouts(double requestSeconds, double connectSeconds) {
  // Zero or a negative value keeps the current timeout, so either one can be changed alone.
  if (requestSeconds > 0) _core->requestTimeout = requestSeconds;
  if (connectSeconds > 0) _core->connectTimeout = connectSeconds;
}

void ApiManager::SetHeadSettings(Protocol::HeadSettings settings, Protocol::UnixClock clock) {
  _core->head.emplace(std::move(settings), std::move(clock));
}

const Protocol::HeadSettings& ApiManager::HeadSettings() const {
  if (!_core->head) _core->head.emplace(Protocol::HeadSettings{});
  return _core->head->Settings();
}

void ApiManager::SetCredentialsSource(CredentialsSource source) { _core->credentials = std::move(source); }

void ApiManager::SetAlertPresenter(AlertPresenter presenter) {
  // An empty presenter brings the quit dialog back, so failures are not left without an alert.
  _core->alert = presenter ? std::move(presenter) : AlertPresenter(ShowQuitDialog);
}

std::optional<Protocol::LoginCredentials> ApiManager::CurrentCredentials() const {
  if (!_core->credentials) return std::nullopt;
  return _core->credentials();
}

ClientMessage ApiManager::NewRequest() const {
  if (!_core->head) _core->head.emplace(Protocol::HeadSettings{});
  // Credentials are read when the request is made, not when it is sent: a queued request carries
  // the login of the moment it was built.
  const auto login = CurrentCredentials();
  return _core->head->NewRequest(login ? &*login : nullptr);
}

Engine::Task<ServerMessage> ApiManager::SendImmediate(std::string path, ClientMessage request, SendOptions options) {
  return SendImmediateOn(_core, std::move(path), std::move(request), options);
}

void ApiManager::Enqueue(std::string path, ClientMessage request, ReplyCallback onReply) {
  // Queueing counts as activity, and RunExchange notes the time again on sending, so the quiet
  // spell runs from the later of the two.
  _core->NoteRequest();
  _core->queue.push_back(Core::Queued{std::move(path), std::move(request), std::move(onReply)});
}

std::size_t ApiManager::QueuedCount() const { return _core->queue.size(); }
bool ApiManager::IsQueueBusy() const { return _core->queueBusy; }
int ApiManager::RequestsInFlight() const { return _core->inFlight; }
double ApiManager::SecondsSinceLastRequest() const {
  return Engine::Time::realtimeSinceStartupAsDouble() - _core->lastRequest;
}
int ApiManager::HeartbeatsQueued() const { return _core->heartbeats; }

void ApiManager::Update() {
  auto& core = *_core;
  // Immediate requests also reset this time, so a heartbeat is added only after kHeartbeatSeconds
  // without a request of either kind.
  if (!core.queueBusy && core.queue.empty() && SecondsSinceLastRequest() >= kHeartbeatSeconds) {
    ++core.heartbeats;
    Enqueue(std::string(Paths::kUserHeartbeat), NewRequest());
  }
  // A heartbeat added just above can leave in this same call. With three requests waiting, one
  // goes now and the next on an Update after its reply.
  if (core.queueBusy || core.queue.empty()) return;
  Core::Queued item = std::move(core.queue.front());
  // Taken off the queue before it is sent, so requests added while it runs line up behind the
  // remaining ones.
  core.queue.pop_front();
  RunQueued(_core, std::move(item)).Forget();
}

}  // namespace ZEL::App::Api
