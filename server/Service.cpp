/*
 * Turns one request envelope into one reply envelope. Handle parses the body, matches the path and
 * the filled slot to a protocol route, and passes it to Dispatch, which authenticates the caller
 * and calls the handler through the table from Routes(). Reading handlers work on a store leased
 * from the pool; changing ones run on the writer, which afterwards brings the token, archive and
 * account indexes in step with the outcome. The constructor pairs the served routes with the
 * protocol's by position, so Dispatch can index _routes without a search or a null check.
 */
#include "server/Service.h"

#include <chrono>
#include <stdexcept>
#include <vector>

#include <google/protobuf/descriptor.h>

#include "server/RequestContext.h"
#include "server/Secrets.h"

namespace ZEL::Server {
namespace {

namespace Paths = Protocol::ApiPaths;
using google::protobuf::FieldDescriptor;

// Texts of the refusals. Those a player may see are Chinese.
constexpr std::string_view kMalformedBody = "请求格式错误：不是有效的 ClientMessage";
constexpr std::string_view kSeveralRequests = "请求格式错误：一个请求只能携带一个请求消息";
// Sent with status 400 when the path and the filled slot belong to different requests; a path that
// fits nothing gets kUnknownPath and 404 instead.
constexpr std::string_view kPathMismatch = "请求路径与请求消息不符";
constexpr std::string_view kUnknownPath = "未知的请求路径";
// All that a client learns of an exception; its text goes into requestName, for the log.
constexpr std::string_view kInternalError = "服务器内部错误";
constexpr std::string_view kMissingToken = "缺少访问令牌";
constexpr std::string_view kUnknownToken = "无效的访问令牌";
constexpr std::string_view kTokenMismatch = "访问令牌与请求头不符";
constexpr std::string_view kAdminOnly = "需要管理权限";

}  // namespace

// The default of ServiceSettings::clock. It follows the system clock, so it can jump, even
// backwards, when the machine's time is set; code that compares two readings must allow for that.
std::int64_t SystemMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}


