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
#include <string>
#include <string_view>

#include "protocol/ApiPaths.h"
#include "protocol/Client.pb.h"
#include "protocol/Server.pb.h"
#include "protocol/SigningKey.h"
#include "server/AttemptLimiter.h"
#include "server/Catalog.h"
#include "server/Store.h"

namespace ZEL::Server {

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
  struct Context;

  ApiReply Dispatch(const ClientMessage& message, const Protocol::ApiRoute& route, const ApiRequest& request);
  std::optional<std::int64_t> Authenticate(Store* store, const Protocol::ApiRoute& route,
                                           const ClientMessage& message, const ApiRequest& request,
                                           ServerMessage& refusal);

  void Login(Context& c);
  void TokenLogin(Context& c);
  void Bind(Context& c);
  void UserInfo(Context& c);

  void BuyProduct(Context& c);
  void GetUserPayTransaction(Context& c);
  void GetAllPayTransaction(Context& c);
  void VerifyTransaction(Context& c);
  void DoReward(Context& c);
  void CompletePay(Context& c);
  void GetAllProducts(Context& c);

  void UseGiftPackCode(Context& c);
  void GetArchiveInfo(Context& c);
  void UploadArchive(Context& c);
  void Administer(Context& c);
  void Read(Context& c);

  // Loads a transaction of this user and lets the simulated provider settle it.
  std::optional<StoredTransaction> LoadTransaction(Context& c, const std::string& id);
  void Settle(Store& store, StoredTransaction& transaction, std::int64_t nowMs);
  std::string DownloadUrl(std::int64_t userId, const std::string& key) const;
  // The account from the index, else from the store (reading requests).
  std::optional<Account> FindAccount(Store& store, std::int64_t userId);

  ServiceSettings _settings;
  std::unique_ptr<Catalog> _catalog;
  void Run(Context& c);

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
