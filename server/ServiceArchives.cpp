// The cloud save: one archive per user, its address and its download.
#include "server/Service.h"

#include <charconv>
#include <string>

#include "protocol/RedeemCode.h"
#include "server/RequestContext.h"
#include "server/Secrets.h"

namespace ZEL::Server {

namespace {

constexpr std::string_view kWrongUser = "用户不符";
constexpr std::string_view kHashMismatch = "校验失败";
constexpr std::string_view kEmptyArchive = "存档为空";
constexpr std::string_view kCloudNewer = "云端存档进度更高，未覆盖";

namespace Paths = Protocol::ApiPaths;

}  // namespace

std::string Service::DownloadUrl(std::int64_t userId, const std::string& key) const {
  // Nothing is percent-encoded, which works because the user is a plain number and the key comes
  // from RandomHex.
  return _baseUrl + "/" + std::string(Paths::kArchiveDownload) + "?user=" + std::to_string(userId) + "&key=" + key;
}

void Service::GetArchiveInfo(RequestContext& c) {
  const GetArchiveInfoReq& req = c.request.getarchiveinforeq();
  // A user id of 0 means the caller's own archive.
  if (req.userid() != 0 && req.userid() != c.userId) return c.Fail(ErrorCode_InvalidUser, kWrongUser);
  auto* reply = c.reply.mutable_getarchiveinforeply();
  const auto archive = _archives.Find(c.userId, [&] { return c.store->Archive(c.userId); });
  if (!archive) return;  // no copy: progress absent
  reply->set_hash(archive->hash);
  reply->set_url(DownloadUrl(c.userId, archive->downloadKey));
  reply->set_progress(archive->progress);
}

void Service::UploadArchive(RequestContext& c) {
  const UploadArchiveReq& req = c.request.uploadarchivereq();
  if (req.userid() != 0 && req.userid() != c.userId) return c.Fail(ErrorCode_InvalidUser, kWrongUser);
  if (req.data().empty()) return c.Fail(ErrorCode_Fail, kEmptyArchive);
  const std::string hash = Protocol::Md5Hex(req.data());
  // An exact text comparison, so the client must send the digest in the same letter case that
  // Md5Hex produces.
  if (req.hash() != hash) return c.Fail(ErrorCode_Fail, kHashMismatch);

  Transaction tx(c.store->Db());
  // A copy with a higher progress is never overwritten by an older one.
  if (const auto stored = c.store->Archive(c.userId); stored && stored->progress > req.progress()) {
    // Equal progress is accepted: with 5 stored, an upload at 5 replaces it and one at 4 is
    // refused.
    return c.Fail(ErrorCode_Fail, kCloudNewer);
  }
  // Each upload gets a new download key, so an address handed out for the previous copy no longer
  // opens the archive.
  c.store->PutArchive(c.userId, req.progress(), hash, req.data(), RandomHex(16), c.Now());
  tx.Commit();
}

DownloadReply Service::Download(std::string_view user, std::string_view key) {
  std::int64_t userId = 0;
  const auto [end, error] = std::from_chars(user.data(), user.data() + user.size(), userId);
  // The whole text must be a number: "12x" stops before the end, "+5" doesn't parse, and a value
  // too large for 64 bits sets error.
  if (user.empty() || error != std::errc() || end != user.data() + user.size() || key.empty()) {
    return {404, "no such archive\n"};
  }
  // The lease is a temporary and goes back to the pool at the end of this statement.
  const auto stored = _stores->Acquire()->ArchiveBytes(userId);
  // A user without an archive and a wrong key get the same reply, so it doesn't reveal which users
  // have one.
  if (!stored || !ConstantTimeEquals(stored->second, key)) return {404, "no such archive\n"};
  return {200, stored->first};
}

}  // namespace ZEL::Server