// The table has static storage, so the pointers the constructor keeps in _routes stay valid for
// the whole run. The path and the slot together are the key: kUserLogin appears twice, with the
// LoginReq slot for Login and with slot 0 for TokenLogin.
std::span<const Service::Route> Service::Routes() {
  using S = StoreUse;
  // The last column decides which store a handler gets. None on a public route means c.store is
  // null, so such a handler must not touch it. The payment queries count as Writes because loading
  // a transaction may also settle it. Edits of the catalogue count as Reads because they change
  // the catalogue, not the store.
  static constexpr Route kRoutes[] = {
      {Paths::kUserLogin, ClientMessage::kLoginReqFieldNumber, &Service::Login, S::Writes},
      {Paths::kUserLogin, 0, &Service::TokenLogin, S::Reads},
      {Paths::kUserBind, ClientMessage::kLoginReqFieldNumber, &Service::Bind, S::Writes},
      {Paths::kUserGetUserInfo, 0, &Service::UserInfo, S::Reads},
      {Paths::kUserGetGravityUserData, 0, &Service::GetGravityUserData, S::None},
      {Paths::kUserHeartbeat, 0, &Service::Heartbeat, S::None},

      {Paths::kVersionCreateOrUpdate, ClientMessage::kCreateOrUpdateVersionReqFieldNumber, &Service::PutVersion, S::Reads},
      {Paths::kVersionGet, ClientMessage::kGetVersionReqFieldNumber, &Service::GetVersion, S::None},
      {Paths::kVersionGetAll, 0, &Service::GetAllVersions, S::None},
      {Paths::kVersionDelete, ClientMessage::kDeleteVersionReqFieldNumber, &Service::DeleteVersion, S::Reads},

      {Paths::kFunctionCreateOrUpdate, ClientMessage::kCreateOrUpdateFunctionReqFieldNumber, &Service::PutFunction, S::Reads},
      {Paths::kFunctionGet, ClientMessage::kGetFunctionReqFieldNumber, &Service::GetFunction, S::None},
      {Paths::kFunctionGetAll, 0, &Service::GetAllFunctions, S::None},
      {Paths::kFunctionDelete, ClientMessage::kDeleteFunctionReqFieldNumber, &Service::DeleteFunction, S::Reads},

      {Paths::kNoticeCreateOrUpdate, ClientMessage::kCreateOrUpdateNoticeReqFieldNumber, &Service::PutNotice, S::Reads},
      {Paths::kNoticeGet, ClientMessage::kGetNoticeReqFieldNumber, &Service::GetNotice, S::None},
      {Paths::kNoticeGetAll, 0, &Service::GetAllNotices, S::None},
      {Paths::kNoticeDelete, ClientMessage::kDeleteNoticeReqFieldNumber, &Service::DeleteNotice, S::Reads},

      {Paths::kAgreementCreateOrUpdate, ClientMessage::kCreateOrUpdateAgreementReqFieldNumber, &Service::PutAgreement, S::Reads},
      {Paths::kAgreementGet, ClientMessage::kGetAgreementReqFieldNumber, &Service::GetAgreement, S::None},
      {Paths::kAgreementGetAll, 0, &Service::GetAllAgreements, S::None},
      {Paths::kAgreementDelete, ClientMessage::kDeleteAgreementReqFieldNumber, &Service::DeleteAgreement, S::Reads},

      {Paths::kPaymentBuyProduct, ClientMessage::kBuyProductReqFieldNumber, &Service::BuyProduct, S::Writes},
      {Paths::kPaymentGetUserPayTransaction, ClientMessage::kGetUserPayTransactionReqFieldNumber, &Service::GetUserPayTransaction, S::Writes},
      {Paths::kPaymentGetAllPayTransaction, ClientMessage::kGetAllPayTransactionReqFieldNumber, &Service::GetAllPayTransaction, S::Writes},
      {Paths::kPaymentVerifyTransaction, ClientMessage::kVerifyTransactionReqFieldNumber, &Service::VerifyTransaction, S::Writes},
      {Paths::kPaymentDoRewardTransaction, ClientMessage::kDoRewardReqFieldNumber, &Service::DoReward, S::Writes},
      {Paths::kPaymentCompleteTransaction, ClientMessage::kCompletePayReqFieldNumber, &Service::CompletePay, S::Writes},
      {Paths::kPaymentGetAllProducts, ClientMessage::kGetAllProductsReqFieldNumber, &Service::GetAllProducts, S::Reads},

      {Paths::kGiftPackCreateOrUpdate, ClientMessage::kCreateOrUpdateGiftPackReqFieldNumber, &Service::PutGiftPack, S::Reads},
      {Paths::kGiftPackGet, ClientMessage::kGetGiftPackReqFieldNumber, &Service::GetGiftPack, S::Reads},
      {Paths::kGiftPackGetAll, 0, &Service::GetAllGiftPacks, S::Reads},
      {Paths::kGiftPackDelete, ClientMessage::kDeleteGiftPackReqFieldNumber, &Service::DeleteGiftPack, S::Reads},
      {Paths::kGiftPackCodeCreate, ClientMessage::kCreateGiftPackCodeReqFieldNumber, &Service::CreateGiftPackCode, S::Reads},
      {Paths::kGiftPackCodeUse, ClientMessage::kUseGiftPackCodeReqFieldNumber, &Service::UseGiftPackCode, S::Writes},

      {Paths::kByteGetEcpm, 0, &Service::NotOnLocalServer, S::None},
      {Paths::kByteGetSession, ClientMessage::kGetByteSessionReqFieldNumber, &Service::NotOnLocalServer, S::None},
      {Paths::kWeChatGetSession, ClientMessage::kGetWeChatSessionReqFieldNumber, &Service::NotOnLocalServer, S::None},
      {Paths::kWeChatGetAppUserData, ClientMessage::kGetWeChatAppUserDataReqFieldNumber, &Service::NotOnLocalServer, S::None},
      {Paths::kWeChatMsgSecCheck, ClientMessage::kWeChatMsgSecCheckReqFieldNumber, &Service::NotOnLocalServer, S::None},
      {Paths::kWeChatGetAppData, ClientMessage::kGetWeChatAppDataReqFieldNumber, &Service::NotOnLocalServer, S::None},
      {Paths::kUEightGetToken, ClientMessage::kGetU8TokenReqFieldNumber, &Service::NotOnLocalServer, S::None},
      {Paths::kUEightVerifyAccount, ClientMessage::kU8VerifyAccountReqFieldNumber, &Service::NotOnLocalServer, S::None},
      {Paths::kUEightReport, ClientMessage::kU8ReportReqFieldNumber, &Service::NotOnLocalServer, S::None},
      {Paths::kUEightMsgSecCheck, ClientMessage::kU8MsgSecCheckReqFieldNumber, &Service::NotOnLocalServer, S::None},

      {Paths::kArchiveGetArchiveInfo, ClientMessage::kGetArchiveInfoReqFieldNumber, &Service::GetArchiveInfo, S::Reads},
      {Paths::kArchiveUploadArchive, ClientMessage::kUploadArchiveReqFieldNumber, &Service::UploadArchive, S::Writes},
  };
  return kRoutes;
}

