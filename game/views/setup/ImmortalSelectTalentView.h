#pragma once
// The immortal path's stage-up offer during a life: the stage's level, the
// talent on offer in its quality's colour, the stage's backdrop and figure,
// the refresh (the first of a life after the ad "广告点9") and the pick.
// The stage and the immortal type are read at each showing (a cached
// screen serves every life); only the pick closes it (not the mask).
#include <memory>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/ViewParams.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class ImmortalSelectTalentViewController
    : public Engine::ComponentOf<ImmortalSelectTalentViewController, ZEL::Core::UI::UIController> {
 public:
  ImmortalSelectTalentViewController() = default;
  ImmortalSelectTalentViewController(const ImmortalSelectTalentViewController&) = default;

  Engine::Ref<Engine::Image> pet;
  Engine::Ref<Engine::Image> BgImage;
  Engine::Ref<Engine::Image> ADimage;
  Engine::Ref<Engine::Text> talentAttrDes;
  Engine::Ref<Engine::Text> lv;
  Engine::Ref<Engine::Text> adRefresh;
  Engine::Ref<Engine::Button> refreshButton;
  Engine::Ref<Engine::Button> selectTalentButton;
  static void Register();
};

class ImmortalSelectTalentView : public ZEL::Core::UI::ViewOf<ImmortalSelectTalentViewController, ImmortalSelectTalentViewParam> {
 public:
  void OnAdvanceButtonClick();
  void OnSelectTalentClick();
  // The talent text of the offer shown now.
  void SetTalentInfo();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClickMaskArea() override {}

};

// The offer screen behind the immortal path's seam.
class ImmortalOfferScreen final : public Seams::IImmortalOfferScreen {
 public:
  void Open(std::shared_ptr<ImmortalSelectTalentViewParam> param) override;
  void Close() override;
};

}  // namespace App::Runtime::View
