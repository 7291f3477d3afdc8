// Logging in, the token on every request, binding a visitor account.
#include "tests/server/ServerFixture.h"

#include "tests/support/TempDir.h"

namespace ServerTest {
namespace {

using AccountTest = ServerFixture;

// The same device id leads back to the same account, while the token is new at each login.
TEST_F(AccountTest, VisitorRegistersOnceAndEachLoginGetsItsOwnToken) {
  const Login first = Visitor("device-1");
  const Login again = Visitor("device-1");
  const Login other = Visitor("device-2");
  EXPECT_GT(first.userId, 0);
  EXPECT_EQ(again.userId, first.userId);
  EXPECT_NE(other.userId, first.userId);
  EXPECT_EQ(first.token.size(), 64u);
  EXPECT_NE(again.token, first.token);
  EXPECT_EQ(first.authId, "device-1");

  // Both tokens of the account stay valid (two devices, a restart between).
  for (const Login* login : {&first, &again}) {
    const Reply info = Post(Paths::kUserGetUserInfo, Envelope(login), *login);
    ASSERT_EQ(info.code(), ErrorCode_Success) << info.text();
    EXPECT_EQ(info.message.getuserinforeply().userdetail().userid(), first.userId);
    EXPECT_EQ(info.message.getuserinforeply().userdetail().authsource(), AuthSource_Visitor);
  }
}

TEST_F(AccountTest, VisitorWithoutIdGetsOneAndOtherSourcesNeedRegistrationAllowed) {
  const Login fresh = Visitor("");
  // rfind with position 0 can only match at the very start, so this is a test for the prefix.
  EXPECT_EQ(fresh.authId.rfind("visitor-", 0), 0u);
  // The id made by the server works like a chosen one: logging in with it reaches the same account
  // again.
  EXPECT_EQ(Visitor(fresh.authId).userId, fresh.userId);

  ClientMessage message = Envelope();
  message.mutable_loginreq()->set_authsource(AuthSource_TapTap);
  message.mutable_loginreq()->set_authid("tap-7");
  message.mutable_loginreq()->set_allowregister(false);
  // An unknown id without permission to register gives InvalidUser. Once tap-7 is registered
  // below, the same flag no longer matters, because it applies only when an account would have to
  // be created.
  EXPECT_EQ(Post(Paths::kUserLogin, message).code(), ErrorCode_InvalidUser);
  const Login tap = LoginAs(AuthSource_TapTap, "tap-7", true);
  EXPECT_EQ(LoginAs(AuthSource_TapTap, "tap-7", false).userId, tap.userId);

  struct Case {
    int source;
    std::string authId;
  };
  // An unknown source, a blank id and an id of 200 characters. Registration is allowed in all
  // three, so the refusal comes from the input itself.
  for (const Case& bad : {Case{99, "x"}, Case{AuthSource_TapTap, "  "}, Case{AuthSource_TapTap, std::string(200, 'a')}}) {
    ClientMessage refused = Envelope();
    refused.mutable_loginreq()->set_authsource(static_cast<AuthSource>(bad.source));
    refused.mutable_loginreq()->set_authid(bad.authId);
    refused.mutable_loginreq()->set_allowregister(true);
    const Reply reply = Post(Paths::kUserLogin, refused);
    // A refusal travels in the envelope's code; the HTTP status stays 200.
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.code(), ErrorCode_Fail) << bad.source << " " << bad.authId;
  }
}

TEST_F(AccountTest, AnAddressMakesABoundedNumberOfVisitorAccountsAnHour) {
  RestartServer([](Server::ServerOptions& o) { o.visitorAccountsPerAddress = 3; });
  auto visitor = [&](const std::string& device) {
    ClientMessage message = Envelope();
    message.mutable_loginreq()->set_authsource(AuthSource_Visitor);
    message.mutable_loginreq()->set_authid(device);
    message.mutable_loginreq()->set_allowregister(true);
    return Post(Paths::kUserLogin, message);
  };
  // Three new accounts use up the limit of three. The empty id counts as well, since the server
  // creates an account for it.
  for (const char* device : {"device-1", "device-2", ""}) {
    EXPECT_EQ(visitor(device).code(), ErrorCode_Success) << device;
  }
  for (const char* device : {"device-4", ""}) {
    const Reply refused = visitor(device);
    EXPECT_EQ(refused.status, 200);
    EXPECT_EQ(refused.code(), ErrorCode_TimesLimit) << device;
    EXPECT_EQ(refused.text(), "创建游客账号过于频繁，请稍后再试");
    EXPECT_FALSE(refused.message.has_loginreply());
  }
  // Existing accounts log in as before, and other sources register.
  EXPECT_EQ(visitor("device-1").code(), ErrorCode_Success);
  EXPECT_GT(LoginAs(AuthSource_TapTap, "tap-1", true).userId, 0);
  EXPECT_EQ(visitor("device-4").code(), ErrorCode_TimesLimit) << "refusals do not count, nor do they wait less";

  // Moves the server's clock forward by 3,600,000 ms, one hour, so the test does not have to wait
  // for the limit to expire.
  clockOffsetMs += 60 * 60 * 1000;
  EXPECT_EQ(visitor("device-4").code(), ErrorCode_Success);

  // 0: no limit.
  RestartServer([](Server::ServerOptions& o) { o.visitorAccountsPerAddress = 0; });
  // Forty accounts in a row, far above the earlier limit of three.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(visitor("many-" + std::to_string(i)).code(), ErrorCode_Success) << i;
}

TEST_F(AccountTest, TokenLoginAnswersWithTheSameAccount) {
  const Login login = Visitor("device-1");
  const Reply reply = Post(Paths::kUserLogin, Envelope(&login), login);
  ASSERT_EQ(reply.code(), ErrorCode_Success) << reply.text();
  EXPECT_EQ(reply.message.loginreply().userdetail().userid(), login.userId);
  // Logging in by token keeps that token, unlike a login by id, which issues a new one.
  EXPECT_EQ(reply.message.loginreply().tokendata().accesstoken(), login.token);

  // A token the server does not know sends the player back to the login
  // screen (a plain failure), not to the quit-only invalid-token alert.
  const Reply stale = Post(Paths::kUserLogin, Envelope(), std::string(64, 'f'));
  EXPECT_EQ(stale.code(), ErrorCode_InvalidUser);
  EXPECT_EQ(stale.text(), "登录已失效，请重新登录");
  // With no token and no login request at all, the answer has the same code as for an unknown
  // token.
  EXPECT_EQ(Post(Paths::kUserLogin, Envelope()).code(), ErrorCode_InvalidUser);
}

TEST_F(AccountTest, EveryAccountRequestChecksTheToken) {
  const Login login = Visitor("device-1");
  const Login other = Visitor("device-2");
  // One combination of header and envelope. An empty text or a user id of 0 in the envelope makes
  // no claim and is accepted; a value that is filled in has to agree with the header's token.
  struct Case {
    const char* what;
    std::string headerToken;
    std::string envelopeToken;
    std::int64_t envelopeUser;
    ErrorCode expected;
  };
  // The header decides: a valid token in the envelope alone is refused. The administrative token
  // belongs to no player account, so it is refused here too.
  const std::vector<Case> cases = {
      {"valid", login.token, login.token, login.userId, ErrorCode_Success},
      {"header only (envelope empty)", login.token, "", 0, ErrorCode_Success},
      {"no Access-Token header", "", login.token, login.userId, ErrorCode_InvalidToken},
      {"unknown token", std::string(64, '0'), "", 0, ErrorCode_InvalidToken},
      {"envelope names another token", login.token, other.token, 0, ErrorCode_InvalidToken},
      {"envelope names another user", login.token, "", other.userId, ErrorCode_InvalidToken},
      {"the administrative token", server->AdminToken(), "", 0, ErrorCode_InvalidToken},
  };
  for (const Case& c : cases) {
    ClientMessage message = Envelope();
    message.mutable_protohead()->set_accesstoken(c.envelopeToken);
    message.mutable_protohead()->set_userid(c.envelopeUser);
    const Reply reply = Post(Paths::kUserGetUserInfo, message, c.headerToken);
    EXPECT_EQ(reply.status, 200) << c.what;
    ASSERT_TRUE(reply.parsed) << c.what;
    EXPECT_EQ(reply.code(), c.expected) << c.what << ": " << reply.text();
    // Account data must come with success and only then, so a refusal that still carried the
    // user's details would fail here.
    EXPECT_EQ(reply.message.has_getuserinforeply(), c.expected == ErrorCode_Success) << c.what;
  }
}

TEST_F(AccountTest, OnlyTheNewestTokensOfAnAccountStayValidAndNoneIsStoredInTheClear) {
  const Login oldest = Visitor("device-1");
  Login newest;
  // Together with the first login this makes one token more than an account may hold, so exactly
  // the oldest is dropped.
  for (int i = 0; i < Server::Store::kTokensPerUser; ++i) newest = Visitor("device-1");
  EXPECT_EQ(Post(Paths::kUserGetUserInfo, Envelope(), oldest).code(), ErrorCode_InvalidToken);
  EXPECT_EQ(Post(Paths::kUserGetUserInfo, Envelope(), newest).code(), ErrorCode_Success);

  // Stopped before its files are read, so the server is not writing to them during the search.
  StopServer();
  std::string files;
  // Joins the contents of all files in the server's folder, so the search does not depend on which
  // of them holds the tokens.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "server")) {
    files += ZelTest::ReadFile(entry.path());
  }
  EXPECT_EQ(files.find(newest.token), std::string::npos);
  EXPECT_EQ(files.find(oldest.token), std::string::npos);
}

