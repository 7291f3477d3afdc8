#include "server/Service.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <nlohmann/json.hpp>

#include "protocol/EnumText.h"
#include "protocol/RedeemCode.h"
#include "protocol/TextRules.h"
#include "server/Secrets.h"

namespace ZEL::Server {
namespace {

namespace Paths = Protocol::ApiPaths;
using google::protobuf::FieldDescriptor;

// Texts of the refusals. Those a player may see are Chinese.
constexpr std::string_view kMalformedBody = "请求格式错误：不是有效的 ClientMessage";
constexpr std::string_view kSeveralRequests = "请求格式错误：一个请求只能携带一个请求消息";
constexpr std::string_view kPathMismatch = "请求路径与请求消息不符";
constexpr std::string_view kUnknownPath = "未知的请求路径";
constexpr std::string_view kInternalError = "服务器内部错误";
constexpr std::string_view kMissingToken = "缺少访问令牌";
constexpr std::string_view kUnknownToken = "无效的访问令牌";
constexpr std::string_view kTokenMismatch = "访问令牌与请求头不符";
constexpr std::string_view kAdminOnly = "需要管理权限";
constexpr std::string_view kLoginFirst = "请先登录";
constexpr std::string_view kLoginExpired = "登录已失效，请重新登录";
constexpr std::string_view kUnsupportedSource = "不支持的登录方式";
constexpr std::string_view kMissingAuthId = "缺少账号标识";
constexpr std::string_view kAuthIdTooLong = "账号标识过长";
constexpr std::string_view kNoSuchAccount = "账号不存在";
constexpr std::string_view kAlreadyBound = "当前账号已绑定";
constexpr std::string_view kBoundElsewhere = "该账号已绑定其他用户";
constexpr std::string_view kNoSuchProduct = "商品不存在";
constexpr std::string_view kWrongPrice = "商品价格不符";
constexpr std::string_view kNoSuchPackage = "商品礼包不存在";
constexpr std::string_view kTooManyOrders = "未完成的订单过多";
constexpr std::string_view kDailyLimitReached = "该礼包今日购买次数已达上限，请明日再来";
constexpr std::string_view kNoSuchOrder = "订单不存在";
constexpr std::string_view kNotPaid = "订单尚未支付";
constexpr std::string_view kNotRewarded = "订单尚未发放奖励";
constexpr std::string_view kCancelled = "订单已取消";
constexpr std::string_view kEmptyCode = "兑换码不能为空！";
constexpr std::string_view kNoSuchPack = "礼包不存在";
constexpr std::string_view kCodeUnusable = "兑换码无效或已被使用";
constexpr std::string_view kCodeTooManyTries = "兑换失败次数过多，请稍后再试";
constexpr std::string_view kTooManyVisitors = "创建游客账号过于频繁，请稍后再试";
constexpr std::string_view kWrongUser = "用户不符";
constexpr std::string_view kHashMismatch = "校验失败";
constexpr std::string_view kEmptyArchive = "存档为空";
constexpr std::string_view kCloudNewer = "云端存档进度更高，未覆盖";
constexpr std::string_view kNotOnLocalServer = "本地服务器不提供此服务";
constexpr std::string_view kMissingRecord = "缺少记录";
constexpr std::string_view kNoSuchRecord = "记录不存在";
constexpr std::string_view kBadPackId = "礼包编号无效";
constexpr std::string_view kCodeExists = "兑换码已存在";
constexpr std::string_view kBadCode = "兑换码无效";
constexpr std::string_view kCannotSave = "无法保存服务器设置";

constexpr std::size_t kMaxAuthIdLength = 128;
constexpr std::size_t kMaxCodeLength = 64;
constexpr int kMaxListedTransactions = 100;

bool IsDeclared(const google::protobuf::EnumDescriptor* type, int value) {
  return type->FindValueByNumber(value) != nullptr;
}

// The simulated provider's instruction in BuyProductReq.extraInfo: a JSON
// object with "simulate": "pay" (the default), "cancel" or "never". Any other
// text (a real provider's pre-order data) means "pay".
SimulatedOutcome ReadOutcome(const std::string& extraInfo) {
  if (extraInfo.empty()) return SimulatedOutcome::Pay;
  const auto json = nlohmann::json::parse(extraInfo, nullptr, false);
  if (!json.is_object()) return SimulatedOutcome::Pay;
  const auto found = json.find("simulate");
  if (found == json.end() || !found->is_string()) return SimulatedOutcome::Pay;
  const auto& mode = found->get_ref<const std::string&>();
  if (mode == "cancel") return SimulatedOutcome::Cancel;
  if (mode == "never") return SimulatedOutcome::Never;
  return SimulatedOutcome::Pay;
}

const char* OutcomeText(SimulatedOutcome outcome) {
  switch (outcome) {
    case SimulatedOutcome::Pay: return "pay";
    case SimulatedOutcome::Cancel: return "cancel";
    case SimulatedOutcome::Never: return "never";
  }
  return "pay";
}

// 00:00 of the server's local day that holds `now` (Unix seconds).
std::int64_t LocalDayStart(std::int64_t now) {
  const std::time_t t = static_cast<std::time_t>(now);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return now - now % 86400;
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  local.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&local);
  return midnight == static_cast<std::time_t>(-1) ? now - now % 86400 : static_cast<std::int64_t>(midnight);
}

void FillDetail(UserDetail& detail, const Account& account) {
  detail.set_userid(account.userId);
  detail.set_authsource(account.authSource);
  detail.set_authid(account.authId);
}

}  // namespace

