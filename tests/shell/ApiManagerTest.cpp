// The server API client against a scripted server: what a request carries,
// the queue, the heartbeat, the send semantics and the bad replies.
#include <gtest/gtest.h>

#include "framework/utils/TimeUtil.h"
#include "protocol/Printable.h"
#include "shell/api/ApiBase.h"
#include "shell/api/ApiPaths.h"
#include "shell/api/NoticeApi.h"
#include "shell/login/LoginSystem.h"
#include "tests/shell/ShellTestSupport.h"

namespace ShellTest {
namespace {

using ZEL::App::Api::ApiBase;
namespace Paths = ZEL::App::Api::Paths;

class ApiManagerTest : public ShellFixture {};

TEST_F(ApiManagerTest, RequestCarriesPathHeadersHeaderAndBody) {
  server->OnReply("api/v1/notice/get", [](const ClientMessage&) {
    auto r = Reply();
    r.mutable_getnoticereply()->mutable_info()->set_title("维护");
    return r;
  });
  auto reply = Run(ZEL::App::Api::NoticeApi::Get(ZEL::GameChannel_TapTap));
  ASSERT_TRUE(reply.data.has_value());
  EXPECT_EQ(reply.data->title(), "维护");

  ASSERT_EQ(server->Seen_().size(), 1u);
  const auto& seen = server->Seen_()[0];
  EXPECT_EQ(seen.http.url, std::string(kBase) + "/api/v1/notice/get");
  EXPECT_EQ(seen.http.method, ZEL::App::Net::HttpMethod::Post);
  // The headers go into a map so they can be looked up by name, whatever order they were added in.
  std::map<std::string, std::string> headers(seen.http.headers.begin(), seen.http.headers.end());
  EXPECT_EQ(headers["Content-Type"], "application/x-protobuf");
  // Indexing a map with a missing name inserts an empty value, so the comparison below would also
  // pass without the header. The count proves that it was sent, though empty.
  ASSERT_EQ(headers.count("Access-Token"), 1u);
  EXPECT_EQ(headers["Access-Token"], "");  // no login yet
  EXPECT_GT(seen.http.timeoutSeconds, 0);
  EXPECT_GT(seen.http.connectTimeoutSeconds, 0);
  const auto& head = seen.message.protohead();
  EXPECT_EQ(head.platform(), ZEL::GamePlatform_Android);
  EXPECT_EQ(head.channel(), ZEL::GameChannel_TapTap);
  EXPECT_EQ(head.version(), "1.0.1");
  // Nobody has logged in, yet both fields must be present in the header; the apk digest, in
  // contrast, must be left out.
  EXPECT_TRUE(head.has_userid());
  EXPECT_TRUE(head.has_accesstoken());
  EXPECT_FALSE(head.has_apkmd5());
  EXPECT_EQ(seen.message.getnoticereq().gamechannel(), ZEL::GameChannel_TapTap);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(ApiManagerTest, LoggedInRequestsCarryTheTokenInHeaderAndEnvelopeButNeverInTheLog) {
  server->OnReply("api/v1/user/login", [](const ClientMessage&) {
    auto r = Reply();
    r.mutable_loginreply()->mutable_tokendata()->set_accesstoken("SECRET-TOKEN");
    auto* d = r.mutable_loginreply()->mutable_userdetail();
    d->set_userid(42);
    d->set_authsource(ZEL::AuthSource_Visitor);
    d->set_authid("v");
    return r;
  });
  // Replaces scene loading with a function that does nothing, so the login can finish in the test
  // without changing scenes.
  ZEL::App::Login::LoginSystem::SetSceneLoader([](const std::string&) {});
  // Capturing starts before the login so that its own log lines are searched too, including those
  // around the request that carries the visitor id and the reply that carries the token.
  Engine::LogCapture log;
  EXPECT_TRUE(Run(ZEL::App::Login::LoginSystem::LoginAsVisitor()));
  // A second request is needed, because the login request went out before there was a token to
  // carry.
  Run(ApiBase::SendImmediate(Paths::kNoticeGet, api->NewRequest()));
  const auto& last = server->Seen_().back();
  std::map<std::string, std::string> headers(last.http.headers.begin(), last.http.headers.end());
  EXPECT_EQ(headers["Access-Token"], "SECRET-TOKEN");
  EXPECT_EQ(last.message.protohead().accesstoken(), "SECRET-TOKEN");
  EXPECT_EQ(last.message.protohead().userid(), 42);
  const std::string visitorId = ZEL::App::Login::LoginSystem::VisitorId();
  for (const auto& e : log.Entries()) {
    EXPECT_EQ(e.message.find("SECRET-TOKEN"), std::string::npos) << e.message;
    EXPECT_EQ(e.message.find(visitorId), std::string::npos) << "the visitor's auth id logs in: " << e.message;
  }
}

TEST_F(ApiManagerTest, QueueSendsOneRequestAtATimeAndWaitsForItsReply) {
  server->Hold(true);
  std::vector<int> order;
  for (int i = 0; i < 3; ++i) {
    auto request = api->NewRequest();
    // The loop index serves as the channel, which marks each request so that the sending order can
    // be read from the server's list below.
    request.mutable_getnoticereq()->set_gamechannel(static_cast<ZEL::GameChannel>(i));
    api->Enqueue("api/v1/notice/get", request, [&order, i](const ServerMessage&) { order.push_back(i); });
  }
  // Nothing has left the queue yet, since it is a stepped frame that sends the first request.
  EXPECT_EQ(api->QueuedCount(), 3u);
  Step(5);
  EXPECT_EQ(server->Seen_().size(), 1u) << "the second waits for the first reply";
  EXPECT_TRUE(api->IsQueueBusy());
  ASSERT_TRUE(server->ReleaseOne());
  Step(5);
  EXPECT_EQ(server->Seen_().size(), 2u);
  EXPECT_EQ(order, (std::vector<int>{0}));
  // An immediate request goes out beside the queue.
  auto immediate = ApiBase::SendImmediate(Paths::kNoticeGet, api->NewRequest());
  // No frame was stepped since the call, so an immediate request is sent during the call itself,
  // even while the queue waits for a reply.
  EXPECT_EQ(server->Seen_().size(), 3u);
  while (server->ReleaseOne()) Step(5);
  // The loop above ends as soon as no reply is held. These frames let the queue send what it still
  // has, and the next loop releases those replies.
  Step(5);
  while (server->ReleaseOne()) Step(5);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(immediate.IsCompleted());
  EXPECT_EQ(server->Seen_()[0].message.getnoticereq().gamechannel(), 0);
  EXPECT_EQ(server->Seen_()[1].message.getnoticereq().gamechannel(), 1);
  // Index 2 is the immediate request, which went out while the second queued one was waiting, so
  // the third queued request is at index 3.
  EXPECT_EQ(server->Seen_()[3].message.getnoticereq().gamechannel(), 2);
  EXPECT_FALSE(api->IsQueueBusy());
}

TEST_F(ApiManagerTest, HeartbeatAfterFiveMinutesWithoutRequests) {
  server->OnReply(std::string(Paths::kUserHeartbeat), [](const ClientMessage&) { return Reply(); });
  Step(1, 1.0f);
  // The quiet time already passed is subtracted, so the steps below stop at about 298 seconds,
  // just short of the 300 that trigger a heartbeat.
  const double start = api->SecondsSinceLastRequest();
  // 299 s of quiet (steps of 1 s, real time of the frame driver): nothing yet.
  Step(static_cast<int>(298 - start), 1.0f);
  EXPECT_EQ(server->Count(std::string(Paths::kUserHeartbeat)), 0);
  // A request in between puts the heartbeat off again.
  Run(ApiBase::SendImmediate(Paths::kNoticeGet, api->NewRequest()));
  Step(290, 1.0f);
  // Nearly 590 seconds have passed since the start, but only some 290 since the last request. A
  // timer that ignored the request would have fired by now.
  EXPECT_EQ(server->Count(std::string(Paths::kUserHeartbeat)), 0);
  Step(12, 1.0f);
  // 290 and 12 seconds make 302 quiet seconds, just past the limit, and the count of one shows
  // that the heartbeat is not repeated on each later frame.
  EXPECT_EQ(server->Count(std::string(Paths::kUserHeartbeat)), 1);
  const auto& beat = server->Seen_().back().message;
  EXPECT_TRUE(beat.has_protohead());
  ClientMessage headerOnly;
  *headerOnly.mutable_protohead() = beat.protohead();
  EXPECT_EQ(beat.ByteSizeLong(), headerOnly.ByteSizeLong()) << "a heartbeat is the header alone";
  // And again only after another five quiet minutes.
  Step(250, 1.0f);
  // The heartbeat is itself a request and restarts the quiet time, so 250 more seconds are too
  // few. The 60 that follow bring it to at least 310.
  EXPECT_EQ(server->Count(std::string(Paths::kUserHeartbeat)), 1);
  Step(60, 1.0f);
  EXPECT_EQ(server->Count(std::string(Paths::kUserHeartbeat)), 2);
}

TEST_F(ApiManagerTest, RepliesArePublishedUnderTheirTypeNamesAndSetTheServerClock) {
  server->OnReply("api/v1/notice/get", [](const ClientMessage&) {
    auto r = Reply();
    r.mutable_result()->set_timestamp(1'900'000'000);
    r.mutable_getnoticereply()->mutable_info()->set_content("公告内容");
    return r;
  });
  std::vector<std::string> heard;
  auto h1 = ApiManager::SubscribeReply<ZEL::GetNoticeReply>(
      [&](const ZEL::GetNoticeReply& r) { heard.push_back("notice:" + r.info().content()); });
  auto h2 = ApiManager::SubscribeReply<ZEL::Result>([&](const ZEL::Result& r) {
    heard.push_back("result:" + std::to_string(r.timestamp()));
  });
  Run(ZEL::App::Api::NoticeApi::Get(ZEL::GameChannel_TapTap));
  // One reply gives two publications, and the order is part of the check: the result comes first,
  // then the record.
  EXPECT_EQ(heard, (std::vector<std::string>{"result:1900000000", "notice:公告内容"}));
  // The clock runs on after the reply is taken in, so a few seconds of difference are allowed.
  EXPECT_NEAR(ZEL::Core::Utils::TimeUtil::CurrentUnixTime(), 1'900'000'000, 5);
}

// How a bad exchange ends: the dialog, and whether the caller gets the reply.
struct BadReplyCase {
  const char* name;
  // A function and not a value, because each case is sent twice and the response is built anew for
  // each request.
  std::function<HttpResponse()> response;
  const char* alertStart;  // nullptr: no dialog
  // False means that the task stays pending, not that it ends in an error: the code awaiting it
  // does not go on.
  bool completes;
};

TEST_F(ApiManagerTest, SendImmediateSemanticsForBadAndSpecialReplies) {
  // The inner lambda keeps only the pointer to the message, which is fine for the string literals
  // used here but not for a temporary string's text.
  auto withCode = [](ZEL::ErrorCode code, const char* message) {
    return [code, message] { return Ok(Reply(code, message)); };
  };
  // Dialog and completion are separate columns because they do not exclude each other: an invalid
  // token shows the dialog and still hands the reply to the caller.
  const BadReplyCase cases[] = {
      {"success", withCode(ZEL::ErrorCode_Success, ""), nullptr, true},
      {"a plain failure", withCode(ZEL::ErrorCode_LackItems, "材料不足"), nullptr, true},
      {"server exception", withCode(ZEL::ErrorCode_Exception, "数据库错误"), "服务器异常: 数据库错误", false},
      {"invalid token", withCode(ZEL::ErrorCode_InvalidToken, "expired"), "无效访问", true},
      {"time-out", [] { HttpResponse r; r.timedOut = true; r.error = "Operation timed out"; return r; },
       "服务器异常: 请求超时", false},
      {"connection refused", [] { HttpResponse r; r.error = "Couldn't connect to server"; return r; },
       "服务器异常: 网络连接失败", false},
      {"HTTP 500", [] { HttpResponse r; r.ok = true; r.status = 500; return r; }, "服务器异常: HTTP 500", false},
      {"HTTP 400 with the server's reason",
       [] {
         // The status is 413, but the body is a readable envelope, so it counts as an ordinary
         // failure with the server's own reason. The HTTP 500 case has no such body and is
         // reported by its status.
         auto r = Ok(Reply(ZEL::ErrorCode_Fail, "请求体过大"));
         r.status = 413;
         return r;
       },
       nullptr, true},
      {"truncated reply",
       [] {
         // The result is written with its length in front. With three bytes cut off, that length
         // runs past the end of the body and parsing fails.
         auto r = Ok(Reply(ZEL::ErrorCode_Success, "这是一条很长的消息"));
         r.body.resize(r.body.size() - 3);
         return r;
       },
       "服务器异常: 无法解析服务器回复", false},
      {"reply of the wrong kind (JSON)",
       [] {
         // The content type is enough to refuse this reply, and the message names it. The HTML
         // page in the last case sets no type and is caught by the parser instead.
         HttpResponse r;
         r.ok = true;
         r.status = 200;
         r.contentType = "application/json";
         r.body = "{\"result\":0}";
         return r;
       },
       "服务器异常: 回复类型错误 (application/json)", false},
      {"envelope without its result",
       [] {
         // The bytes parse without trouble, but an envelope without a result says nothing about
         // success, so it is treated as a broken reply.
         ServerMessage m;
         m.mutable_getnoticereply();
         return Ok(m);
       },
       "服务器异常: Invalid data", false},
      {"HTML page", [] { HttpResponse r; r.ok = true; r.status = 200; r.body = "<html>502</html>"; return r; },
       "服务器异常: 无法解析服务器回复", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Cleared before each send, so that the counts below belong to one request alone.
    alerts.clear();
    // Captures the case by reference, which holds because both requests of a round are answered
    // within that round and the next round registers its own handler.
    server->On("api/v1/notice/get", [&k](const ClientMessage&) { return k.response(); });
    auto task = ApiBase::SendImmediate(Paths::kNoticeGet, api->NewRequest());
    Step(5);
    EXPECT_EQ(task.IsCompleted(), k.completes);
    if (k.alertStart == nullptr) {
      EXPECT_TRUE(alerts.empty());
    } else {
      // An ASSERT, since the next line reads the first entry and must not run on an empty list.
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0].rfind(k.alertStart, 0), 0u) << alerts[0];
    }
    if (k.completes) {
      EXPECT_TRUE(task.IsSucceeded());
    }

    // A caller that handles failures itself (the cloud copy) gets every
    // reply, without the quit-only dialog; an invalid token still shows it.
    alerts.clear();
    auto own = ApiBase::SendImmediate(Paths::kNoticeGet, api->NewRequest(), {.callerHandlesFailure = true});
    Step(5);
    ASSERT_TRUE(own.IsSucceeded());
    if (!k.completes) {
      EXPECT_TRUE(alerts.empty());
      // For a time-out or a refused connection there was no envelope at all. The client makes up a
      // reply with the exception code and a message, so the caller can judge every case by the
      // result.
      EXPECT_EQ(own.Result().result().errcode(), ZEL::ErrorCode_Exception);
      EXPECT_FALSE(own.Result().result().errmsg().empty());
    } else {
      EXPECT_EQ(alerts.size(), k.alertStart == nullptr ? 0u : 1u);
    }
  }
}

TEST_F(ApiManagerTest, AReplyOfAnotherRecordKindGivesTheCallerNoRecord) {
  server->OnReply("api/v1/notice/get", [](const ClientMessage&) {
    auto r = Reply();
    // The result is a success but the version slot is filled in place of the notice slot. The
    // caller gets no record, and this alone does not raise the dialog.
    r.mutable_getversionreply()->mutable_info()->set_version("9.9.9");
    return r;
  });
  auto reply = Run(ZEL::App::Api::NoticeApi::Get(ZEL::GameChannel_TapTap));
  EXPECT_FALSE(reply.data.has_value());
  EXPECT_TRUE(alerts.empty());
}

TEST_F(ApiManagerTest, QueuedRequestThatFailsNeverCallsBackAndHoldsTheQueue) {
  // An empty response has ok unset, so it counts as a failed exchange.
  server->On("api/v1/notice/get", [](const ClientMessage&) { return HttpResponse{}; });
  bool called = false;
  api->Enqueue("api/v1/notice/get", api->NewRequest(), [&](const ServerMessage&) { called = true; });
  api->Enqueue("api/v1/notice/get", api->NewRequest(), [&](const ServerMessage&) { called = true; });
  Step(10);
  EXPECT_FALSE(called);
  // Both requests were queued before the frames ran. The first never completes, so the second is
  // not sent, and just one dialog appears.
  EXPECT_EQ(server->Seen_().size(), 1u);
  EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(ApiManagerTest, AdministrativeRequestsAreRefusedUnsent) {
  auto request = api->NewRequest();
  request.mutable_createorupdatenoticereq()->mutable_info()->set_title("x");
  auto reply = Run(ApiBase::SendImmediate("api/v1/notice/CreateOrUpdate", request));
  // The caller gets an ordinary failure result, so awaiting a refused request ends normally and
  // does not hang like a failed exchange.
  EXPECT_EQ(reply.result().errcode(), ZEL::ErrorCode_Fail);
  EXPECT_TRUE(server->Seen_().empty());
  EXPECT_TRUE(alerts.empty());
}

TEST_F(ApiManagerTest, DefaultDialogQuitsTheApplication) {
  // Takes away the presenter that records alerts for the other tests, so that the real dialog is
  // opened.
  api->SetAlertPresenter(nullptr);
  server->On("api/v1/notice/get", [](const ClientMessage&) { return Ok(Reply(ZEL::ErrorCode_Exception, "宕机")); });
  // The task is let go and not awaited, because a reply with the exception code leaves it pending
  // for good.
  ApiBase::SendImmediate(Paths::kNoticeGet, api->NewRequest()).Forget();
  Step(30);
  auto* views = UIManager::Instance()->GetViews<ZEL::App::Views::AlertView>();
  ASSERT_NE(views, nullptr);
  ASSERT_EQ(views->size(), 1u);
  auto* c = views->back()->ControllerAs<ZEL::App::Views::AlertViewController>();
  EXPECT_EQ(c->txtContent->text(), "服务器异常: 宕机");
  EXPECT_EQ(c->btnConfirmText->text(), "退出游戏");
  // With the cancel button hidden, quitting is the one choice the dialog offers.
  EXPECT_FALSE(c->btnCancel->sceneObject()->activeSelf());
  TapIn(*views->back(), "Panel/Buttons/BtnConfirm");
  EXPECT_TRUE(Application::isQuitting());
}

}  // namespace
}  // namespace ShellTest
