// Content updates against the local game server: the check (no change, size
// 0, new content, refused catalogues, offline), the download with its
// checks, retries and progress texts, and the swap into the catalogue.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <regex>
#include <thread>

#include <httplib.h>

#include "framework/ui/resources/ResManager.h"
#include "platform/Engine.h"
#include "platform/ui/UIGraphicsRegistration.h"
#include "server/Secrets.h"
#include "tests/support/Frames.h"
#include "tests/support/LocalContentServer.h"
#include "tests/support/Waits.h"

using namespace Engine;
using ZEL::Manager::ResManager;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Leaves out size and hash; entries made here go through server.Publish and not through
// PublishRaw.
Json Entry(const std::string& key, const std::string& kind, const std::string& file) {
  return {{"key", key}, {"kind", kind}, {"file", file}};
}

// The server answers from other threads in real time. Without the short sleep, the frames would
// run out before a response could arrive.
void Step() {
  FrameDriver::Step(0.016f);
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

template <class T>
T Await(Task<T> t) {
  return ZelTest::RunTask(std::move(t), 3000, 0.016f, ZelTest::Pace::RealTime);
}

class ContentUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Title is replaced by the published versions and Keep is not, so the two show whether an
    // update overrides single keys or drops the local catalogue.
    local.Write("title.txt", "local title");
    local.Write("keep.txt", "local keep");
    local.Write("catalogue.json", R"({"entries":[{"key":"Title","kind":"text","file":"title.txt"},
                                                  {"key":"Keep","kind":"text","file":"keep.txt"}]})");
    StartRun();
  }
  void TearDown() override {
    FrameDriver::Reset();
    Application::SetPersistentDataPath("");
  }

  // One run of the game: a fresh world over the same player folder.
  void StartRun() {
    // Called by SetUp and again by tests that restart the game. The recordings start empty, while
    // the download cache in the player folder survives.
    FrameDriver::Reset();
    Application::SetPersistentDataPath(player.Path().string());
    ContentLoader::SetRoot("content", local.Path().string());
    ContentLoader::LoadCatalogue((local.Path() / "catalogue.json").string());
    ResManager::SetContentServerUrl(server.ContentUrl());
    // Half a second leaves room to mend a file on the server between two attempts; the test that
    // lets all attempts fail shortens the delay.
    ResManager::SetRetryDelay(0.5f);
    ResManager::ProgressEvent = [this](float fraction, const std::string& text) {
      // Both lists grow together, so the same index in `fractions` and `texts` belongs to one
      // report.
      fractions.push_back(fraction);
      texts.push_back(text);
    };
    ResManager::CompletionEvent = [this](bool ok) { completions.push_back(ok); };
    texts.clear();
    fractions.clear();
    completions.clear();
  }

  // Loads the key, reads it and unloads it again, so that each call resolves the key against the
  // catalogue in effect at that time; an asset left loaded could hide a swap. A failed load comes
  // back as text and then shows in the output of the comparison.
  std::string Text(const std::string& key) {
    std::string out;
    try {
      auto asset = Await(ResManager::LoadAssetAsync<TextAsset>(key));
      out = asset ? asset->text() : "<none>";
    } catch (const std::exception& e) {
      out = std::string("<failed: ") + e.what() + ">";
    }
    ResManager::Unload(key);
    return out;
  }

  // Version 1: Title replaced, Extra added, a sprite without a file.
  ResManager::CheckUpdateResult PublishVersion1() {
    server.PutFile("texts/title.txt", "remote title");
    server.PutFile("texts/extra.txt", std::string(3000, 'e'));
    // The files are put on the server first, because Publish fixes their sizes and hashes as they
    // are at that moment. Tests that need a mismatch change a file after publishing.
    server.Publish({Entry("Title", "text", "texts/title.txt"), Entry("Extra", "text", "texts/extra.txt"),
                    {{"key", "Banner"}, {"kind", "sprite"}, {"width", 4}, {"height", 2}}});
    return Await(ResManager::CheckUpdate());
  }
  void InstallVersion1() {
    const auto check = PublishVersion1();
    ASSERT_TRUE(check.succeeded) << check.error;
    ASSERT_TRUE(check.hasUpdate);
    ASSERT_TRUE(Await(ResManager::DownloadAssets(check.keys)));
    ASSERT_EQ(Text("Title"), "remote title");
    // Drops the events of the installation, so that the calling test finds only those of its own
    // downloads.
    completions.clear();
    texts.clear();
  }
  // The `current` file marks the version in effect. Tests compare its content before and after an
  // action without reading any meaning into it.
  std::string Current() const { return ZelTest::ReadFile(fs::path(ResManager::CatalogCachePath()) / "current"); }
  // Keeps only the first two characters of each folder name, so a single "v-" means that exactly
  // one version folder is left. Sorted because directory iteration has no fixed order.
  std::vector<std::string> CacheFolders() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(ResManager::CatalogCachePath()))
      if (e.is_directory()) out.push_back(e.path().filename().string().substr(0, 2));
    std::sort(out.begin(), out.end());
    return out;
  }

  // `local` holds the content that the game starts with, `player` the downloaded versions.
  ZelTest::TempDir local{"zel-update-local"};
  ZelTest::TempDir player{"zel-update-player"};
  ZelTest::LocalContentServer server;
  std::vector<std::string> texts;
  std::vector<float> fractions;
  std::vector<bool> completions;
};

