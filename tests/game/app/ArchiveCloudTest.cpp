/*
 * Checks which save the game takes at load, the local one or the server's, and when later writes
 * are sent up. A scripted service answers for the server and the fixture's own clock for time, so
 * timeouts and intervals pass without real waiting. StartStore builds the cloud over both, hands
 * it to the StorageManager and steps frames until the start completes. The hooks write into the
 * fixture's lists, which the tests then compare. Script the service before StartStore, because the
 * load already uses its answers.
 */
#include "game/app/ArchiveCloud.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "tests/support/game/StorageTestSupport.h"

namespace {

using namespace StorageTest;
using namespace ZEL::App::Cloud;
namespace fs = std::filesystem;

// The server's archive calls, scripted: answers are taken in turn (the last
// one repeats); every call is recorded. A hanging call never completes.
class FakeService : public IArchiveService {
 public:
  Engine::Task<ArchiveInfo> GetArchiveInfo(std::int64_t userId) override {
    infoCalls.push_back(userId);
    // The call is recorded before this check, so a hanging query still shows in infoCalls.
    if (hangInfo) return Hang<ArchiveInfo>();
    return Engine::Tasks::FromResult(Take(infos));
  }
  Engine::Task<ArchiveDownload> DownloadArchive(std::string url, std::string hash) override {
    downloads.push_back(url + " " + hash);
    return Engine::Tasks::FromResult(Take(bodies));
  }
  Engine::Task<int> UploadArchive(std::int64_t, std::string bytes, std::int32_t progress) override {
    // Recorded before the hang check: an upload that never completes still counts as sent, which
    // the hanging-upload test relies on.
    uploads.push_back(progress);
    uploadedBytes = std::move(bytes);
    if (hangUpload) return Hang<int>();
    return Engine::Tasks::FromResult(Take(uploadCodes));
  }
  template <class T>
  Engine::Task<T> Hang() {
    Engine::TaskCompletionSource<T> source;
    // Held as shared_ptr<void> so that one list takes sources of every result type, each still
    // destroyed by its own deleter. No result is ever set on them, so the caller has to give up by
    // itself.
    hanging.push_back(std::make_shared<Engine::TaskCompletionSource<T>>(source));
    return source.GetTask();
  }
  bool hangInfo = false;
  bool hangUpload = false;
  std::vector<std::shared_ptr<void>> hanging;
  template <class T>
  static T Take(std::deque<T>& q) {
    // A call without a script gets a value-initialised answer. For uploads that is 0, the code the
    // tests treat as success, so a test that sets no uploadCodes has working uploads.
    if (q.empty()) return T{};
    T v = q.front();
    if (q.size() > 1) q.pop_front();
    return v;
  }
  std::deque<ArchiveInfo> infos;
  std::deque<ArchiveDownload> bodies;
  std::deque<int> uploadCodes;
  std::vector<std::int64_t> infoCalls;
  std::vector<std::string> downloads;
  std::vector<int> uploads;
  std::string uploadedBytes;
};

class ArchiveCloudTest : public StoreFixture {
 protected:
  // Builds an archive as the store encodes it, with one bag whose uid says where it came from. The
  // tests read that uid after loading to see which copy won. The owner is a parameter so that a
  // copy can decode well and still belong to someone else.
  std::string Sealed(int progress, std::int64_t owner, const std::string& uid) {
    ArchiveContainer c;
    c.progress = progress;
    c.userId = owner;
    auto bag = ArchiveObject::Create(ZEL::Core::Extensions::TypeRegistry::Of<TestBag>());
    bag->As<TestBag>()->uid = uid;
    c.archiveObjects.push_back(bag);
    const ArchiveCipher cipher(TestPassword());
    const auto b = StorageManager::EncodeData(c, &cipher);
    return std::string(b.begin(), b.end());
  }
  void WriteLocal(int progress) {
    fs::create_directories(Paths().folder);
    // The temporary stream is closed at the end of this statement, so the bytes are on the disk
    // before a test starts the store.
    std::ofstream(Paths().Main(), std::ios::binary) << Sealed(progress, kUser, "local");
  }
  std::shared_ptr<ArchiveCloud> MakeCloud() {
    ArchiveCloudOptions o;
    o.isVisitor = [this] { return visitor; };
    // A loop that polls the time moves it too: with tick 1 a limit of 30 s is passed after about
    // 30 readings, with tick 0 time stands still until a test adds to clock.
    o.now = [this] { return clock += tick; };
    o.askRetry = [this](std::string text) {
      alerts.push_back(text);
      // The question is answered at once, so a retry goes on without a player. The size of alerts
      // is the number of times it was asked.
      return Engine::Tasks::FromResult(retry);
    };
    o.tell = [this](std::string text) { told.push_back(text); };
    // The host matches the default address in Info, so a plain Info(7) passes the check and only
    // rows with an address of their own can fail it.
    o.checkDownloadUrl = [](const std::string& url) { return CheckDownloadAddress(url, "https://game.example.com"); };
    o.onUploading = [this](int p) { sending.push_back(p); };
    o.onUploaded = [this](int p) { reported.push_back(p); };
    return std::make_shared<ArchiveCloud>(service, o);
  }
  bool StartStore() {
    cloud = MakeCloud();
    // The cloud has to be in place before Startup, since the choice between the two copies is made
    // during the load.
    StorageManager::SetCloud(cloud);
    auto start = StorageManager::Startup("save", kUser, true, 600);
    return StepUntil([&] { return start.IsCompleted(); });
  }

