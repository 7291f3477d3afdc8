#pragma once
// The bound elements of the play screen (MainView): the story list, the
// eight attribute places, gold, realm, title, figures, background, plot
// images, dungeon buttons and the buttons around them. The template sets
// them; an element it leaves out is simply not drawn or not hooked.
#include <vector>

#include "framework/ui/core/UIController.h"
#include "game/views/battle/BattleHud.h"
#include "game/views/play/ItemFubenComponent.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ScrollRect.h"

namespace App::Runtime::View {

class MainViewController : public Engine::ComponentOf<MainViewController, ZEL::Core::UI::UIController> {
 public:
  MainViewController() = default;
  MainViewController(const MainViewController&) = default;

  template <class T>
  using Ref = Engine::Ref<T>;
  using Object = Engine::SceneObject;

  Ref<Engine::Button> buttonListPlot;
  // The eight attribute places, in place order (JJ ML ZL XY ZS WL LL LY).
  Ref<Engine::Button> buttonZH, buttonQY, buttonJJ, buttonML, buttonXW, buttonTZ, buttonWK, buttonFK;
  std::vector<Ref<Engine::Text>> textAttrs;
  std::vector<Ref<Engine::Text>> textAttrNames;
  // The shared description panel.
  Ref<Object> goRootTalentDesc;
  Ref<Engine::Button> buttonTalentDescMask;
  Ref<Engine::Text> textTalent;
  Ref<Engine::Text> textTalentDesc;
  // Realm and title.
  Ref<Engine::Text> PeriodText;
  Ref<Object> kSkeletonPromotion;
  Ref<Engine::Button> btnPeriod;
  Ref<Engine::Text> TextAttrPeriod;
  Ref<Engine::Text> textAchieve;
  Ref<Engine::Button> buttonAchieve;
  Ref<Engine::Text> textStone;
  // The story list.
  Ref<Engine::ScrollRect> scrollPlot;
  Ref<Engine::Transform> transContentPlot;
  Ref<Object> templateItemPlot;
  // One rise effect per attribute place.
  std::vector<Ref<Object>> arrEffs;
  // The hero figures: the first and second character's, and the one in use
  // (set by the screen from the chosen character).
  Ref<Engine::SkeletalFigure> kSkeletonFreeGraphic;
  Ref<Engine::RectTransform> kFreeSkeletonRect;
  Ref<Engine::SkeletalFigure> kSkeletonRuleGraphic;
  Ref<Engine::RectTransform> kRuleSkeletonRect;
  Ref<Object> kNewSkeletonHurt;
  Ref<Engine::SkeletalFigure> kSkeletonGraphic;
  Ref<Engine::RectTransform> kSkeletonRect;
  // Background layers: the far one's picture, the near one's two.
  Ref<Object> kFarObj;
  Ref<Object> kNearObj;
  Ref<Engine::RawImage> FarImage;
  std::vector<Ref<Engine::Image>> NearImages;
  Ref<Engine::Button> buttonRole;
  Ref<Engine::Button> RestartButton;
  Ref<Object> coinEff;
  Ref<ItemFubenComponent> GFFuben, ZFFuben, FLFuben, DJFuben;
  Ref<Engine::Button> buttonFemaleLead;
  Ref<Engine::Button> godButton;
  // The pet figure; its parent holds the backdrop, that parent's parent the frame.
  Ref<Engine::SkeletalFigure> Pet;
  Ref<Engine::Button> BtnMask;
  Ref<Engine::Button> BagBtn;
  Ref<Engine::Button> BagLockBtn;  // the lock over the bag while a battle runs
  Ref<Engine::Text> TxtYearAddMoney;
  Ref<Engine::Button> GFFubenLockBtn, ZFFubenLockBtn, FLFubenLockBtn, DJLockBtn;
  Ref<Engine::Button> BtnGFGiveTalent;
  Ref<Engine::Button> LuPinDouYin;
  Ref<Engine::Button> AutoBtn;
  Ref<Engine::Image> AutoImage;
  Ref<Engine::Text> AutoText;
  // The plot image places.
  std::vector<Ref<Engine::Image>> PlotImageList;
  // The idle hint hand.
  Ref<Object> GuideObj;
  // The battle: the spirit-candle animation, the HP bar, the damage lines;
  // the bag button's child "imgLock" is shown while a battle runs.
  Ref<Object> SkeletonFulu;
  Ref<BattleHPCtrl> battleHPCtrl;
  Ref<MainHurtInfoCtrl> mainHurtInfoCtrl;
  // The slots: one transform per slot of the paranormal items, the medium
  // and the candle (each with a child "Root" holding the widget), the soul
  // places' container and the widget templates, and the fly effects.
  std::vector<Ref<Engine::Transform>> TreasurePlace;
  std::vector<Ref<Engine::Transform>> ZhenFaPlace;
  std::vector<Ref<Engine::Transform>> FuLuPlace;
  Ref<Engine::Transform> transContentSoulPlace;
  Ref<Object> itemSoulPlace;
  Ref<Object> itemSoul;
  Ref<Object> itemTreasure;
  std::vector<Ref<Engine::RectTransform>> rectTransTreaEffs;

  // The eight attribute buttons in place order.
  std::vector<Engine::Button*> AttrButtons() const;
  static void Register();
};

}  // namespace App::Runtime::View