// Members are built in the order the header declares them, so _stores is filled before _writer
// asks it for the file, and the indexes exist before the writer's callback can use them. On
// destruction the writer goes first, for the same reason. The limiters read _settings because the
// settings parameter has already been moved from.
Service::Service(ServiceSettings settings, std::unique_ptr<Catalog> catalog, std::unique_ptr<StorePool> stores)
    : _settings(std::move(settings)),
      _catalog(std::move(catalog)),
      _routes(std::size(Protocol::kApiRoutes), nullptr),
      _stores(std::move(stores)),
      _writer(std::make_unique<StoreWriter>(_stores->File(),
                                            [this](Store& store, bool committed) {
                                              // Dropped tokens are forgotten whether or not the
                                              // work was committed. Archives and accounts are told
                                              // the outcome, since their indexes treat a commit
                                              // and a failure differently.
                                              _tokens.Forget(store.TakeDroppedTokens());
                                              const auto stored = store.TakeStoredArchives();
                                              committed ? _archives.Committed(stored) : _archives.Failed(stored);
                                              const auto changed = store.TakeChangedAccounts();
                                              committed ? _accounts.Committed(changed) : _accounts.Failed(changed);
                                            })),
      _codeFailuresByAccount(_settings.codeFailuresPerAccount, _settings.codeFailureWindowMs),
      _codeFailuresByAddress(_settings.codeFailuresPerAddress, _settings.codeFailureWindowMs),
      _codeFailuresOfServer(_settings.codeFailuresPerServer, _settings.codeFailureWindowMs),
      _visitorAccountsByAddress(_settings.visitorAccountsPerAddress, _settings.visitorAccountWindowMs) {
  // Every route of the protocol is served, once; one not served is a
  // programming error, found when the server starts rather than when the
  // first such request arrives.
  for (const Route& route : Routes()) {
    // The search uses path and slot together, so a handler listed with the wrong slot is caught
    // here even when its path exists.
    const Protocol::ApiRoute* api = Protocol::FindApiRoute(route.path, route.requestSlot);
    if (api == nullptr) {
      throw std::logic_error("server: a route the protocol does not have: " + std::string(route.path));
    }
    // Relies on FindApiRoute returning a pointer into kApiRoutes: the distance from its start is
    // the route's index, and Dispatch computes the same index again for each request.
    const std::size_t index = static_cast<std::size_t>(api - std::begin(Protocol::kApiRoutes));
    // Without this check a second entry would silently replace the first one's handler.
    if (_routes[index] != nullptr) throw std::logic_error("server: a route served twice: " + std::string(route.path));
    _routes[index] = &route;
  }
  // The loop above catches extra and doubled entries; this one catches those left out. Together
  // they make the two tables match one to one, so no entry of _routes is null once the constructor
  // returns.
  for (std::size_t i = 0; i < _routes.size(); ++i) {
    if (_routes[i] == nullptr) {
      throw std::logic_error("server: no handler for " + std::string(Protocol::kApiRoutes[i].path));
    }
  }
}

Service::~Service() = default;

// DownloadUrl reads this string without a lock, so it has to be set before requests are handled on
// other threads.
void Service::SetBaseUrl(std::string baseUrl) { _baseUrl = std::move(baseUrl); }

// Used for refusals made before a route is dispatched, where there is no reply to fill in yet. An
// empty message leaves errmsg unset.
ServerMessage Service::MakeResultReply(ErrorCode code, std::string_view message) const {
  ServerMessage reply;
  auto* result = reply.mutable_result();
  result->set_errcode(code);
  if (!message.empty()) result->set_errmsg(std::string(message));
  // The clock counts milliseconds and the protocol's timestamp seconds: 1700000000123 becomes
  // 1700000000.
  result->set_timestamp(_settings.clock() / 1000);
  return reply;
}

// Works in three steps: parse the body, find the single request slot, settle on a route. Failures
// up to there get status 400 or 404. Refusals by Authenticate keep status 200 and carry their
// error code in the result.
ApiReply Service::Handle(const ApiRequest& request) {
  ApiReply out;
  // The path stands in as the name until the slot is known, so a body that can't be parsed can
  // still be logged.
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
    // ListFields returns only the fields that are present, so an envelope with just a header
    // yields no slot and slotNumber becomes 0.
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
      // Reached when path and slot make no exact pair. A path without an area can't be matched
      // more loosely, so it ends in 404.
      const std::string_view area = Protocol::PathArea(request.path);
      if (area.empty()) {
        out.httpStatus = 404;
        out.message = MakeResultReply(ErrorCode_Fail, kUnknownPath);
        return out;
      }
      // For example, kVersionGet with only a header has no entry for slot 0, so the route is found
      // by path alone. The handler then reads a default request, which is why the edits in the
      // catalogue check that their request is present.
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
        // Three cases are refused: a slot that no route carries, a path that belongs to some other
        // request, and an unknown path in a known area other than the request's own. A
        // GetVersionReq sent to kNoticeGet falls under the second.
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
    // Catches whatever parsing, routing, the store or a handler throws, which keeps Handle's
    // promise never to throw a standard exception. The reply is built anew, so nothing a handler
    // had half filled in is sent.
    out.httpStatus = 500;
    out.message = MakeResultReply(ErrorCode_Exception, kInternalError);
    out.requestName += std::string(" (") + e.what() + ")";
    return out;
  }
}