std::int64_t SystemMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

struct Service::Context {
  const ClientMessage& request;
  const Protocol::ApiRoute& route;
  const ApiRequest& http;
  ServerMessage& reply;
  Store* store = nullptr;  // lent for the request; null for requests that need none
  std::int64_t userId = 0;
  std::int64_t nowMs = 0;

  std::int64_t Now() const { return nowMs / 1000; }
  void Fail(ErrorCode code, std::string_view message) {
    reply.mutable_result()->set_errcode(code);
    reply.mutable_result()->set_errmsg(std::string(message));
  }
  bool Is(std::string_view path) const { return route.path == path; }
};

Service::Service(ServiceSettings settings, std::unique_ptr<Catalog> catalog, std::unique_ptr<StorePool> stores)
    : _settings(std::move(settings)),
      _catalog(std::move(catalog)),
      _stores(std::move(stores)),
      _writer(std::make_unique<StoreWriter>(_stores->File(),
                                            [this](Store& store, bool committed) {
                                              _tokens.Forget(store.TakeDroppedTokens());
                                              const auto stored = store.TakeStoredArchives();
                                              committed ? _archives.Committed(stored) : _archives.Failed(stored);
                                              const auto changed = store.TakeChangedAccounts();
                                              committed ? _accounts.Committed(changed) : _accounts.Failed(changed);
                                            })),
      _codeFailuresByAccount(_settings.codeFailuresPerAccount, _settings.codeFailureWindowMs),
      _codeFailuresByAddress(_settings.codeFailuresPerAddress, _settings.codeFailureWindowMs),
      _codeFailuresOfServer(_settings.codeFailuresPerServer, _settings.codeFailureWindowMs),
      _visitorAccountsByAddress(_settings.visitorAccountsPerAddress, _settings.visitorAccountWindowMs) {}

Service::~Service() = default;

void Service::SetBaseUrl(std::string baseUrl) { _baseUrl = std::move(baseUrl); }

ServerMessage Service::MakeResultReply(ErrorCode code, std::string_view message) const {
  ServerMessage reply;
  auto* result = reply.mutable_result();
  result->set_errcode(code);
  if (!message.empty()) result->set_errmsg(std::string(message));
  result->set_timestamp(_settings.clock() / 1000);
  return reply;
}

ApiReply Service::Handle(const ApiRequest& request) {
  ApiReply out;
  out.requestName = request.path;
  try {
    ClientMessage message;
    if (!message.ParseFromString(request.body)) {
      out.httpStatus = 400;
      out.message = MakeResultReply(ErrorCode_Fail, kMalformedBody);
      return out;
    }

    // The request is the one slot set besides the header (the token slot is
    // not a request: the client never fills it, a token login may).
    std::vector<const FieldDescriptor*> fields;
    message.GetReflection()->ListFields(message, &fields);
    const FieldDescriptor* slot = nullptr;
    for (const FieldDescriptor* field : fields) {
      if (field->number() == ClientMessage::kProtoHeadFieldNumber ||
          field->number() == ClientMessage::kTokenDataFieldNumber) {
        continue;
      }
      if (slot != nullptr) {
        out.httpStatus = 400;
        out.message = MakeResultReply(ErrorCode_Fail, kSeveralRequests);
        return out;
      }
      slot = field;
    }
    const int slotNumber = slot != nullptr ? slot->number() : 0;
    if (slot != nullptr) out.requestName = slot->name();

    const Protocol::ApiRoute* route = Protocol::FindApiRoute(request.path, slotNumber);
    if (route == nullptr) {
      const std::string_view area = Protocol::PathArea(request.path);
      if (area.empty()) {
        out.httpStatus = 404;
        out.message = MakeResultReply(ErrorCode_Fail, kUnknownPath);
        return out;
      }
      if (slotNumber == 0) {
        // Only the header: the request of the path, with every field absent.
        route = Protocol::FindApiRouteByPath(request.path);
        if (route == nullptr) {
          out.httpStatus = 404;
          out.message = MakeResultReply(ErrorCode_Fail, kUnknownPath);
          return out;
        }
      } else {
        // A known path that carries another request, or a path of another
        // area, is refused; an unknown path of the request's own area (or of
        // no known area) is taken as the request's usual one.
        const Protocol::ApiRoute* usual = Protocol::FindApiRouteBySlot(slotNumber);
        if (usual == nullptr || Protocol::IsKnownPath(request.path) ||
            (Protocol::IsKnownArea(area) && !Protocol::SamePath(area, Protocol::PathArea(usual->path)))) {
          out.httpStatus = 400;
          out.message = MakeResultReply(ErrorCode_Fail, kPathMismatch);
          return out;
        }
        route = usual;
      }
    }
    return Dispatch(message, *route, request);
  } catch (const std::exception& e) {
    out.httpStatus = 500;
    out.message = MakeResultReply(ErrorCode_Exception, kInternalError);
    out.requestName += std::string(" (") + e.what() + ")";
    return out;
  }
}

