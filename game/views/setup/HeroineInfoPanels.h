#pragma once
// The heroine info panel of the heroine choice: her name, figure and
// sixteen gain lines ("智力 +{0}" ... "灵力 +{0}%") over a mask. While the
// choice screen is open the lines show the picked heroine's role gains,
// otherwise the sum over every heroine.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "App/Config/Gen/Types.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class UIShowSelectFemaleInfo : public Engine::ComponentOf<UIShowSelectFemaleInfo> {
 public:
  struct Line {
    const char* element;
    ::cfg::Role::AttrType attr;
    const char* format;
  };
  static const std::array<Line, 16> kLines;

  UIShowSelectFemaleInfo() = default;
  UIShowSelectFemaleInfo(const UIShowSelectFemaleInfo& other) : ComponentOf(other) {}

  std::array<Engine::Ref<Engine::Text>, 16> texts;
  Engine::Ref<Engine::Text> HerorineName;
  Engine::Ref<Engine::Image> femaleFigure;
  Engine::Ref<Engine::SceneObject> femaleMask;
  Engine::Ref<Engine::Button> close;

  void SelectFemale(std::int32_t partnerID);
  void InitShowSelectInfo(std::int32_t partnerID);
  void ShowFormData(const std::map<::cfg::Role::AttrType, std::int32_t>& gains);
  void OnOpenFemaleInfoAndMAskClick();
  void OnHideFemaleInfoAndMaskClick();

  void VisitReferences(Engine::ReferenceVisitor& v) override;
  static void Register();

 protected:
  void Start() override;
};

}  // namespace App::Runtime::View
