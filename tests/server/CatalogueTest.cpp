// Versions, switches, notices, agreements and products: what the game reads
// before and after login, the administrative edits, the catalogue file.
#include "tests/server/ServerFixture.h"

#include <fstream>

#include "protocol/AppVersion.h"
#include "protocol/FeatureSwitch.h"
#include "protocol/ReplyHandling.h"
#include "server/Catalog.h"
#include "server/JsonRecord.h"

namespace ServerTest {
namespace {

using CatalogueTest = ServerFixture;

// Runs the catalogue from both ends: through HTTP requests to a running server, and directly as
// Server::Catalog objects opened on small files. The request tests read records without a login,
// show that edits need the administrative token, and restart the server to prove that edits were
// saved. The file tests cover refused texts, the sample packages, defaults for older files and the
// round trip between records and JSON.
TEST_F(CatalogueTest, TheStartUpReadsNeedNoLogin) {
  ClientMessage version = Envelope(nullptr, GameChannel_TapTap);
  version.mutable_getversionreq()->set_gamechannel(GameChannel_TapTap);
  const Reply v = Post(Paths::kVersionGet, version);
  ASSERT_EQ(v.code(), ErrorCode_Success) << v.text();
  // No record for TapTap: the record of every channel answers.
  EXPECT_EQ(v.message.getversionreply().info().gamechannel(), GameChannel_None);
  EXPECT_FALSE(Protocol::DecideUpdate(v.message.getversionreply().info(), "1.0.0").offered);

  const Reply switches = Post(Paths::kFunctionGetAll, Envelope());
  ASSERT_EQ(switches.code(), ErrorCode_Success);
  const auto& infos = switches.message.getallfunctionreply().infos();
  EXPECT_TRUE(Protocol::IsFunctionAvailable(infos, GameFunction_RedeemCode, GameChannel_None, "1.0.0"));
  EXPECT_TRUE(Protocol::IsFunctionAvailable(infos, GameFunction_Pay, GameChannel_TapTap, "1.0.0"));
  // Switched off for now; the administrative test below creates a record for this same function,
  // after which it is available outside TapTap.
  EXPECT_FALSE(Protocol::IsFunctionAvailable(infos, GameFunction_TransitionGame, GameChannel_None, "1.0.0"));

  ClientMessage notice = Envelope();
  notice.mutable_getnoticereq()->set_gamechannel(GameChannel_KuaiShou);
  EXPECT_FALSE(Post(Paths::kNoticeGet, notice).message.getnoticereply().info().title().empty());

  ClientMessage agreement = Envelope();
  agreement.mutable_getagreementreq()->set_gamechannel(GameChannel_TapTap);
  agreement.mutable_getagreementreq()->set_agreementtype(AgreementType_Privacy);
  EXPECT_EQ(Post(Paths::kAgreementGet, agreement).message.getagreementreply().info().title(), "隐私政策");

  EXPECT_TRUE(Post(Paths::kUserGetGravityUserData, Envelope()).message.has_getgravityuserdatareply());

  // The heartbeat is the header alone; its answer is the server's clock.
  clockOffsetMs = 3600 * 1000;
  // The offset is in milliseconds and the reply's timestamp in seconds: 3600 * 1000 ms must show
  // up as 3600 s ahead of the system clock. Five seconds of slack cover a slow run.
  const Reply beat = Post(Paths::kUserHeartbeat, Envelope());
  EXPECT_EQ(beat.code(), ErrorCode_Success);
  EXPECT_NEAR(static_cast<double>(beat.message.result().timestamp()),
              static_cast<double>(Server::SystemMilliseconds() / 1000 + 3600), 5.0);

  // Platforms this machine has not: a plain failure, never a crash.
  ClientMessage wechat = Envelope();
  wechat.mutable_getwechatappdatareq()->set_code("abc");
  EXPECT_EQ(Post(Paths::kWeChatGetAppData, wechat).code(), ErrorCode_Fail);
}

TEST_F(CatalogueTest, ProductsAreListedToLoggedInPlayers) {
  ClientMessage message = Envelope();
  message.mutable_getallproductsreq();
  // The same message is sent twice, and only the login passed to Post differs, so the refusal
  // comes from the missing token and not from the content.
  EXPECT_EQ(Post(Paths::kPaymentGetAllProducts, message).code(), ErrorCode_InvalidToken);
  const Login login = Visitor("device-1");
  const Reply reply = Post(Paths::kPaymentGetAllProducts, message, login);
  ASSERT_EQ(reply.code(), ErrorCode_Success);
  const auto& products = reply.message.getallproductsresp().productdatalist();
  // Stops the test before products[1] is read from a list that is too short.
  ASSERT_GE(products.size(), 2);
  EXPECT_EQ(products[1].productid(), "qx_600");
  EXPECT_EQ(products[1].cents(), 600);
}

// Every administrative request, as the server's tools would send it.
std::vector<std::pair<std::string_view, ClientMessage>> AdministrativeRequests() {
  // The order matters. Gift pack 7 is made before the code that refers to it, and the deletes come
  // after the creations. The code creation must stay at index 5, because a test below picks it out
  // by that number.
  std::vector<std::pair<std::string_view, ClientMessage>> list;
  auto add = [&](std::string_view path, auto fill) {
    ClientMessage message = ServerFixture::Envelope();
    fill(message);
    list.emplace_back(path, message);
  };
  add(Paths::kVersionCreateOrUpdate, [](ClientMessage& m) {
    auto* info = m.mutable_createorupdateversionreq()->mutable_info();
    info->set_gamechannel(GameChannel_TapTap);
    info->set_version("2.0.0");
    // With a minimum of 1.5.0, a client at 1.0.0 is not just offered the update but forced to take
    // it, which is checked after the restart.
    info->set_minversion("1.5.0");
  });
  add(Paths::kFunctionCreateOrUpdate, [](ClientMessage& m) {
    auto* info = m.mutable_createorupdatefunctionreq()->mutable_info();
    info->set_gamefunction(GameFunction_TransitionGame);
    info->set_blacklist("TapTap");
  });
  add(Paths::kNoticeCreateOrUpdate, [](ClientMessage& m) {
    auto* info = m.mutable_createorupdatenoticereq()->mutable_info();
    info->set_gamechannel(GameChannel_TapTap);
    info->set_title("维护公告");
  });
  add(Paths::kAgreementCreateOrUpdate, [](ClientMessage& m) {
    auto* info = m.mutable_createorupdateagreementreq()->mutable_info();
    info->set_gamechannel(GameChannel_TapTap);
    info->set_agreementtype(AgreementType_User);
    info->set_title("TapTap 用户协议");
  });
  add(Paths::kGiftPackCreateOrUpdate, [](ClientMessage& m) {
    auto* info = m.mutable_createorupdategiftpackreq()->mutable_info();
    info->set_id(7);
    info->set_name("七号礼包");
  });
  add(Paths::kGiftPackCodeCreate, [](ClientMessage& m) {
    auto* info = m.mutable_creategiftpackcodereq()->mutable_info();
    info->set_code("SEVEN");
    info->set_giftpackid(7);
  });
  // Removes only the record that stands for every channel; the TapTap notice created above has its
  // own key and stays.
  add(Paths::kNoticeDelete, [](ClientMessage& m) { m.mutable_deletenoticereq()->set_gamechannel(GameChannel_None); });
  add(Paths::kFunctionDelete, [](ClientMessage& m) { m.mutable_deletefunctionreq()->set_gamefunction(GameFunction_Ads); });
  add(Paths::kVersionDelete, [](ClientMessage& m) { m.mutable_deleteversionreq()->set_gamechannel(GameChannel_None); });
  add(Paths::kAgreementDelete, [](ClientMessage& m) {
    // Agreements are keyed by channel and type together, so both must be set to name one record.
    m.mutable_deleteagreementreq()->set_gamechannel(GameChannel_None);
    m.mutable_deleteagreementreq()->set_agreementtype(AgreementType_AgeTips);
  });
  add(Paths::kGiftPackDelete, [](ClientMessage& m) { m.mutable_deletegiftpackreq()->set_id(1); });
  return list;
}

TEST_F(CatalogueTest, AdministrativeRequestsNeedTheAdministrativeToken) {
  const Login player = Visitor("device-1");
  // Taken before the refused requests, so that the comparison after them shows not a byte of the
  // catalogue was changed.
  const std::string before = ZelTest::ReadFile(dir.Path() / "server" / "catalog.json");
  for (const auto& [path, message] : AdministrativeRequests()) {
    ASSERT_TRUE(Protocol::CarriesAdministrativeRequest(message)) << path;
    // Three callers are turned away: a logged-in player, who is told that administrative rights
    // are needed, a caller without a token and a caller with a made-up one, who both get the
    // invalid token code.
    EXPECT_EQ(Post(path, message, player).text(), "需要管理权限") << path;
    EXPECT_EQ(Post(path, message).code(), ErrorCode_InvalidToken) << path;
    EXPECT_EQ(Post(path, message, std::string(64, '1')).code(), ErrorCode_InvalidToken) << path;
  }
  EXPECT_EQ(ZelTest::ReadFile(dir.Path() / "server" / "catalog.json"), before);

  for (const auto& [path, message] : AdministrativeRequests()) {
    // Sent in list order to one server, so each request sees the effects of those before it.
    const Reply reply = Post(path, message, server->AdminToken());
    EXPECT_EQ(reply.code(), ErrorCode_Success) << path << ": " << reply.text();
  }
  // The edits hold across a restart: they were written to the file.
  RestartServer();
  ClientMessage version = Envelope();
  version.mutable_getversionreq()->set_gamechannel(GameChannel_TapTap);
  // Copied by value on purpose: the reply is a temporary that is gone at the end of this
  // statement, and a reference into it would dangle.
  const auto info = Post(Paths::kVersionGet, version).message.getversionreply().info();
  EXPECT_EQ(info.version(), "2.0.0");
  EXPECT_TRUE(Protocol::DecideUpdate(info, "1.0.0").forced);
  // The record of every channel was deleted; other channels have none now.
  version.mutable_getversionreq()->set_gamechannel(GameChannel_KuaiShou);
  const Reply none = Post(Paths::kVersionGet, version);
  EXPECT_EQ(none.code(), ErrorCode_Success);
  EXPECT_TRUE(none.message.has_getversionreply());
  // A channel without a record is no error: the reply is there and successful, and only the
  // missing info says that nothing was found.
  EXPECT_FALSE(none.message.getversionreply().has_info());
  const auto switches = Post(Paths::kFunctionGetAll, Envelope()).message.getallfunctionreply().infos();
  EXPECT_FALSE(Protocol::IsFunctionAvailable(switches, GameFunction_TransitionGame, GameChannel_TapTap, "1.0.0"));
  // The blacklist names TapTap alone, so the switch that was off in the samples is now on for the
  // other channel asked about here.
  EXPECT_TRUE(Protocol::IsFunctionAvailable(switches, GameFunction_TransitionGame, GameChannel_None, "1.0.0"));

  // Deleting what is not there, or a code that exists, is a plain failure.
  ClientMessage again = Envelope();
  again.mutable_deletenoticereq()->set_gamechannel(GameChannel_None);
  // The list above already deleted this notice, and that deletion survived the restart, so the
  // second attempt finds no record.
  EXPECT_EQ(Post(Paths::kNoticeDelete, again, server->AdminToken()).text(), "记录不存在");
  const auto requests = AdministrativeRequests();
  // Index 5 is the creation of the code SEVEN, which the first pass already stored.
  EXPECT_EQ(Post(Paths::kGiftPackCodeCreate, requests[5].second, server->AdminToken()).text(), "兑换码已存在");
}

TEST_F(CatalogueTest, TheAdministrativeTokenIsAnOwnerOnlySettingKeptAcrossRestarts) {
  const std::string token = server->AdminToken();
  const auto file = dir.Path() / "server" / "admin-token";
  // The mask keeps all the permission bits, so the test demands exactly read and write for the
  // owner: one extra bit for group or others fails it.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  RestartServer();
  EXPECT_EQ(server->AdminToken(), token);
  EXPECT_GE(token.size(), 32u);
}

// Each text must make Open return false with an error that names the place of the fault, and the
// file must still hold the same text afterwards, so that a typing mistake never costs the owner
// the catalogue.
TEST(CatalogueFile, BrokenFilesAreRefusedAndKept) {
  struct Case {
    const char* text;
    // Searched for inside the reported error, which may therefore say more around it.
    const char* error;
  };
  // Pay and 2 in the functions case are the same function, once by name and once by number, so
  // duplicates are found after the values are read and not by comparing text. A daily limit given
  // as the string "1" fails like -1 does: numbers in quotes are not converted.
  const std::vector<Case> cases = {
      {"{", "not valid JSON"},
      {"[]", "expected a JSON object"},
      {R"({"version": []})", "unknown list \"version\""},
      {R"({"functions": [{"gameFunction": "Pay"}, {"gameFunction": 2}]})", "functions[1]: a second record for function Pay"},
      {R"({"notices": [{"gameChannel": "Nowhere"}]})", "notices[0].gameChannel: expected a value of GameChannel"},
      {R"({"products": [{"productId": "a", "cents": "600"}]})", "products[0].cents: expected a 32-bit integer"},
      {R"({"giftPacks": [{"id": 1, "rewards": [{"itemId": 1, "count": 2}]}]})",
       "giftPacks[0].rewards[0].count: no such field of RewardsInfo"},
      {R"({"products": [{"cents": 1}]})", "products: a product without productId"},
      {R"({"packages": [{"packageId": "p", "rewards": []}]})", "packages[0]: packageId and productId are needed"},
      {R"({"packages": [{"packageId": "p", "productId": "q", "rewards": [{"itemId": 1, "itemCount": 0}]}]})",
       "packages[0].rewards[0]: an item id and a count above 0 are needed"},
      {R"({"packages": [{"packageId": "p", "productId": "q", "price": 1}]})", "packages[0].price: unknown field"},
      {R"({"packages": [{"packageId": "p", "productId": "q", "limitPerDay": -1}]})",
       "packages[0].limitPerDay: expected a whole number from 0 to 1000000"},
      {R"({"packages": [{"packageId": "p", "productId": "q", "limitPerDay": "1"}]})",
       "packages[0].limitPerDay: expected a whole number from 0 to 1000000"},
      {R"({"packages": [{"packageId": "p", "productId": "q"}, {"packageId": "p", "productId": "r"}]})",
       "packages[1]: a second record for package \"p\""},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so no file of an earlier case can influence the next.
    ZelTest::TempDir dir;
    const auto file = dir.Write("catalog.json", c.text);
    Server::Catalog catalog;
    std::string error;
    EXPECT_FALSE(catalog.Open(file, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(ZelTest::ReadFile(file), c.text);
  }
}

// Compares the built-in sample packages with the game's own configuration files, then opens
// catalogues that lack packages or limits to see which defaults fill in. Whoever changes a mall
// table must change the samples with it, or this test fails.
TEST(CatalogueFile, SamplePackagesAreTheGameMallsAndOlderFilesReadThem) {
  // The sample packages credit what the game's mall table promises.
  std::ifstream in("content/config/mall_mallitem.json");
  // The path is relative, so the test depends on the working directory.
  ASSERT_TRUE(in) << "run from the source tree";
  const auto mall = nlohmann::json::parse(in);
  const auto samples = Server::DefaultCatalog().packages;
  // Equal sizes are required first because the loop indexes both lists together. Rows are matched
  // by position, so the order of the samples counts too.
  ASSERT_EQ(samples.size(), mall.size());
  for (std::size_t i = 0; i < mall.size(); ++i) {
    EXPECT_EQ(samples[i].packageId, mall[i]["PackageId"].get<std::string>());
    EXPECT_EQ(samples[i].productId, mall[i]["ProductId"].get<std::string>());
    ASSERT_EQ(samples[i].rewards.size(), mall[i]["GiftContent"].size()) << samples[i].packageId;
    for (std::size_t k = 0; k < samples[i].rewards.size(); ++k) {
      EXPECT_EQ(samples[i].rewards[k].itemid(), mall[i]["GiftContent"][k]["Id"].get<int>());
      EXPECT_EQ(samples[i].rewards[k].itemcount(), mall[i]["GiftContent"][k]["Num"].get<std::int64_t>());
    }
  }

  // The packs of the limited shop are bounded per day as the shop bounds them.
  std::ifstream limitedIn("content/config/mall_limitedmall.json");
  ASSERT_TRUE(limitedIn);
  const auto limited = nlohmann::json::parse(limitedIn);
  std::ifstream verticalIn("content/config/vertical.json");
  ASSERT_TRUE(verticalIn);
  // A limit per day equals the shop's limit per refresh only while the shop refreshes every 24 *
  // 3600 = 86400 seconds. Another interval would make the comparison below meaningless.
  EXPECT_EQ(nlohmann::json::parse(verticalIn)["LimitedMallRefreshTime"], 86400) << "the shop's bounds are a day's";
  for (const auto& package : samples) {
    // Stays empty when the limited shop has no row for the package. The comparison of the two
    // optionals then demands that the sample has no limit either, which is different from a limit
    // of 0.
    std::optional<int> shop;
    for (const auto& row : limited)
      if (row["PackageId"] == package.packageId) shop = row["RestrictionsNum"].get<int>();
    EXPECT_EQ(package.limitPerDay, shop) << package.packageId;
  }

  ZelTest::TempDir dir;
  Server::Catalog older;
  std::string error;
  ASSERT_TRUE(older.Open(dir.Write("old.json", R"({"products": [{"productId": "qx_600", "cents": 600}]})"), error));
  // The file has no "packages" list at all, so the samples stand in for it.
  ASSERT_TRUE(older.Package("r_600"));
  EXPECT_EQ(older.Package("r_600")->rewards.at(0).itemcount(), 60);
  Server::Catalog none;
  ASSERT_TRUE(none.Open(dir.Write("none.json", R"({"packages": []})"), error));
  // An empty list is a decision and is respected: only a missing one brings in the samples.
  EXPECT_FALSE(none.Package("r_600"));
  // Packages written before their bounds: a free product's once a day.
  Server::Catalog unbounded;
  ASSERT_TRUE(unbounded.Open(dir.Write("unbounded.json", R"({"packages": [
    {"packageId": "free", "productId": "qx_free", "rewards": []},
    {"packageId": "paid", "productId": "qx_600", "rewards": []},
    {"packageId": "open", "productId": "qx_free", "rewards": [], "limitPerDay": 0}]})"), error)) << error;
  // DailyLimit takes the product's price in cents and uses it only when the package states no
  // limit: price 0 gives 1, price 600 gives 0. The third package states 0 itself, and that wins
  // over the default of 1 although its product is free.
  EXPECT_EQ(unbounded.Package("free")->DailyLimit(0), 1);
  EXPECT_EQ(unbounded.Package("paid")->DailyLimit(600), 0);
  EXPECT_EQ(unbounded.Package("open")->DailyLimit(0), 0);

  // Written and read back.
  Server::CatalogData back;
  ASSERT_TRUE(Server::CatalogFromText(Server::CatalogToText(Server::DefaultCatalog()), back, error)) << error;
  EXPECT_EQ(back.packages.size(), samples.size());
  EXPECT_EQ(back.packages.back().rewards.at(0).itemcount(), 1580);
  EXPECT_EQ(back.packages.front().limitPerDay, std::optional<int>(1));
  // A package without a limit must come back without one. Were it written as 0, the default that
  // depends on the price would no longer apply after one save.
  EXPECT_EQ(back.packages.back().limitPerDay, std::nullopt);
}

TEST(CatalogueFile, RecordsReadTheirSchemaNamesAndNumbersAndWriteTextForms) {
  ZelTest::TempDir dir;
  // The channel is given once by its full schema name and once by the number 8, and both must
  // arrive as TapTap. The item count is 2^53 + 1, the first whole number that a double cannot
  // hold, so reading it through floating point would give 9007199254740992.
  const auto file = dir.Write("catalog.json", R"({
    "versions": [{"gameChannel": "GameChannel_TapTap", "version": "1.2.3"}],
    "notices": [{"gameChannel": 8, "title": "标题"}],
    "giftPacks": [{"id": 3, "rewards": [{"itemId": 1001, "itemCount": 9007199254740993}]}]
  })");
  Server::Catalog catalog;
  std::string error;
  ASSERT_TRUE(catalog.Open(file, error)) << error;
  EXPECT_EQ(catalog.VersionFor(GameChannel_TapTap)->version(), "1.2.3");
  EXPECT_EQ(catalog.NoticeFor(GameChannel_TapTap)->title(), "标题");
  EXPECT_EQ(catalog.GiftPack(3)->rewards(0).itemcount(), 9007199254740993LL);
  // The file has no record for every channel to fall back on, so a channel without its own gets
  // nothing.
  EXPECT_FALSE(catalog.VersionFor(GameChannel_KuaiShou));

  const auto json = Server::RecordToJson(*catalog.VersionFor(GameChannel_TapTap));
  // Writing uses the short enum name without its prefix and leaves out the fields that were not
  // set.
  EXPECT_EQ(json.dump(), R"({"gameChannel":"TapTap","version":"1.2.3"})");

  // An enum number the schema does not list is kept and read back.
  FunctionInfo future;
  future.set_gamefunction(static_cast<GameFunction>(42));
  ASSERT_EQ(catalog.PutFunction(future), Server::EditResult::Done);
  // A second catalogue on the same file sees what PutFunction wrote to disk, not what the first
  // one holds in memory.
  Server::Catalog again;
  ASSERT_TRUE(again.Open(file, error)) << error;
  EXPECT_TRUE(again.Function(static_cast<GameFunction>(42)));
}

}  // namespace
}  // namespace ServerTest
