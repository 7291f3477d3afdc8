/*
 * Sorts a server reply into an outcome that tells the caller what to show and whether to complete
 * the request, and looks through envelopes by reflection. HandleReply first settles on one Result,
 * either the server's or one made here, and then decides from its error code alone. ForEachReply
 * and CarriesAdministrativeRequest work from which slots are present, not from what they hold.
 */
#include "protocol/ReplyHandling.h"

#include <algorithm>

namespace ZEL::Protocol {

bool IsSuccess(const Result& result) { return result.errcode() == ErrorCode_Success; }

Result MakeFailResult(std::string_view message) {
  Result result;
  result.set_errcode(ErrorCode_Fail);
  result.set_errmsg(std::string(message));
  return result;
}

Result MakeExceptionResult(std::string_view message) {
  Result result;
  result.set_errcode(ErrorCode_Exception);
  result.set_errmsg(std::string(message));
  return result;
}

ReplyHandling HandleReply(const ServerMessage* reply, std::string_view failureMessage) {
  ReplyHandling handling;
  if (reply == nullptr) {
    handling.result = MakeExceptionResult(failureMessage);
  } else if (!reply->has_result()) {
    handling.result = MakeExceptionResult(kInvalidDataMessage);
  } else {
    handling.result = reply->result();
    // Taken before the error code is looked at, so a failed reply can set the clock too. Results
    // made here carry no timestamp and leave serverTime empty.
    if (handling.result.timestamp() > 0) handling.serverTime = handling.result.timestamp();
  }

  switch (handling.result.errcode()) {
    case ErrorCode_Success:
      handling.outcome = ReplyOutcome::Success;
      break;
    case ErrorCode_Exception:
      handling.outcome = ReplyOutcome::ServerException;
      // The one case that withholds the reply. A missing reply and one without `result` land here
      // too, as both were given ErrorCode_Exception above; the latter alerts with the prefix
      // followed by "Invalid data".
      handling.completeRequest = false;
      handling.alertText = std::string(kServerExceptionPrefix) + handling.result.errmsg();
      break;
    case ErrorCode_InvalidToken:
      handling.outcome = ReplyOutcome::InvalidToken;
      handling.alertText = std::string(kInvalidTokenAlert);
      break;
    // Takes in codes this client does not list; no alert is set, so reporting is left to the
    // caller.
    default:
      handling.outcome = ReplyOutcome::Failure;
      break;
  }
  return handling;
}

std::string PublishedName(const google::protobuf::Descriptor& descriptor) {
  // name() is the bare message name without its package, hence the prefix.
  return std::string(kPublishedNamespace) + "." + descriptor.name();
}

void ForEachReply(const ServerMessage& reply,
                  const std::function<void(const std::string&, const google::protobuf::Message&)>& visit) {
  const auto* reflection = reply.GetReflection();
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  reflection->ListFields(reply, &fields);  // in field-number order
  for (const auto* field : fields) {
    // Scalar slots have no record to hand out, and GetMessage may not be called on them.
    if (field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) continue;
    const auto& record = reflection->GetMessage(reply, field);
    // Named after the record's type, not its slot, so two slots of one type would share a name.
    visit(PublishedName(*record.GetDescriptor()), record);
  }
}

std::vector<int> AdministrativeSlots() {
  // A new administrative request must be added here by hand, or CarriesAdministrativeRequest will
  // not notice it.
  return {
      ClientMessage::kCreateOrUpdateVersionReqFieldNumber,
      ClientMessage::kDeleteVersionReqFieldNumber,
      ClientMessage::kCreateOrUpdateFunctionReqFieldNumber,
      ClientMessage::kDeleteFunctionReqFieldNumber,
      ClientMessage::kCreateOrUpdateNoticeReqFieldNumber,
      ClientMessage::kDeleteNoticeReqFieldNumber,
      ClientMessage::kCreateOrUpdateGiftPackReqFieldNumber,
      ClientMessage::kDeleteGiftPackReqFieldNumber,
      ClientMessage::kCreateGiftPackCodeReqFieldNumber,
      ClientMessage::kCreateOrUpdateAgreementReqFieldNumber,
      ClientMessage::kDeleteAgreementReqFieldNumber,
  };
}

bool CarriesAdministrativeRequest(const ClientMessage& request) {
  const auto* descriptor = request.GetDescriptor();
  const auto* reflection = request.GetReflection();
  const auto slots = AdministrativeSlots();
  return std::any_of(slots.begin(), slots.end(), [&](int number) {
    // Tests presence, so a request message with no fields set still counts.
    return reflection->HasField(request, descriptor->FindFieldByNumber(number));
  });
}

}  // namespace ZEL::Protocol