TEST_F(ContentUpdateTest, NewContentIsCheckedDownloadedAndSwappedIn) {
  const auto check = PublishVersion1();
  ASSERT_TRUE(check.succeeded) << check.error;
  EXPECT_TRUE(check.hasUpdate);
  // 12 + 3000 bytes are far below 0.01 MB, so the size text cannot be used to tell whether there
  // is an update.
  EXPECT_EQ(check.size, "0.00");  // 3012 bytes: still an update
  EXPECT_EQ(check.keys, (std::vector<std::string>{"Title", "Extra", "Banner"}));
  EXPECT_EQ(Text("Title"), "local title");  // nothing changes before the download
  // A key given twice is counted once, and Banner has no file, which leaves the 3000 bytes of
  // Extra.
  EXPECT_EQ(Await(ResManager::GetDownloadSize({"Extra", "Extra", "Banner"})), 3000);

  EXPECT_TRUE(Await(ResManager::DownloadAssets(check.keys)));
  EXPECT_EQ(completions, std::vector<bool>{true});
  ASSERT_FALSE(texts.empty());
  for (const auto& t : texts) EXPECT_TRUE(std::regex_match(t, std::regex(R"(0\.00MB/0\.00MB)"))) << t;
  EXPECT_EQ(Text("Title"), "remote title");
  EXPECT_EQ(Text("Extra"), std::string(3000, 'e'));
  EXPECT_EQ(Text("Keep"), "local keep");
  EXPECT_EQ(ContentLoader::FindEntry("Banner")->root, "remote");
  EXPECT_EQ(CacheFolders(), std::vector<std::string>{"v-"});
  // One request each for Title and Extra, none for Banner.
  EXPECT_EQ(server.LogCount("/content/files/"), 2);

  // No change: nothing but the hash is asked for.
  server.ClearLog();
  const auto same = Await(ResManager::CheckUpdate());
  EXPECT_TRUE(same.succeeded) << same.error;
  EXPECT_FALSE(same.hasUpdate);
  EXPECT_EQ(same.size, "");
  EXPECT_TRUE(same.keys.empty());
  EXPECT_EQ(server.LogCount("catalogue.hash"), 1);
  EXPECT_EQ(server.LogCount("catalogue.json"), 0);

  // The next run starts from the cache.
  StartRun();
  // A restart alone brings back the local catalogue; the cached version takes effect when it is
  // applied.
  EXPECT_EQ(Text("Title"), "local title");
  EXPECT_TRUE(ResManager::ApplyCachedContent());
  EXPECT_EQ(Text("Title"), "remote title");
  EXPECT_FALSE(Await(ResManager::CheckUpdate()).hasUpdate);
  // The log was last cleared before the restart, so neither applying the cache nor checking again
  // fetched a file.
  EXPECT_EQ(server.LogCount("/content/files/"), 0);
}

