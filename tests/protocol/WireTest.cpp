// Byte vectors that pin the wire behaviour of the protocol messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <google/protobuf/stubs/logging.h>

#include "protocol/MessageFamily.h"
#include "protocol/ProtoHeadBuilder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Built from iterators, not from a C string, so zero bytes inside the vector are kept.
std::string S(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Besides serializing, this compares the computed size with the bytes written, so each vector test
// checks ByteSizeLong() as well.
Bytes B(const google::protobuf::Message& message) {
  const std::string s = message.SerializeAsString();
  EXPECT_EQ(s.size(), message.ByteSizeLong());
  return Bytes(s.begin(), s.end());
}

TEST(Wire, HeaderWithoutLoginStillWritesUserIdAndToken) {
  // The clock is passed in as a function, which fixes the timestamp and makes the whole header
  // predictable byte for byte.
  ZEL::Protocol::ProtoHeadBuilder builder({ZEL::GamePlatform_Android, ZEL::GameChannel_TapTap, "1.0.1", "app"},
                                          [] { return std::int64_t{1700000000}; });
  // A tag is the field number shifted left by three plus the wire type: 0x30 is field 6 as a
  // varint, 0x3A field 7 with a length. Varints carry seven bits per byte, lowest first, with the
  // top bit set on all but the last byte, so 1700000000 becomes 80 E2 CF AA 06.
  const Bytes expected = {
      0x08, 0x01,                                // platform Android
      0x10, 0x08,                                // channel TapTap
      0x18, 0x80, 0xE2, 0xCF, 0xAA, 0x06,        // timestamp
      0x22, 0x05, '1', '.', '0', '.', '1',       // version
      0x30, 0x00,                                // userId 0, present
      0x3A, 0x00,                                // accessToken "", present
      0x42, 0x03, 'a', 'p', 'p',                 // appIdentifier; apkMd5 (5) absent
  };
  EXPECT_EQ(B(builder.Build(nullptr)), expected);
}

TEST(Wire, NegativeNumbersAreTenByteVarints) {
  ZEL::Result result;
  result.set_errcode(ZEL::ErrorCode_Fail);
  // Protobuf widens a negative enum or integer to 64 bits before encoding. Nine bytes hold 63 bits
  // and the tenth holds the last one, hence the closing 0x01. For -1 the nine are all FF; for -2
  // below, the lowest seven bits are 7E, which gives FE first.
  EXPECT_EQ(B(result), (Bytes{0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));

  const auto parsed = ZEL::Protocol::ParseMessage<ZEL::Result>(S(B(result)));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->errcode(), ZEL::ErrorCode_Fail);

  ZEL::GetArchiveInfoReq req;
  req.set_userid(-2);
  EXPECT_EQ(B(req), (Bytes{0x08, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
}

TEST(Wire, AbsentFieldsReadAsDefaults) {
  const auto result = ZEL::Protocol::ParseMessage<ZEL::Result>(S({0x12, 0x02, 'o', 'k'}));
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->has_errcode());
  EXPECT_EQ(result->errcode(), ZEL::ErrorCode_Success);
  EXPECT_EQ(result->timestamp(), 0);

  // Empty input is a valid message with no fields set, not a parse failure.
  const auto transaction = ZEL::Protocol::ParseMessage<ZEL::TransactionInfo>(S({}));
  ASSERT_TRUE(transaction);
  EXPECT_EQ(transaction->status(), ZEL::TransactionStatus_Create);

  const auto reply = ZEL::Protocol::ParseMessage<ZEL::ServerMessage>(S({}));
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->has_getnoticereply());
}

TEST(Wire, PresentDefaultsAreWrittenAndAbsentFieldsAreNot) {
  ZEL::BuyProductReq buy;
  buy.set_gameid("");
  // 0x32 is field 6 with a length, and the length is 0: setting an empty text is enough to have it
  // written.
  EXPECT_EQ(B(buy), (Bytes{0x32, 0x00}));

  ZEL::GetU8TokenReply token;
  token.set_isnew(false);
  const auto back = ZEL::Protocol::ParseMessage<ZEL::GetU8TokenReply>(S(B(token)));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->has_isnew());
  EXPECT_FALSE(ZEL::GetU8TokenReply().has_isnew());

  ZEL::WeChatMsgSecCheckReq check;
  check.set_scene(1);
  EXPECT_EQ(B(check), (Bytes{0x20, 0x01}));
}

TEST(Wire, EmptyMessageInASlotIsStillWritten) {
  ZEL::ClientMessage request;
  // Calling the mutable accessor is what marks the slot as present; nothing inside it has to be
  // set.
  request.mutable_getallproductsreq();
  // The first four bytes are the tag of slot 9006007: 9006007 * 8 + 2 = 72048058 as a varint. The
  // final 0x00 is the length of the empty message.
  EXPECT_EQ(B(request), (Bytes{0xBA, 0xBB, 0xAD, 0x22, 0x00}));

  ZEL::ClientMessage header;
  header.mutable_protohead();
  EXPECT_EQ(B(header), (Bytes{0xCA, 0x82, 0xAB, 0x22, 0x00}));

  EXPECT_TRUE(ZEL::GetAllPayTransactionReq().SerializeAsString().empty());
}

TEST(Wire, HighFieldNumbersTakeTwoByteTags) {
  ZEL::TransactionInfo info;
  info.set_thirdpartytransid("x");
  info.set_gamechannel(ZEL::GameChannel_None);
  // One tag byte reaches only to field 15. Field 16 gives 16 * 8 = 128, or 80 01, and field 19
  // gives 19 * 8 + 2 = 154, or 9A 01. Fields are written in number order, so the channel comes
  // first although it was set last.
  EXPECT_EQ(B(info), (Bytes{0x80, 0x01, 0x00, 0x9A, 0x01, 0x01, 'x'}));
}

TEST(Wire, UnknownFieldsAreKeptAndWrittenBackLast) {
  // timestamp 5, then field 9 as a varint.
  const Bytes wire = {0x18, 0x05, 0x48, 0x07};
  const auto result = ZEL::Protocol::ParseMessage<ZEL::Result>(S(wire));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->timestamp(), 5);
  EXPECT_EQ(B(*result), wire);

  ZEL::Result plain;
  plain.set_timestamp(5);
  // The known fields are equal here; the retained field 9 alone makes the two messages differ.
  EXPECT_FALSE(ZEL::Protocol::Equals(*result, plain));

  ZEL::Result copy = *result;
  EXPECT_TRUE(ZEL::Protocol::Equals(copy, *result));
  EXPECT_EQ(ZEL::Protocol::Hash(copy), ZEL::Protocol::Hash(*result));
}

