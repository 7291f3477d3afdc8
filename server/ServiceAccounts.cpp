// The accounts: login (by auth source and id, or by token), binding a
// visitor account, the user's own record.
#include "server/Service.h"

#include <optional>
#include <string>

#include <google/protobuf/descriptor.h>

#include "protocol/TextRules.h"
#include "server/RequestContext.h"
#include "server/Secrets.h"

namespace ZEL::Server {

namespace {

constexpr std::string_view kLoginFirst = "请先登录";
constexpr std::string_view kLoginExpired = "登录已失效，请重新登录";
constexpr std::string_view kUnsupportedSource = "不支持的登录方式";
constexpr std::string_view kMissingAuthId = "缺少账号标识";
constexpr std::string_view kAuthIdTooLong = "账号标识过长";
constexpr std::string_view kNoSuchAccount = "账号不存在";
constexpr std::string_view kAlreadyBound = "当前账号已绑定";
constexpr std::string_view kBoundElsewhere = "该账号已绑定其他用户";
constexpr std::string_view kTooManyVisitors = "创建游客账号过于频繁，请稍后再试";

// Counted in bytes, not characters: in UTF-8, 42 Chinese characters of three bytes each take 126
// and still fit.
constexpr std::size_t kMaxAuthIdLength = 128;

// Proto3 enums are open: the parser keeps a number the enum doesn't declare. Checking here keeps
// such a number from being cast to AuthSource and stored.
bool IsDeclared(const google::protobuf::EnumDescriptor* type, int value) {
  return type->FindValueByNumber(value) != nullptr;
}

void FillDetail(UserDetail& detail, const Account& account) {
  detail.set_userid(account.userId);
  detail.set_authsource(account.authSource);
  detail.set_authid(account.authId);
}

}  // namespace

// Finds the account for a source and id, or creates it, then issues a new token. It runs on the
// writer, so two first logins with the same id can't both find nothing and create two accounts.
void Service::Login(RequestContext& c) {
  const LoginReq& req = c.request.loginreq();
  const int source = req.authsource();
  if (!IsDeclared(AuthSource_descriptor(), source)) return c.Fail(ErrorCode_Fail, kUnsupportedSource);
  const std::string& authId = req.authid();
  if (authId.size() > kMaxAuthIdLength) return c.Fail(ErrorCode_Fail, kAuthIdTooLong);
  const bool visitor = source == AuthSource_Visitor;
  const bool blank = Protocol::IsBlank(authId);
  if (!visitor && blank) return c.Fail(ErrorCode_Fail, kMissingAuthId);

  // Covers both the new account and its token. The early returns below leave it uncommitted.
  Transaction tx(c.store->Db());
  std::optional<Account> account;
  // A blank id, which only a visitor can have here, is not looked up, so each such login makes a
  // new account.
  if (!blank) account = c.store->FindAccount(static_cast<AuthSource>(source), authId);
  bool madeVisitor = false;
  if (!account) {
    // A visitor account belongs to its device: it is always registered. A
    // visitor without an id gets one, which the reply hands back. An
    // address makes only so many of them in a while.
    if (!visitor && !req.allowregister()) return c.Fail(ErrorCode_InvalidUser, kNoSuchAccount);
    // Reached only when an account would be created, so returning visitors don't meet the limit.
    if (visitor && _visitorAccountsByAddress.Refused(c.http.remoteAddress, c.nowMs)) {
      return c.Fail(ErrorCode_TimesLimit, kTooManyVisitors);
    }
    // Sixteen random bytes give 32 hexadecimal digits, so the id has 40 characters, well within
    // kMaxAuthIdLength.
    const std::string id = blank ? "visitor-" + RandomHex(16) : authId;
    account = c.store->CreateAccount(static_cast<AuthSource>(source), id, c.Now());
    madeVisitor = visitor;
  }
  const std::string token = RandomHex(32);
  // Only the digest is stored; the token itself exists just in this reply and can't be read back
  // later.
  c.store->AddToken(account->userId, Sha256Hex(token), c.Now());
  tx.Commit();
  // Failed is used here to count a success: each visitor account made is one event in the window.
  // It comes after the commit, so an account that wasn't saved doesn't count.
  if (madeVisitor) _visitorAccountsByAddress.Failed(c.http.remoteAddress, c.nowMs);

  auto* reply = c.reply.mutable_loginreply();
  reply->mutable_tokendata()->set_accesstoken(token);
  FillDetail(*reply->mutable_userdetail(), *account);
  c.userId = account->userId;
}

// Logs in again with an existing token and hands the same one back. Nothing is written, so it can
// run beside other reads. The HTTP header's token wins over the one in the envelope.
void Service::TokenLogin(RequestContext& c) {
  const std::string& token =
      !c.http.accessToken.empty() ? c.http.accessToken : c.request.tokendata().accesstoken();
  if (token.empty()) return c.Fail(ErrorCode_InvalidUser, kLoginFirst);
  const auto user = _tokens.UserOf(Sha256Hex(token), *c.store);
  const auto account = user ? FindAccount(*c.store, *user) : std::nullopt;
  // An unknown token and a token whose account is gone get the same answer.
  if (!account) return c.Fail(ErrorCode_InvalidUser, kLoginExpired);
  auto* reply = c.reply.mutable_loginreply();
  reply->mutable_tokendata()->set_accesstoken(token);
  FillDetail(*reply->mutable_userdetail(), *account);
  c.userId = account->userId;
}

// Gives a visitor account a permanent identity while keeping its user id and its token.
void Service::Bind(RequestContext& c) {
  const LoginReq& req = c.request.loginreq();
  const int source = req.authsource();
  if (!IsDeclared(AuthSource_descriptor(), source) || source == AuthSource_Visitor) {
    return c.Fail(ErrorCode_Fail, kUnsupportedSource);
  }
  if (Protocol::IsBlank(req.authid())) return c.Fail(ErrorCode_Fail, kMissingAuthId);
  if (req.authid().size() > kMaxAuthIdLength) return c.Fail(ErrorCode_Fail, kAuthIdTooLong);

  Transaction tx(c.store->Db());
  // Read from the writer's store inside the transaction rather than through FindAccount, so the
  // checks see the state that the change is applied to.
  auto account = c.store->AccountById(c.userId);
  if (!account) return c.Fail(ErrorCode_InvalidUser, kNoSuchAccount);
  if (account->authSource != AuthSource_Visitor) return c.Fail(ErrorCode_Fail, kAlreadyBound);
  // Keeps each source and id tied to one account. With the writer taking one request at a time, no
  // other bind can slip in between this check and SetAuth.
  if (c.store->FindAccount(static_cast<AuthSource>(source), req.authid())) {
    return c.Fail(ErrorCode_Fail, kBoundElsewhere);
  }
  c.store->SetAuth(c.userId, static_cast<AuthSource>(source), req.authid());
  tx.Commit();
  // Brings the local copy up to date for the reply; SetAuth changed only the store.
  account->authSource = static_cast<AuthSource>(source);
  account->authId = req.authid();

  auto* reply = c.reply.mutable_loginreply();
  reply->mutable_tokendata()->set_accesstoken(c.http.accessToken);
  FillDetail(*reply->mutable_userdetail(), *account);
}

std::optional<Account> Service::FindAccount(Store& store, std::int64_t userId) {
  return _accounts.Find(userId, [&] { return store.AccountById(userId); });
}

void Service::UserInfo(RequestContext& c) {
  const auto account = FindAccount(*c.store, c.userId);
  if (!account) return c.Fail(ErrorCode_InvalidUser, kNoSuchAccount);
  FillDetail(*c.reply.mutable_getuserinforeply()->mutable_userdetail(), *account);
}

}  // namespace ZEL::Server
