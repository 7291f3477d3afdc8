#pragma once
// The server API client. Every request is an HTTP POST of a ClientMessage to
// the server address + "/" + its path, with the headers
// "Content-Type: application/x-protobuf" and "Access-Token" (the login
// token, or empty), and every reply is a ServerMessage.
//
// Two ways to send:
//   SendImmediate   at once, beside everything else; awaited for the reply
//   Enqueue         into the request queue: one queued request at a time,
//                   the next only after the reply of the one before
// A heartbeat (a header-only request) is queued after kHeartbeatSeconds of
// real time without any request.
//
// What every reply goes through before its caller sees it:
//   - its Result's timestamp sets the server-synchronised clock;
//   - every record in it is published on StringEventSystem::Global() under
//     its message type's full name ("ZEL.Protobuf.GetNoticeReply"), as a
//     const google::protobuf::Message& (SubscribeReply casts for you);
//   - a transport failure (no connection, time-out, a body of another
//     content type or one that doesn't parse, an HTTP status other than 200
//     whose body is no ServerMessage) and a server exception
//     (ErrorCode_Exception, or a reply without Result) show the quit-only
//     dialog "服务器异常: ..." and the request never completes;
//   - ErrorCode_InvalidToken shows the quit-only dialog "无效访问" and the
//     reply is still handed on.
// The client never sends the administrative create, update and delete
// requests: such an envelope is refused with ErrorCode_Fail, unsent.
//
// Log lines carry the printable form of the messages, which never shows a
// token or archive bytes; the auth ids of logins are left out as well (a
// visitor's auth id logs its account in). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/event/StringEventSystem.h"
#include "framework/singleton/MonoSingleton.h"
#include "platform/tasks/Task.h"
#include "protocol/Client.pb.h"
#include "protocol/ProtoHeadBuilder.h"
#include "protocol/ReplyHandling.h"
#include "protocol/Server.pb.h"
#include "shell/net/HttpTransport.h"

namespace ZEL::App::Api {

using ZEL::ClientMessage;
using ZEL::ServerMessage;

inline constexpr std::string_view kProtobufContentType = "application/x-protobuf";
inline constexpr std::string_view kRefusedAdministrativeMessage = "管理请求不能由客户端发送";

struct SendOptions {
  // The caller handles an invalid token itself (checking a stored login):
  // no dialog, the reply is handed on.
  bool callerHandlesInvalidToken = false;
  // The caller handles a transport failure or a server exception itself
  // (the archive's cloud copy, which never stops the game): no dialog, and
  // the request completes with a reply whose Result (ErrorCode_Exception)
  // says what went wrong.
  bool callerHandlesFailure = false;
};

class ApiManager : public ZEL::Singleton::MonoSingleton<ApiManager> {
 public:
  static constexpr double kHeartbeatSeconds = 300.0;

  using ReplyCallback = std::function<void(const ServerMessage&)>;
  // Shows the quit-only dialog with this text.
  using AlertPresenter = std::function<void(const std::string& text)>;
  // The stored login record's part of every request, or none.
  using CredentialsSource = std::function<std::optional<Protocol::LoginCredentials>()>;

  ApiManager();
  ApiManager(const ApiManager&) = delete;
  ApiManager& operator=(const ApiManager&) = delete;

  // ---- configuration ----
  // The server's base address (checked by the caller; trailing "/" dropped).
  void SetServerUrl(std::string_view url);
  const std::string& ServerUrl() const;
  void SetTransport(std::shared_ptr<Net::IHttpTransport> transport);
  std::shared_ptr<Net::IHttpTransport> Transport() const;
  void SetTimeouts(double requestSeconds, double connectSeconds);
  void SetHeadSettings(Protocol::HeadSettings settings, Protocol::UnixClock clock = Protocol::SystemUnixSeconds);
  const Protocol::HeadSettings& HeadSettings() const;
  void SetCredentialsSource(CredentialsSource source);
  // None restores the default: an alert whose one button "退出游戏" quits.
  void SetAlertPresenter(AlertPresenter presenter);

  // ---- requests ----
  // An envelope with a fresh header (device clock, current login record).
  ClientMessage NewRequest() const;
  // The stored login record's user id and token, or none.
  std::optional<Protocol::LoginCredentials> CurrentCredentials() const;
  Engine::Task<ServerMessage> SendImmediate(std::string path, ClientMessage request, SendOptions options = {});
  void Enqueue(std::string path, ClientMessage request, ReplyCallback onReply = {});

  // ---- state ----
  std::size_t QueuedCount() const;
  // A queued request is waiting for its reply.
  bool IsQueueBusy() const;
  // Requests on the wire (queued and immediate).
  int RequestsInFlight() const;
  // Real seconds since a request was last made.
  double SecondsSinceLastRequest() const;
  int HeartbeatsQueued() const;

  // Registers a handler for the published records of type T.
  template <class T>
  static std::shared_ptr<ZEL::Event::IUnregister> SubscribeReply(std::function<void(const T&)> handler) {
    return ZEL::Event::StringEventSystem::Global().Register<google::protobuf::Message>(
        Protocol::PublishedName<T>(),
        ZEL::Event::StringEventSystem::Handler<google::protobuf::Message>(
            [handler = std::move(handler)](const google::protobuf::Message& m) {
              if (const auto* typed = dynamic_cast<const T*>(&m)) handler(*typed);
            }));
  }

  struct Core;

 protected:
  void Update() override;

 private:
  std::shared_ptr<Core> _core;
};

}  // namespace ZEL::App::Api