std::optional<std::int64_t> Service::Authenticate(Store* store, const Protocol::ApiRoute& route,
                                                  const ClientMessage& message, const ApiRequest& request,
                                                  ServerMessage& refusal) {
  auto refuse = [&](ErrorCode code, std::string_view why) -> std::optional<std::int64_t> {
    refusal.mutable_result()->set_errcode(code);
    refusal.mutable_result()->set_errmsg(std::string(why));
    return std::nullopt;
  };
  switch (route.access) {
    case Protocol::ApiAccess::Public:
      return 0;
    case Protocol::ApiAccess::Admin:
      if (request.accessToken.empty()) return refuse(ErrorCode_InvalidToken, kMissingToken);
      if (!_settings.adminToken.empty() && ConstantTimeEquals(request.accessToken, _settings.adminToken)) return 0;
      if (_tokens.UserOf(Sha256Hex(request.accessToken), *store)) return refuse(ErrorCode_Fail, kAdminOnly);
      return refuse(ErrorCode_InvalidToken, kUnknownToken);
    case Protocol::ApiAccess::User: {
      if (request.accessToken.empty()) return refuse(ErrorCode_InvalidToken, kMissingToken);
      const auto user = _tokens.UserOf(Sha256Hex(request.accessToken), *store);
      if (!user) return refuse(ErrorCode_InvalidToken, kUnknownToken);
      // The header, when it names a token or a user, must name these.
      const ProtoHead& head = message.protohead();
      if ((!head.accesstoken().empty() && !ConstantTimeEquals(head.accesstoken(), request.accessToken)) ||
          (head.userid() != 0 && head.userid() != *user)) {
        return refuse(ErrorCode_InvalidToken, kTokenMismatch);
      }
      return user;
    }
  }
  return refuse(ErrorCode_InvalidToken, kUnknownToken);
}

ApiReply Service::Dispatch(const ClientMessage& message, const Protocol::ApiRoute& route, const ApiRequest& request) {
  ApiReply out;
  out.requestName = route.requestSlot != 0 ? ClientMessage::descriptor()->FindFieldByNumber(route.requestSlot)->name()
                                           : std::string(route.path);
  out.message.mutable_result()->set_errcode(ErrorCode_Success);

  // Public reads need no store; the store work of requests that change it
  // runs on the writer, one request after another.
  const bool usesStore = route.access != Protocol::ApiAccess::Public || route.path == Paths::kUserLogin;
  const bool writes = (route.path == Paths::kUserLogin && message.has_loginreq()) || route.path == Paths::kUserBind ||
                      route.path == Paths::kGiftPackCodeUse || route.path == Paths::kArchiveUploadArchive ||
                      (Protocol::PathArea(route.path) == "Payment" && route.path != Paths::kPaymentGetAllProducts);
  std::optional<StorePool::Lease> lease;
  if (usesStore) lease.emplace(_stores->Acquire());
  Store* store = lease ? &**lease : nullptr;

  const auto user = Authenticate(store, route, message, request, out.message);
  if (user) {
    Context c{message, route, request, out.message, store, *user, _settings.clock()};
    if (writes) {
      lease.reset();
      _writer->Run([&](Store& writer) {
        c.store = &writer;
        c.nowMs = _settings.clock();
        Run(c);
      });
    } else {
      Run(c);
    }
    out.userId = c.userId;
  }
  out.message.mutable_result()->set_timestamp(_settings.clock() / 1000);
  return out;
}

