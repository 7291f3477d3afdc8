// The schema's shape is a contract with the server: declaration order, field
// presence and envelope slot numbers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "protocol/Client.pb.h"
#include "protocol/Server.pb.h"
#include "protocol/ZEL.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

// Any message of the schema leads to its file descriptor; Result serves here. The descriptor
// belongs to protobuf's generated pool and lives as long as the process, so handing out a
// reference is fine and its address can stand for the file's identity.
const google::protobuf::FileDescriptor& SchemaFile() { return *ZEL::Result::descriptor()->file(); }

// Both lists are compared by position, not as sets, so a type added in the middle fails at its own
// place and shifts those after it. The two envelopes are not in the list, because the exact count
// leaves no room for them in this file.
TEST(Schema, MessagesAndEnumsStandInFileOrder) {
  const std::vector<std::string> messages = {
      "Result", "ProtoHead", "TokenData", "ItemInfoData",
      "FunctionInfo", "CreateOrUpdateFunctionReq", "GetFunctionReq", "DeleteFunctionReq",
      "GetFunctionReply", "GetAllFunctionReply",
      "NoticeInfo", "CreateOrUpdateNoticeReq", "GetNoticeReq", "DeleteNoticeReq",
      "GetNoticeReply", "GetAllNoticeReply",
      "VersionInfo", "CreateOrUpdateVersionReq", "GetVersionReq", "DeleteVersionReq",
      "GetVersionReply", "GetAllVersionReply",
      "TransactionInfo", "ProductInfo", "RewardsInfo",
      "GiftPackInfo", "CreateOrUpdateGiftPackReq", "GetGiftPackReq", "DeleteGiftPackReq",
      "GetGiftPackReply", "GetAllGiftPackReply", "GiftPackCodeInfo", "CreateGiftPackCodeReq",
      "UseGiftPackCodeReq", "UseGiftPackCodeReply",
      "BuyProductReq", "GetUserPayTransactionReq", "GetAllPayTransactionReq",
      "VerifyTransactionReq", "DoRewardReq", "CompletePayReq", "GetAllProductsReq",
      "BuyProductResp", "GetUserPayTransactionResp", "GetAllPayTransactionResp",
      "VerifyTransactionResp", "DoRewardResp", "CompletePayResp", "GetAllProductsResp",
      "GetByteEcpmReply", "GetByteSessionReq", "GetByteSessionReply", "GetWeChatSessionReq",
      "GetWeChatSessionReply", "GetWeChatAppUserDataReq", "GetWeChatAppUserDataReply",
      "WeChatMsgSecCheckReq", "GetWeChatAppDataReq", "GetWeChatAppDataReply",
      "GetGravityUserDataReply", "GetU8TokenReq", "GetU8TokenReply", "U8VerifyAccountReq",
      "U8VerifyAccountReply", "U8ReportReq", "U8MsgSecCheckReq",
      "LoginReq", "LoginReply", "UserDetail", "VersionReply", "AgreementInfo",
      "CreateOrUpdateAgreementReq", "GetAgreementReq", "DeleteAgreementReq", "GetAgreementReply",
      "GetAllAgreementReply", "GetArchiveInfoReq", "GetArchiveInfoReply", "UploadArchiveReq",
      "GetUserInfoReply"};
  const std::vector<std::string> enums = {"ErrorCode", "AuthSource", "GamePlatform", "GameChannel",
                                          "GameFunction", "PayChannel", "TransactionStatus",
                                          "AgreementType"};
  const auto& file = SchemaFile();
  EXPECT_EQ(file.name(), "ZEL.proto");
  EXPECT_EQ(file.package(), "ZEL");
  // With no imports, each message or enum type used by a field has to be declared in this same
  // file.
  EXPECT_EQ(file.dependency_count(), 0);
  // A fatal check, because the loop below uses the schema's index on the expected list. If the
  // schema had one message more than the list, the last step would read past the vector's end.
  ASSERT_EQ(file.message_type_count(), static_cast<int>(messages.size()));
  for (int i = 0; i < file.message_type_count(); ++i) {
    EXPECT_EQ(file.message_type(i)->name(), messages[static_cast<std::size_t>(i)]) << "position " << i;
  }
  ASSERT_EQ(file.enum_type_count(), static_cast<int>(enums.size()));
  for (int i = 0; i < file.enum_type_count(); ++i) {
    EXPECT_EQ(file.enum_type(i)->name(), enums[static_cast<std::size_t>(i)]);
  }
}

