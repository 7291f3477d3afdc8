/*
 * Fetches a channel's notice or version record. Both methods send one immediate request and copy
 * the Result beside the record, if there is one.
 */
#include "shell/api/NoticeApi.h"

#include "shell/api/ApiPaths.h"

namespace ZEL::App::Api {

Engine::Task<ApiReply<NoticeInfo>> NoticeApi::Get(GameChannel channel) {
  auto request = NewRequest();
  request.mutable_getnoticereq()->set_gamechannel(channel);
  auto reply = co_await SendImmediate(Paths::kNoticeGet, std::move(request));
  ApiReply<NoticeInfo> out;
  out.result = reply.result();
  // Both levels are tested because protobuf getters return a default record for an absent field,
  // which would pass for a real but empty notice.
  if (reply.has_getnoticereply() && reply.getnoticereply().has_info()) out.data = reply.getnoticereply().info();
  co_return out;
}

Engine::Task<ApiReply<VersionInfo>> VersionApi::Get(GameChannel channel) {
  auto request = NewRequest();
  request.mutable_getversionreq()->set_gamechannel(channel);
  auto reply = co_await SendImmediate(Paths::kVersionGet, std::move(request));
  ApiReply<VersionInfo> out;
  out.result = reply.result();
  if (reply.has_getversionreply() && reply.getversionreply().has_info()) out.data = reply.getversionreply().info();
  co_return out;
}

}  // namespace ZEL::App::Api
