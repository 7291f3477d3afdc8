#pragma once
// The level-up screen's exchange: mode 1 decomposes the pieces of a soul at
// the top level into exchange items (whole batches of the piece item's
// ExChangeRadio); mode 2 turns exchange items into the pieces missing for
// the next level. It spends first and adds only what the spend paid for.
// Main thread only.
#include <cstdint>
#include <memory>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/systems/soul/SoulLists.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class SoulExchangeViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::int32_t iType = 1;
  SoulItemData data;
  const ::cfg::GeneralSoul::SoulBaseCfg* cfg = nullptr;
};

class SoulExchangeViewController
    : public Engine::ComponentOf<SoulExchangeViewController, ZEL::Core::UI::UIController> {
 public:
  SoulExchangeViewController() = default;
  SoulExchangeViewController(const SoulExchangeViewController&) = default;

  Engine::Ref<Engine::Text> titleText;
  Engine::Ref<Engine::Image> leftBg;
  Engine::Ref<Engine::Image> leftImage;
  Engine::Ref<Engine::Text> leftNum;
  Engine::Ref<Engine::Image> rightBg;
  Engine::Ref<Engine::Image> rightImage;
  Engine::Ref<Engine::Text> rightNum;
  Engine::Ref<Engine::Text> exchangeLabel;
  Engine::Ref<Engine::Button> cancelBtn;
  Engine::Ref<Engine::Button> SureBtn;

  static void Register();
};

class SoulExchangeView : public ZEL::Core::UI::ViewOf<SoulExchangeViewController, SoulExchangeViewParam> {
 public:
  static constexpr const char* kDecomposed = "成功分解";
  static constexpr const char* kTooFewToDecompose = "碎片不足无法分解";

  void OnClickSure();
  void OnClickCancel();
  int iType = 1;

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
};

}  // namespace App::Runtime::View