// Walks the fields of each top-level message in the schema file. The envelopes come from other
// files, so their fields are not examined here.
TEST(Schema, EverySingularFieldHasPresenceAndNoUnderscore) {
  const auto& file = SchemaFile();
  for (int i = 0; i < file.message_type_count(); ++i) {
    const Descriptor* message = file.message_type(i);
    // A map field would also fail this, since protobuf represents its entries as a generated
    // nested type.
    EXPECT_EQ(message->nested_type_count(), 0) << message->name();
    // For a proto3 `optional` field protoc makes a synthetic oneof with that single member. The
    // real count leaves those out, where oneof_decl_count() would include them and fail for fields
    // that merely track presence.
    EXPECT_EQ(message->real_oneof_decl_count(), 0) << message->name();
    for (int k = 0; k < message->field_count(); ++k) {
      const FieldDescriptor* field = message->field(k);
      EXPECT_EQ(field->name().find('_'), std::string::npos) << message->name() << "." << field->name();
      // The default JSON name drops underscores and capitalises the letter after each one, so
      // some_id would become someId. A name without underscores maps to itself, and this also
      // catches an explicit json_name that differs.
      EXPECT_EQ(field->json_name(), field->name());
      // Protobuf has no presence for repeated fields: an empty list and an absent one are the same
      // on the wire, so they are left out of the check.
      if (!field->is_repeated()) {
        EXPECT_TRUE(field->has_presence()) << message->name() << "." << field->name();
      }
    }
  }
}

// One expected envelope field. The type is the short message name without the package, because it
// is compared with name() and not full_name().
struct Slot {
  const Descriptor* envelope;
  const char* name;
  int number;
  const char* type;
};

TEST(Schema, EnvelopeSlotsHaveTheirNumbers) {
  const Descriptor* c = ZEL::ClientMessage::descriptor();
  const Descriptor* s = ZEL::ServerMessage::descriptor();
  // The envelope is part of each row because the two number their slots independently: 9002002 is
  // getVersionReq from the client but getVersionReply from the server. Field names are looked up
  // with exact case, so the capital first letter of BuyProductReq matters. Slots that are not
  // listed here, such as loginReq, have no number pinned by this table.
  const std::vector<Slot> slots = {
      {c, "protoHead", 9001001, "ProtoHead"},
      {c, "createOrUpdateVersionReq", 9002001, "CreateOrUpdateVersionReq"},
      {c, "getVersionReq", 9002002, "GetVersionReq"},
      {c, "deleteVersionReq", 9002003, "DeleteVersionReq"},
      {c, "tokenData", 9003002, "TokenData"},
      {c, "createOrUpdateFunctionReq", 9004001, "CreateOrUpdateFunctionReq"},
      {c, "getFunctionReq", 9004002, "GetFunctionReq"},
      {c, "deleteFunctionReq", 9004003, "DeleteFunctionReq"},
      {c, "createOrUpdateNoticeReq", 9005001, "CreateOrUpdateNoticeReq"},
      {c, "getNoticeReq", 9005002, "GetNoticeReq"},
      {c, "deleteNoticeReq", 9005003, "DeleteNoticeReq"},
      {c, "BuyProductReq", 9006001, "BuyProductReq"},
      {c, "GetUserPayTransactionReq", 9006002, "GetUserPayTransactionReq"},
      {c, "GetAllPayTransactionReq", 9006003, "GetAllPayTransactionReq"},
      {c, "VerifyTransactionReq", 9006004, "VerifyTransactionReq"},
      {c, "DoRewardReq", 9006005, "DoRewardReq"},
      {c, "CompletePayReq", 9006006, "CompletePayReq"},
      {c, "GetAllProductsReq", 9006007, "GetAllProductsReq"},
      {c, "createOrUpdateGiftPackReq", 9007001, "CreateOrUpdateGiftPackReq"},
      {c, "getGiftPackReq", 9007002, "GetGiftPackReq"},
      {c, "deleteGiftPackReq", 9007003, "DeleteGiftPackReq"},
      {c, "createGiftPackCodeReq", 9007004, "CreateGiftPackCodeReq"},
      {c, "useGiftPackCodeReq", 9007005, "UseGiftPackCodeReq"},
      {c, "getByteSessionReq", 9008001, "GetByteSessionReq"},
      {c, "getWeChatSessionReq", 9009001, "GetWeChatSessionReq"},
      {c, "getWeChatAppUserDataReq", 9009002, "GetWeChatAppUserDataReq"},
      {c, "weChatMsgSecCheckReq", 9009003, "WeChatMsgSecCheckReq"},
      {c, "getWeChatAppDataReq", 9009004, "GetWeChatAppDataReq"},
      {c, "getU8TokenReq", 9010001, "GetU8TokenReq"},
      {c, "u8VerifyAccountReq", 9010002, "U8VerifyAccountReq"},
      {c, "u8ReportReq", 9010003, "U8ReportReq"},
      {c, "u8MsgSecCheckReq", 9010004, "U8MsgSecCheckReq"},
      {s, "result", 9001001, "Result"},
      {s, "getVersionReply", 9002002, "GetVersionReply"},
      {s, "getAllVersionReply", 9002003, "GetAllVersionReply"},
      {s, "tokenData", 9003002, "TokenData"},
      {s, "getFunctionReply", 9004001, "GetFunctionReply"},
      {s, "getAllFunctionReply", 9004002, "GetAllFunctionReply"},
      {s, "getNoticeReply", 9005001, "GetNoticeReply"},
      {s, "getAllNoticeReply", 9005002, "GetAllNoticeReply"},
      {s, "BuyProductResp", 9006001, "BuyProductResp"},
      {s, "GetUserPayTransactionResp", 9006002, "GetUserPayTransactionResp"},
      {s, "GetAllPayTransactionResp", 9006003, "GetAllPayTransactionResp"},
      {s, "VerifyTransactionResp", 9006004, "VerifyTransactionResp"},
      {s, "DoRewardResp", 9006005, "DoRewardResp"},
      {s, "CompletePayResp", 9006006, "CompletePayResp"},
      {s, "GetAllProductsResp", 9006007, "GetAllProductsResp"},
      {s, "getGiftPackReply", 9007001, "GetGiftPackReply"},
      {s, "getAllGiftPackReply", 9007002, "GetAllGiftPackReply"},
      {s, "useGiftPackCodeReply", 9007003, "UseGiftPackCodeReply"},
      {s, "getByteEcpmReply", 9008001, "GetByteEcpmReply"},
      {s, "getByteSessionReply", 9008002, "GetByteSessionReply"},
      {s, "getWeChatSessionReply", 9009001, "GetWeChatSessionReply"},
      {s, "getWeChatAppUserDataReply", 9009002, "GetWeChatAppUserDataReply"},
      {s, "getWeChatAppDataReply", 9009003, "GetWeChatAppDataReply"},
      {s, "getU8TokenReply", 9010001, "GetU8TokenReply"},
      {s, "u8VerifyAccountReply", 9010002, "U8VerifyAccountReply"},
      {s, "getGravityUserDataReply", 9012001, "GetGravityUserDataReply"},
  };
  for (const auto& slot : slots) {
    const FieldDescriptor* field = slot.envelope->FindFieldByName(slot.name);
    // Fatal, since the lines below dereference the field. A missing name therefore ends the test,
    // and the rows after it are not checked in that run.
    ASSERT_NE(field, nullptr) << slot.envelope->name() << "." << slot.name;
    EXPECT_EQ(field->number(), slot.number) << slot.name;
    // message_type() gives null for a field that is not a message, so the kind has to be settled
    // before the name is read.
    ASSERT_EQ(field->cpp_type(), FieldDescriptor::CPPTYPE_MESSAGE);
    EXPECT_EQ(field->message_type()->name(), slot.type);
    // Comparing addresses works because a descriptor pool holds one descriptor per file. A type of
    // the same name declared in an envelope's own file would pass the name check and fail here.
    EXPECT_EQ(field->message_type()->file(), &SchemaFile());
  }
}