// Returns the caller's user id, or nothing after writing the reason into refusal. Public and Admin
// routes give 0, which means allowed but tied to no account, so callers must test the optional and
// not its value.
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
      // Returns before store is touched; for a public route that needs no store, Dispatch passes
      // null.
      return 0;
    case Protocol::ApiAccess::Admin:
      if (request.accessToken.empty()) return refuse(ErrorCode_InvalidToken, kMissingToken);
      // An empty adminToken setting turns administrative access off, since no token is then
      // compared with it.
      if (!_settings.adminToken.empty() && ConstantTimeEquals(request.accessToken, _settings.adminToken)) return 0;
      // A valid player token gets kAdminOnly and a plain failure, not ErrorCode_InvalidToken, so
      // the client is not told that its login is bad.
      if (_tokens.UserOf(Sha256Hex(request.accessToken), *store)) return refuse(ErrorCode_Fail, kAdminOnly);
      return refuse(ErrorCode_InvalidToken, kUnknownToken);
    case Protocol::ApiAccess::User: {
      if (request.accessToken.empty()) return refuse(ErrorCode_InvalidToken, kMissingToken);
      const auto user = _tokens.UserOf(Sha256Hex(request.accessToken), *store);
      if (!user) return refuse(ErrorCode_InvalidToken, kUnknownToken);
      // The header, when it names a token or a user, must name these.
      const ProtoHead& head = message.protohead();
      // An empty token or a user id of 0 in the envelope's header counts as not stated and passes.
      // A stated value has to agree with the HTTP header's token and its owner.
      if ((!head.accesstoken().empty() && !ConstantTimeEquals(head.accesstoken(), request.accessToken)) ||
          (head.userid() != 0 && head.userid() != *user)) {
        return refuse(ErrorCode_InvalidToken, kTokenMismatch);
      }
      return user;
    }
  }
  return refuse(ErrorCode_InvalidToken, kUnknownToken);
}

// The route must be an element of kApiRoutes, because its address is turned into the index of the
// handler.
ApiReply Service::Dispatch(const ClientMessage& message, const Protocol::ApiRoute& route, const ApiRequest& request) {
  ApiReply out;
  out.requestName = route.requestSlot != 0 ? ClientMessage::descriptor()->FindFieldByNumber(route.requestSlot)->name()
                                           : std::string(route.path);
  // Success is the starting value; Authenticate or a handler overwrites it on failure, so handlers
  // that succeed need not set a code.
  out.message.mutable_result()->set_errcode(ErrorCode_Success);

  // Public reads need no store (a token is looked up in it); the store work
  // of requests that change it runs on the writer, one request after another.
  const Route& served = *_routes[static_cast<std::size_t>(&route - std::begin(Protocol::kApiRoutes))];
  // A route that isn't public needs a store even when its handler is marked None, because
  // Authenticate looks the token up there.
  const bool usesStore = route.access != Protocol::ApiAccess::Public || served.store != StoreUse::None;
  const bool writes = served.store == StoreUse::Writes;
  std::optional<StorePool::Lease> lease;
  if (usesStore) lease.emplace(_stores->Acquire());
  Store* store = lease ? &**lease : nullptr;

  const auto user = Authenticate(store, route, message, request, out.message);
  if (user) {
    RequestContext c{message, route, request, out.message, store, *user, _settings.clock()};
    if (writes) {
      // Gives the pooled store back before waiting for the writer, so queued changes don't hold
      // stores that readers could use. From here until the lambda sets it, c.store points to a
      // store this request no longer holds.
      lease.reset();
      _writer->Run([&](Store& writer) {
        c.store = &writer;
        // The request may have waited in the queue, so the time is read again; limits and settling
        // then use the moment the work really runs.
        c.nowMs = _settings.clock();
        (this->*served.handler)(c);
      });
    } else {
      (this->*served.handler)(c);
    }
    // Login and TokenLogin set c.userId themselves, so the log line names the account even though
    // the request came in without one.
    out.userId = c.userId;
  }
  // Stamped after the handler, so that any wait for the writer is included; refusals get it too.
  out.message.mutable_result()->set_timestamp(_settings.clock() / 1000);
  return out;
}

}  // namespace ZEL::Server