TEST_F(ContentUpdateTest, AChangedCatalogueWithNothingToDownloadGoesInAtOnce) {
  InstallVersion1();
  const std::string before = Current();
  server.ClearLog();
  // Same files: Title's override dropped, its file under another key, a label added.
  server.Publish({{{"key", "Extra"}, {"kind", "text"}, {"file", "texts/extra.txt"}, {"labels", {"bonus"}}},
                  Entry("Moved", "text", "texts/title.txt")});
  // Every file of the new catalogue is already cached, so the check itself swaps it in and no
  // DownloadAssets call follows. That is also why hasUpdate is false even though the version
  // changes.
  const auto check = Await(ResManager::CheckUpdate());
  ASSERT_TRUE(check.succeeded) << check.error;
  EXPECT_FALSE(check.hasUpdate);
  EXPECT_EQ(check.size, "");
  EXPECT_TRUE(check.keys.empty());
  EXPECT_EQ(server.LogCount("/content/files/"), 0);
  EXPECT_NE(Current(), before);
  EXPECT_EQ(Text("Title"), "local title");  // the entry it had replaced is back
  // The bytes fetched for Title in version 1 serve the new key, since they belong to the same file
  // path.
  EXPECT_EQ(Text("Moved"), "remote title");
  EXPECT_EQ(ContentLoader::LoadResourceLocations("bonus"), std::vector<std::string>{"Extra"});
  EXPECT_EQ(ContentLoader::FindEntry("Banner"), nullptr);
  EXPECT_EQ(CacheFolders(), std::vector<std::string>{"v-"});  // the old version is gone
}

TEST_F(ContentUpdateTest, ACorruptFileIsRefusedAndRetried) {
  server.PutFile("texts/title.txt", "remote title");
  server.Publish({Entry("Title", "text", "texts/title.txt")});
  // Both texts have 12 bytes, so the size check lets the file through and the hash has to catch
  // it.
  server.PutFile("texts/title.txt", "remote TITLE");  // same size, other bytes
  const auto check = Await(ResManager::CheckUpdate());
  ASSERT_TRUE(check.hasUpdate) << check.error;

  LogCapture log;
  // Started but not awaited, because the test has to act between the first attempt and the second.
  auto download = ResManager::DownloadAssets(check.keys);
  ASSERT_TRUE(ZelTest::WaitUntil("the corrupt file refused",
                                 [&] { return log.Contains(LogType::Warning, "does not match its hash"); }, [] { Step(); }));
  ASSERT_TRUE(log.Contains(LogType::Warning, "'texts/title.txt' refused: it does not match its hash (attempt 1 of 3)"));
  // While a retry is pending, the old content stays in effect.
  EXPECT_EQ(Text("Title"), "local title");
  server.PutFile("texts/title.txt", "remote title");  // mended before the next attempt
  EXPECT_TRUE(Await(std::move(download)));
  // One completion for the whole download; the refused attempt does not report one of its own.
  EXPECT_EQ(completions, std::vector<bool>{true});
  EXPECT_EQ(Text("Title"), "remote title");
}

TEST_F(ContentUpdateTest, AFailedDownloadIsReportedAndTheVersionInEffectStays) {
  InstallVersion1();
  const std::string before = Current();
  server.PutFile("texts/title2.txt", "version two title");
  server.Publish({Entry("Title", "text", "texts/title2.txt"), Entry("Extra", "text", "texts/extra.txt")});
  // Published with 17 bytes and now 6, so each attempt is refused by its size.
  server.PutFile("texts/title2.txt", "broken");
  ResManager::SetRetryDelay(0.05f);
  const auto check = Await(ResManager::CheckUpdate());
  ASSERT_TRUE(check.hasUpdate);
  EXPECT_EQ(check.size, "0.00");

  LogCapture log;
  EXPECT_FALSE(Await(ResManager::DownloadAssets(check.keys)));
  EXPECT_EQ(completions, std::vector<bool>{false});
  // One warning for each of the three attempts; the error comes on top once they are used up.
  EXPECT_EQ(log.Count(LogType::Warning), 3u);
  EXPECT_TRUE(log.Contains(LogType::Warning, "it has 6 bytes, not 17 (attempt 3 of 3)"));
  EXPECT_TRUE(log.Contains(LogType::Error, "'texts/title2.txt' could not be downloaded"));
  EXPECT_EQ(Current(), before);
  EXPECT_EQ(Text("Title"), "remote title");
  // Walks the whole cache: the refused file must not be left there under its name, in whichever
  // folder.
  for (const auto& e : fs::recursive_directory_iterator(ResManager::CatalogCachePath()))
    EXPECT_NE(e.path().filename(), "title2.txt");

  // Mended on the server: the next attempt goes through.
  server.PutFile("texts/title2.txt", "version two title");
  // The catalogue on the server has not changed, so the keys of the earlier check still hold and
  // no new check is needed.
  EXPECT_TRUE(Await(ResManager::DownloadAssets(check.keys)));
  EXPECT_EQ(Text("Title"), "version two title");
}

