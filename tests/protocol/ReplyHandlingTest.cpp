/*
 * Checks how a server reply, or the lack of one, is turned into an outcome, an alert text, a
 * decision on completing the request and an optional server time. Replies are built in memory and
 * handed over by pointer, where null means that none arrived. The later tests cover results made
 * on the client, the walk that publishes the filled slots of a reply, and the recognition of
 * administrative requests.
 */
#include <gtest/gtest.h>

#include "protocol/ReplyHandling.h"

namespace {

using namespace ZEL;
using namespace ZEL::Protocol;

// The code is a plain int so that numbers without an enum name, such as 42, can be used. A
// timestamp of 0 leaves the field unset.
ServerMessage WithCode(int code, const char* message = "", std::int64_t timestamp = 0) {
  ServerMessage reply;
  auto* result = reply.mutable_result();
  result->set_errcode(static_cast<ErrorCode>(code));
  result->set_errmsg(message);
  if (timestamp != 0) result->set_timestamp(timestamp);
  return reply;
}

// Ordinary errors, unlisted codes included, complete the request without an alert. An exception
// leaves the request incomplete and shows the server's message after a fixed prefix. An invalid
// token completes it with a fixed text.
TEST(ReplyHandling, OutcomeTable) {
  struct Case {
    int code;
    ReplyOutcome outcome;
    bool complete;
    const char* alert;
  };
  const std::vector<Case> cases = {
      {ErrorCode_Success, ReplyOutcome::Success, true, ""},
      {ErrorCode_Fail, ReplyOutcome::Failure, true, ""},
      {ErrorCode_LackItems, ReplyOutcome::Failure, true, ""},
      {ErrorCode_PaymentAlreadyHandleInOtherTrans, ReplyOutcome::Failure, true, ""},
      {42, ReplyOutcome::Failure, true, ""},
      {ErrorCode_Exception, ReplyOutcome::ServerException, false, "服务器异常: 数据库错误"},
      {ErrorCode_InvalidToken, ReplyOutcome::InvalidToken, true, "无效访问"},
  };
  for (const auto& c : cases) {
    // The same message goes into each row, which shows that just the exception alert repeats it.
    const ServerMessage reply = WithCode(c.code, "数据库错误");
    const auto handling = HandleReply(&reply);
    EXPECT_EQ(handling.outcome, c.outcome) << c.code;
    EXPECT_EQ(handling.completeRequest, c.complete) << c.code;
    EXPECT_EQ(handling.alertText, c.alert) << c.code;
    EXPECT_EQ(static_cast<int>(handling.result.errcode()), c.code);
  }
  EXPECT_EQ(kQuitButton, "退出游戏");
}

// A null reply takes its message from the second argument, and a reply without a result reports
// "Invalid data". A result that is present but empty counts as Success, because an unset code
// reads as that value.
TEST(ReplyHandling, MissingReplyOrResultIsAServerException) {
  const auto none = HandleReply(nullptr, "timeout");
  EXPECT_EQ(none.outcome, ReplyOutcome::ServerException);
  EXPECT_FALSE(none.completeRequest);
  EXPECT_EQ(none.alertText, "服务器异常: timeout");

  const ServerMessage bare;
  const auto noResult = HandleReply(&bare);
  EXPECT_EQ(noResult.outcome, ReplyOutcome::ServerException);
  EXPECT_EQ(noResult.result.errmsg(), "Invalid data");

  ServerMessage emptyResult;
  emptyResult.mutable_result();
  EXPECT_EQ(HandleReply(&emptyResult).outcome, ReplyOutcome::Success);
}

// The time is taken whatever the outcome, so an InvalidToken reply still supplies it. An absent or
// negative timestamp gives no time at all.
TEST(ReplyHandling, PositiveTimestampSetsTheServerClock) {
  const ServerMessage zero = WithCode(ErrorCode_Success);
  EXPECT_FALSE(HandleReply(&zero).serverTime);
  const ServerMessage negative = WithCode(ErrorCode_Success, "", -5);
  EXPECT_FALSE(HandleReply(&negative).serverTime);
  const ServerMessage failed = WithCode(ErrorCode_InvalidToken, "", 1700000000);
  EXPECT_EQ(HandleReply(&failed).serverTime, 1700000000);
}

TEST(ReplyHandling, ClientMadeResults) {
  EXPECT_EQ(MakeFailResult("校验失败").errcode(), ErrorCode_Fail);
  EXPECT_EQ(MakeFailResult("校验失败").errmsg(), "校验失败");
  EXPECT_EQ(MakeExceptionResult("boom").errcode(), ErrorCode_Exception);
  EXPECT_FALSE(IsSuccess(MakeFailResult("")));
  EXPECT_TRUE(IsSuccess(Result()));
}

// The slots are filled in a different order from the expected names, so the order comes from the
// message and not from the calls. Unset slots are skipped, and a slot that was touched but left
// empty still counts.
TEST(ReplyHandling, RepliesArePublishedInSlotOrder) {
  EXPECT_EQ(PublishedName<GetNoticeReply>(), "ZEL.Protobuf.GetNoticeReply");
  ServerMessage reply;
  reply.mutable_getgravityuserdatareply();
  reply.mutable_result();
  reply.mutable_getnoticereply()->mutable_info()->set_title("公告");
  std::vector<std::string> names;
  ForEachReply(reply, [&](const std::string& name, const google::protobuf::Message&) { names.push_back(name); });
  EXPECT_EQ(names, (std::vector<std::string>{"ZEL.Protobuf.Result", "ZEL.Protobuf.GetNoticeReply",
                                             "ZEL.Protobuf.GetGravityUserDataReply"}));
}

TEST(ReplyHandling, AdministrativeRequestsAreRecognised) {
  // Ordinary requests, gift pack ones among them, must not be mistaken for their administrative
  // neighbours.
  ClientMessage plain;
  plain.mutable_protohead();
  plain.mutable_getnoticereq();
  plain.mutable_getgiftpackreq();
  plain.mutable_usegiftpackcodereq();
  EXPECT_FALSE(CarriesAdministrativeRequest(plain));

  const std::vector<std::function<void(ClientMessage&)>> admin = {
      [](ClientMessage& m) { m.mutable_createorupdatefunctionreq(); },
      [](ClientMessage& m) { m.mutable_deletenoticereq(); },
      [](ClientMessage& m) { m.mutable_createorupdateversionreq(); },
      [](ClientMessage& m) { m.mutable_creategiftpackcodereq(); },
      [](ClientMessage& m) { m.mutable_deletegiftpackreq(); },
      [](ClientMessage& m) { m.mutable_createorupdateagreementreq(); },
  };
  for (const auto& add : admin) {
    // A fresh copy per case means that a single administrative slot among ordinary ones has to be
    // enough.
    ClientMessage request = plain;
    add(request);
    EXPECT_TRUE(CarriesAdministrativeRequest(request)) << request.ShortDebugString();
  }
  // Six slots are tried above, while this pins the size of the whole list; adding or removing an
  // administrative slot means updating the number.
  EXPECT_EQ(AdministrativeSlots().size(), 11u);
}

}  // namespace