void Service::Run(Context& c) {
  const ClientMessage& message = c.request;
  if (c.route.access == Protocol::ApiAccess::Admin) {
    Administer(c);
  } else if (c.Is(Paths::kUserLogin)) {
    message.has_loginreq() ? Login(c) : TokenLogin(c);
  } else if (c.Is(Paths::kUserBind)) {
    Bind(c);
  } else if (c.Is(Paths::kUserGetUserInfo)) {
    UserInfo(c);
  } else if (c.Is(Paths::kPaymentBuyProduct)) {
    BuyProduct(c);
  } else if (c.Is(Paths::kPaymentGetUserPayTransaction)) {
    GetUserPayTransaction(c);
  } else if (c.Is(Paths::kPaymentGetAllPayTransaction)) {
    GetAllPayTransaction(c);
  } else if (c.Is(Paths::kPaymentVerifyTransaction)) {
    VerifyTransaction(c);
  } else if (c.Is(Paths::kPaymentDoRewardTransaction)) {
    DoReward(c);
  } else if (c.Is(Paths::kPaymentCompleteTransaction)) {
    CompletePay(c);
  } else if (c.Is(Paths::kPaymentGetAllProducts)) {
    GetAllProducts(c);
  } else if (c.Is(Paths::kGiftPackCodeUse)) {
    UseGiftPackCode(c);
  } else if (c.Is(Paths::kArchiveGetArchiveInfo)) {
    GetArchiveInfo(c);
  } else if (c.Is(Paths::kArchiveUploadArchive)) {
    UploadArchive(c);
  } else {
    Read(c);
  }
}

// ------------------------------------------------------------------ account

void Service::Login(Context& c) {
  const LoginReq& req = c.request.loginreq();
  const int source = req.authsource();
  if (!IsDeclared(AuthSource_descriptor(), source)) return c.Fail(ErrorCode_Fail, kUnsupportedSource);
  const std::string& authId = req.authid();
  if (authId.size() > kMaxAuthIdLength) return c.Fail(ErrorCode_Fail, kAuthIdTooLong);
  const bool visitor = source == AuthSource_Visitor;
  const bool blank = Protocol::IsBlank(authId);
  if (!visitor && blank) return c.Fail(ErrorCode_Fail, kMissingAuthId);

  Transaction tx(c.store->Db());
  std::optional<Account> account;
  if (!blank) account = c.store->FindAccount(static_cast<AuthSource>(source), authId);
  bool madeVisitor = false;
  if (!account) {
    // A visitor account belongs to its device: it is always registered. A
    // visitor without an id gets one, which the reply hands back. An
    // address makes only so many of them in a while.
    if (!visitor && !req.allowregister()) return c.Fail(ErrorCode_InvalidUser, kNoSuchAccount);
    if (visitor && _visitorAccountsByAddress.Refused(c.http.remoteAddress, c.nowMs)) {
      return c.Fail(ErrorCode_TimesLimit, kTooManyVisitors);
    }
    const std::string id = blank ? "visitor-" + RandomHex(16) : authId;
    account = c.store->CreateAccount(static_cast<AuthSource>(source), id, c.Now());
    madeVisitor = visitor;
  }
  const std::string token = RandomHex(32);
  c.store->AddToken(account->userId, Sha256Hex(token), c.Now());
  tx.Commit();
  if (madeVisitor) _visitorAccountsByAddress.Failed(c.http.remoteAddress, c.nowMs);

  auto* reply = c.reply.mutable_loginreply();
  reply->mutable_tokendata()->set_accesstoken(token);
  FillDetail(*reply->mutable_userdetail(), *account);
  c.userId = account->userId;
}

void Service::TokenLogin(Context& c) {
  const std::string& token =
      !c.http.accessToken.empty() ? c.http.accessToken : c.request.tokendata().accesstoken();
  if (token.empty()) return c.Fail(ErrorCode_InvalidUser, kLoginFirst);
  const auto user = _tokens.UserOf(Sha256Hex(token), *c.store);
  const auto account = user ? FindAccount(*c.store, *user) : std::nullopt;
  if (!account) return c.Fail(ErrorCode_InvalidUser, kLoginExpired);
  auto* reply = c.reply.mutable_loginreply();
  reply->mutable_tokendata()->set_accesstoken(token);
  FillDetail(*reply->mutable_userdetail(), *account);
  c.userId = account->userId;
}

void Service::Bind(Context& c) {
  const LoginReq& req = c.request.loginreq();
  const int source = req.authsource();
  if (!IsDeclared(AuthSource_descriptor(), source) || source == AuthSource_Visitor) {
    return c.Fail(ErrorCode_Fail, kUnsupportedSource);
  }
  if (Protocol::IsBlank(req.authid())) return c.Fail(ErrorCode_Fail, kMissingAuthId);
  if (req.authid().size() > kMaxAuthIdLength) return c.Fail(ErrorCode_Fail, kAuthIdTooLong);

  Transaction tx(c.store->Db());
  auto account = c.store->AccountById(c.userId);
  if (!account) return c.Fail(ErrorCode_InvalidUser, kNoSuchAccount);
  if (account->authSource != AuthSource_Visitor) return c.Fail(ErrorCode_Fail, kAlreadyBound);
  if (c.store->FindAccount(static_cast<AuthSource>(source), req.authid())) {
    return c.Fail(ErrorCode_Fail, kBoundElsewhere);
  }
  c.store->SetAuth(c.userId, static_cast<AuthSource>(source), req.authid());
  tx.Commit();
  account->authSource = static_cast<AuthSource>(source);
  account->authId = req.authid();

  auto* reply = c.reply.mutable_loginreply();
  reply->mutable_tokendata()->set_accesstoken(c.http.accessToken);
  FillDetail(*reply->mutable_userdetail(), *account);
}