// Guards against a token that stays accepted from memory after the store has dropped it.
TEST_F(AccountTest, ATokenInUseIsRefusedOnceNewerLoginsDropIt) {
  const Login first = Visitor("device-2");
  ClientMessage tokenLogin = Envelope();
  tokenLogin.mutable_tokendata()->set_accesstoken(first.token);
  // Used, so the server knows it without asking its store ...
  ASSERT_EQ(Post(Paths::kUserGetUserInfo, Envelope(), first).code(), ErrorCode_Success);
  ASSERT_EQ(Post(Paths::kUserLogin, tokenLogin, first.token).code(), ErrorCode_Success);
  // ... then dropped by the newer logins.
  for (int i = 0; i < Server::Store::kTokensPerUser; ++i) Visitor("device-2");
  EXPECT_EQ(Post(Paths::kUserGetUserInfo, Envelope(), first).code(), ErrorCode_InvalidToken);
  // The same dropped token gives InvalidUser on the login path but InvalidToken on account
  // requests.
  EXPECT_EQ(Post(Paths::kUserLogin, tokenLogin, first.token).code(), ErrorCode_InvalidUser);
  EXPECT_EQ(Post(Paths::kPaymentGetAllPayTransaction, Envelope(), first).code(), ErrorCode_InvalidToken);
}

