#pragma once
// The tips after a soul's level-up: the levels before and after, the soul's
// icon, frame and name twice, and its base attributes before and after.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class SoulUpTipsViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::int32_t ID = 0;
  GeneralSoulSystem::AddAttrList preAttrs;
  GeneralSoulSystem::AddAttrList curAttrs;
};

class SoulUpTipsViewController : public Engine::ComponentOf<SoulUpTipsViewController, ZEL::Core::UI::UIController> {
 public:
  SoulUpTipsViewController() = default;
  SoulUpTipsViewController(const SoulUpTipsViewController&) = default;

  Engine::Ref<Engine::Text> leftLabel;
  Engine::Ref<Engine::Text> rightLabel;
  Engine::Ref<Engine::Text> leftAttrText;
  Engine::Ref<Engine::Text> rightAttrText;
  Engine::Ref<Engine::Image> leftIconBg;
  Engine::Ref<Engine::Image> leftIcon;
  Engine::Ref<Engine::Image> rightIconBg;
  Engine::Ref<Engine::Image> rightIcon;
  Engine::Ref<Engine::Text> leftName;
  Engine::Ref<Engine::Text> rightName;
  Engine::Ref<Engine::Button> closeBtn;
  static void Register();
};

class SoulUpTipsView : public ZEL::Core::UI::ViewOf<SoulUpTipsViewController, SoulUpTipsViewParam> {
 public:
  void onCloseBtnClick();
  // "{name} +{value}\n" per attribute, every "值" taken out of the name.
  static std::string AttrLines(const GeneralSoulSystem::AddAttrList& attrs);

 protected:
  void OnCreate() override;
  void OnShow() override;
};

}  // namespace App::Runtime::View
