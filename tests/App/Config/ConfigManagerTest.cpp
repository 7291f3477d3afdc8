/*
 * Checks how ConfigManager turns a pack into published tables, and what remains when that fails.
 * Most tests build a pack in memory with FullPack, hand it over through UsePack and call Init(),
 * while others use the default loader and the build's sample pack. The manager's state is static,
 * so the fixture resets it around each test. A failed Init() throws, records LastError() and
 * leaves the tables as they were before. The registry test and the asset loader test need no
 * manager.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "TestBytes.h"

using ZEL::App::Config::ConfigAssetError;
using ZEL::App::Config::ConfigManager;
using ZEL::App::Config::ContentFileAssetLoader;
using ZEL::App::Config::MemoryAssetLoader;

namespace {

// Starts and ends each test with no tables. The reset in TearDown also keeps a loader set by one
// test from serving the next.
class ConfigManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ConfigManager::Reset(); }
  void TearDown() override { ConfigManager::Reset(); }
};

// A pack with an entry for every table (all empty; the one-row table holds
// a row of zero and empty values), less `skip`, with `replace` swapped in.
cfg::SharedBytes FullPack(const std::string& skip = "", const std::string& replaceName = "",
                          const cfg::ByteBuffer& replaceBytes = {}) {
  // Bytes of one default-built row, used for the tables the registry marks oneRow, because a count
  // of 0 would be refused for them.
  cfg::ConfigWriter oneRow;
  cfg::VerticalDefine().Write(oneRow);
  std::vector<std::pair<std::string, cfg::ByteBuffer>> entries;
  // Takes the names from the registry, so a newly registered table gets its entry here without a
  // change to this helper.
  for (const auto& info : cfg::Tables::Registry()) {
    const std::string name(info.entryName);
    if (name == skip) continue;
    if (name == replaceName) {
      // The replacement is the entry's whole content, row count included, as made by
      // cfgtest_support::Table.
      entries.emplace_back(name, replaceBytes);
    } else {
      entries.emplace_back(name, info.oneRow ? cfgtest_support::Table(1, oneRow.Bytes()) : cfgtest_support::Table(0));
    }
  }
  return cfgtest_support::Pack(entries);
}

// Only sets where the bytes come from; the tables change at the next Init(). The asset name must
// equal ConfigManager::AssetKey().
void UsePack(cfg::SharedBytes pack) {
  ConfigManager::SetAssetLoader(std::make_shared<MemoryAssetLoader>("AllConfigData", std::move(pack)));
}

}  // namespace

// Pins the entry names, the registry keys and their order. A table added, renamed or moved in the
// registry has to be changed at the same place in this list.
TEST(TableRegistry, NamesAndLoadOrder) {
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"tbguide", "TbGuide"},
      {"achievement_achievement", "achievement.Achievement"},
      {"achievement_achievementclue", "achievement.AchievementClue"},
      {"activity", "Activity"},
      {"activityreward", "ActivityReward"},
      {"adbox_adboxsetting", "AdBox.AdBoxSetting"},
      {"adbox_danyaoreward", "AdBox.DanyaoReward"},
      {"adbox_giftreward", "AdBox.GiftReward"},
      {"adbox_lingyuboxreward", "AdBox.LingYuBoxReward"},
      {"adbox_universalreward", "AdBox.UniversalReward"},
      {"adbox_weaponreward", "AdBox.WeaponReward"},
      {"auto_expression", "Auto.Expression"},
      {"auto_gamerunstate", "Auto.GameRunState"},
      {"unlockmanager_contentunlock", "UnlockManager.ContentUnlock"},
      {"chaptermanager_chapterending", "ChapterManager.ChapterEnding"},
      {"chaptermanager_chapterinfo", "ChapterManager.ChapterInfo"},
      {"fetters", "Fetters"},
      {"finishreward", "FinishReward"},
      {"fuben1", "Fuben1"},
      {"fuben2", "Fuben2"},
      {"fuben3", "Fuben3"},
      {"generalsoul_soulbase", "GeneralSoul.SoulBase"},
      {"generalsoul_soultalent", "GeneralSoul.SoulTalent"},
      {"gift_firsttimegift", "Gift.FirstTimeGift"},
      {"gift_giftbtncontent", "Gift.GiftBtnContent"},
      {"goldbyad", "GoldByAD"},
      {"guidestepaction", "GuideStepAction"},
      {"history", "History"},
      {"hurtinfo", "HurtInfo"},
      {"immortal_immortals", "Immortal.Immortals"},
      {"item_consumable", "item.Consumable"},
      {"item_elixir", "item.Elixir"},
      {"item_gift", "item.Gift"},
      {"item_item", "item.Item"},
      {"item_itemfulu", "item.ItemFuLu"},
      {"item_treasure", "item.Treasure"},
      {"item_zhenfa", "item.ZhenFa"},
      {"judeattr", "JudeAttr"},
      {"judetitle", "JudeTitle"},
      {"lock", "Lock"},
      {"lucky_goods", "Lucky.Goods"},
      {"lucky_pool", "Lucky.Pool"},
      {"mall_cardmall", "Mall.CardMall"},
      {"mall_collectmall", "Mall.CollectMall"},
      {"mall_improvepackage", "Mall.ImprovePackage"},
      {"mall_limitedmall", "Mall.LimitedMall"},
      {"mall_lingyumall", "Mall.LingYuMall"},
      {"mall_mallitem", "Mall.MallItem"},
      {"mall_mysterycardmall", "Mall.MysteryCardMall"},
      {"mall_product", "Mall.Product"},
      {"mall_recharge", "Mall.Recharge"},
      {"map", "Map"},
      {"partners_partner", "Partners.Partner"},
      {"period", "Period"},
      {"playerlevel", "PlayerLevel"},
      {"plot_fuben_1_1", "Plot.Fuben_1_1"},
      {"plot_fuben_1_2", "Plot.Fuben_1_2"},
      {"plot_fuben_1_3", "Plot.Fuben_1_3"},
      {"plot_fuben_1_4", "Plot.Fuben_1_4"},
      {"plot_fuben_1_5", "Plot.Fuben_1_5"},
      {"plot_fuben_1_6", "Plot.Fuben_1_6"},
      {"plot_fuben_2", "Plot.Fuben_2"},
      {"plot_fuben_3", "Plot.Fuben_3"},
      {"plot_plot_1_1", "Plot.Plot_1_1"},
      {"plot_plot_1_2", "Plot.Plot_1_2"},
      {"plot_plot_1_3", "Plot.Plot_1_3"},
      {"plot_plot_1_4", "Plot.Plot_1_4"},
      {"plot_plot_1_5", "Plot.Plot_1_5"},
      {"plot_plot_1_6", "Plot.Plot_1_6"},
      {"plot_plotcondition", "Plot.PlotCondition"},
      {"plot_ploteffect", "Plot.PlotEffect"},
      {"plotlock", "PlotLock"},
      {"role_attr", "Role.Attr"},
      {"role_selectdirection", "Role.SelectDirection"},
      {"role_selectplace", "Role.SelectPlace"},
      {"souluplevel", "SoulUpLevel"},
      {"strengthgoto", "StrengthGoTo"},
      {"strengthtips", "StrengthTips"},
      {"talent", "Talent"},
      {"talenttree", "TalentTree"},
      {"talenttreeupgrade", "TalentTreeUpgrade"},
      {"unlock_equipunlock", "UnLock.EquipUnLock"},
      {"vertical", "Vertical"},
      {"talentwelkin", "TalentWelkin"},
      {"plot_mysterydifficulty", "Plot.MysteryDifficulty"},
      {"fubenmystery", "FubenMystery"},
      {"plot_plotfubenmystery", "Plot.PlotFubenMystery"},
      {"plot_plotmystery_1", "Plot.PlotMystery_1"},
      {"plot_plotmystery_2", "Plot.PlotMystery_2"},
      {"plot_plotmystery_3", "Plot.PlotMystery_3"},
  };
  const auto& registry = cfg::Tables::Registry();
  // Equal sizes are required first because the loop indexes both lists with the same i.
  ASSERT_EQ(registry.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(registry[i].entryName, expected[i].first) << i + 1;
    EXPECT_EQ(registry[i].registryKey, expected[i].second) << i + 1;
    const std::string key(registry[i].registryKey);
    // The class name is the part after the last dot: "item.Gift" gives "Gift". Without a dot,
    // rfind returns npos, and adding 1 wraps it to 0, so "Vertical" stays whole.
    EXPECT_EQ(registry[i].className, key.substr(key.rfind('.') + 1));
    // Vertical is the only table held as a single row; FullPack depends on this flag.
    EXPECT_EQ(registry[i].oneRow, key == "Vertical");
  }
}

// The key is the path's file name without folders and extension.
TEST_F(ConfigManagerTest, PackAssetKeyComesFromTheConfigPath) {
  EXPECT_EQ(ConfigManager::ConfigPath(), "Assets/App/Config/GenData/AllConfigData.bytes");
  EXPECT_EQ(ConfigManager::AssetKey(), "AllConfigData");
}

TEST_F(ConfigManagerTest, InitLoadsTheBuildsSamplePack) {
  // Makes sure that the tables seen below come from this Init() and not from an earlier test.
  ASSERT_FALSE(ConfigManager::HasTables());
  ConfigManager::Init();  // the default loader reads build/content
  ASSERT_TRUE(ConfigManager::HasTables());
  cfg::Tables& tables = ConfigManager::Tables();
  // Each registered key must lead to a table object, which catches a registry entry that the
  // lookup does not cover.
  for (const auto& info : cfg::Tables::Registry()) EXPECT_NE(tables.TableByKey(info.registryKey), nullptr);
  EXPECT_EQ(tables.Vertical().GetRegistryKey(), "Vertical");
  // Accessor names leave out the key's prefix, so these lines tie a few accessors to their full
  // keys, such as Gift() to "item.Gift".
  EXPECT_EQ(tables.PlotMystery_3().GetRegistryKey(), "Plot.PlotMystery_3");
  EXPECT_EQ(tables.Gift().GetRegistryKey(), "item.Gift");
  EXPECT_TRUE(ConfigManager::LastError().empty());
  EXPECT_NO_THROW(ConfigManager::LoadEntryReader("item_item"));
  // With a pack loaded, an unknown entry is a PackFormatError; with none loaded the same call
  // throws std::logic_error, as the next test shows.
  EXPECT_THROW(ConfigManager::LoadEntryReader("no_such_entry"), cfg::PackFormatError);
}

// Leaves out one entry and checks that a first load that fails publishes no tables at all, not
// even those whose entries were present.
TEST_F(ConfigManagerTest, AFailedLoadPublishesNothing) {
  UsePack(FullPack("vertical"));
  try {
    ConfigManager::Init();
    // Reached only if Init() did not throw. The try block is used in place of EXPECT_THROW so that
    // the error's kind and entry can be read.
    FAIL() << "no error";
  } catch (const cfg::PackFormatError& e) {
    EXPECT_EQ(e.GetKind(), cfg::PackFormatError::Kind::MissingEntry);
    EXPECT_EQ(e.Entry(), "vertical");
  }
  EXPECT_FALSE(ConfigManager::HasTables());
  EXPECT_NE(ConfigManager::LastError().find("vertical"), std::string::npos);
  try {
    ConfigManager::Tables();
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    // Asking for tables after a failed load repeats the cause, so the caller learns which entry
    // was at fault.
    EXPECT_NE(std::string(e.what()).find("vertical"), std::string::npos);
  }
  // The pack did contain "activity"; the call is refused because the load as a whole failed.
  EXPECT_THROW(ConfigManager::LoadEntryReader("activity"), std::logic_error);
}

// Loads a good pack, then a bad one, then a good one again, and follows the address of the tables.
// References taken from Tables() must not be kept across a successful Init(), which puts another
// object in place.
TEST_F(ConfigManagerTest, AFailedReloadKeepsTheRegistryBeforeIt) {
  UsePack(FullPack());
  ConfigManager::Init();
  cfg::Tables* first = &ConfigManager::Tables();

  // Table(2) announces two rows for the one-row table, which is refused with "size != 1".
  UsePack(FullPack("", "vertical", cfgtest_support::Table(2)));
  EXPECT_THROW(ConfigManager::Init(), cfg::PackFormatError);
  // The same address proves that the earlier tables are still published, though LastError() now
  // tells of the failed reload.
  EXPECT_EQ(&ConfigManager::Tables(), first);
  EXPECT_NE(ConfigManager::LastError().find("size != 1"), std::string::npos);

  UsePack(FullPack());
  ConfigManager::Init();
  EXPECT_NE(&ConfigManager::Tables(), first);
  // A load that succeeds clears the message left by the failed one.
  EXPECT_TRUE(ConfigManager::LastError().empty());
}

TEST_F(ConfigManagerTest, BrokenPacksAndAssets) {
  // Two entries with one name fail before any table is read.
  auto pack = FullPack();
  // This pack also lacks nearly every table, so getting DuplicateEntry and not MissingEntry shows
  // that names are checked before tables are looked up.
  cfg::PackWriter w;
  w.AddEntry("activity", cfgtest_support::Table(0));
  w.AddEntry("activity", cfgtest_support::Table(0));
  UsePack(std::make_shared<const cfg::ByteBuffer>(w.Finish()));
  try {
    ConfigManager::Init();
    FAIL() << "no error";
  } catch (const cfg::PackFormatError& e) {
    EXPECT_EQ(e.GetKind(), cfg::PackFormatError::Kind::DuplicateEntry);
  }

  // A cut pack.
  cfg::ByteBuffer cut(*pack);
  // Half of a valid pack: the header still promises all entries, but the bytes end too early.
  cut.resize(cut.size() / 2);
  UsePack(std::make_shared<const cfg::ByteBuffer>(cut));
  EXPECT_THROW(ConfigManager::Init(), cfg::PackFormatError);

  // No pack file.
  ConfigManager::SetAssetLoader(std::make_shared<ContentFileAssetLoader>("/nonexistent/content"));
  // A file that cannot be read is a ConfigAssetError, while bytes that cannot be parsed are a
  // PackFormatError, so callers can tell the two apart.
  EXPECT_THROW(ConfigManager::Init(), ConfigAssetError);
  // None of the three loads succeeded, so there is still nothing published.
  EXPECT_FALSE(ConfigManager::HasTables());
  EXPECT_NE(ConfigManager::LastError().find("/nonexistent/content"), std::string::npos);
}

// Keys are looked up by exact name and are not used as paths.
TEST(ContentFileAssetLoader, KeysMapToFixedFilesOnly) {
  EXPECT_EQ(ContentFileAssetLoader::RelativePathOf("AllConfigData"),
            std::filesystem::path("App/Config/GenData/AllConfigData.bytes"));
  const std::filesystem::path root = ContentFileAssetLoader::DefaultContentRoot();
  EXPECT_EQ(root.filename(), "content");
  ContentFileAssetLoader loader(root);
  // A path leading upwards, the pack's own relative path, a key in the wrong case and an empty
  // key: each maps to an empty path and makes the load throw.
  for (const char* key : {"../../etc/passwd", "App/Config/GenData/AllConfigData.bytes", "allconfigdata", ""}) {
    EXPECT_TRUE(ContentFileAssetLoader::RelativePathOf(key).empty()) << key;
    EXPECT_THROW(loader.LoadAssetBytes(key), ConfigAssetError) << key;
  }
  // A pack's header alone takes 8 bytes, so a larger size means that there is content after it.
  EXPECT_GT(loader.LoadAssetBytes("AllConfigData")->size(), 8u);
}
