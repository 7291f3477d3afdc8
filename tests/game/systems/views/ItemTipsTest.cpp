/*
 * Opens the item tip and the icon tip on real views and checks their texts, sprites, position and
 * size. The item tip is a single instance that is reused after closing, so several tests look for
 * traces of the item shown before: the piece marker, the icon and the height of the backdrop.
 * SetUp completes the soul's config row before it turns the screens on. Sprites arrive over later
 * frames, so the helpers pump before a test reads them. Ids without a row are opened as well, to
 * see which parts stay hidden.
 */
#include <gtest/gtest.h>

#include "framework/extensions/RectTransformExtension.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/views/tips/CommonItemTipView.h"
#include "game/systems/views/tips/IconTipsView.h"
#include "tests/support/game/ScreenFixture.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::ItemHelper;
using App::Runtime::View::CommonItemTipView;
using App::Runtime::View::CommonItemTipViewController;
using App::Runtime::View::CommonItemTipViewParam;
using App::Runtime::View::IconTipsView;
using App::Runtime::View::IconTipsViewController;
using App::Runtime::View::IconTipsViewParam;
using GameTest::SpriteName;
using ZEL::Core::Extensions::RectTransformExtension;
using ZEL::Core::UI::UIManager;

constexpr int kSoul = 100101;     // 鬼新娘, a soul, given quality SS and an icon
constexpr int kMirror = 200101;   // 青铜古镜, quality A, no atlas
constexpr int kLongDesc = 200102;

class ItemTipsTest : public GameTest::GameFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    auto longDesc = GameTest::ItemRow(kLongDesc, "长卷", 2, 2);
    longDesc->SetQuality(cfg::TypeQuality::B);
    // Five lines of forty characters, meant to need more height than kDescFitHeight; the backdrop
    // test asserts that before it relies on it.
    longDesc->SetDesc(std::string(40, 'x') + "\n" + std::string(40, 'y') + "\n" + std::string(40, 'z') + "\n" +
                      std::string(40, 'w') + "\n" + std::string(40, 'v'));
    config.Add<cfg::item::Item>(longDesc);
  }
  void SetUp() override {
    GameFixture::SetUp();
    // The row is changed in place, so whatever looks up this id later sees the new values. It has
    // to come after the base SetUp, which provides the row.
    auto* soul = const_cast<cfg::item::ItemCfg*>(ItemHelper::GetItemCfg(kSoul));
    soul->SetQuality(cfg::TypeQuality::SS);
    soul->SetAltasName("ItemAtlas");
    soul->SetIcon("item_100101");
    soul->SetDesc("红衣出嫁的女鬼。");
    GameTest::EnableScreens({kSoul});
  }
  void TearDown() override {
    GameTest::DisableScreens();
    GameFixture::TearDown();
  }

  std::shared_ptr<CommonItemTipView> OpenTip(int id, Engine::Vector3 pos = {0, 0, 0}) {
    auto param = std::make_shared<CommonItemTipViewParam>();
    param->ItemId = id;
    param->pos = pos;
    auto task = UIManager::Instance()->OpenView<CommonItemTipView>(param);
    // At most thirty frames, so a tip that never opens fails the check below instead of looping
    // forever.
    for (int i = 0; i < 30 && !task.IsCompleted(); ++i) Pump();
    EXPECT_TRUE(task.IsCompleted());
    Pump(10);  // the sprites load one after another
    return task.Result();
  }
  // The reference lasts only as long as the view, so a test must keep the view's pointer while it
  // uses the controller.
  static CommonItemTipViewController& Of(const CommonItemTipView& v) {
    return *v.ControllerAs<CommonItemTipViewController>();
  }
  static bool Shown(const Engine::Ref<Engine::Image>& i) { return i->sceneObject()->activeSelf(); }
};

TEST_F(ItemTipsTest, ASoulShowsItsFramesNameCountAndPieceMarker) {
  ItemHelper::AddItem(kSoul, 3, false);
  auto tip = OpenTip(kSoul, {0, 150, 0});
  ASSERT_NE(tip, nullptr);
  auto& c = Of(*tip);
  EXPECT_TRUE(c.mainPanel->sceneObject()->activeSelf());
  EXPECT_EQ(c.mainPanel->localPosition(), (Engine::Vector3{0, 150, 0}));
  EXPECT_EQ(c.name->text(), "<color=#FF4343>鬼新娘</color>");
  EXPECT_EQ(c.hasNum->text(), "已拥有：3");
  EXPECT_EQ(c.desc->text(), "红衣出嫁的女鬼。");
  // The frame, the piece marker and the colour of the name all follow from quality SS, which SetUp
  // gave the soul.
  EXPECT_EQ(GameTest::SpriteName(c.IconBg), "ItemFrame_1_4");
  EXPECT_EQ(GameTest::SpriteName(c.Bg), "Ty_Frame_1_1");
  EXPECT_EQ(GameTest::SpriteName(c.Icon), "item_100101");
  EXPECT_TRUE(Shown(c.suiPianImage));
  EXPECT_EQ(GameTest::SpriteName(c.suiPianImage), "Piece_1_4");
}

