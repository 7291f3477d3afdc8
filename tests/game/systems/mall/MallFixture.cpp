/*
 * Builds the shop tables for the mall's tests and swaps the mall's outside connections for
 * recording doubles. BuildConfig fills the tables through small row helpers, SetUp installs the
 * store, payment and screens, and TearDown takes them out again. SetUp does not start the mall: a
 * test first arranges the clock, configuration or stored record, then calls Start, which loads the
 * model, attaches the system and runs its start-up. The remaining methods look up held items and
 * listed rows.
 */
#include "tests/game/systems/mall/MallFixture.h"

#include "App/Config/Gen/Tables.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/helpers/StaticHelper.h"

namespace MallTest {

using namespace App::Runtime;
using GameTest::Stack;
using ZEL::Core::Utils::LocalTimeZone;

namespace {

// Serves both CollectMallCfg and LingYuMallCfg, which have the same setters. limit is how many
// times the offer may be bought.
template <class Row>
std::shared_ptr<Row> Offer(std::string id, std::int32_t price, std::int32_t weight, std::int32_t limit,
                           std::vector<cfg::item::Simple> gift) {
  auto row = std::make_shared<Row>();
  row->SetID(std::move(id));
  row->SetPrice(price);
  row->SetWeight(weight);
  row->SetRestrictionsNum(limit);
  row->SetGiftContent(std::move(gift));
  return row;
}

// A MallItem row ties a package id to the product that is paid for and the gift that is handed
// over.
std::shared_ptr<cfg::MallItemCfg> Pack(std::string id, std::string product, std::vector<cfg::item::Simple> gift) {
  auto row = std::make_shared<cfg::MallItemCfg>();
  row->SetPackageId(std::move(id));
  row->SetProductId(std::move(product));
  row->SetGiftContent(std::move(gift));
  return row;
}

std::shared_ptr<cfg::Mall::ProductCfg> Product(std::string id, std::int32_t cents) {
  auto row = std::make_shared<cfg::Mall::ProductCfg>();
  row->SetID(std::move(id));
  row->SetCents(cents);
  return row;
}

// One id fills both ID and PackageId. It is copied twice and not moved, because a move in the
// first call could leave nothing for the second.
std::shared_ptr<cfg::Mall::LimitedMallCfg> Limited(std::string id, cfg::TypeQuality q, std::string name,
                                                   std::string product, std::int32_t limit,
                                                   std::vector<cfg::item::Simple> gift) {
  auto row = std::make_shared<cfg::Mall::LimitedMallCfg>();
  row->SetID(id);
  row->SetPackageId(id);
  row->SetQuality(q);
  row->SetName(std::move(name));
  row->SetProductId(std::move(product));
  row->SetRestrictionsNum(limit);
  row->SetGiftContent(std::move(gift));
  return row;
}

}  // namespace

void MallFixture::BuildConfig(GameTest::TestConfig& config) {
  config.Add<cfg::Mall::CollectMall>(Offer<cfg::Mall::CollectMallCfg>("jf_1", 100, 10, 3, {Stack(kMoney, 5)}));
  // The one offer with a discount, a picture and a name of its own, and with two stacks in its
  // gift.
  auto sale = Offer<cfg::Mall::CollectMallCfg>("jf_2", 50, 10, 2, {Stack(kMoney, 1), Stack(kSoul, 2)});
  sale->SetDiscountPrice(40);
  sale->SetDiscountLabel("八折");
  sale->SetGoodsRes({"MallAtlas", "Mall_Pages"});
  sale->SetGiftName("残页合订本");
  config.Add<cfg::Mall::CollectMall>(sale);
  config.Add<cfg::Mall::CollectMall>(Offer<cfg::Mall::CollectMallCfg>("jf_3", 0, 10, 1, {Stack(kMoney, 1)}));
  // Two rows for the two places set below, so a refresh lists both. CollectMall has three rows for
  // two places, so tests must not count on a given one being listed.
  config.Add<cfg::Mall::LingYuMall>(Offer<cfg::Mall::LingYuMallCfg>("ly_1", 30, 5, 2, {Stack(kSoul, 10)}));
  config.Add<cfg::Mall::LingYuMall>(Offer<cfg::Mall::LingYuMallCfg>("ly_2", 30, 5, 2, {Stack(kSoul, 20)}));

  config.Add<cfg::Mall::LimitedMall>(
      Limited("1001", cfg::TypeQuality::B, "每日免费礼包", "qx_free", 1, {Stack(kMoney, 7), Stack(kJiFen, 100)}));
  config.Add<cfg::Mall::LimitedMall>(
      Limited("1002", cfg::TypeQuality::A, "新手礼包", "qx_600", 1, {Stack(kLingYu, 300), Stack(kSoul, 5)}));
  config.Add<cfg::Mall::LimitedMall>(
      Limited("1003", cfg::TypeQuality::S, "嫁衣礼包", "qx_3000", 2, {Stack(kLingYu, 1200)}));
  for (const char* id : {"card_a", "card_b"}) {
    auto card = std::make_shared<cfg::Mall::CardMallCfg>();
    card->SetID(id);
    card->SetName("月卡");
    // Differs from the row id on purpose of lookup: MallItem has card_a but no pkg_card_a, so a
    // search by this package id finds no row there.
    card->SetPackageId(std::string("pkg_") + id);
    card->SetProductId("qx_2800");
    card->SetGiftContent({Stack(kLingYu, 30)});
    config.Add<cfg::Mall::CardMall>(card);
  }
  auto lab = std::make_shared<cfg::Mall::MysteryCardMallCfg>();
  lab->SetID("card_lab");
  lab->SetName("研究卡");
  lab->SetPackageId("card_lab");
  lab->SetProductId("qx_1800");
  config.Add<cfg::Mall::MysteryCardMall>(lab);
  for (const char* id : {"r_600", "r_6800"}) {
    auto top = std::make_shared<cfg::Mall::RechargeCfg>();
    top->SetID(id);
    top->SetName(std::string(id) + "灵玉");
    top->SetPackageId(id);
    // id + 2 skips the "r_" prefix, so "r_600" gives product "qx_600".
    top->SetProductId(std::string("qx_") + (id + 2));
    top->SetGoodsRes({"MallAtlas", std::string("Recharge_") + id});
    top->SetGiftContent({Stack(kLingYu, 60)});
    config.Add<cfg::Mall::Recharge>(top);
  }

  // The rows for 1001 to 1003 repeat the product and gift of the LimitedMall rows above; change
  // both places together.
  config.Add<cfg::Mall::MallItem>(Pack("1001", "qx_free", {Stack(kMoney, 7), Stack(kJiFen, 100)}));
  config.Add<cfg::Mall::MallItem>(Pack("1002", "qx_600", {Stack(kLingYu, 300), Stack(kSoul, 5)}));
  config.Add<cfg::Mall::MallItem>(Pack("1003", "qx_3000", {Stack(kLingYu, 1200)}));
  config.Add<cfg::Mall::MallItem>(Pack("card_a", "qx_2800", {Stack(kLingYu, 30)}));
  config.Add<cfg::Mall::MallItem>(Pack("card_b", "qx_2800", {Stack(kLingYu, 30)}));
  config.Add<cfg::Mall::MallItem>(Pack("card_lab", "qx_1800", {}));
  config.Add<cfg::Mall::MallItem>(Pack("r_600", "qx_600", {Stack(kLingYu, 60)}));
  config.Add<cfg::Mall::MallItem>(Pack("r_6800", "qx_6800", {Stack(kLingYu, 780)}));
  // The number in a product id is its price in cents. Each product named by the rows above has an
  // entry here.
  for (auto [id, cents] : std::vector<std::pair<const char*, int>>{
           {"qx_free", 0}, {"qx_600", 600}, {"qx_1800", 1800}, {"qx_2800", 2800}, {"qx_3000", 3000}, {"qx_6800", 6800}})
    config.Add<cfg::Mall::Product>(Product(id, cents));

  auto& v = config.Vertical();
  v.SetCollectMallProductNum(2);
  v.SetLingYuMallProductNum(2);
  v.SetCollectMallRefreshTime(21600);
  v.SetLingYuMallRefreshTime(86400);
  v.SetLimitedMallRefreshTime(86400);
}

// The base SetUp runs first, and the mall's doubles go in on top of it.
void MallFixture::SetUp() {
  GameFixture::SetUp();
  LocalTimeZone::Set("Asia/Shanghai");
  StaticHelper::BmonthCard = false;
  MallStore::SetCurrent(_store);
  ::App::Runtime::Seams::MallPayment::Set(_payment);
  UseRecordingScreens(_screens);
  // The server lists every product but the free one.
  _payment->products = {{"qx_600", 600}, {"qx_1800", 1800}, {"qx_2800", 2800}, {"qx_3000", 3000}, {"qx_6800", 6800}};
}

// One object stands behind all three seams, so a test reads toasts, questions and reward dialogs
// from the same place.
void UseRecordingScreens(const std::shared_ptr<RecordingScreens>& screens) {
  ::App::Runtime::Seams::Notices::Set(screens);
  ::App::Runtime::Seams::MallScreens::Set(screens);
  ::App::Runtime::Seams::GainsDialog::Set(screens);
}

void MallFixture::UseDefaultScreens() {
  ::App::Runtime::Seams::Notices::Set(nullptr);
  ::App::Runtime::Seams::MallScreens::Set(nullptr);
  // The rewards dialog is not cleared above; this base fixture call puts its own one back.
  UseHeadlessScreens();
}

// The system goes before the model it is attached to. The store, seams, time zone and card flag
// are global state, so they are reset here to keep them from reaching the next test.
void MallFixture::TearDown() {
  _system.reset();
  _model.reset();
  MallStore::SetCurrent(nullptr);
  ::App::Runtime::Seams::MallPayment::Set(nullptr);
  UseDefaultScreens();
  StaticHelper::BmonthCard = false;
  LocalTimeZone::Set("");
  GameFixture::TearDown();
}

void MallFixture::Start() {
  // On a repeated Start the old system must be gone before its model is replaced.
  _system.reset();
  _model = std::make_unique<MallModel>();
  _model->LoadFrom(_store->record);
  // On a first start the store takes over the model's own record. This happens before StartUp, so
  // what start-up changes shows in the store's record, and a later Start finds it as a stored one.
  if (!_store->record) _store->record = _model->Record();
  _system = std::make_unique<MallSystem>();
  _system->Attach(_model.get());
  _system->StartUp();
}

// An item that was never gained has no entry and counts as 0.
std::int32_t MallFixture::Held(std::int32_t id) const {
  const Item* item = ItemHelper::GetItem(id);
  return item == nullptr ? 0 : item->LeftNum();
}

std::vector<std::string> MallFixture::Ids(const std::vector<View::MallItemData>& rows) const {
  std::vector<std::string> ids;
  for (const auto& r : rows) ids.push_back(r.Id);
  return ids;
}

// The result points into rows, so the vector must outlive it and stay unchanged; do not pass a
// temporary and keep the pointer. Null when no row has the id.
const View::MallItemData* MallFixture::Find(const std::vector<View::MallItemData>& rows, const std::string& id) const {
  for (const auto& r : rows)
    if (r.Id == id) return &r;
  return nullptr;
}

}  // namespace MallTest
