// The catalogue's records as the game reads them (versions, feature
// switches, notices, agreements, gift packs) and their administrative
// edits; and the requests this machine has no answer for.
#include "server/Service.h"

#include "protocol/TextRules.h"
#include "server/RequestContext.h"

namespace ZEL::Server {

namespace {

constexpr std::string_view kNotOnLocalServer = "本地服务器不提供此服务";
constexpr std::string_view kMissingRecord = "缺少记录";
constexpr std::string_view kNoSuchRecord = "记录不存在";
constexpr std::string_view kNoSuchPack = "礼包不存在";
constexpr std::string_view kBadPackId = "礼包编号无效";
constexpr std::string_view kCodeExists = "兑换码已存在";
constexpr std::string_view kBadCode = "兑换码无效";
constexpr std::string_view kCannotSave = "无法保存服务器设置";

// In bytes, like the account id limit; a code of exactly 64 bytes is still accepted.
constexpr std::size_t kMaxCodeLength = 64;

// The reply of an administrative edit. An edit sent as an envelope with only
// the header finds no record to edit.
void Edited(RequestContext& c, EditResult result) {
  // Turns the catalogue's result into the reply in one place, so all edits report the same failure
  // in the same words.
  switch (result) {
    // Nothing to write: Dispatch has already set the success code.
    case EditResult::Done: return;
    case EditResult::NotFound: return c.Fail(ErrorCode_Fail, kNoSuchRecord);
    case EditResult::Exists: return c.Fail(ErrorCode_Fail, kCodeExists);
    // An exception code rather than a plain failure, because the request was valid and the server
    // couldn't keep the change.
    case EditResult::SaveFailed: return c.Fail(ErrorCode_Exception, kCannotSave);
  }
}

}  // namespace

// ------------------------------------------------------------------ versions

void Service::GetVersion(RequestContext& c) {
  // Creating the reply before the lookup makes it present even when nothing is found; the client
  // then sees a reply without info, not an error.
  auto* reply = c.reply.mutable_getversionreply();
  // With a header-only envelope, getversionreq() is the default message, so the lookup runs with
  // the channel's default value.
  if (auto info = _catalog->VersionFor(c.request.getversionreq().gamechannel())) *reply->mutable_info() = *info;
}

void Service::GetAllVersions(RequestContext& c) {
  // With no versions the reply is still present and its list is empty.
  auto* reply = c.reply.mutable_getallversionreply();
  for (const auto& info : _catalog->Versions()) *reply->add_infos() = info;
}

void Service::PutVersion(RequestContext& c) {
  const ClientMessage& m = c.request;
  // The route can be reached by path alone, with the request absent. Reading it anyway would give
  // a default message, so its absence is reported as a missing record.
  if (!m.has_createorupdateversionreq()) return Edited(c, EditResult::NotFound);
  // An unset info reads as an empty record, which would otherwise be stored as if the
  // administrator had sent it.
  if (!m.createorupdateversionreq().has_info()) return c.Fail(ErrorCode_Fail, kMissingRecord);
  Edited(c, _catalog->PutVersion(m.createorupdateversionreq().info()));
}

void Service::DeleteVersion(RequestContext& c) {
  const ClientMessage& m = c.request;
  // Without this check a header-only envelope would ask to delete the record of the default
  // channel.
  if (!m.has_deleteversionreq()) return Edited(c, EditResult::NotFound);
  Edited(c, _catalog->DeleteVersion(m.deleteversionreq().gamechannel()));
}

// --------------------------------------------------------- feature switches

void Service::GetFunction(RequestContext& c) {
  auto* reply = c.reply.mutable_getfunctionreply();
  // Looked up by the switch itself, not by channel as versions and notices are.
  if (auto info = _catalog->Function(c.request.getfunctionreq().gamefunction())) *reply->mutable_info() = *info;
}

void Service::GetAllFunctions(RequestContext& c) {
  auto* reply = c.reply.mutable_getallfunctionreply();
  for (const auto& info : _catalog->Functions()) *reply->add_infos() = info;
}

void Service::PutFunction(RequestContext& c) {
  const ClientMessage& m = c.request;
  // Tells two mistakes apart: no request at all counts as no such record, while a request without
  // info is answered with kMissingRecord.
  if (!m.has_createorupdatefunctionreq()) return Edited(c, EditResult::NotFound);
  if (!m.createorupdatefunctionreq().has_info()) return c.Fail(ErrorCode_Fail, kMissingRecord);
  Edited(c, _catalog->PutFunction(m.createorupdatefunctionreq().info()));
}

void Service::DeleteFunction(RequestContext& c) {
  const ClientMessage& m = c.request;
  // A switch number that is absent reads as the default, so only the presence of the request shows
  // that a deletion was really asked for.
  if (!m.has_deletefunctionreq()) return Edited(c, EditResult::NotFound);
  Edited(c, _catalog->DeleteFunction(m.deletefunctionreq().gamefunction()));
}

// ------------------------------------------------------------------- notices

void Service::GetNotice(RequestContext& c) {
  auto* reply = c.reply.mutable_getnoticereply();
  // An unset info means that there is no notice for this channel; the result code stays success.
  if (auto info = _catalog->NoticeFor(c.request.getnoticereq().gamechannel())) *reply->mutable_info() = *info;
}

void Service::GetAllNotices(RequestContext& c) {
  auto* reply = c.reply.mutable_getallnoticereply();
  for (const auto& info : _catalog->Notices()) *reply->add_infos() = info;
}

void Service::PutNotice(RequestContext& c) {
  const ClientMessage& m = c.request;
  // Both checks come before the catalogue is called, so a refused edit leaves the notices as they
  // were.
  if (!m.has_createorupdatenoticereq()) return Edited(c, EditResult::NotFound);
  if (!m.createorupdatenoticereq().has_info()) return c.Fail(ErrorCode_Fail, kMissingRecord);
  Edited(c, _catalog->PutNotice(m.createorupdatenoticereq().info()));
}

void Service::DeleteNotice(RequestContext& c) {
  const ClientMessage& m = c.request;
  if (!m.has_deletenoticereq()) return Edited(c, EditResult::NotFound);
  // The channel is the whole key, so the request needs no other field; a channel without a notice
  // is left to the catalogue's result.
  Edited(c, _catalog->DeleteNotice(m.deletenoticereq().gamechannel()));
}

// ---------------------------------------------------------------- agreements

void Service::GetAgreement(RequestContext& c) {
  auto* reply = c.reply.mutable_getagreementreply();
  const auto& req = c.request.getagreementreq();
  // An agreement is found by channel and type together, so one channel can have several, one for
  // each type.
  if (auto info = _catalog->AgreementFor(req.gamechannel(), req.agreementtype())) *reply->mutable_info() = *info;
}

void Service::GetAllAgreements(RequestContext& c) {
  auto* reply = c.reply.mutable_getallagreementreply();
  for (const auto& info : _catalog->Agreements()) *reply->add_infos() = info;
}

void Service::PutAgreement(RequestContext& c) {
  const ClientMessage& m = c.request;
  // As with the other edits, presence is tested on the envelope, because the accessor alone can't
  // tell an absent request from an empty one.
  if (!m.has_createorupdateagreementreq()) return Edited(c, EditResult::NotFound);
  if (!m.createorupdateagreementreq().has_info()) return c.Fail(ErrorCode_Fail, kMissingRecord);
  Edited(c, _catalog->PutAgreement(m.createorupdateagreementreq().info()));
}

void Service::DeleteAgreement(RequestContext& c) {
  const ClientMessage& m = c.request;
  if (!m.has_deleteagreementreq()) return Edited(c, EditResult::NotFound);
  const auto& req = m.deleteagreementreq();
  // Takes the same pair as GetAgreement, so deleting one type leaves the channel's other
  // agreements in place.
  Edited(c, _catalog->DeleteAgreement(req.gamechannel(), req.agreementtype()));
}

// ---------------------------------------------------------------- gift packs

void Service::GetGiftPack(RequestContext& c) {
  auto* reply = c.reply.mutable_getgiftpackreply();
  // An unknown id gives a success reply without info, whereas CreateGiftPackCode treats an unknown
  // pack as a failure.
  if (auto info = _catalog->GiftPack(c.request.getgiftpackreq().id())) *reply->mutable_info() = *info;
}

void Service::GetAllGiftPacks(RequestContext& c) {
  auto* reply = c.reply.mutable_getallgiftpackreply();
  for (const auto& info : _catalog->GiftPacks()) *reply->add_infos() = info;
}

void Service::PutGiftPack(RequestContext& c) {
  const ClientMessage& m = c.request;
  if (!m.has_createorupdategiftpackreq()) return Edited(c, EditResult::NotFound);
  const auto& req = m.createorupdategiftpackreq();
  if (!req.has_info()) return c.Fail(ErrorCode_Fail, kMissingRecord);
  // Proto3 reads an id that was never set as 0, so this refuses a pack sent without one as well as
  // negative numbers.
  if (req.info().id() <= 0) return c.Fail(ErrorCode_Fail, kBadPackId);
  Edited(c, _catalog->PutGiftPack(req.info()));
}

void Service::DeleteGiftPack(RequestContext& c) {
  const ClientMessage& m = c.request;
  if (!m.has_deletegiftpackreq()) return Edited(c, EditResult::NotFound);
  // The id isn't checked for being positive here: PutGiftPack never lets such an id in, so the
  // catalogue simply has nothing to delete.
  Edited(c, _catalog->DeleteGiftPack(m.deletegiftpackreq().id()));
}

// Adds a redeem code for an existing pack. The checks run from the request's shape to the code's
// text and then to the pack, and the catalogue is changed only when all of them pass.
void Service::CreateGiftPackCode(RequestContext& c) {
  const ClientMessage& m = c.request;
  if (!m.has_creategiftpackcodereq()) return Edited(c, EditResult::NotFound);
  const auto& req = m.creategiftpackcodereq();
  if (!req.has_info()) return c.Fail(ErrorCode_Fail, kMissingRecord);
  // A copy, because the request is read-only and the use count has to be cleared before the record
  // is saved.
  GiftPackCodeInfo info = req.info();
  // White space at either end is refused, not trimmed: " ABC" has 4 bytes and 3 after trimming, so
  // it fails. The administrator thus never gets a code saved in a form other than the one typed.
  if (Protocol::IsBlank(info.code()) || info.code().size() > kMaxCodeLength ||
      Protocol::TrimWhiteSpace(info.code()).size() != info.code().size()) {
    return c.Fail(ErrorCode_Fail, kBadCode);
  }
  // Keeps a code from being created for a pack that players could not receive.
  if (!_catalog->GiftPack(info.giftpackid())) return c.Fail(ErrorCode_Fail, kNoSuchPack);
  info.clear_usecount();  // uses are counted by the store
  // A code that is already taken comes back as EditResult::Exists, which Edited answers with
  // kCodeExists.
  Edited(c, _catalog->AddCode(info));
}

// ------------------------------------------------------------------- others

void Service::GetGravityUserData(RequestContext& c) {
  // Calling the mutable accessor is enough to mark the reply as present, so the client gets an
  // empty answer of the expected kind.
  c.reply.mutable_getgravityuserdatareply();  // no attribution data on this machine
}

// Leaves the reply untouched; Dispatch supplies both the success code and the timestamp.
void Service::Heartbeat(RequestContext&) {
  // The reply's clock is the answer.
}

// Routes() sends all the ByteDance, WeChat and U8 paths here, which also meets the constructor's
// demand that every protocol route has a handler.
void Service::NotOnLocalServer(RequestContext& c) {
  // ByteDance, WeChat and U8: there is no platform to relay to.
  c.Fail(ErrorCode_Fail, kNotOnLocalServer);
}

}  // namespace ZEL::Server