std::optional<Account> Service::FindAccount(Store& store, std::int64_t userId) {
  return _accounts.Find(userId, [&] { return store.AccountById(userId); });
}

void Service::UserInfo(Context& c) {
  const auto account = FindAccount(*c.store, c.userId);
  if (!account) return c.Fail(ErrorCode_InvalidUser, kNoSuchAccount);
  FillDetail(*c.reply.mutable_getuserinforeply()->mutable_userdetail(), *account);
}

// ------------------------------------------------------------------ payment

void Service::Settle(Store& store, StoredTransaction& t, std::int64_t nowMs) {
  if (t.info.status() != TransactionStatus_Create || t.outcome == SimulatedOutcome::Never || nowMs < t.settleAtMs) {
    return;
  }
  if (t.outcome == SimulatedOutcome::Cancel) {
    t.info.set_status(TransactionStatus_Cancel);
  } else {
    t.info.set_status(TransactionStatus_Pay);
    t.info.set_payts(nowMs / 1000);
    t.info.set_thirdpartytransid("SIM-" + t.info.id());
  }
  store.UpdateTransaction(t);
}

std::optional<StoredTransaction> Service::LoadTransaction(Context& c, const std::string& id) {
  if (id.empty()) return std::nullopt;
  auto t = c.store->Transaction(id);
  if (!t || t->info.userid() != c.userId) return std::nullopt;  // another user's order is no order
  Settle(*c.store, *t, c.nowMs);
  return t;
}

void Service::BuyProduct(Context& c) {
  const BuyProductReq& req = c.request.buyproductreq();
  const auto product = _catalog->Product(req.productid());
  if (!product) return c.Fail(ErrorCode_Fail, kNoSuchProduct);
  if (req.has_cents() && req.cents() != product->cents()) return c.Fail(ErrorCode_Fail, kWrongPrice);
  // The order credits what the catalogue's package holds; the rewards text
  // the client sends is not trusted.
  const auto package = _catalog->Package(req.packageid());
  if (!package || package->productId != product->productid()) return c.Fail(ErrorCode_Fail, kNoSuchPackage);
  // The package's own bound per day (the limited shop's), counted over the
  // orders of this player's current local day that were not cancelled.
  if (const int limit = package->DailyLimit(product->cents());
      limit > 0 && c.store->CountOrdersSince(c.userId, package->packageId, LocalDayStart(c.Now())) >= limit) {
    return c.Fail(ErrorCode_TimesLimit, kDailyLimitReached);
  }

  StoredTransaction t;
  TransactionInfo& info = t.info;
  for (const auto& reward : package->rewards) *info.add_rewards() = reward;
  if (c.store->CountUnfinished(c.userId) >= _settings.maxUnfinishedOrders) {
    return c.Fail(ErrorCode_ReachedLimit, kTooManyOrders);
  }
  const ProtoHead& head = c.request.protohead();
  info.set_id(RandomHex(16));
  info.set_name(product->name());
  info.set_desc(product->desc());
  info.set_gameid(req.gameid());
  info.set_userid(c.userId);
  info.set_productid(product->productid());
  info.set_packageid(req.packageid());
  info.set_thirdpartyid(product->thirdpartyid());
  info.set_cents(product->cents());
  info.set_channel(req.channel());
  info.set_status(TransactionStatus_Create);
  info.set_createts(c.Now());
  info.set_gamechannel(req.has_gamechannel() ? req.gamechannel() : head.channel());
  info.set_platform(req.has_platform() ? req.platform() : head.platform());
  info.set_createatchannel(head.channel());
  t.outcome = ReadOutcome(req.extrainfo());
  t.settleAtMs = c.nowMs + _settings.payDelayMs;
  c.store->InsertTransaction(t);

  auto* reply = c.reply.mutable_buyproductresp();
  *reply->mutable_transactioninfo() = info;
  nlohmann::json extra = {{"provider", "simulated"},
                          {"transactionId", info.id()},
                          {"settleAfterMs", _settings.payDelayMs},
                          {"outcome", OutcomeText(t.outcome)}};
  reply->set_extrainfo(extra.dump());
}

void Service::GetUserPayTransaction(Context& c) {
  const auto t = LoadTransaction(c, c.request.getuserpaytransactionreq().transactionid());
  if (!t) return c.Fail(ErrorCode_Fail, kNoSuchOrder);
  *c.reply.mutable_getuserpaytransactionresp()->mutable_transactioninfo() = t->info;
}

