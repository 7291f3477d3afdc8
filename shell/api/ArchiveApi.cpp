/*
 * Moves the save archive between game and server by two routes. The info request and the upload
 * travel as ClientMessage envelopes through SendImmediate, while the download is a bare GET on the
 * manager's transport, without request header, login token or reply handling. A caller takes the
 * url and hash from GetArchiveInfo and hands them to DownloadArchive.
 */
#include "shell/api/ArchiveApi.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/core/Log.h"
#include "protocol/RedeemCode.h"
#include "shell/api/ApiPaths.h"
#include "shell/settings/ServerAddress.h"

namespace ZEL::App::Api {

namespace {
double g_downloadTimeout = 60.0;

// The cloud copy never stops the game: its failures come back to the caller.
constexpr SendOptions kOwnFailures{.callerHandlesFailure = true};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

void ArchiveApi::SetDownloadTimeout(double seconds) {
  // Zero, a negative value and NaN keep the old time-out; a download already sent keeps the value
  // it started with.
  if (seconds > 0) g_downloadTimeout = seconds;
}

Engine::Task<std::pair<Result, GetArchiveInfoReply>> ArchiveApi::GetArchiveInfo(std::int64_t userId) {
  auto request = NewRequest();
  request.mutable_getarchiveinforeq()->set_userid(userId);
  auto reply = co_await SendImmediate(Paths::kArchiveGetArchiveInfo, std::move(request), kOwnFailures);
  // If the envelope lacks the slot, the second half is an empty default record, so read the Result
  // first.
  co_return std::pair<Result, GetArchiveInfoReply>{reply.result(), reply.getarchiveinforeply()};
}

Engine::Task<std::pair<Result, std::string>> ArchiveApi::DownloadArchive(std::string url, std::string hash) {
  std::pair<Result, std::string> out;
  try {
    if (std::string why = Settings::CheckAddress(url); !why.empty()) {
      out.first = Protocol::MakeFailResult("下载地址不可用: " + why);
      co_return out;
    }
    auto transport = Manager().Transport();
    // The catch below turns this into an exception Result, so the caller sees no throw.
    if (!transport) throw std::runtime_error("no transport");
    Net::HttpRequest http;
    http.method = Net::HttpMethod::Get;
    http.url = url;
    http.timeoutSeconds = g_downloadTimeout;
    auto response = co_await transport->Send(std::move(http));
    if (!response.ok) {
      out.first = Protocol::MakeFailResult(response.error);
      co_return out;
    }
    if (response.status != 200) {
      out.first = Protocol::MakeFailResult("HTTP " + std::to_string(response.status));
      co_return out;
    }
    // Only the given digest is lowered ("9AF0" becomes "9af0"), so the match relies on Md5Hex
    // writing lower case. The body is handed over only after this check.
    if (Protocol::Md5Hex(response.body) != Lower(hash)) {
      Engine::Debug::LogWarning("archive: the downloaded copy does not match its digest");
      out.first = Protocol::MakeFailResult(kDigestMismatchMessage);
      co_return out;
    }
    out.first = Result();
    out.first.set_errcode(ErrorCode_Success);
    out.second = std::move(response.body);
  } catch (const std::exception& e) {
    out.first = Protocol::MakeExceptionResult(e.what());
    out.second.clear();
  }
  co_return out;
}

Engine::Task<Result> ArchiveApi::UploadArchive(std::int64_t userId, std::string bytes, std::int32_t progress) {
  auto request = NewRequest();
  auto* req = request.mutable_uploadarchivereq();
  req->set_userid(userId);
  // Take the digest before the next line moves the bytes away.
  req->set_hash(Protocol::Md5Hex(bytes));
  req->set_data(std::move(bytes));
  req->set_progress(progress);
  auto reply = co_await SendImmediate(Paths::kArchiveUploadArchive, std::move(request), kOwnFailures);
  co_return reply.result();
}

}  // namespace ZEL::App::Api
