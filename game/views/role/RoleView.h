#pragma once
// The character sheet of a life: the hero's realm and four groups of
// percentages (damage reductions, resistances, attribute bonuses, and the
// bonuses the souls give), read at each showing; and the button that ends
// the life at once after a confirmation.
#include <array>
#include <vector>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class RoleViewController : public Engine::ComponentOf<RoleViewController, ZEL::Core::UI::UIController> {
 public:
  RoleViewController() = default;
  RoleViewController(const RoleViewController&) = default;

  using Texts = std::vector<Engine::Ref<Engine::Text>>;
  Engine::Ref<Engine::Button> buttonClose;
  Engine::Ref<Engine::Button> buttonMask;
  Engine::Ref<Engine::Button> buttonRebirth;
  Engine::Ref<Engine::Text> textPeriod;
  Texts textNameHurts, textHurts, textNameImmunes, textImmunes, textNameAttrPers, textAttrPers, textEquAttrPers,
      textEquPers;

  void VisitReferences(Engine::ReferenceVisitor& v) override;
  static void Register();
};

class RoleView : public ZEL::Core::UI::ViewOf<RoleViewController> {
 public:
  static constexpr std::array<AttrType, 3> kHurts = {AttrType::WLI, AttrType::LLI, AttrType::FinI};
  static constexpr std::array<AttrType, 7> kImmunes = {AttrType::TS, AttrType::YZ, AttrType::QS, AttrType::JS,
                                                       AttrType::CQ, AttrType::ZZ, AttrType::ZH};
  static constexpr std::array<AttrType, 8> kAttrPers = {AttrType::ZSP, AttrType::ZLP, AttrType::LYP, AttrType::XYP,
                                                        AttrType::JJP, AttrType::MLP, AttrType::WLP, AttrType::LLP};
  static constexpr std::array<AttrType, 8> kSoulPers = {AttrType::ZSP, AttrType::LYP, AttrType::WLP, AttrType::LLP,
                                                        AttrType::ZLP, AttrType::XYP, AttrType::JJP, AttrType::MLP};

  static std::string FormatToShow(float value);
  static std::int32_t GetSoulAttrAddValue(AttrType type);

  void OnButtonCloseClick();
  void OnButtonRebirthClick();

 protected:
  void OnCreate() override;
  void OnShow() override;

};

}  // namespace App::Runtime::View