// The parser matches a field by number and wire type together. On a mismatch the bytes go to the
// unknown fields, so parsing succeeds and they are written back unchanged.
TEST(Wire, KnownNumberWithAnotherWireTypeIsUnknown) {
  // errCode (1) sent length-delimited.
  const Bytes wire = {0x0A, 0x01, 0x00};
  const auto result = ZEL::Protocol::ParseMessage<ZEL::Result>(S(wire));
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->has_errcode());
  EXPECT_EQ(result->errcode(), ZEL::ErrorCode_Success);
  EXPECT_EQ(B(*result), wire);

  // expiresIn (2) and timestamp (7) are texts: numbers there are unknown.
  const auto appData = ZEL::Protocol::ParseMessage<ZEL::GetWeChatAppDataReply>(S({0x10, 0x2A}));
  ASSERT_TRUE(appData);
  EXPECT_FALSE(appData->has_expiresin());
  EXPECT_EQ(appData->expiresin(), "");
  const auto u8 = ZEL::Protocol::ParseMessage<ZEL::GetU8TokenReply>(S({0x38, 0x2A}));
  ASSERT_TRUE(u8);
  EXPECT_EQ(u8->timestamp(), "");
  // Reflection shows that the number was kept as an unknown field and not dropped.
  EXPECT_EQ(u8->GetReflection()->GetUnknownFields(*u8).field_count(), 1);
}

TEST(Wire, LastValueWinsMessagesMergeListsAppend) {
  const auto result = ZEL::Protocol::ParseMessage<ZEL::Result>(S({0x12, 0x01, 'a', 0x12, 0x01, 'b'}));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->errmsg(), "b");

  // `result` twice in a reply: the second is merged into the first.
  const Bytes twice = {0xCA, 0x82, 0xAB, 0x22, 0x02, 0x18, 0x05,   // result { timestamp 5 }
                       0xCA, 0x82, 0xAB, 0x22, 0x03, 0x12, 0x01, 'e'};  // result { errMsg "e" }
  const auto reply = ZEL::Protocol::ParseServerMessage(S(twice));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->result().timestamp(), 5);
  EXPECT_EQ(reply->result().errmsg(), "e");

  // Three list entries with lengths 3, 0 and 3. The empty one still counts as an element, so the
  // list has size 3 and its middle product has no id.
  const auto products = ZEL::Protocol::ParseMessage<ZEL::GetAllProductsResp>(
      S({0x0A, 0x03, 0x0A, 0x01, 'a', 0x0A, 0x00, 0x0A, 0x03, 0x0A, 0x01, 'c'}));
  ASSERT_TRUE(products);
  ASSERT_EQ(products->productdatalist_size(), 3);
  EXPECT_EQ(products->productdatalist(0).productid(), "a");
  EXPECT_FALSE(products->productdatalist(1).has_productid());
  EXPECT_EQ(products->productdatalist(2).productid(), "c");
}

