// What the server does with requests that are not what they should be: it
// answers each with a protobuf reply that says why, and keeps serving.
#include "tests/server/ServerFixture.h"

namespace ServerTest {
namespace {

using RequestShapeTest = ServerFixture;

// Sends requests that are malformed, misdirected, of the wrong type or too large, and checks that
// each refusal is still a readable ServerMessage with a fitting HTTP status. This helper builds a
// login envelope that is valid in itself, with only the device id set, so that a test can cut it,
// add to it or post it to a wrong path. PostRaw sends the bodies that are no proper envelope, and
// several tests end with an ordinary request to show that the server still answers. The last test
// checks the listening address and that a port in use makes a second server's start fail.
ClientMessage WithLogin(const std::string& device) {
  ClientMessage message = ServerFixture::Envelope();
  message.mutable_loginreq()->set_authid(device);
  return message;
}

TEST_F(RequestShapeTest, MalformedRequestsGetAClearRefusal) {
  ClientMessage twoRequests = WithLogin("d");
  // Adding the notice request does not clear the login, so this envelope carries two requests at
  // once.
  twoRequests.mutable_getnoticereq();
  ClientMessage notice = Envelope();
  notice.mutable_getnoticereq();

  struct Case {
    const char* what;
    std::string path;
    std::string body;
    int status;
    const char* message;
  };
  // The status tells the kinds apart: 400 for a body that cannot be read or does not fit its path,
  // 404 for a path that leads nowhere. The truncated body ends inside a field, so it fails to
  // parse. In the last row neither the path nor the body names a request, so there is nothing to
  // serve.
  const std::vector<Case> cases = {
      {"bytes that are no message", std::string(Paths::kUserLogin), "\xff\xff\xff\xff garbage", 400,
       "请求格式错误：不是有效的 ClientMessage"},
      {"a truncated envelope", std::string(Paths::kUserLogin), WithLogin("device").SerializeAsString().substr(0, 12),
       400, "请求格式错误：不是有效的 ClientMessage"},
      {"two requests in one envelope", std::string(Paths::kUserLogin), twoRequests.SerializeAsString(), 400,
       "请求格式错误：一个请求只能携带一个请求消息"},
      {"a login posted to a payment path", std::string(Paths::kPaymentBuyProduct), WithLogin("d").SerializeAsString(),
       400, "请求路径与请求消息不符"},
      {"a notice read posted to the notice delete path", std::string(Paths::kNoticeDelete),
       notice.SerializeAsString(), 400, "请求路径与请求消息不符"},
      {"a path outside the API", "index.html", WithLogin("d").SerializeAsString(), 404, "未知的请求路径"},
      {"an unknown path with only the header", "api/v1/user/Nothing", Envelope().SerializeAsString(), 404,
       "未知的请求路径"},
  };
  for (const Case& c : cases) {
    const Reply reply = PostRaw(c.path, c.body);
    EXPECT_EQ(reply.status, c.status) << c.what;
    // Asserted first, because an unparsed reply would show only default values in the checks
    // below.
    ASSERT_TRUE(reply.parsed) << c.what;
    EXPECT_EQ(reply.code(), ErrorCode_Fail) << c.what;
    EXPECT_EQ(reply.text(), c.message) << c.what;
    EXPECT_GT(reply.message.result().timestamp(), 0) << c.what;
  }
  // Still serving.
  EXPECT_EQ(Visitor("after").userId > 0, true);
}

TEST_F(RequestShapeTest, TheRequestSlotDecidesAndPathsAreReadLeniently) {
  // An unknown path of the request's own area, any letter case, and a body
  // of the header alone on a path whose request has no fields.
  EXPECT_EQ(Post("api/v1/user/SignIn", WithLogin("device-1")).code(), ErrorCode_Success);
  // The letter case of the path is ignored.
  EXPECT_EQ(Post("API/V1/USER/LOGIN", WithLogin("device-1")).code(), ErrorCode_Success);
  const Login login = Visitor("device-1");
  const Reply products = Post(Paths::kPaymentGetAllProducts, Envelope(), login);
  EXPECT_EQ(products.code(), ErrorCode_Success);
  EXPECT_GT(products.message.getallproductsresp().productdatalist_size(), 0);
  // An empty body is an envelope without even the header.
  EXPECT_EQ(PostRaw(Paths::kFunctionGetAll, "").code(), ErrorCode_Success);
}

TEST_F(RequestShapeTest, OtherBodiesAndMethodsAreRefusedWithAProtobufReply) {
  // The content type is what gets this refused with 415, and even then the answer is protobuf and
  // not JSON.
  const Reply json = PostRaw(Paths::kUserLogin, "{\"loginReq\":{}}", "", "application/json");
  EXPECT_EQ(json.status, 415);
  ASSERT_TRUE(json.parsed);
  EXPECT_EQ(json.code(), ErrorCode_Fail);

  // The fixture's Get fails the test when there is no answer and takes full URLs, so the client is
  // used directly. The path constants have no leading slash.
  auto get = client->Get(("/" + std::string(Paths::kUserLogin)).c_str());
  ASSERT_TRUE(get);
  // Any error status will do here; what matters is that the body parses as a reply.
  EXPECT_GE(get->status, 400);
  ServerMessage reply;
  ASSERT_TRUE(reply.ParseFromString(get->body));
  EXPECT_EQ(reply.result().errcode(), ErrorCode_Fail);
}

TEST_F(RequestShapeTest, BodiesOverTheBoundAreRefused) {
  ClientMessage big = Envelope();
  // The data alone is one byte over the bound, and the envelope around it adds a few more.
  big.mutable_uploadarchivereq()->set_data(std::string(Server::kDefaultMaxBodyBytes + 1, 'x'));
  const Login login = Visitor("device-1");
  const Reply reply = Post(Paths::kArchiveUploadArchive, big, login);
  EXPECT_EQ(reply.status, 413);
  ASSERT_TRUE(reply.parsed);
  EXPECT_EQ(reply.code(), ErrorCode_Fail);
  EXPECT_EQ(reply.text(), "请求体过大");

  // Nothing was stored, and the next request is served.
  client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
  ClientMessage info = Envelope(&login);
  info.mutable_getarchiveinforeq()->set_userid(login.userId);
  const Reply after = Post(Paths::kArchiveGetArchiveInfo, info, login);
  EXPECT_EQ(after.code(), ErrorCode_Success);
  // Zero is also what a missing reply would read as, so the success code checked before it is
  // needed too.
  EXPECT_EQ(after.message.getarchiveinforeply().progress(), 0);
}

TEST_F(RequestShapeTest, ListensOnLoopbackOnly) {
  EXPECT_EQ(server->BaseUrl(), "http://127.0.0.1:" + std::to_string(server->Port()));
  // Another server cannot take the port this one holds.
  Server::ServerOptions options;
  // A folder of its own leaves the port as the only thing the two servers share.
  options.dataDir = dir.Path() / "second";
  options.signingKey = TestKey();
  options.port = server->Port();
  options.log = nullptr;
  std::string error;
  auto second = Server::GameServer::Open(options, error);
  // Opening succeeds because the port is only taken in Start, which is where the conflict has to
  // show up.
  ASSERT_TRUE(second) << error;
  EXPECT_FALSE(second->Start(error));
  EXPECT_NE(error.find("cannot listen"), std::string::npos);
}

}  // namespace
}  // namespace ServerTest