TEST_F(ItemTipsTest, AReusedTipHidesThePieceMarkerAndLeavesAnIconWithoutAtlasAlone) {
  auto tip = OpenTip(kSoul);
  auto& c = Of(*tip);
  // Hiding the marker later proves something only if it was visible first.
  ASSERT_TRUE(Shown(c.suiPianImage));
  UIManager::Instance()->CloseView<CommonItemTipView>();
  Pump(5);
  auto again = OpenTip(kMirror);
  ASSERT_EQ(again, tip);  // the same single-instance view
  EXPECT_FALSE(Shown(c.suiPianImage));
  // The test never adds this item, so the count reads 0 and not the word or number of an earlier
  // tip.
  EXPECT_EQ(c.hasNum->text(), "已拥有：0");
  EXPECT_EQ(c.name->text(), "<color=#9C4BE5>青铜古镜</color>");
  EXPECT_EQ(GameTest::SpriteName(c.Icon), "item_100101");  // not touched: the row names no atlas
}

TEST_F(ItemTipsTest, TheBackdropFollowsATallDescriptionAndReturnsAfterwards) {
  auto tip = OpenTip(kMirror);
  auto& c = Of(*tip);
  auto* bg = c.Bg->sceneObject()->GetComponent<Engine::RectTransform>();
  // Measured with a short description open, and used below as the height to return to.
  const float templateHeight = RectTransformExtension::GetHeight(bg);
  // Makes sure that this item really is the case where the backdrop need not grow.
  EXPECT_LE(c.desc->preferredHeight(), CommonItemTipView::kDescFitHeight);
  EXPECT_EQ(RectTransformExtension::GetHeight(bg), templateHeight);

  UIManager::Instance()->CloseView<CommonItemTipView>();
  Pump(5);
  OpenTip(kLongDesc);
  const float tall = c.desc->preferredHeight();
  ASSERT_GT(tall, CommonItemTipView::kDescFitHeight);
  // The backdrop is 276 high plus whatever the text needs beyond 123. A text of height 200 would
  // give 200 - 123 + 276 = 353.
  EXPECT_FLOAT_EQ(RectTransformExtension::GetHeight(bg), tall - 123.0f + 276.0f);

  UIManager::Instance()->CloseView<CommonItemTipView>();
  Pump(5);
  OpenTip(kMirror);
  // Compared exactly: the height must be set back and not built up from one opening to the next.
  EXPECT_EQ(RectTransformExtension::GetHeight(bg), templateHeight);
}

TEST_F(ItemTipsTest, AnUnknownItemLeavesThePanelHidden) {
  auto tip = OpenTip(999999, {0, 150, 0});
  auto& c = Of(*tip);
  EXPECT_FALSE(c.mainPanel->sceneObject()->activeSelf());
  // The position is applied even though there is no item to show.
  EXPECT_EQ(c.mainPanel->localPosition(), (Engine::Vector3{0, 150, 0}));
}

TEST_F(ItemTipsTest, IconTipsShowThePictureNameAndGradientOfTheQuality) {
  // Like OpenTip, but for the other view, which takes its own parameter type and no position.
  auto open = [&](int id) {
    auto param = std::make_shared<IconTipsViewParam>();
    param->Id = id;
    auto task = UIManager::Instance()->OpenView<IconTipsView>(param);
    for (int i = 0; i < 30 && !task.IsCompleted(); ++i) Pump();
    Pump(5);
    return task.Result();
  };
  auto view = open(kSoul);
  ASSERT_NE(view, nullptr);
  // The fill can be waited for: its handle stays valid and ends.
  EXPECT_TRUE(view->FillTask().IsValid());
  EXPECT_TRUE(view->FillTask().IsCompleted());
  auto& c = *view->ControllerAs<IconTipsViewController>();
  EXPECT_TRUE(c.Icon->sceneObject()->activeSelf());
  // A different sprite from the item_100101 that the item tip shows for the same soul.
  EXPECT_EQ(GameTest::SpriteName(c.Icon), "Da_100101");
  EXPECT_EQ(c.Name->text(), "<color=#FF4343>鬼新娘</color>");
  EXPECT_TRUE(c.Gradient->enabled());
  // Turned into byte colours first, so the comparison does not hang on floating-point rounding.
  EXPECT_EQ(Engine::Color32(c.Gradient->Color1()), (Engine::Color32{0x4f, 0x03, 0x03, 255}));
  EXPECT_EQ(Engine::Color32(c.Gradient->Color2()), (Engine::Color32{0xb8, 0x51, 0x51, 255}));

  // The close button closes it; an id without a row shows neither picture nor gradient.
  c.CloseBtn->onClick().Invoke();
  Pump(30);
  // Null, not an empty list, is what tells that no such view is open.
  EXPECT_EQ(UIManager::Instance()->GetViews<IconTipsView>(), nullptr);
  auto none = open(999999);
  auto& d = *none->ControllerAs<IconTipsViewController>();
  EXPECT_FALSE(d.Icon->sceneObject()->activeSelf());
  // The gradient was on for the soul, so an id without a row has to leave it off.
  EXPECT_FALSE(d.Gradient->enabled());
}

}  // namespace