  // Runs frames until the uploads handed over are answered.
  bool UploadsDone(const ArchiveCloud& cloud) {
    // The parameter hides the member of the same name, so a test can also wait for a cloud that
    // the store does not use.
    return StepUntil([&] { return !cloud.IsUploading(); });
  }

  std::shared_ptr<FakeService> service = std::make_shared<FakeService>();
  std::shared_ptr<ArchiveCloud> cloud;
  bool visitor = false;
  bool retry = true;   // the answer to the download-failed question
  double clock = 1'000'000;
  double tick = 0;     // seconds the clock moves at each reading
  std::vector<std::string> alerts;
  std::vector<std::string> told;
  std::vector<int> sending;
  std::vector<int> reported;
};

// Info(7) is a server holding a copy at progress 7, Info(0) one without a copy, and Info(0, "",
// -1) a query that failed.
ArchiveInfo Info(int progress, std::string url = "https://game.example.com/a/1", int code = 0) {
  return ArchiveInfo{code, code ? "down" : "", "abc", std::move(url), progress};
}

TEST_F(ArchiveCloudTest, TheCloudChoiceAtLoadNeverStopsTheGame) {
  struct Case {
    const char* name;
    std::optional<int> local;
    std::deque<ArchiveInfo> infos;
    std::deque<ArchiveDownload> bodies;
    bool cloudWins;
    int alerts;
    bool localKept;  // the replaced local archive is kept beside
    bool answer = true;      // retry after a failed download
    int outranked = 0;       // the unreadable copy's progress, told to the player
  };
  const std::string good = Sealed(7, kUser, "cloud");
  // The server announces progress 3 for this copy while the archive itself says 0. With no local
  // archive it is taken all the same.
  const std::string goodZero = Sealed(0, kUser, "cloud");
  // Sealed with the right password, so it decodes; only the owner gives a reason to refuse it.
  const std::string foreign = Sealed(9, kUser + 1, "cloud");
  const Case cases[] = {
      {"no local archive", std::nullopt, {Info(3)}, {{0, "", goodZero}}, true, 0, false},
      {"equal progress: local stays", 7, {Info(7)}, {{0, "", good}}, false, 0, false},
      {"higher cloud progress", 2, {Info(7)}, {{0, "", good}}, true, 0, true},
      {"no cloud copy", 2, {Info(0)}, {}, false, 0, false},
      {"another owner's cloud copy", 2, {Info(9)}, {{0, "", foreign}}, false, 0, false, true, 9},
      {"bad MD5, then a good download", 2, {Info(7)}, {{-1, "校验失败", ""}, {0, "", good}}, true, 1, true},
      {"bytes that do not decode", 2, {Info(7)}, {{0, "", "garbage"}}, false, 0, false, true, 7},
      {"bytes that do not decode, no local archive", std::nullopt, {Info(7)}, {{0, "", "garbage"}}, false, 0, false,
       true, 7},
      {"unreachable server, then retry", 2, {Info(0, "", -1), Info(0, "", -1), Info(7)}, {{0, "", good}}, true, 2,
       true},
      {"unreachable server, the player goes on", 2, {Info(0, "", -1)}, {}, false, 1, false, false},
      {"an address off the server's host", 2, {Info(7, "http://evil.example/a"), Info(0)}, {}, false, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // Without this the main file and the copy kept beside it would carry over into the next row.
    fs::remove_all(dir.Path() / StorageManager::kFolderName);
    if (c.local) WriteLocal(*c.local);
    // A new service also drops the calls recorded for the row before. It has to be set before
    // StartStore, because MakeCloud passes on the one held at that moment.
    service = std::make_shared<FakeService>();
    service->infos = c.infos;
    service->bodies = c.bodies;
    service->uploadCodes = {0};
    alerts.clear();
    told.clear();
    retry = c.answer;
    ASSERT_TRUE(StartStore());
    // With no local archive and an unreadable cloud copy there is no marked bag to expect, so that
    // row skips the check.
    if (c.local || c.cloudWins) {
      EXPECT_EQ(Bag()->uid, c.cloudWins ? "cloud" : "local");
    }
    // One alert for each failed attempt. Two failed queries followed by Info(7) give 2. A refused
    // address gives 1, and the retry then finds Info(0), no copy, so the local archive stays.
    EXPECT_EQ(static_cast<int>(alerts.size()), c.alerts);
    for (const auto& a : alerts) EXPECT_EQ(a, kDownloadFailedText);
    EXPECT_EQ(fs::exists(Paths().Main() + StorageManager::kLocalBeforeCloudSuffix), c.localKept);
    if (c.localKept) {
      auto kept = Decode(Paths().Main() + StorageManager::kLocalBeforeCloudSuffix);
      ASSERT_TRUE(kept);
      EXPECT_EQ(kept->progress, *c.local);
    }
    for (auto id : service->infoCalls) EXPECT_EQ(id, kUser);

    // A copy that cannot be opened: the player is told, and the first write
    // counts past it, so its upload replaces the copy on the server.
    EXPECT_EQ(cloud->ProgressToOutrank(), c.outranked);
    EXPECT_EQ(told, c.outranked ? std::vector<std::string>{kCloudUnreadableText} : std::vector<std::string>{});
    if (c.outranked) {
      // The server now reports the unreadable copy's progress, so an upload goes out only if the
      // write counts higher. With local progress 2 and an unreadable copy at 9, the next write
      // must be 10, not 3.
      service->infos = {Info(c.outranked)};
      ASSERT_TRUE(Settle());
      ASSERT_TRUE(UploadsDone(*cloud));
      EXPECT_EQ(service->uploads, std::vector<int>{c.outranked + 1});
      EXPECT_EQ(Decode(Paths().Main())->progress, c.outranked + 1);
    }
  }
}

TEST_F(ArchiveCloudTest, AHangingServerAtLoadTimesOutAndTheGameGoesOn) {
  WriteLocal(4);
  service->hangInfo = true;
  // The timeout raises the same question as a failed download. Answering yes would only ask the
  // hanging server again.
  retry = false;
  tick = 1;  // a second a reading: the 30 s limit passes within frames
  ASSERT_TRUE(StartStore());
  EXPECT_EQ(Bag()->uid, "local");
  EXPECT_EQ(alerts, std::vector<std::string>{kDownloadFailedText});
}

TEST_F(ArchiveCloudTest, UploadRules) {
  service->infos = {Info(0)};
  ASSERT_TRUE(StartStore());
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(UploadsDone(*cloud));
  // A second cloud, called directly, lets the test choose progress, bytes and time. It shares the
  // service and the lists with the store's cloud, whose first upload is therefore awaited above
  // and cleared below.
  auto own = MakeCloud();
  service->uploads.clear();
  reported.clear();
  sending.clear();
  const std::vector<std::uint8_t> bytes{1, 2, 3};
  // The write's part completes at once; then the sender's answer.
  auto run = [&](bool toCloud, int progress, bool now) -> std::optional<bool> {
    // The upload may still be under way when this task is complete, which is why the result is
    // read only after UploadsDone.
    auto t = own->UploadFile(toCloud, progress, bytes, now);
    EXPECT_TRUE(t.IsCompleted()) << "a write never waits for its upload";
    EXPECT_TRUE(UploadsDone(*own));
    return own->LastUploadSucceeded();
  };

  visitor = true;
  run(true, 5, true);
  EXPECT_TRUE(service->uploads.empty()) << "a visitor never uploads";
  visitor = false;
  run(false, 5, true);
  EXPECT_TRUE(service->uploads.empty());

  // The first write after start uploads; another within the interval does not.
  EXPECT_EQ(run(true, 5, false), true);
  EXPECT_EQ(service->uploads, std::vector<int>{5});
  EXPECT_EQ(service->uploadedBytes, std::string("\x01\x02\x03"));
  clock += 600;
  run(true, 6, false);
  EXPECT_EQ(service->uploads.size(), 1u) << "600 s is not past the interval";
  // Unless it asks for an immediate upload.
  EXPECT_EQ(run(true, 6, true), true);
  EXPECT_EQ(service->uploads.size(), 2u);

  // The server as far or further: nothing sent.
  clock += 601;
  // The clock is 601 s past the upload of 6, so the interval no longer holds the write back. Only
  // the server's progress does: 9 is not above 9. Having nothing to send counts as success.
  service->infos = {Info(9)};
  EXPECT_EQ(run(true, 9, false), true);
  EXPECT_EQ(service->uploads.size(), 2u);

  // A failed query says so, and the clock is not reset by it.
  const double last = own->LastUploadTime();
  service->infos = {Info(0, "", -1)};
  // No time has passed since the write before, yet the query goes out: a write that had nothing to
  // send starts no new interval.
  EXPECT_EQ(run(true, 10, false), false);
  EXPECT_EQ(own->LastUploadTime(), last);
  // A failed upload neither; the next write tries again after a pause.
  service->infos = {Info(0)};
  service->uploadCodes = {1};
  // Gets past the pause that the failed query started. The last good upload is now 601 + 61 = 662
  // s old.
  clock += 61;
  EXPECT_EQ(run(true, 10, false), false);
  EXPECT_EQ(own->LastUploadTime(), last);
  service->uploadCodes = {0};
  const auto sent = service->uploads.size();
  // The interval since the last good upload is long over, so only the failure just before can hold
  // this write back. The same write goes out 61 s later.
  run(true, 11, false);
  EXPECT_EQ(service->uploads.size(), sent) << "within the pause after a failure";
  clock += 61;
  EXPECT_EQ(run(true, 11, false), true);
  EXPECT_EQ(own->LastUploadTime(), clock);
  // 10 is missing here because its upload was answered with code 1, and 9 is in neither list
  // because it was never sent.
  EXPECT_EQ(reported, (std::vector<int>{5, 6, 11}));
  EXPECT_EQ(sending, (std::vector<int>{5, 6, 10, 11})) << "every upload sent is told before it goes";
}

TEST_F(ArchiveCloudTest, AHangingUploadNeverHoldsALocalWrite) {
  service->infos = {Info(0)};
  service->hangUpload = true;
  ASSERT_TRUE(StartStore());
  ASSERT_TRUE(Settle());
  const int first = StorageManager::LastWrittenProgress();
  ASSERT_EQ(service->uploads, std::vector<int>{first}) << "the first write after start uploads";
  ASSERT_TRUE(cloud->IsUploading());

  // Writes go on while the upload hangs; an immediate upload waits its turn.
  for (int i = 0; i < 3; ++i) {
    // Each save asks for an immediate upload, so nothing but the pending one keeps these three
    // from the server.
    StorageManager::SaveData(true);
    ASSERT_TRUE(Settle());
  }
  EXPECT_EQ(StorageManager::LastWrittenProgress(), first + 3);
  EXPECT_EQ(Decode(Paths().Main())->progress, first + 3);
  EXPECT_EQ(service->uploads.size(), 1u) << "one upload at a time";

  // The hanging one times out; the newest waiting write goes next.
  service->hangUpload = false;
  // Changing the script affects new calls only; the first upload's task stays pending and can end
  // only by its time limit.
  service->uploadCodes = {0};
  tick = 1;
  ASSERT_TRUE(UploadsDone(*cloud));
  // Waiting writes replace one another. If first is 1, the writes 2, 3 and 4 come in while it
  // hangs, and only 4 is sent afterwards.
  EXPECT_EQ(service->uploads, (std::vector<int>{first, first + 3}));
  // The first upload timed out, so it is never reported as done.
  EXPECT_EQ(reported, std::vector<int>{first + 3});
}

// An empty result means the address is accepted, anything else is a refusal. Only the host is
// compared, not the path: /archive/1 lies outside the server's /base and still passes. Plain http
// passes for the loopback address but not for the server's own host.
TEST(CheckDownloadAddressTest, OnlyTheServersHostOverHttpsOrLoopback) {
  const std::string server = "https://game.example.com/base";
  EXPECT_EQ(CheckDownloadAddress("https://game.example.com/archive/1", server), "");
  EXPECT_EQ(CheckDownloadAddress("http://127.0.0.1:8080/archive/1", server), "");
  EXPECT_NE(CheckDownloadAddress("http://game.example.com/archive/1", server), "");
  EXPECT_NE(CheckDownloadAddress("https://other.example.com/archive/1", server), "");
  EXPECT_NE(CheckDownloadAddress("file:///etc/passwd", server), "");
  EXPECT_NE(CheckDownloadAddress("", server), "");
}

}  // namespace
