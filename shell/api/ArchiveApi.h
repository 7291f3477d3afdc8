#pragma once
// The cloud copy of the save archive. The save store calls these; the API
// only moves bytes.
//   GetArchiveInfo   GetArchiveInfoReq to "api/v1/archive/GetArchiveInfo"
//   DownloadArchive  a plain GET of the url the info gave; the body must
//                    have the info's MD5: a transport failure gives code -1
//                    with the transport's message, a different digest -1
//                    "校验失败", an exception -2 with its message; no bytes
//                    in each case
//   UploadArchive    UploadArchiveReq (the bytes, their MD5, the progress)
//                    to "api/v1/archive/UploadArchive"
// The download address follows the same rule as the server's (https, or
// plain http to the local machine only). A transport failure or a server
// exception of the two requests shows no dialog: it comes back as their
// Result (ErrorCode_Exception), for the caller to go on without the cloud.
#include <cstdint>
#include <string>
#include <utility>

#include "shell/api/ApiBase.h"

namespace ZEL::App::Api {

inline constexpr std::string_view kDigestMismatchMessage = "校验失败";

class ArchiveApi : public ApiBase {
 public:
  static Engine::Task<std::pair<Result, GetArchiveInfoReply>> GetArchiveInfo(std::int64_t userId);
  static Engine::Task<std::pair<Result, std::string>> DownloadArchive(std::string url, std::string hash);
  static Engine::Task<Result> UploadArchive(std::int64_t userId, std::string bytes, std::int32_t progress);

  // Time-out of a download (seconds).
  static void SetDownloadTimeout(double seconds);
};

}  // namespace ZEL::App::Api