void Service::GetAllPayTransaction(Context& c) {
  auto* reply = c.reply.mutable_getallpaytransactionresp();
  for (auto& t : c.store->UnfinishedTransactions(c.userId, kMaxListedTransactions)) {
    Settle(*c.store, t, c.nowMs);
    if (t.info.status() != TransactionStatus_Cancel) *reply->add_transactions() = t.info;
  }
}

void Service::VerifyTransaction(Context& c) {
  const auto t = LoadTransaction(c, c.request.verifytransactionreq().transactionid());
  if (!t) return c.Fail(ErrorCode_Fail, kNoSuchOrder);
  *c.reply.mutable_verifytransactionresp()->mutable_transactioninfo() = t->info;
  // Paid, further on or cancelled: the record says so. Still open: not yet.
  if (t->info.status() == TransactionStatus_Create) c.Fail(ErrorCode_Fail, kNotPaid);
}

void Service::DoReward(Context& c) {
  auto t = LoadTransaction(c, c.request.dorewardreq().transactionid());
  if (!t) return c.Fail(ErrorCode_Fail, kNoSuchOrder);
  switch (t->info.status()) {
    case TransactionStatus_Pay:
      t->info.set_status(TransactionStatus_SendReward);
      c.store->UpdateTransaction(*t);
      break;
    case TransactionStatus_SendReward:
    case TransactionStatus_Complete:
      break;  // done before: the same answer again
    case TransactionStatus_Cancel:
      c.Fail(ErrorCode_Fail, kCancelled);
      break;
    default:
      c.Fail(ErrorCode_Fail, kNotPaid);
      break;
  }
  *c.reply.mutable_dorewardresp()->mutable_transactioninfo() = t->info;
}

void Service::CompletePay(Context& c) {
  auto t = LoadTransaction(c, c.request.completepayreq().transactionid());
  if (!t) return c.Fail(ErrorCode_Fail, kNoSuchOrder);
  switch (t->info.status()) {
    case TransactionStatus_SendReward:
      t->info.set_status(TransactionStatus_Complete);
      t->info.set_completets(c.Now());
      c.store->UpdateTransaction(*t);
      break;
    case TransactionStatus_Complete:
      break;
    case TransactionStatus_Cancel:
      c.Fail(ErrorCode_Fail, kCancelled);
      break;
    case TransactionStatus_Pay:
      c.Fail(ErrorCode_Fail, kNotRewarded);
      break;
    default:
      c.Fail(ErrorCode_Fail, kNotPaid);
      break;
  }
  *c.reply.mutable_completepayresp()->mutable_transactioninfo() = t->info;
}

void Service::GetAllProducts(Context& c) {
  auto* reply = c.reply.mutable_getallproductsresp();
  for (const auto& product : _catalog->Products()) *reply->add_productdatalist() = product;
}

// ------------------------------------------------------------- redeem codes

void Service::UseGiftPackCode(Context& c) {
  const UseGiftPackCodeReq& req = c.request.usegiftpackcodereq();
  if (Protocol::IsBlank(req.code())) return c.Fail(ErrorCode_Fail, kEmptyCode);
  const std::string account = std::to_string(c.userId);
  const std::string& address = c.http.remoteAddress;
  // Guesses are bounded per account, per address, and for the whole server
  // (against guesses spread over many accounts and addresses).
  if (_codeFailuresByAccount.Refused(account, c.nowMs) || _codeFailuresByAddress.Refused(address, c.nowMs) ||
      _codeFailuresOfServer.Refused(std::string(), c.nowMs)) {
    return c.Fail(ErrorCode_TimesLimit, kCodeTooManyTries);
  }
  auto refuse = [&](std::string_view why) {
    _codeFailuresByAccount.Failed(account, c.nowMs);
    _codeFailuresByAddress.Failed(address, c.nowMs);
    _codeFailuresOfServer.Failed(std::string(), c.nowMs);
    c.Fail(ErrorCode_Fail, why);
  };
  const std::string expected = Protocol::SignUseGiftPackCodeReq(req.code(), req.gamechannel(), _settings.signingKey);
  if (!ConstantTimeEquals(expected, req.sign())) return refuse(Protocol::kValidationFailMessage);

  // Every code this player cannot use gets the same answer, so guessing
  // learns nothing of which codes exist.
  const auto code = _catalog->Code(req.code());
  if (!code) return refuse(kCodeUnusable);
  if (code->starttime() > 0 && c.Now() < code->starttime()) return refuse(kCodeUnusable);
  if (code->endtime() > 0 && c.Now() > code->endtime()) return refuse(kCodeUnusable);
  if (code->gamechannel() != GameChannel_None && code->gamechannel() != req.gamechannel()) {
    return refuse(kCodeUnusable);
  }
  const auto pack = _catalog->GiftPack(code->giftpackid());
  if (!pack) return refuse(kCodeUnusable);

  Transaction tx(c.store->Db());
  if (c.store->HasUsedCode(req.code(), c.userId)) return refuse(kCodeUnusable);
  if (code->maxtimes() > 0 && c.store->CodeUseCount(req.code()) >= code->maxtimes()) return refuse(kCodeUnusable);
  if (pack->maxtimes() > 0 && c.store->GiftPackUseCount(pack->id(), c.userId) >= pack->maxtimes()) {
    return refuse(kCodeUnusable);
  }
  c.store->RecordCodeUse(req.code(), c.userId, pack->id(), c.Now());
  tx.Commit();

  auto* reply = c.reply.mutable_usegiftpackcodereply();
  reply->set_giftpackid(pack->id());
  reply->set_privilegeid(pack->privilegeid());
  *reply->mutable_rewards() = pack->rewards();
  reply->set_sign(Protocol::SignUseGiftPackCodeReply(*reply, _settings.signingKey));
}