TEST_F(ContentUpdateTest, OfflineTheCachedVersionStaysInEffect) {
  InstallVersion1();
  const std::string before = Current();
  server.Stop();
  StartRun();
  // Nothing applies the cache explicitly in this run. The remote title read below shows that the
  // check puts the cached version into effect even when the server cannot be asked.
  const auto check = Await(ResManager::CheckUpdate());
  EXPECT_FALSE(check.succeeded);
  EXPECT_FALSE(check.hasUpdate);
  EXPECT_NE(check.error.find("cannot be asked"), std::string::npos) << check.error;
  EXPECT_EQ(Text("Title"), "remote title");
  EXPECT_EQ(Current(), before);
}

TEST_F(ContentUpdateTest, RefusedCataloguesLeaveTheCacheAsItWas) {
  InstallVersion1();
  const std::string before = Current();
  // Has the 64 hex digits of a SHA-256, so the rows that use it are refused for another reason
  // than the form of their hash.
  const std::string hash(64, 'a');
  // `error` is a fragment looked for in the message, not the whole text.
  struct Case {
    std::string catalogue;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"not json", "HTTP 500"},  // the server refuses it already
      {R"({"entries":[{"key":"A","kind":"text","file":"../a.txt","size":1,"sha256":")" + hash + R"("}]})", "HTTP 500"},
      {R"({"entries":[{"key":"A","kind":"text","file":"a.txt","size":1}]})", "needs a sha256"},
      {R"({"entries":[{"key":"A","kind":"text","file":"a.txt","size":-1,"sha256":")" + hash + R"("}]})", "needs a size"},
      {R"({"entries":[{"key":"A","kind":"text","file":"a.txt","size":1,"sha256":"xyz"}]})", "needs a sha256"},
      {R"({"entries":[{"key":"A","kind":"text"},{"key":"A","kind":"text"}]})", "names the key 'A' twice"},
      {R"({"entries":[{"kind":"text"}]})", "needs a key and a kind"},
      {R"({"entries":[{"key":"A","kind":"text","file":"a.txt","size":0,"sha256":")" + hash + R"("}]})", "empty file"},
  };
  for (const auto& c : cases) {
    // Hands the text over as it stands, without the sizes and hashes that Publish would fill in.
    server.PublishRaw(c.catalogue);
    const auto check = Await(ResManager::CheckUpdate());
    EXPECT_FALSE(check.succeeded) << c.catalogue;
    EXPECT_NE(check.error.find(c.error), std::string::npos) << c.catalogue << ": " << check.error;
    EXPECT_EQ(Current(), before);
    // Checked after each row, since the next one starts from the same installed version.
    EXPECT_EQ(Text("Title"), "remote title");
  }
}

// Plain http is accepted for this machine alone, and the host must match as a whole: a longer name
// that begins with the loopback address is a different host. Another scheme is refused even for
// the loopback address.
TEST_F(ContentUpdateTest, TheServerIsHttpsOrOnThisMachine) {
  for (const char* url : {"http://cdn.example.com/content", "ftp://127.0.0.1/content", "http://127.0.0.1.evil.test/c",
                          "file:///tmp/content"}) {
    ResManager::SetContentServerUrl(url);
    const auto check = Await(ResManager::CheckUpdate());
    EXPECT_FALSE(check.succeeded) << url;
    EXPECT_NE(check.error.find("must be https"), std::string::npos) << check.error;
  }
  ResManager::SetContentServerUrl("");
  ::unsetenv("QX_SERVER_URL");
  EXPECT_EQ(Await(ResManager::CheckUpdate()).error, "no content server address is set");
}

