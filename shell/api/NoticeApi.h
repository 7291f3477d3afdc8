#pragma once
// Notices and version information of a channel, both sent at once.
#include "shell/api/ApiBase.h"

namespace ZEL::App::Api {

class NoticeApi : public ApiBase {
 public:
  // The channel's notice: GetNoticeReq to "api/v1/notice/get"; the record is
  // none when the reply lacks it.
  static Engine::Task<ApiReply<NoticeInfo>> Get(GameChannel channel);
};

class VersionApi : public ApiBase {
 public:
  // The channel's version record: GetVersionReq to "api/v1/version/get".
  static Engine::Task<ApiReply<VersionInfo>> Get(GameChannel channel);
};

}  // namespace ZEL::App::Api