TEST_F(AccountTest, AVisitorBindsToAThirdPartyAccountOnce) {
  const Login visitor = Visitor("device-1");
  // Asks the server anew at each call, so the checks after the bind see its current answer and not
  // a saved copy.
  const auto detail = [&] {
    return Post(Paths::kUserGetUserInfo, Envelope(&visitor), visitor).message.getuserinforeply().userdetail();
  };
  ASSERT_EQ(detail().authsource(), AuthSource_Visitor);  // read once before the bind
  ClientMessage bind = Envelope(&visitor);
  bind.mutable_loginreq()->set_authsource(AuthSource_TapTap);
  bind.mutable_loginreq()->set_authid("tap-1");
  const Reply bound = Post(Paths::kUserBind, bind, visitor);
  ASSERT_EQ(bound.code(), ErrorCode_Success) << bound.text();
  EXPECT_EQ(bound.message.loginreply().userdetail().authsource(), AuthSource_TapTap);
  // Binding keeps the token, so the player stays logged in.
  EXPECT_EQ(bound.message.loginreply().tokendata().accesstoken(), visitor.token);
  // Registration is not allowed here, so this login can only find an existing account. Getting the
  // visitor's id back shows that the bind attached tap-1 to that account.
  EXPECT_EQ(LoginAs(AuthSource_TapTap, "tap-1", false).userId, visitor.userId);
  EXPECT_EQ(detail().authsource(), AuthSource_TapTap);
  EXPECT_EQ(detail().authid(), "tap-1");

  // The account is bound now; another visitor cannot take the same id.
  EXPECT_EQ(Post(Paths::kUserBind, bind, visitor).code(), ErrorCode_Fail);
  const Login second = Visitor("device-2");
  ClientMessage bindSecond = Envelope(&second);
  *bindSecond.mutable_loginreq() = bind.loginreq();
  const Reply taken = Post(Paths::kUserBind, bindSecond, second);
  EXPECT_EQ(taken.code(), ErrorCode_Fail);
  EXPECT_EQ(taken.text(), "该账号已绑定其他用户");
  // Binding needs a login.
  EXPECT_EQ(Post(Paths::kUserBind, bind).code(), ErrorCode_InvalidToken);
}

TEST_F(AccountTest, TheVerboseLogNeverShowsAnAuthIdOrAToken) {
  RestartServer([](Server::ServerOptions& o) { o.verbose = true; });
  const Login chosen = Visitor("device-secret-1");
  const Login issued = Visitor("");  // the server makes the visitor's id
  // Searching for an empty text always finds it at position 0, so an empty id would make the last
  // loop fail for the wrong reason.
  ASSERT_FALSE(issued.authId.empty());
  ClientMessage bind = Envelope(&chosen);
  bind.mutable_loginreq()->set_authsource(AuthSource_TapTap);
  bind.mutable_loginreq()->set_authid("tap-secret-2");
  ASSERT_EQ(Post(Paths::kUserBind, bind, chosen).code(), ErrorCode_Success);
  ASSERT_EQ(Post(Paths::kUserGetUserInfo, Envelope(&issued), issued).code(), ErrorCode_Success);

  std::string all;
  for (const auto& line : Log()) all += line + "\n";
  // Without this check an empty log would pass the search below and prove nothing.
  ASSERT_NE(all.find("request "), std::string::npos) << all;  // the bodies are logged
  // Covers secrets sent by the client, such as the chosen ids, and those issued by the server,
  // such as the visitor's id and the tokens.
  for (const std::string& secret : {std::string("device-secret-1"), issued.authId, std::string("tap-secret-2"),
                                    chosen.token, issued.token}) {
    EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in\n" << all;
  }
}

}  // namespace
}  // namespace ServerTest