// Every slot is a singular message of the schema, and every request and reply
// type of the account and cloud-save area has a slot.
TEST(Schema, EnvelopesCarryEveryAccountAndCloudSaveMessage) {
  // Goes through all declared fields instead of a list of names, so a slot added later is held to
  // the same rule without any change to this test.
  for (const Descriptor* envelope : {ZEL::ClientMessage::descriptor(), ZEL::ServerMessage::descriptor()}) {
    for (int i = 0; i < envelope->field_count(); ++i) {
      const FieldDescriptor* field = envelope->field(i);
      EXPECT_FALSE(field->is_repeated()) << field->name();
      EXPECT_EQ(field->cpp_type(), FieldDescriptor::CPPTYPE_MESSAGE) << field->name();
    }
  }
  // Only the existence of these names is checked, not their numbers or types. A renumbered
  // loginReq would still pass, so a change of number has to be compared with the server by hand.
  for (const char* name : {"loginReq", "createOrUpdateAgreementReq", "getAgreementReq",
                           "deleteAgreementReq", "getArchiveInfoReq", "uploadArchiveReq"}) {
    EXPECT_NE(ZEL::ClientMessage::descriptor()->FindFieldByName(name), nullptr) << name;
  }
  // The server's half of the same check: these are the reply slots of the account and cloud-save
  // area, looked up in the other envelope.
  for (const char* name : {"loginReply", "getUserInfoReply", "versionReply", "getAgreementReply",
                           "getAllAgreementReply", "getArchiveInfoReply"}) {
    EXPECT_NE(ZEL::ServerMessage::descriptor()->FindFieldByName(name), nullptr) << name;
  }
}

}  // namespace