// ----------------------------------------------------------------- archives

std::string Service::DownloadUrl(std::int64_t userId, const std::string& key) const {
  return _baseUrl + "/" + std::string(Paths::kArchiveDownload) + "?user=" + std::to_string(userId) + "&key=" + key;
}

void Service::GetArchiveInfo(Context& c) {
  const GetArchiveInfoReq& req = c.request.getarchiveinforeq();
  if (req.userid() != 0 && req.userid() != c.userId) return c.Fail(ErrorCode_InvalidUser, kWrongUser);
  auto* reply = c.reply.mutable_getarchiveinforeply();
  const auto archive = _archives.Find(c.userId, [&] { return c.store->Archive(c.userId); });
  if (!archive) return;  // no copy: progress absent
  reply->set_hash(archive->hash);
  reply->set_url(DownloadUrl(c.userId, archive->downloadKey));
  reply->set_progress(archive->progress);
}

void Service::UploadArchive(Context& c) {
  const UploadArchiveReq& req = c.request.uploadarchivereq();
  if (req.userid() != 0 && req.userid() != c.userId) return c.Fail(ErrorCode_InvalidUser, kWrongUser);
  if (req.data().empty()) return c.Fail(ErrorCode_Fail, kEmptyArchive);
  const std::string hash = Protocol::Md5Hex(req.data());
  if (req.hash() != hash) return c.Fail(ErrorCode_Fail, kHashMismatch);

  Transaction tx(c.store->Db());
  // A copy with a higher progress is never overwritten by an older one.
  if (const auto stored = c.store->Archive(c.userId); stored && stored->progress > req.progress()) {
    return c.Fail(ErrorCode_Fail, kCloudNewer);
  }
  c.store->PutArchive(c.userId, req.progress(), hash, req.data(), RandomHex(16), c.Now());
  tx.Commit();
}

DownloadReply Service::Download(std::string_view user, std::string_view key) {
  std::int64_t userId = 0;
  const auto [end, error] = std::from_chars(user.data(), user.data() + user.size(), userId);
  if (user.empty() || error != std::errc() || end != user.data() + user.size() || key.empty()) {
    return {404, "no such archive\n"};
  }
  const auto stored = _stores->Acquire()->ArchiveBytes(userId);
  if (!stored || !ConstantTimeEquals(stored->second, key)) return {404, "no such archive\n"};
  return {200, stored->first};
}

// ------------------------------------------------------ administrative edits

