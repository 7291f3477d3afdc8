// The texture download queues against the local game server: order, the
// cap on parallel downloads, and how each request ends.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "framework/manager/DownloadManager.h"
#include "platform/Engine.h"
#include "tests/support/LocalContentServer.h"
#include "tests/support/Waits.h"

using namespace Engine;
using namespace ZEL::Manager;

namespace {

// Builds just enough of a PNG for its size to be read: signature, header length 13, "IHDR", width
// and height, then zero bytes as filler. That makes 8 + 4 + 4 + 4 + 4 + 200 = 224 bytes, a figure
// the size limit test relies on.
std::string Png(std::uint32_t w, std::uint32_t h) {
  // PNG stores its numbers with the highest byte first, so a width of 10 becomes 00 00 00 0A.
  auto big = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  // The length 8 is given outright so that the signature is taken as raw bytes and not measured as
  // a C string.
  return std::string("\x89PNG\r\n\x1a\n", 8) + big(13) + "IHDR" + big(w) + big(h) + std::string(200, '\0');
}

// Serves six small images and a text file from a local server. Tests queue requests made by Make,
// step frames with RunUntil, and then read what the callbacks left in `ended`.
class DownloadManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    nlohmann::json entries = nlohmann::json::array();
    for (int i = 1; i <= 6; ++i) {
      const std::string name = "img" + std::to_string(i) + ".png";
      // The width is ten times the number, so img3.png reports "30x5" and a mixed-up result would
      // show in the text.
      server.PutFile(name, Png(static_cast<std::uint32_t>(i * 10), 5));
      entries.push_back({{"key", name}, {"kind", "texture"}, {"file", name}});
    }
    // This one downloads without trouble but cannot become a texture, which separates a failed
    // download from unusable data.
    server.PutFile("notes.txt", "not an image");
    entries.push_back({{"key", "notes"}, {"kind", "text"}, {"file", "notes.txt"}});
    server.Publish(entries);
  }
  // Drops the world while the fixture's members still exist, since the request callbacks point
  // into them.
  void TearDown() override { FrameDriver::Reset(); }

  // A request that records how it ended: "name WxH", "name !" (no texture)
  // or "name error".
  DownloadManager::Request Make(const std::string& name) {
    DownloadManager::Request r;
    r.url = server.FileUrl(name);
    r.onDone = [this, name](const DownloadManager::Result& result) {
      // The result must carry the request it belongs to, or parallel downloads could not be told
      // apart.
      EXPECT_EQ(result.GetUsedRequest().url(), server.FileUrl(name));
      // Data that is no image gives a null texture. The request still ends in onDone, recorded as
      // "name !".
      auto t = result.CreateTextureFromReceivedData();
      ended.push_back(t ? name + " " + std::to_string(t->width()) + "x" + std::to_string(t->height()) : name + " !");
    };
    r.onError = [this, name] { ended.push_back(name + " error"); };
    return r;
  }
  // Steps frames (real time advancing as the frames say, a millisecond of
  // the clock each) until `n` ended, noting when each address was first seen
  // running. The downloads are the local server's: the cap is real time.
  void RunUntil(AbstractDownloader* d, std::size_t n) {
    EXPECT_TRUE(ZelTest::WaitUntil(std::to_string(n) + " downloads to end", [&] { return ended.size() >= n; }, [&] {
      FrameDriver::Step(0.05f);
      // The highest number seen after any step is kept, and the tests compare it with the cap.
      maxRunning = std::max(maxRunning, d->ExecutingCount());
      // emplace leaves an existing entry alone, so the first time an address is seen running is
      // the one that stays.
      for (const auto& url : d->ExecutingUrls()) startedAt.emplace(url, Time::realtimeSinceStartup());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }));
  }

  ZelTest::LocalContentServer server;
  std::vector<std::string> ended;
  std::map<std::string, float> startedAt;
  std::size_t maxRunning = 0;
};