TEST(Wire, EnumsAreOpen) {
  // errCode 42 and -7: kept and read back as those numbers.
  for (const auto& [wire, number] : std::vector<std::pair<Bytes, int>>{
           {{0x08, 0x2A}, 42},
           {{0x08, 0xF9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, -7}}) {
    const auto result = ZEL::Protocol::ParseMessage<ZEL::Result>(S(wire));
    ASSERT_TRUE(result);
    // The cast to int compares the raw number, since neither value needs a named constant to
    // survive. For -7 the lowest seven bits are 79, which gives F9 as the first byte.
    EXPECT_EQ(static_cast<int>(result->errcode()), number);
    EXPECT_EQ(B(*result), wire);
  }
}

TEST(Wire, MalformedBytesGiveNoMessage) {
  // The long varint has ten bytes with the continuation bit set, so it would need an eleventh.
  // 0x0E, 0x0F and 0x0C are all field 1, with wire types 6, 7 and 4. The truncated slot announces
  // four bytes and only one follows.
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"truncated varint", {0x18, 0x80}},
      {"varint longer than ten bytes", {0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
      {"length beyond the input", {0x12, 0x05, 'a'}},
      {"tag number 0", {0x00, 0x01}},
      {"wire type 6", {0x0E, 0x00}},
      {"wire type 7", {0x0F, 0x00}},
      {"stray end-group", {0x0C}},
      {"truncated slot", {0xCA, 0x82, 0xAB, 0x22, 0x04, 0x08}},
  };
  for (const auto& [what, bytes] : cases) {
    EXPECT_FALSE(ZEL::Protocol::ParseServerMessage(S(bytes))) << what;
  }
}

TEST(Wire, TextThatIsNotUtf8IsRefused) {
  // Protobuf logs an error when it meets invalid UTF-8. This mutes its log until the end of the
  // test, as the failure is expected.
  google::protobuf::LogSilencer quiet;
  // 0xFF cannot occur in UTF-8. It sits in errMsg inside the result slot, so the check has to
  // reach nested messages too.
  EXPECT_FALSE(ZEL::Protocol::ParseServerMessage(S({0xCA, 0x82, 0xAB, 0x22, 0x03, 0x12, 0x01, 0xFF})));
  // Bytes fields carry anything.
  EXPECT_TRUE(ZEL::Protocol::ParseMessage<ZEL::UploadArchiveReq>(S({0x1A, 0x01, 0xFF})));
}

TEST(Wire, MergeCopiesPresenceAndAppends) {
  ZEL::GiftPackInfo target;
  target.set_name("old");
  target.add_rewards()->set_itemid(1);
  ZEL::GiftPackInfo source;
  source.set_id(0);  // present zero overwrites and stays present
  source.set_name("new");
  source.add_rewards()->set_itemid(2);
  target.MergeFrom(source);
  EXPECT_TRUE(target.has_id());
  EXPECT_EQ(target.name(), "new");
  ASSERT_EQ(target.rewards_size(), 2);
  // Merging appends the source's entries after those of the target, so index 1 is the source's
  // first reward.
  EXPECT_EQ(target.rewards(1).itemid(), 2);
}

TEST(Wire, EqualityReadsValuesAndNestedPresence) {
  ZEL::Result absent;
  ZEL::Result zero;
  zero.set_timestamp(0);
  // An explicit zero counts as equal to an absent field, even though the two serialize
  // differently. Equal messages must also hash alike, which is why the hash is compared beside it.
  EXPECT_TRUE(ZEL::Protocol::Equals(absent, zero));
  EXPECT_EQ(ZEL::Protocol::Hash(absent), ZEL::Protocol::Hash(zero));

  ZEL::ServerMessage none;
  ZEL::ServerMessage empty;
  empty.mutable_result();
  // For a nested message presence does count: an empty result is not the same as none.
  EXPECT_FALSE(ZEL::Protocol::Equals(none, empty));

  ZEL::GetAllProductsResp a;
  ZEL::GetAllProductsResp b;
  a.add_productdatalist()->set_productid("x");
  b.add_productdatalist()->set_productid("y");
  EXPECT_FALSE(ZEL::Protocol::Equals(a, b));
  b.mutable_productdatalist(0)->set_productid("x");
  EXPECT_TRUE(ZEL::Protocol::Equals(a, b));
  EXPECT_EQ(ZEL::Protocol::Hash(a), ZEL::Protocol::Hash(b));
}

}  // namespace