void Service::Administer(Context& c) {
  const ClientMessage& m = c.request;
  EditResult result = EditResult::NotFound;
  if (m.has_createorupdateversionreq()) {
    if (!m.createorupdateversionreq().has_info()) return c.Fail(ErrorCode_Fail, kMissingRecord);
    result = _catalog->PutVersion(m.createorupdateversionreq().info());
  } else if (m.has_deleteversionreq()) {
    result = _catalog->DeleteVersion(m.deleteversionreq().gamechannel());
  } else if (m.has_createorupdatefunctionreq()) {
    if (!m.createorupdatefunctionreq().has_info()) return c.Fail(ErrorCode_Fail, kMissingRecord);
    result = _catalog->PutFunction(m.createorupdatefunctionreq().info());
  } else if (m.has_deletefunctionreq()) {
    result = _catalog->DeleteFunction(m.deletefunctionreq().gamefunction());
  } else if (m.has_createorupdatenoticereq()) {
    if (!m.createorupdatenoticereq().has_info()) return c.Fail(ErrorCode_Fail, kMissingRecord);
    result = _catalog->PutNotice(m.createorupdatenoticereq().info());
  } else if (m.has_deletenoticereq()) {
    result = _catalog->DeleteNotice(m.deletenoticereq().gamechannel());
  } else if (m.has_createorupdateagreementreq()) {
    if (!m.createorupdateagreementreq().has_info()) return c.Fail(ErrorCode_Fail, kMissingRecord);
    result = _catalog->PutAgreement(m.createorupdateagreementreq().info());
  } else if (m.has_deleteagreementreq()) {
    result = _catalog->DeleteAgreement(m.deleteagreementreq().gamechannel(), m.deleteagreementreq().agreementtype());
  } else if (m.has_createorupdategiftpackreq()) {
    const auto& req = m.createorupdategiftpackreq();
    if (!req.has_info()) return c.Fail(ErrorCode_Fail, kMissingRecord);
    if (req.info().id() <= 0) return c.Fail(ErrorCode_Fail, kBadPackId);
    result = _catalog->PutGiftPack(req.info());
  } else if (m.has_deletegiftpackreq()) {
    result = _catalog->DeleteGiftPack(m.deletegiftpackreq().id());
  } else if (m.has_creategiftpackcodereq()) {
    const auto& req = m.creategiftpackcodereq();
    if (!req.has_info()) return c.Fail(ErrorCode_Fail, kMissingRecord);
    GiftPackCodeInfo info = req.info();
    if (Protocol::IsBlank(info.code()) || info.code().size() > kMaxCodeLength ||
        Protocol::TrimWhiteSpace(info.code()).size() != info.code().size()) {
      return c.Fail(ErrorCode_Fail, kBadCode);
    }
    if (!_catalog->GiftPack(info.giftpackid())) return c.Fail(ErrorCode_Fail, kNoSuchPack);
    info.clear_usecount();  // uses are counted by the store
    result = _catalog->AddCode(info);
  }
  switch (result) {
    case EditResult::Done: return;
    case EditResult::NotFound: return c.Fail(ErrorCode_Fail, kNoSuchRecord);
    case EditResult::Exists: return c.Fail(ErrorCode_Fail, kCodeExists);
    case EditResult::SaveFailed: return c.Fail(ErrorCode_Exception, kCannotSave);
  }
}

// ------------------------------------------------------------------- reads

void Service::Read(Context& c) {
  const ClientMessage& m = c.request;
  if (c.Is(Paths::kVersionGet)) {
    auto* reply = c.reply.mutable_getversionreply();
    if (auto info = _catalog->VersionFor(m.getversionreq().gamechannel())) *reply->mutable_info() = *info;
  } else if (c.Is(Paths::kVersionGetAll)) {
    auto* reply = c.reply.mutable_getallversionreply();
    for (const auto& info : _catalog->Versions()) *reply->add_infos() = info;
  } else if (c.Is(Paths::kFunctionGet)) {
    auto* reply = c.reply.mutable_getfunctionreply();
    if (auto info = _catalog->Function(m.getfunctionreq().gamefunction())) *reply->mutable_info() = *info;
  } else if (c.Is(Paths::kFunctionGetAll)) {
    auto* reply = c.reply.mutable_getallfunctionreply();
    for (const auto& info : _catalog->Functions()) *reply->add_infos() = info;
  } else if (c.Is(Paths::kNoticeGet)) {
    auto* reply = c.reply.mutable_getnoticereply();
    if (auto info = _catalog->NoticeFor(m.getnoticereq().gamechannel())) *reply->mutable_info() = *info;
  } else if (c.Is(Paths::kNoticeGetAll)) {
    auto* reply = c.reply.mutable_getallnoticereply();
    for (const auto& info : _catalog->Notices()) *reply->add_infos() = info;
  } else if (c.Is(Paths::kAgreementGet)) {
    auto* reply = c.reply.mutable_getagreementreply();
    const auto& req = m.getagreementreq();
    if (auto info = _catalog->AgreementFor(req.gamechannel(), req.agreementtype())) *reply->mutable_info() = *info;
  } else if (c.Is(Paths::kAgreementGetAll)) {
    auto* reply = c.reply.mutable_getallagreementreply();
    for (const auto& info : _catalog->Agreements()) *reply->add_infos() = info;
  } else if (c.Is(Paths::kGiftPackGet)) {
    auto* reply = c.reply.mutable_getgiftpackreply();
    if (auto info = _catalog->GiftPack(m.getgiftpackreq().id())) *reply->mutable_info() = *info;
  } else if (c.Is(Paths::kGiftPackGetAll)) {
    auto* reply = c.reply.mutable_getallgiftpackreply();
    for (const auto& info : _catalog->GiftPacks()) *reply->add_infos() = info;
  } else if (c.Is(Paths::kUserGetGravityUserData)) {
    c.reply.mutable_getgravityuserdatareply();  // no attribution data on this machine
  } else if (c.Is(Paths::kUserHeartbeat)) {
    // The reply's clock is the answer.
  } else {
    // ByteDance, WeChat and U8: there is no platform to relay to.
    c.Fail(ErrorCode_Fail, kNotOnLocalServer);
  }
}

}  // namespace ZEL::Server