TEST_F(ContentUpdateTest, DownloadedTemplatesBuildOnlyRegisteredComponents) {
  RegisterUIGraphicsComponents();
  server.PutFile("ui/Good.json", R"({"name":"Good","components":[{"type":"RectTransform"}]})");
  server.PutFile("ui/Evil.json", R"({"name":"Evil","components":[{"type":"ShellCommand","run":"rm -rf /"}]})");
  server.Publish({Entry("Good", "template", "ui/Good.json"), Entry("Evil", "template", "ui/Evil.json")});
  const auto check = Await(ResManager::CheckUpdate());
  // The download succeeds with both templates. Component types are looked at when a template is
  // loaded, not when its file arrives.
  ASSERT_TRUE(Await(ResManager::DownloadAssets(check.keys)));
  EXPECT_NE(Await(ResManager::LoadAssetAsync<SceneObject>("Good")), nullptr);
  LogCapture log;
  // An unknown type fails the whole load; no object is returned with that component left out.
  EXPECT_THROW(Await(ResManager::LoadAssetAsync<SceneObject>("Evil")), ZEL::Manager::AssetLoadError);
  EXPECT_TRUE(log.Contains(LogType::Error, "unknown component type 'ShellCommand'"));
}

TEST_F(ContentUpdateTest, ADownloadWithNothingToDoEndsWithOneCompletion) {
  // No catalogue at all: nothing to download from.
  EXPECT_FALSE(Await(ResManager::DownloadAssets({"Title"})));
  // Even a download that cannot begin reports its end, so whoever waits for the completion event
  // is not left waiting.
  EXPECT_EQ(completions, std::vector<bool>{false});
  InstallVersion1();
  // The version in effect is whole.
  EXPECT_TRUE(Await(ResManager::DownloadAssets({"Title", "Extra"})));
  // With every file in the cache there is nothing to report progress on, yet the completion still
  // comes.
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(completions, std::vector<bool>{true});
  // Without a progress handler the download still runs to its end.
  ResManager::ProgressEvent = nullptr;
  // New content is needed here, because a download with nothing to fetch reports no progress and
  // would not touch the missing handler.
  server.PutFile("texts/more.txt", "more");
  server.Publish({Entry("More", "text", "texts/more.txt")});
  const auto check = Await(ResManager::CheckUpdate());
  ASSERT_TRUE(check.hasUpdate);
  EXPECT_TRUE(Await(ResManager::DownloadAssets(check.keys)));
  EXPECT_EQ(Text("More"), "more");
}

// Bytes are divided by 1048576 and rounded to two decimals, with halves going away from zero:
// 1179648 gives 1.125 and so "1.13". The step from "0.00" to "0.01" lies between 5242 and 5243
// bytes, as 0.005 MB is 5242.88. A negative value that rounds to zero loses its sign.
TEST(ContentUpdateTexts, ByteToM) {
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, "0.00"},           {1, "0.00"},           {1048576, "1.00"},       {1572864, "1.50"},
      {1310720, "1.25"},     {10485760, "10.00"},   {1179648, "1.13"},       {5242, "0.00"},
      {5243, "0.01"},        {1073741824, "1024.00"}, {123456789, "117.74"}, {-1048576, "-1.00"},
      {-1, "0.00"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ResManager::ByteToM(bytes), text) << bytes;
}

