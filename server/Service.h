#pragma once
// What the local game server answers: one request envelope in, one reply
// envelope out, never an exception. The HTTP layer (GameServer) hands it the
// path, the "Access-Token" header and the body; the service parses the body,
// finds the route (protocol/ApiPaths.h), checks the token, runs the request
// against the catalogue and the store, and stamps `result.timestamp` with the
// server's clock on every reply.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ApiPaths.h"
#include "protocol/Client.pb.h"
#include "protocol/Server.pb.h"
#include "protocol/SigningKey.h"
#include "server/AttemptLimiter.h"
#include "server/Catalog.h"
#include "server/Store.h"

namespace ZEL::Server {

struct RequestContext;

// Unix time in milliseconds; injectable for tests.
using MillisecondClock = std::function<std::int64_t()>;
std::int64_t SystemMilliseconds();

struct ServiceSettings {
  Protocol::SigningKey signingKey;
  // The administrative token (the data folder's setting).
  std::string adminToken;
  // How long the simulated payment provider takes to settle an order.
  std::int64_t payDelayMs = 0;
  // Unfinished orders one user may hold at once.
  int maxUnfinishedOrders = 50;
  // Failed redeem-code attempts allowed per account and per address within
  // the window; then every attempt from there is refused until the oldest
  // failure leaves the window.
  int codeFailuresPerAccount = 10;
  int codeFailuresPerAddress = 30;
  // The same for all accounts and addresses together (below 1: no limit).
  int codeFailuresPerServer = 100;
  std::int64_t codeFailureWindowMs = 60 * 60 * 1000;
  // New visitor accounts one address may make within the window; then its
  // logins that would make one are refused until the oldest leaves the
  // window (below 1: no limit). Logins of existing accounts are never held.
  int visitorAccountsPerAddress = 30;
  std::int64_t visitorAccountWindowMs = 60 * 60 * 1000;
  MillisecondClock clock = SystemMilliseconds;
};

struct ApiRequest {
  std::string path;         // the request target without its leading "/" and query
  std::string accessToken;  // the "Access-Token" header
  std::string body;
  std::string remoteAddress;  // the peer's address
};

struct ApiReply {
  int httpStatus = 200;
  ServerMessage message;
  // For the log line: the request's name and the account it came from.
  std::string requestName;
  std::int64_t userId = 0;
};

struct DownloadReply {
  int httpStatus = 200;
  std::string body;  // the archive's bytes, or a short text on refusal
};

class Service {
 public:
  Service(ServiceSettings settings, std::unique_ptr<Catalog> catalog, std::unique_ptr<StorePool> stores);
  ~Service();

  // Where this server is reached, for the download addresses it hands out
  // ("http://127.0.0.1:PORT"); set once the port is bound.
  void SetBaseUrl(std::string baseUrl);

  ApiReply Handle(const ApiRequest& request);
  DownloadReply Download(std::string_view user, std::string_view key);

  // A reply that carries only `result`, stamped with the server's clock.
  ServerMessage MakeResultReply(ErrorCode code, std::string_view message) const;

  Catalog& Catalogue() { return *_catalog; }

 private:
  // What one route does: its handler, and whether its store work changes the
  // store (then it runs on the writer, one such request after another).
  enum class StoreUse {
    None,    // no store at all (public reads of the catalogue)
    Reads,   // side by side with other reads
    Writes,  // on the writer
  };
  using Handler = void (Service::*)(RequestContext&);
  struct Route {
    std::string_view path;  // with the request slot, the protocol's route it serves
    int requestSlot;
    Handler handler;
    StoreUse store;
  };
  // One route per route of the protocol (protocol/ApiPaths.h).
  static std::span<const Route> Routes();

  ApiReply Dispatch(const ClientMessage& message, const Protocol::ApiRoute& route, const ApiRequest& request);
  std::optional<std::int64_t> Authenticate(Store* store, const Protocol::ApiRoute& route,
                                           const ClientMessage& message, const ApiRequest& request,
                                           ServerMessage& refusal);

  // Accounts (ServiceAccounts.cpp).
  void Login(RequestContext& c);
  void TokenLogin(RequestContext& c);
  void Bind(RequestContext& c);
  void UserInfo(RequestContext& c);
  // The account from the index, else from the store (reading requests).
  std::optional<Account> FindAccount(Store& store, std::int64_t userId);

  // Payments (ServicePayments.cpp).
  void BuyProduct(RequestContext& c);
  void GetUserPayTransaction(RequestContext& c);
  void GetAllPayTransaction(RequestContext& c);
  void VerifyTransaction(RequestContext& c);
  void DoReward(RequestContext& c);
  void CompletePay(RequestContext& c);
  void GetAllProducts(RequestContext& c);
  // Loads a transaction of this user and lets the simulated provider settle it.
  std::optional<StoredTransaction> LoadTransaction(RequestContext& c, const std::string& id);
  void Settle(Store& store, StoredTransaction& transaction, std::int64_t nowMs);

  // Redeem codes (ServiceRedeemCodes.cpp).
  void UseGiftPackCode(RequestContext& c);

  // Archives (ServiceArchives.cpp).
  void GetArchiveInfo(RequestContext& c);
  void UploadArchive(RequestContext& c);
  std::string DownloadUrl(std::int64_t userId, const std::string& key) const;

  // The catalogue's records: reads and administrative edits (ServiceCatalogue.cpp).
  void GetVersion(RequestContext& c);
  void GetAllVersions(RequestContext& c);
  void PutVersion(RequestContext& c);
  void DeleteVersion(RequestContext& c);
  void GetFunction(RequestContext& c);
  void GetAllFunctions(RequestContext& c);
  void PutFunction(RequestContext& c);
  void DeleteFunction(RequestContext& c);
  void GetNotice(RequestContext& c);
  void GetAllNotices(RequestContext& c);
  void PutNotice(RequestContext& c);
  void DeleteNotice(RequestContext& c);
  void GetAgreement(RequestContext& c);
  void GetAllAgreements(RequestContext& c);
  void PutAgreement(RequestContext& c);
  void DeleteAgreement(RequestContext& c);
  void GetGiftPack(RequestContext& c);
  void GetAllGiftPacks(RequestContext& c);
  void PutGiftPack(RequestContext& c);
  void DeleteGiftPack(RequestContext& c);
  void CreateGiftPackCode(RequestContext& c);
  // What the game asks that this machine has no answer for.
  void GetGravityUserData(RequestContext& c);
  void Heartbeat(RequestContext& c);
  void NotOnLocalServer(RequestContext& c);

  ServiceSettings _settings;
  std::unique_ptr<Catalog> _catalog;
  // The service's route of each protocol route, by its place in kApiRoutes.
  std::vector<const Route*> _routes;
  std::unique_ptr<StorePool> _stores;
  TokenIndex _tokens;
  ArchiveIndex _archives;
  AccountIndex _accounts;
  std::unique_ptr<StoreWriter> _writer;  // after the pool (its file has the schema) and the indexes
  std::string _baseUrl;
  AttemptLimiter _codeFailuresByAccount;
  AttemptLimiter _codeFailuresByAddress;
  AttemptLimiter _codeFailuresOfServer;
  AttemptLimiter _visitorAccountsByAddress;
};

}  // namespace ZEL::Server
