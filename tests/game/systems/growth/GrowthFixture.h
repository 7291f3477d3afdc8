#pragma once
// The fixture of the growth tests: the game fixture plus doubles of the
// growth records, the notices (toasts and alerts), the play screen and the
// immortal offer screen, and the growth entries of the architecture.
//
//   class LevelTest : public GrowthTest::GrowthFixture { ... };
//   TEST_F(LevelTest, ...) {
//     auto& vital = System<App::Runtime::VitalSpiritSystem>();   // brings the architecture up
//     vital.AddExp(100, false);
//     EXPECT_EQ(Notices().toasts.size(), 0u);
//   }
#include <memory>
#include <string>
#include <vector>

#include "game/core/architecture/QXArchitecture.h"
#include "game/systems/growth/GrowthRecords.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/systems/growth/ImmortalSystem.h"
#include "tests/support/game/GameFixture.h"

namespace GrowthTest {

// The four records and the save requests made for them.
class FakeGrowthRecords : public App::Runtime::GrowthRecords {
 public:
  std::shared_ptr<App::Runtime::VitalPresistData> GetVitalPresistData() override { return vital; }
  std::shared_ptr<App::Runtime::TalentTreeData> GetTalentTreeData() override { return trees; }
  std::shared_ptr<App::Runtime::TalentWelkinSaveData> GetTalentWelkinSaveData() override { return welkin; }
  std::shared_ptr<App::Runtime::PartnerData> GetPartnerData() override { return partners; }
  void SaveData(bool) override { ++saveRequests; }

  std::shared_ptr<App::Runtime::VitalPresistData> vital = std::make_shared<App::Runtime::VitalPresistData>();
  std::shared_ptr<App::Runtime::TalentTreeData> trees = std::make_shared<App::Runtime::TalentTreeData>();
  std::shared_ptr<App::Runtime::TalentWelkinSaveData> welkin = std::make_shared<App::Runtime::TalentWelkinSaveData>();
  std::shared_ptr<App::Runtime::PartnerData> partners = std::make_shared<App::Runtime::PartnerData>();
  int saveRequests = 0;
};

using RecordingNotices = GameTest::RecordingNotices;

class FakePlayScreen : public App::Runtime::Seams::IPlayScreen {
 public:
  void AddNeedShowInfo(const std::string&, std::int32_t, bool) override {}
  void SetMask(bool) override {}
  void OnLeaveFuben() override {}
  bool IsOpen() override { return open; }
  void GetByPlotGains(std::int32_t itemId) override { gains.push_back(itemId); }
  void ShowPetAnimation() override { ++petAnimations; }

  bool open = true;
  std::vector<std::int32_t> gains;
  int petAnimations = 0;
};

class FakeOfferScreen : public App::Runtime::Seams::IImmortalOfferScreen {
 public:
  void Open(std::shared_ptr<App::Runtime::View::ImmortalSelectTalentViewParam> param) override { opened.push_back(param); }
  void Close() override { ++closes; }

  std::vector<std::shared_ptr<App::Runtime::ImmortalSelectTalentViewParam>> opened;
  int closes = 0;
};

class GrowthFixture : public GameTest::GameFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The architecture with the growth entries (and the game core's), made on
  // first use.
  ZEL::Architecture::IArchitecture& Arch();
  template <class M>
  M& Model() {
    auto* m = Arch().GetModel<M>();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  template <class S>
  S& System() {
    auto* s = Arch().GetSystem<S>();
    EXPECT_NE(s, nullptr);
    return *s;
  }
  // Count of an item held (0 when none).
  static int Held(std::int32_t itemId);

  FakeGrowthRecords& GrowthRecords() { return *_records; }
  RecordingNotices& Notices() { return *_notices; }
  FakePlayScreen& Play() { return *_play; }
  FakeOfferScreen& Offer() { return *_offer; }

 private:
  std::shared_ptr<FakeGrowthRecords> _records;
  std::shared_ptr<RecordingNotices> _notices;
  std::shared_ptr<FakePlayScreen> _play;
  std::shared_ptr<FakeOfferScreen> _offer;
};

}  // namespace GrowthTest