// A content server that sends one big file only as far as the test allows.
class PacedContentServer {
 public:
  explicit PacedContentServer(std::size_t size) : _file(size, 'z') {
    const std::string catalogue = Json{{"entries", {{{"key", "Big"}, {"kind", "bytes"}, {"file", "big.bin"},
                                                     {"size", size}, {"sha256", ZEL::Server::Sha256Hex(_file)}}}}}.dump();
    // The hash covers the exact bytes that the next handler sends. Both handlers keep their own
    // copy of the string, because the local one is gone when the constructor returns.
    _http.Get("/content/catalogue.hash", [catalogue](const httplib::Request&, httplib::Response& res) {
      res.set_content(ZEL::Server::Sha256Hex(catalogue), "text/plain");
    });
    _http.Get("/content/catalogue.json", [catalogue](const httplib::Request&, httplib::Response& res) {
      res.set_content(catalogue, "application/json");
    });
    _http.Get("/content/files/big.bin", [this](const httplib::Request&, httplib::Response& res) {
      // The library calls the provider again and again with the growing offset until the full size
      // has been written.
      res.set_content_provider(_file.size(), "application/octet-stream",
                               [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 std::unique_lock lock(_mutex);
                                 // `offset` is what has been sent so far, so the call sleeps until
                                 // the allowance goes beyond it or the server closes.
                                 _cv.wait_for(lock, std::chrono::seconds(20), [&] { return _allowed > offset || _closing; });
                                 // Returning false breaks off the response, which frees the worker
                                 // thread for the shutdown.
                                 if (_closing) return false;
                                 // Sends up to the allowance in pieces of at most 65536 bytes:
                                 // 1310720 allowed bytes go out as 20 pieces, and the next call
                                 // waits at that offset.
                                 const std::size_t n = std::min({length, _allowed - offset, std::size_t{65536}});
                                 // Released before writing, since the write can block on the
                                 // socket while Allow or the destructor needs the mutex.
                                 lock.unlock();
                                 return sink.write(_file.data() + offset, n);
                               });
    });
    // Bound here and not on the thread, so that the port chosen by the system is known to Url()
    // when the constructor returns.
    _port = _http.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _http.listen_after_bind(); });
    // Waits for the listener to be up, for about five seconds at most, so that the first request
    // finds it running.
    for (int i = 0; i < 5000 && !_http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PacedContentServer() {
    {
      std::lock_guard lock(_mutex);
      // Set and announced before stop(): a provider still waiting for its allowance would
      // otherwise hold up the shutdown until its wait of 20 seconds ran out.
      _closing = true;
    }
    _cv.notify_all();
    _http.stop();
    _thread.join();
  }
  // Takes the total number of bytes that may have been sent, not an amount added to the earlier
  // allowance.
  void Allow(std::size_t bytes) {
    std::lock_guard lock(_mutex);
    _allowed = bytes;
    _cv.notify_all();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/content"; }

 private:
  std::string _file;
  httplib::Server _http;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _cv;
  // Guarded by _mutex, like _closing. Starting at 0, it holds back the whole body of the big file
  // until the first Allow.
  std::size_t _allowed = 0;
  bool _closing = false;
  int _port = 0;
};

TEST_F(ContentUpdateTest, ProgressTextsInMegabytesOrPercent) {
  struct Case {
    bool showPercent;
    std::size_t allowed;
    std::string midway;
    std::string pattern;
  };
  // The allowances are chosen for their texts: 1310720 bytes are exactly 1.25 MB, and 3880000 of
  // 10485760 bytes are just over 37 percent.
  for (const Case& c : {Case{false, 1310720, "1.25MB/10.00MB", R"(\d+\.\d\dMB/10\.00MB)"},
                        Case{true, 3880000, "37%", R"(\d{1,3}%)"}}) {
    StartRun();
    // StartRun keeps the player folder, so without this the second round would find the big file
    // cached and have nothing to download.
    ResManager::DeleteCatalogCache();
    PacedContentServer paced(10u << 20);
    ResManager::SetContentServerUrl(paced.Url());
    const auto check = Await(ResManager::CheckUpdate());
    ASSERT_TRUE(check.hasUpdate) << check.error;
    EXPECT_EQ(check.size, "10.00");

    auto download = ResManager::DownloadAssets(check.keys, c.showPercent);
    // The first report is expected before any byte of the file, as the allowance is still 0; hence
    // the 0% and 0.00MB below.
    for (int i = 0; i < 20 && texts.empty(); ++i) Step();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), c.showPercent ? "0%" : "0.00MB/10.00MB");
    EXPECT_EQ(fractions.front(), 0.0f);
    paced.Allow(c.allowed);
    const float midway = static_cast<float>(static_cast<double>(c.allowed) / (10u << 20));
    // Exact equality can be reached because the server stops at the allowance, so the received
    // count comes to rest on precisely that number.
    EXPECT_TRUE(ZelTest::WaitUntil("the download midway", [&] { return fractions.back() == midway; }, [] { Step(); }));
    EXPECT_EQ(fractions.back(), midway);
    EXPECT_EQ(texts.back(), c.midway);
    paced.Allow(10u << 20);
    EXPECT_TRUE(Await(std::move(download)));
    EXPECT_EQ(completions, std::vector<bool>{true});
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_TRUE(std::regex_match(texts[i], std::regex(c.pattern))) << texts[i];
      if (i > 0) {
        // Progress may repeat a value but must not go back.
        EXPECT_GE(fractions[i], fractions[i - 1]);
      }
    }
  }
}

}  // namespace
