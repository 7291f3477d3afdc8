/*
 * Checks the one-line JSON-like form in which protocol messages are printed. Messages are built in
 * memory or parsed from wire bytes, printed, and compared either with the exact text or by
 * searching for what must not appear. Tokens are replaced, archive bytes are reduced to their
 * length, and unknown fields show their number and shape without content. Dumping an envelope adds
 * a decoding step before printing, which can refuse the input.
 */
#include <gtest/gtest.h>

#include "protocol/Printable.h"
#include "protocol/ProtoHeadBuilder.h"
#include "protocol/Server.pb.h"

namespace {

using namespace ZEL;
using namespace ZEL::Protocol;

TEST(Printable, ShowsFieldsInOrderWithEnumNames) {
  ServerMessage reply;
  reply.mutable_result()->set_errcode(ErrorCode_Fail);
  reply.mutable_result()->set_errmsg("失败 \"x\"");
  auto* products = reply.mutable_getallproductsresp();
  products->add_productdatalist()->set_cents(600);
  // An element with no fields set still prints, as {}, so the list keeps its length.
  reply.mutable_getallproductsresp()->add_productdatalist();
  EXPECT_EQ(PrintableForm(reply),
            R"({"result":{"errCode":"ErrorCode_Fail","errMsg":"失败 \"x\""},)"
            R"("GetAllProductsResp":{"ProductDataList":[{"cents":600},{}]}})");

  // Texts from a server never carry terminal controls through: C0, DEL and C1 escaped.
  Result hostile;
  // The literal is split before "c" because a hex escape would otherwise take that letter as
  // another digit.
  hostile.set_errmsg("a\x1b[2J\nb\x7f\xc2\x9b" "c");
  EXPECT_EQ(PrintableForm(hostile), R"({"errMsg":"a\u001b[2J\nb\u007f\u009bc"})");

  Result unlisted;
  // Without a declared name the code prints as a bare number, not a quoted string.
  unlisted.set_errcode(static_cast<ErrorCode>(42));
  EXPECT_EQ(PrintableForm(unlisted), R"({"errCode":42})");
}

TEST(Printable, NeverShowsTokensOrArchiveBytes) {
  ProtoHeadBuilder builder({GamePlatform_Android, GameChannel_TapTap, "1.0.0", "app"}, [] { return std::int64_t{7}; });
  const LoginCredentials login{5, "SECRET-ACCESS-TOKEN"};
  ClientMessage request = builder.NewRequest(&login);
  auto* upload = request.mutable_uploadarchivereq();
  upload->set_userid(5);
  // The explicit length is needed because the data contains a NUL: 13 letters and a hyphen-joined
  // name's two trailing bytes make 15.
  upload->set_data(std::string("ARCHIVE-BYTES\0\x01", 15));
  upload->set_hash("abc");
  request.mutable_u8verifyaccountreq()->set_token("SECRET-U8-TOKEN");

  const std::string text = PrintableForm(request);
  EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
  EXPECT_EQ(text.find("ARCHIVE-BYTES"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("accessToken":"<redacted>")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("data":"<15 bytes>")"), std::string::npos) << text;
  // Ordinary fields beside the hidden ones must stay readable.
  EXPECT_NE(text.find(R"("userId":5)"), std::string::npos) << text;

  ServerMessage reply;
  // The four tokens sit at different depths and share one marker word, so a single search covers
  // them.
  reply.mutable_loginreply()->mutable_tokendata()->set_accesstoken("SECRET-1");
  reply.mutable_loginreply()->mutable_tokendata()->set_refreshtoken("SECRET-2");
  reply.mutable_getwechatappdatareply()->set_accesstoken("SECRET-3");
  reply.mutable_tokendata()->set_accesstoken("SECRET-4");
  EXPECT_EQ(PrintableForm(reply).find("SECRET"), std::string::npos) << PrintableForm(reply);
}

// The tag byte is field number * 8 + wire type: 0x48 is field 9 with type 0, and 0x52 is field 10
// with type 2, followed by its length 6.
TEST(Printable, UnknownFieldsShowOnlyTheirShape) {
  // Field 9 varint, field 10 carrying the text "SECRET".
  const std::string wire = std::string("\x48\x07\x52\x06SECRET", 10);
  Result result;
  ASSERT_TRUE(result.ParseFromString(wire));
  const std::string text = PrintableForm(result);
  EXPECT_EQ(text, R"({"<unknown>":["9: varint","10: 6 bytes"]})");
}

TEST(Printable, DumpDecodesOrRefuses) {
  ClientMessage request;
  request.mutable_getallproductsreq();
  const auto ok = DumpEnvelope(EnvelopeKind::Client, request.SerializeAsString());
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(ok.text, R"({"GetAllProductsReq":{}})");

  // The last byte announces nine bytes of content and none follow, so parsing fails.
  const auto bad = DumpEnvelope(EnvelopeKind::Server, std::string("\xCA\x82\xAB\x22\x09", 5));
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.text.find("not a valid ServerMessage"), std::string::npos) << bad.text;
}

}  // namespace
