/*
 * Wraps the screen fixture for the tutorial tests: it starts each test with fresh hooks, turns
 * JSON rows into the live TbGuide table, and brings the game down and up again within one test.
 * The hooks and the table are static and outlive a single game, so SetUp, TearDown and Restart
 * each decide what is dropped and what is kept. A test sets its groups and conditions before
 * Start() and then reads the overlay, the saved record or the result of a tap.
 */
#include "tests/game/guide/GuideFixture.h"

#include "App/Config/ConfigJson.h"
#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Json.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIManager.h"
#include "game/core/storage/GuideRecords.h"
#include "game/core/storage/StorageManager.h"
#include "game/guide/GuideRegistration.h"
#include "platform/core/FrameDriver.h"
#include "platform/ui/controls/EventSystem.h"
#include "tests/support/game/StorageTestSupport.h"

namespace GuideTest {

using App::Runtime::GuideTempModel;
using ZEL::App::Storage::StorageManager;

void GuideFixture::SetUp() {
  GameTest::ScreenFixture::SetUp();
  // The hooks are process-wide: only the game's own, none of earlier tests.
  App::Runtime::GuideTempSystem::Conditions().clear();
  App::Runtime::GuideTempSystem::StepActions().clear();
  // Follows the clears, which would otherwise wipe the hooks it registers.
  App::Runtime::RegisterGuide();
  enableGuide = true;
}

void GuideFixture::TearDown() {
  GameTest::ScreenFixture::TearDown();
  // Conditions added by AddCondition hold a pointer to this fixture, so they must not stay in the
  // static map once the test object is gone.
  App::Runtime::GuideTempSystem::Conditions().clear();
  App::Runtime::GuideTempSystem::StepActions().clear();
}

void GuideFixture::UseGroups(const std::string& json) {
  const cfg::EntryCodec* codec = cfg::FindCodec(cfg::EntryCodecs(), "tbguide");
  cfg::JsonContext ctx("tbguide.json");
  // The rows go through the table's own codec into bytes, and TbGuide reads them back from the
  // whole buffer.
  auto bytes = std::make_shared<const cfg::ByteBuffer>(codec->encode(cfg::Json::parse(json), ctx));
  cfg::ConfigReader reader(bytes, 0, bytes->size());
  ZEL::App::Config::ConfigManager::Tables().SetTbGuide(std::make_unique<cfg::TbGuide>(reader));
}

void GuideFixture::WaitForWrites() { EXPECT_TRUE(StorageTest::SettleWrites([this] { Pump(); })); }

void GuideFixture::Restart() {
  // Comes before the teardown, so that the next game finds everything the first one saved.
  WaitForWrites();
  auto keepFlags = flags;
  auto keepConditions = App::Runtime::GuideTempSystem::Conditions();
  // The base versions are called because this class's own would clear the hooks.
  GameTest::ScreenFixture::TearDown();
  GameTest::ScreenFixture::SetUp();
  App::Runtime::RegisterGuide();
  // insert leaves existing keys alone, so it adds the tests' conditions without replacing what
  // RegisterGuide has put there.
  App::Runtime::GuideTempSystem::Conditions().insert(keepConditions.begin(), keepConditions.end());
  enableGuide = true;
  flags = keepFlags;
}

bool GuideFixture::StepShown() {
  auto overlay = App::Runtime::GuideTempSystem::Instance()->Overlay();
  // An overlay can be open with its step still waiting, hence the further checks on the canvas and
  // the object.
  if (overlay == nullptr || overlay->ViewObject() == nullptr) return false;
  auto* c = overlay->ControllerAs<App::Runtime::View::GuideTempViewController>();
  return c != nullptr && c->canvas && c->canvas->enabled() && overlay->ViewObject()->activeInHierarchy();
}

std::vector<std::int32_t> GuideFixture::SavedGroups() {
  auto record = StorageManager::GetStorageModel<GuideTempModel>();
  // A missing record and an empty one look the same to the caller.
  return record != nullptr ? record->CompletedGroups : std::vector<std::int32_t>{};
}

std::string GuideFixture::TapElement(const std::string& path) {
  auto* element = App::Runtime::View::GuideTempView::FindElement(path);
  Engine::Vector2 point;
  if (element == nullptr || !Engine::EventSystem::ScreenCentreOf(element->sceneObject(), point)) return "(no element)";
  const auto result = Engine::EventSystem::Tap(point);
  // Whatever took the tap is returned, which may be an element lying over the one asked for.
  return result.clickedPath;
}

std::string Step(const std::string& types, const std::string& focus, const std::string& targets,
                 const std::string& extra) {
  // `types` and `targets` are raw JSON, `focus` is quoted here. `extra` brings its own leading
  // comma and comes last, so a second "Dialog" in it takes the place of the default one.
  return R"({"Id": 1, "NextId": 0, "EnterAction": "", "LeaveAction": "", "NextAddCondition": "", "Type": )" + types +
         R"(, "FocusView": ")" + focus + R"(", "Dialog": "测试对话", "ClickTarget": )" + targets +
         R"(, "HandRotation": 0, "HandOffset": [0, 0], "TipType": 0, "TipYoffset": 0, "ImageRes": "")" + extra + "}";
}

std::string Group(int id, const std::string& condition, int endType, const std::string& pre,
                  const std::string& steps) {
  // `pre` is a raw JSON array and `steps` is one or more Step() results joined by commas.
  return R"({"Id": )" + std::to_string(id) + R"(, "Condition": ")" + condition +
         R"(", "EndType": )" + std::to_string(endType) + R"(, "Prebigstep": )" + pre + R"(, "StepList": [)" + steps +
         "]}";
}

}  // namespace GuideTest
