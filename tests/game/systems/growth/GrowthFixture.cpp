/*
 * Puts the growth doubles in place of the records, notices and screens before a test, and
 * registers the growth entries when the architecture is first asked for, so a test that never asks
 * runs without them.
 */
#include "tests/game/systems/growth/GrowthFixture.h"

#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/GrowthRegistration.h"

namespace GrowthTest {

void GrowthFixture::SetUp() {
  GameFixture::SetUp();
  _records = std::make_shared<FakeGrowthRecords>();
  App::Runtime::GrowthRecords::SetCurrent(_records);
  _notices = std::make_shared<RecordingNotices>();
  App::Runtime::Seams::Notices::Set(_notices);
  _play = std::make_shared<FakePlayScreen>();
  App::Runtime::Seams::PlayScreen::Set(_play);
  _offer = std::make_shared<FakeOfferScreen>();
  App::Runtime::Seams::ImmortalOfferScreen::Set(_offer);
}

void GrowthFixture::TearDown() {
  // The current records outlive the fixture object, so they are detached before the base tears
  // down.
  App::Runtime::GrowthRecords::SetCurrent(nullptr);
  GameFixture::TearDown();
}

ZEL::Architecture::IArchitecture& GrowthFixture::Arch() {
  App::Runtime::RegisterGrowth();
  return App::Runtime::QXArchitecture::Interface();
}

int GrowthFixture::Held(std::int32_t itemId) {
  auto* item = App::Runtime::ItemHelper::GetItem(itemId);
  return item == nullptr ? 0 : item->LeftNum();
}

}  // namespace GrowthTest
