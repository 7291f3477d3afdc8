// The cloud copy of the save: its info, the upload and the download by the
// address the info hands out.
#include "tests/server/ServerFixture.h"

#include "protocol/RedeemCode.h"

namespace ServerTest {
namespace {

// Uploads saves through a real server, asks for their info and fetches the bytes by the address in
// that info. Upload and Info build the envelope for a logged-in player, and their optional
// arguments exist to send a wrong user or hash on purpose. Progress decides whether a new copy may
// replace the stored one, and the download address changes with each accepted upload, so the tests
// ask for the info again after uploading.
class ArchiveTest : public ServerFixture {
 protected:
  Reply Upload(const Login& login, const std::string& data, int progress, std::int64_t userId = -1,
               std::string hash = "") {
    ClientMessage message = Envelope(&login);
    auto* req = message.mutable_uploadarchivereq();
    // A negative id means the player's own; a test passes another id to claim someone else's
    // archive.
    req->set_userid(userId < 0 ? login.userId : userId);
    req->set_hash(hash.empty() ? Protocol::Md5Hex(data) : hash);
    req->set_data(data);
    req->set_progress(progress);
    return Post(Paths::kArchiveUploadArchive, message, login);
  }
  Reply Info(const Login& login, std::int64_t userId = -1) {
    ClientMessage message = Envelope(&login);
    message.mutable_getarchiveinforeq()->set_userid(userId < 0 ? login.userId : userId);
    return Post(Paths::kArchiveGetArchiveInfo, message, login);
  }
};

TEST_F(ArchiveTest, AnUploadIsReadBackWithItsProgressAndBytes) {
  const Login player = Visitor("device-1");
  const Reply empty = Info(player);
  ASSERT_EQ(empty.code(), ErrorCode_Success);
  EXPECT_EQ(empty.message.getarchiveinforeply().progress(), 0);
  EXPECT_TRUE(empty.message.getarchiveinforeply().url().empty());

  // The explicit length 22 (4 raw bytes and 18 characters) is needed because the text starts with
  // a zero byte, which would otherwise end the string at once.
  const std::string archive = std::string("\x00\x01\xfe\xff encrypted archive", 22) + std::string(100000, '\x7f');
  ASSERT_EQ(Upload(player, archive, 12).code(), ErrorCode_Success);
  const Reply info = Info(player);
  ASSERT_EQ(info.code(), ErrorCode_Success);
  const auto& record = info.message.getarchiveinforeply();
  EXPECT_EQ(record.progress(), 12);
  EXPECT_EQ(record.hash(), Protocol::Md5Hex(archive));
  const auto download = Get(record.url());
  EXPECT_EQ(download.status, 200);
  EXPECT_EQ(download.body, archive);

  // The address is the player's own: another key, or another user, finds
  // nothing; a new upload makes a new address.
  const std::string url = record.url();
  // Adding 4 steps over "key=" itself, so only the value of the key is replaced.
  const std::string forged = url.substr(0, url.find("key=") + 4) + std::string(32, '0');
  EXPECT_EQ(Get(forged).status, 404);
  // The genuine key is kept and only the user id moves by one, which shows that a key opens
  // nothing but its own user's archive.
  const std::string otherUser = server->BaseUrl() + "/" + std::string(Paths::kArchiveDownload) + "?user=" +
                                std::to_string(player.userId + 1) + url.substr(url.find("&key="));
  EXPECT_EQ(Get(otherUser).status, 404);
  ASSERT_EQ(Upload(player, "newer", 13).code(), ErrorCode_Success);
  EXPECT_EQ(Get(url).status, 404);
  EXPECT_EQ(Get(Info(player).message.getarchiveinforeply().url()).body, "newer");
}

TEST_F(ArchiveTest, UploadsThatWouldLoseOrMisfileDataAreRefused) {
  const Login player = Visitor("device-1");
  const Login other = Visitor("device-2");
  ASSERT_EQ(Upload(player, "progress five", 5).code(), ErrorCode_Success);

  // Progress 4 is below the stored 5. The next two uploads carry 6, so they are turned down for
  // their hash and their emptiness, not for their progress.
  EXPECT_EQ(Upload(player, "older", 4).text(), "云端存档进度更高，未覆盖");
  EXPECT_EQ(Upload(player, "bytes", 6, -1, std::string(32, 'a')).text(), "校验失败");
  EXPECT_EQ(Upload(player, "", 6).text(), "存档为空");
  EXPECT_EQ(Upload(player, "someone else's", 9, other.userId).code(), ErrorCode_InvalidUser);
  EXPECT_EQ(Info(player, other.userId).code(), ErrorCode_InvalidUser);
  // None of the refusals left a trace: the player still has 5, and the other player, named in an
  // upload with progress 9, still has nothing.
  EXPECT_EQ(Info(player).message.getarchiveinforeply().progress(), 5);
  EXPECT_EQ(Info(other).message.getarchiveinforeply().progress(), 0);

  // The same progress again replaces the copy (a retried upload).
  ASSERT_EQ(Upload(player, "progress five, again", 5).code(), ErrorCode_Success);
  EXPECT_EQ(Get(Info(player).message.getarchiveinforeply().url()).body, "progress five, again");
  RestartServer();
  // The same device id leads back to the same account, so the stored copy is found after the
  // restart.
  const Login back = Visitor("device-1");
  EXPECT_EQ(Get(Info(back).message.getarchiveinforeply().url()).body, "progress five, again");
}

}  // namespace
}  // namespace ServerTest