// With a cap of one, the finishing order equals the starting order, so the queue's order can be
// read from `ended`.
TEST_F(DownloadManagerTest, FifoAndLifoOrderWithOneDownloadAtATime) {
  struct Case {
    bool lifo;
    std::vector<std::string> order;
  };
  for (const Case& c : {Case{false, {"img1.png 10x5", "img2.png 20x5", "img3.png 30x5"}},
                        Case{true, {"img3.png 30x5", "img2.png 20x5", "img1.png 10x5"}}}) {
    // Each case starts with a new manager. What the earlier case recorded has to go too, because
    // RunUntil counts the entries in `ended`.
    FrameDriver::Reset();
    ended.clear();
    startedAt.clear();
    auto* manager = DownloadManager::Instance();
    // The two downloaders have different types, so both are cast to their common base before ?:
    // can choose between them.
    AbstractDownloader* d = c.lifo ? static_cast<AbstractDownloader*>(manager->LIFODownloader())
                                   : static_cast<AbstractDownloader*>(manager->FIFODownloader());
    // Asking a second time must give the same downloader, or queued requests would be spread over
    // several.
    EXPECT_EQ(d, c.lifo ? static_cast<AbstractDownloader*>(manager->LIFODownloader())
                        : static_cast<AbstractDownloader*>(manager->FIFODownloader()));
    // Until the component starts the cap reads 0; the default is filled in at the start unless a
    // value was set before.
    EXPECT_EQ(d->MaxConcurrentRequests(), 0);
    d->SetMaxConcurrentRequests(1);  // before the start: kept
    // All three are queued before a frame runs, so the last-in-first-out case begins with
    // img3.png, not with the first one queued.
    for (const char* name : {"img1.png", "img2.png", "img3.png"}) d->Enqueue(Make(name));
    RunUntil(d, 3);
    EXPECT_EQ(ended, c.order);
    EXPECT_EQ(d->MaxConcurrentRequests(), 1);
    EXPECT_EQ(maxRunning, 1u);
  }
}

