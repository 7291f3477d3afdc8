// The downloadable content: the catalogue, its hash and the files it names,
// by GET under /content/, and nothing else of the folder.
#include <unistd.h>

#include "server/Secrets.h"
#include "tests/server/ServerFixture.h"

namespace ServerTest {
namespace {

// Publishes files in a temporary folder and reads them back over HTTP, with the catalogue as the
// list of what may be served. The fixture restarts the server with the folder set, and each test
// then writes the catalogue while the server is running. Covered are the files it names, paths
// that must stay hidden, catalogues that cannot be used and a server with no folder at all.
class ContentShelfTest : public ServerFixture {
 protected:
  void SetUp() override {
    RestartServer([this](Server::ServerOptions& o) { o.remoteContentDir = dir.Path() / "remote"; });
  }
  int Status(const std::string& path) {
    auto r = client->Get(path.c_str());
    // 0 means that no answer came at all, which no expected status can match.
    return r ? r->status : 0;
  }
  std::string Body(const std::string& path) {
    auto r = client->Get(path.c_str());
    // Any status but 200 comes back in angle brackets, such as "<404>", so a failed comparison
    // shows what the server answered.
    return r && r->status == 200 ? r->body : "<" + std::to_string(r ? r->status : 0) + ">";
  }
};

TEST_F(ContentShelfTest, ServesTheCatalogueItsHashAndOnlyTheFilesItNames) {
  EXPECT_EQ(Status("/content/catalogue.hash"), 404);  // nothing published yet
  const std::string big(300000, 'x');
  dir.Write("remote/ui/a.json", "{\"name\":\"A\"}");
  dir.Write("remote/音效/点击 1.ogg", big);
  dir.Write("remote/private.txt", "not listed");
  dir.Write("outside.txt", "outside the folder");
  // The link lies inside the folder and is named by the catalogue below, yet its target is
  // outside, so being listed is not enough to be served.
  ASSERT_EQ(::symlink((dir.Path() / "outside.txt").c_str(), (dir.Path() / "remote/link.txt").c_str()), 0);
  const std::string catalogue = R"({"entries":[
    {"key":"A","kind":"template","file":"ui/a.json"},
    {"key":"Click","kind":"audio","file":"音效/点击 1.ogg"},
    {"key":"Link","kind":"text","file":"link.txt"},
    {"key":"Banner","kind":"sprite","width":4,"height":4}]})";
  dir.Write("remote/catalogue.json", catalogue);

  EXPECT_EQ(Body("/content/catalogue.json"), catalogue);
  // The hash covers the exact bytes of the file, so a change of spacing alone gives a new one.
  EXPECT_EQ(Body("/content/catalogue.hash"), Server::Sha256Hex(catalogue));
  EXPECT_EQ(Body("/content/files/ui/a.json"), "{\"name\":\"A\"}");
  // The same name as in the catalogue, as percent-encoded UTF-8 with %20 for the space; the server
  // must decode it before looking it up.
  EXPECT_EQ(Body("/content/files/%E9%9F%B3%E6%95%88/%E7%82%B9%E5%87%BB%201.ogg"), big);

  // Not named by the catalogue, leading out of the folder, or not a path
  // inside it: not found.
  for (const char* path : {"/content/files/private.txt", "/content/files/catalogue.json", "/content/files/link.txt",
                           "/content/files/../outside.txt", "/content/files/ui/../ui/a.json", "/content/files/%2e%2e/outside.txt",
                           "/content/files/ui//a.json", "/content/other"})
    EXPECT_EQ(Status(path), 404) << path;

  // A new catalogue is taken as soon as it is written.
  const std::string next = R"({"entries":[{"key":"P","kind":"text","file":"private.txt"}]})";
  dir.Write("remote/catalogue.json", next);
  EXPECT_EQ(Body("/content/catalogue.hash"), Server::Sha256Hex(next));
  EXPECT_EQ(Body("/content/files/private.txt"), "not listed");
  // The file is still on disk, but the new catalogue no longer names it.
  EXPECT_EQ(Status("/content/files/ui/a.json"), 404);
}

TEST_F(ContentShelfTest, AnUnusableCatalogueIsRefusedAsAWhole) {
  dir.Write("remote/a.txt", "a");
  // The third text has a good entry for a.txt beside one that climbs out of the folder, and still
  // a.txt is not served. The last is 5 * 2^20 = 5242880 blanks.
  for (const std::string& text : {std::string("{"), std::string(R"({"entries":{}})"),
                                 std::string(R"({"entries":[{"key":"A","file":"a.txt"},{"key":"B","file":"../a.txt"}]})"),
                                 std::string(R"({"entries":[{"key":"A","file":"/etc/passwd"}]})"),
                                 std::string(5u << 20, ' ')}) {
    dir.Write("remote/catalogue.json", text);
    // 500 keeps a broken catalogue apart from one not yet published, which gives 404.
    EXPECT_EQ(Status("/content/catalogue.hash"), 500) << text.substr(0, 60);
    EXPECT_EQ(Status("/content/catalogue.json"), 500);
    EXPECT_EQ(Status("/content/files/a.txt"), 500);
  }
}

TEST_F(ContentShelfTest, AServerWithoutContentAnswersNotFound) {
  // Restarting without options drops the content folder that SetUp had configured.
  RestartServer();
  EXPECT_EQ(Status("/content/catalogue.hash"), 404);
  EXPECT_EQ(Status("/content/files/a.txt"), 404);
}

}  // namespace
}  // namespace ServerTest
