/*
 * Checks the talent graph that TalentWelkinSystem builds from a nine-row table and the saved node
 * levels. BuildConfig supplies the rows and SetUp the records, and both are in place before a test
 * asks for the system through Graph(), since links and statuses are derived from them. Tests then
 * take nodes with UpLevelById, paying from held items, and follow the effect on statuses, stages
 * and the hero's attributes. The last test needs no graph: it checks the static geometry of the
 * lines between nodes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/TalentWelkinModel.h"
#include "game/systems/growth/TalentWelkinSystem.h"
#include "game/systems/growth/VitalSpiritModel.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/systems/growth/GrowthFixture.h"

namespace {

using App::Runtime::ItemHelper;
using App::Runtime::TalentWelkinNode;
using App::Runtime::TalentWelkinSystem;
using App::Runtime::WelkinAddAttrNode;
using App::Runtime::WelkinLevelStatus;
using cfg::Role::AttrType;
using State = cfg::TalentWelkinStateType;

constexpr std::int32_t kExp = 4005006;

std::shared_ptr<cfg::TalentWelkinType> AtLevel(int level) {
  auto c = std::make_shared<cfg::TalentWelkinLevelType>();
  c->SetLevel(level);
  return c;
}
std::shared_ptr<cfg::TalentWelkinType> AtDifficulty(int difficulty) {
  auto c = std::make_shared<cfg::TalentWelkinPlotType>();
  c->SetDifficult(difficulty);
  return c;
}

// 1 → 2, 3; 2 → 4; 6 → 5 (5 comes first in id order); 2, 8 and 7 are the
// breakthroughs of stages 1, 2 and 3; 9 needs player level 3.
class TalentWelkinTest : public GrowthTest::GrowthFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    struct Row {
      int id, group, bagLevel;
      State state;
      bool attr;
      std::vector<std::shared_ptr<cfg::TalentWelkinType>> conditions;
      std::vector<int> next;
      int cost;
    };
    const std::vector<Row> rows = {
        {1, 1, 1, State::StateCommonType, false, {}, {2, 3}, 10},
        {2, 1, 1, State::StateBreakThroughType, true, {AtLevel(0)}, {4}, 5},
        {3, 3, 1, State::StateCommonType, true, {AtLevel(0), AtDifficulty(1)}, {}, 0},
        {4, 3, 1, State::StateCommonType, true, {}, {}, 0},
        {5, 3, 1, State::StateCommonType, false, {}, {}, 1},
        {6, 3, 1, State::StateCommonType, false, {}, {5}, 0},
        {7, 2, 3, State::StateBreakThroughType, false, {}, {}, 0},
        {8, 1, 2, State::StateBreakThroughType, false, {}, {}, 0},
        {9, 3, 1, State::StateCommonType, true, {AtDifficulty(1), AtLevel(3)}, {}, 0},
    };
    for (const Row& r : rows) {
      auto row = std::make_shared<cfg::TalentWelkinCfg>();
      row->SetID(r.id);
      row->SetGroup(r.group);
      row->SetBagLevel(r.bagLevel);
      row->SetStateType(r.state);
      row->SetNodeType(r.attr ? "WelkinAddAttrNode" : "");
      row->SetType(r.conditions);
      row->SetNextIDList(r.next);
      // A cost of 0 leaves the expense unset, which is why nodes 8, 7 and 9 can still be taken
      // after the last experience is spent.
      if (r.cost > 0) row->SetExpend({GameTest::Stack(kExp, r.cost)});
      if (r.id == 2) row->SetAddAttrToRole({GameTest::Attr(AttrType::ZL, 5)});
      config.Add<cfg::TalentWelkin>(row);
    }
  }
  void SetUp() override {
    GrowthFixture::SetUp();
    GrowthRecords().vital->IsNewVersionFirstLogin = true;
    GrowthRecords().welkin->NodeLevelDict = {{6, 1}, {99, 1}};  // 99: a row the table no longer has
    Life();
  }
  TalentWelkinSystem& Graph() { return System<TalentWelkinSystem>(); }
  // The id must have a row: GetWelkinNodeById gives null for an unknown one, and the result is
  // dereferenced here.
  WelkinLevelStatus StatusOf(int id) { return Graph().GetWelkinNodeById(id)->WelkinLevelStatus; }
};

TEST_F(TalentWelkinTest, TheGraphIsBuiltWithItsStatuses) {
  TalentWelkinSystem& graph = Graph();
  EXPECT_EQ(graph.GetWelkinNodeById(99), nullptr);  // skipped, not fatal
  const auto& levels = GrowthRecords().welkin->NodeLevelDict;
  // Nine rows plus the leftover 99 make 10; node 6 was in the record already and is not counted
  // twice.
  EXPECT_EQ(levels.size(), 10u);  // every row entered, the old id kept
  EXPECT_EQ(levels.at(99), 1);
  EXPECT_EQ(levels.at(3), 0);
  EXPECT_NE(dynamic_cast<WelkinAddAttrNode*>(graph.GetWelkinNodeById(2)), nullptr);
  EXPECT_EQ(graph.GetWelkinNodeById(2)->LastNodeList(), std::vector<TalentWelkinNode*>{graph.GetWelkinNodeById(1)});
  EXPECT_EQ(graph.GetWelkinNodeById(1)->NextNodeList().size(), 2u);
  // Node 5 is met before 6 in id order, so its link can only be completed once both nodes exist.
  EXPECT_EQ(graph.GetWelkinNodeById(5)->LastNodeList(), std::vector<TalentWelkinNode*>{graph.GetWelkinNodeById(6)});

  EXPECT_EQ(StatusOf(1), WelkinLevelStatus::UnLock);   // a plain node without predecessors
  EXPECT_EQ(StatusOf(2), WelkinLevelStatus::Lock);     // its predecessor is not taken
  EXPECT_EQ(StatusOf(3), WelkinLevelStatus::Lock);     // the last condition (a difficulty) decides
  EXPECT_EQ(StatusOf(4), WelkinLevelStatus::Lock);     // no condition: never open
  EXPECT_EQ(StatusOf(5), WelkinLevelStatus::UnLock);   // its predecessor comes later and is taken
  EXPECT_EQ(StatusOf(6), WelkinLevelStatus::MaxLeve);
  EXPECT_EQ(StatusOf(9), WelkinLevelStatus::Lock);     // player level 0 of 3
  EXPECT_EQ(graph.GetWelkinNodeById(1)->WelkinStateType, State::StateCommonType);
  // Node 8 shares group 1 but belongs to stage 2, so it is left out.
  EXPECT_EQ(graph.GetCurGroupNodeList(1, 1),
            (std::vector<TalentWelkinNode*>{graph.GetWelkinNodeById(1), graph.GetWelkinNodeById(2)}));
  EXPECT_TRUE(graph.GetCurGroupNodeList(4, 1).empty());
}

TEST_F(TalentWelkinTest, NodesAreTakenOnceWhenOpenAndPaid) {
  // 15 pays for node 1 (10) and node 2 (5) with nothing over, so node 5, at a cost of 1, must
  // later fail for lack of items alone.
  ItemHelper::AddItem(kExp, 15, false);
  TalentWelkinSystem& graph = Graph();
  // The stage follows the breakthroughs: 1 until node 2 is taken, 2 until node 8 is, and 3 from
  // then on.
  EXPECT_EQ(graph.GetCurGroupIndex(1), 1);
  EXPECT_FALSE(graph.UpLevelById(2));  // locked: no message
  EXPECT_TRUE(Notices().toasts.empty());

  EXPECT_TRUE(graph.UpLevelById(1));
  EXPECT_EQ(Held(kExp), 5);
  EXPECT_EQ(StatusOf(1), WelkinLevelStatus::MaxLeve);
  EXPECT_EQ(StatusOf(2), WelkinLevelStatus::UnLock);
  EXPECT_FALSE(graph.UpLevelById(1));  // taken already: not bought again
  EXPECT_EQ(Held(kExp), 5);
  EXPECT_EQ(GrowthRecords().welkin->NodeLevelDict.at(1), 1);

  EXPECT_TRUE(graph.UpLevelById(2));  // exactly what is held
  EXPECT_EQ(Held(kExp), 0);
  EXPECT_EQ(graph.GetCurGroupIndex(1), 2);
  // Open but unaffordable gives a toast, whereas the locked node 2 above was refused silently.
  EXPECT_FALSE(graph.UpLevelById(5));
  EXPECT_EQ(Notices().ToastTexts(), std::vector<std::string>{"道具不足"});
  EXPECT_TRUE(graph.UpLevelById(8));
  EXPECT_EQ(graph.GetCurGroupIndex(1), 3);
  EXPECT_TRUE(graph.UpLevelById(7));
  EXPECT_EQ(graph.GetCurGroupIndex(1), 3);  // all taken: the highest stage

  // A level condition is read when the node is asked for.
  EXPECT_FALSE(graph.UpLevelById(9));
  // Written straight to the model, without a gain of experience, so the next call succeeds only if
  // it reads the level again.
  Model<App::Runtime::VitalSpiritModel>().Level = 3;
  EXPECT_TRUE(graph.UpLevelById(9));
  EXPECT_THROW(graph.UpLevelById(99), std::invalid_argument);
}

TEST_F(TalentWelkinTest, EffectsAreWrittenAfreshForEachLife) {
  ItemHelper::AddItem(kExp, 15, false);
  TalentWelkinSystem& graph = Graph();
  graph.InitEachGame();
  EXPECT_EQ(Life().AllAttrsCtrl.GetAttrValue(AttrType::ZL), 0);
  ASSERT_TRUE(graph.UpLevelById(1));
  ASSERT_TRUE(graph.UpLevelById(2));
  // The next life applies the taken nodes once: a second copy of node 2's bonus would read 10
  // instead of 5.
  graph.InitEachGame();
  graph.DoAllActivateNodeEffect();
  EXPECT_EQ(Life().AllAttrsCtrl.GetAttrCtrl(AttrType::ZL)->Attrs().Get("TalentWelkin"), 5);
}

TEST_F(TalentWelkinTest, LinkLinesTurnToTheirAngle) {
  struct Case {
    Engine::Vector2 end;
    float angle;
  };
  // Angles count clockwise from straight down, so left is 90 and right is -90; coinciding ends
  // give 0.
  const Case cases[] = {
      {{0, -10}, 0.0f}, {{10, 0}, -90.0f}, {{-10, 0}, 90.0f}, {{0, 10}, 180.0f},
      {{10, -10}, -45.0f}, {{-10, -10}, 45.0f}, {{0, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_NEAR(TalentWelkinNode::LineAngle({0, 0}, c.end), c.angle, 1e-4);
  }
  auto line = Engine::SceneObject::Create("Line");
  auto* rt = line->AddComponent<Engine::RectTransform>();
  // The offset is (30, 40), hence the length 50. The rect's height takes the length, its width the
  // thickness, and its position is the midpoint (25, 40).
  TalentWelkinNode::DrawLine({10, 20}, {40, 60}, rt, 4.0f);  // 50 long, going up-right
  EXPECT_FLOAT_EQ(rt->sizeDelta().x, 4.0f);
  EXPECT_FLOAT_EQ(rt->sizeDelta().y, 50.0f);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 25.0f);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 40.0f);
  const float a = TalentWelkinNode::LineAngle({10, 20}, {40, 60});
  // The rotation takes the negated angle because a positive z turn goes counter-clockwise: this
  // line has about -143.13 and is drawn at +143.13. Comparing quaternions avoids trouble with
  // equivalent angles such as 180 and -180.
  EXPECT_LT(Engine::Quaternion::Angle(rt->localRotation(), Engine::Quaternion::Euler(0, 0, -a)), 1e-3f);
  TalentWelkinNode::DrawLine({5, 5}, {5, 5}, rt, 2.0f);
  // Coinciding ends keep a length of 1 instead of collapsing to 0.
  EXPECT_FLOAT_EQ(rt->sizeDelta().y, 1.0f);
}

}  // namespace