// A server whose one address answers only once the test lets it.
struct GatedServer {
  // The server answers on its own thread while the test steps frames. The mutex guards `open`,
  // which both sides use.
  httplib::Server http;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  int port = 0;
  GatedServer() {
    http.Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex);
      // The wait ends after 20 seconds even if the gate is never opened, so a failing test cannot
      // block the handler for good.
      cv.wait_for(lock, std::chrono::seconds(20), [this] { return open; });
      res.set_content(Png(7, 7), "image/png");
    });
    // The port is bound before the thread starts, so Url() is right as soon as the constructor
    // returns.
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
    // Waits up to about five seconds for the server to accept, so that the first request does not
    // reach it too early.
    for (int i = 0; i < 5000 && !http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The flag is set under the lock, so a handler about to wait cannot miss the change and sleep
  // through the notification.
  void Open() {
    std::lock_guard lock(mutex);
    open = true;
    cv.notify_all();
  }
  // The order matters: a handler still waiting is let go first, then the server is told to stop,
  // and then its thread can be joined. A joinable thread left behind would end the program.
  ~GatedServer() {
    Open();
    http.stop();
    thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/slow.png"; }
};

// A downloader that is at its cap does not start the next request the moment a slot frees up; it
// looks again after a second. The gate keeps the first download running so that the second has to
// wait.
TEST_F(DownloadManagerTest, AtTheCapTheNextStartsAtTheOneSecondLook) {
  GatedServer gate;
  auto* d = DownloadManager::Instance()->FIFODownloader();
  d->SetMaxConcurrentRequests(1);
  auto slow = Make("slow.png");
  slow.url = gate.Url();
  // The callback from Make compares the address with the fixture's server, which would fail here,
  // so it is replaced.
  slow.onDone = [this](const DownloadManager::Result& r) {
    ended.push_back("slow " + std::to_string(r.CreateTextureFromReceivedData()->width()));
  };
  d->Enqueue(slow);
  d->Enqueue(Make("img2.png"));
  // Five steps of 0.05 make 0.25 seconds, well short of the one-second look, so img2.png must
  // still be queued.
  for (int i = 0; i < 5; ++i) {
    FrameDriver::Step(0.05f);
    for (const auto& url : d->ExecutingUrls()) startedAt.emplace(url, Time::realtimeSinceStartup());
  }
  EXPECT_EQ(d->ExecutingUrls(), std::vector<std::string>{gate.Url()});
  EXPECT_EQ(d->QueuedCount(), 1u);
  gate.Open();
  RunUntil(d, 2);
  EXPECT_EQ(ended, (std::vector<std::string>{"slow 7", "img2.png 20x5"}));
  // Both entries must exist before they are read below, since operator[] on the map would
  // otherwise add a start time of 0.
  ASSERT_TRUE(startedAt.count(gate.Url()) && startedAt.count(server.FileUrl("img2.png")));
  // The margin under one second allows for rounding in the float clock.
  EXPECT_GE(startedAt[server.FileUrl("img2.png")] - startedAt[gate.Url()], 0.99f);
}

TEST_F(DownloadManagerTest, StartsOnePerFrameUpToTheCap) {
  auto* d = DownloadManager::Instance()->FIFODownloader();
  for (int i = 1; i <= 6; ++i) d->Enqueue(Make("img" + std::to_string(i) + ".png"));
  FrameDriver::Step(0.016f);  // the component starts: the first download
  EXPECT_EQ(d->MaxConcurrentRequests(), AbstractDownloader::DEFAULT_MAX_CONCURRENT_REQUESTS);
  // One of six has left the queue. The second step takes another, leaving 4, so starts are spread
  // over frames even with room under the cap.
  EXPECT_EQ(d->QueuedCount(), 5u);
  FrameDriver::Step(0.016f);
  EXPECT_EQ(d->QueuedCount(), 4u);
  // The cap is changed while downloads may be running; from here on RunUntil must not see more
  // than two at once.
  d->SetMaxConcurrentRequests(2);
  RunUntil(d, 6);
  EXPECT_EQ(ended.size(), 6u);
  EXPECT_LE(maxRunning, 2u);
  EXPECT_EQ(d->ExecutingCount(), 0u);
}

// Covers the ways a request can end: too large, not found, not an image, without callbacks, and
// with an address that is not on the web.
TEST_F(DownloadManagerTest, EachRequestEndsInOneCallback) {
  auto* d = DownloadManager::Instance()->LIFODownloader();
  // The image, at 224 bytes, is just over this limit, so it ends as an error although the server
  // has it.
  d->SetMaxDownloadBytes(220);  // img1.png is 233 bytes
  d->Enqueue(Make("img1.png"));
  d->Enqueue(Make("missing.png"));
  d->Enqueue(Make("notes.txt"));
  // Empty callbacks must be tolerated, and the request must still free its slot.
  DownloadManager::Request silent;  // no callbacks: downloads and is dropped
  silent.url = server.FileUrl("notes.txt");
  d->Enqueue(silent);
  DownloadManager::Request bad;
  bad.url = "file:///etc/hostname";
  bad.onError = [this] { ended.push_back("file error"); };
  d->Enqueue(bad);
  LogCapture log;
  // Five requests are queued but the silent one records nothing, so four endings are awaited.
  RunUntil(d, 4);
  // The silent request has no callback to wait for: wait for the queue.
  EXPECT_TRUE(ZelTest::WaitUntil("the silent download to end", [&] { return d->ExecutingCount() == 0 && d->QueuedCount() == 0; },
                                 [] {
                                   FrameDriver::Step(0.05f);
                                   std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                 }));
  // The finishing order is not the subject here and may vary, so the list is sorted before it is
  // compared.
  std::sort(ended.begin(), ended.end());
  EXPECT_EQ(ended, (std::vector<std::string>{"file error", "img1.png error", "missing.png error", "notes.txt !"}));
  EXPECT_TRUE(log.Contains(LogType::Error, "not a PNG or JPEG image"));
  EXPECT_EQ(d->ExecutingCount(), 0u);
  EXPECT_EQ(d->QueuedCount(), 0u);
}

}  // namespace
