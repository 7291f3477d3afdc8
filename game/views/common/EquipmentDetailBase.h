#pragma once
// The detail popup of one piece of equipment (a soul, a paranormal item, a
// medium, a spirit candle, an elixir): its quality's background, its frame
// and icon, its name, attribute title and set title in its quality's text
// colour, its sets, and a sell and an equip button whose taps the kind
// answers. The panel's height grows from kBaseHeight with what the kind
// shows (Height()); sprites arriving after the popup moved on to another
// piece or closed are dropped.
//
// A kind is an EquipmentDetailBase<its controller, its parameter>; its
// controller is an EquipmentDetailController with its own elements. It
// fills the popup in OnShow and answers the two taps by calling its
// system:
//
//   void SoulDetailedView::OnShow() {
//     EquipmentDetailBase::OnShow();          // the height starts again
//     ShowLook(ItemHelper::GetItemCfg(id), LoadSpriteHelper::Bgtype::Type1);
//     AddSets(DetailKit::SetText(row->FettersID(), false), kPerSet);
//     FitPanel();
//   }
//
// Main thread only.
#include <cstdint>
#include <string>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/views/common/DetailKit.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

// The elements every detail popup has.
class EquipmentDetailController : public ZEL::Core::UI::UIController {
 public:
  Engine::Ref<Engine::Image> Bg;
  Engine::Ref<Engine::Image> IconBg;
  Engine::Ref<Engine::Image> Icon;
  Engine::Ref<Engine::Text> Name;
  Engine::Ref<Engine::Text> AttrTitle;
  Engine::Ref<Engine::Text> AttrText;
  Engine::Ref<Engine::Text> FetterTitle;
  Engine::Ref<Engine::Text> fetterText;
  Engine::Ref<Engine::Text> SellPrice;
  Engine::Ref<Engine::Button> SellBtn;
  Engine::Ref<Engine::Button> EquipBtn;
  Engine::Ref<Engine::Text> TalentTitle;
  Engine::Ref<Engine::SceneObject> TalenTextRoot;  // (sic)
  Engine::Ref<Engine::Transform> TalentContent;

  // Declares them for a kind's controller C, the name and the attribute
  // title under the names its template gives them.
  template <class C>
  static void Declare(Engine::ComponentDefinition<C>& d, const char* name, const char* attrTitle) {
    using B = EquipmentDetailController;
    d.Reference("Bg", &B::Bg)
        .Reference("IconBg", &B::IconBg)
        .Reference("Icon", &B::Icon)
        .Reference(name, &B::Name)
        .Reference(attrTitle, &B::AttrTitle)
        .Reference("AttrText", &B::AttrText)
        .Reference("FetterTitle", &B::FetterTitle)
        .Reference("fetterText", &B::fetterText)
        .Reference("SellPrice", &B::SellPrice)
        .Reference("SellBtn", &B::SellBtn)
        .Reference("EquipBtn", &B::EquipBtn)
        .Reference("TalentTitle", &B::TalentTitle)
        .Reference("TalenTextRoot", &B::TalenTextRoot)
        .Reference("TalentContent", &B::TalentContent);
  }
};

namespace EquipmentDetail {

// The piece's look (none: the name empty, no sprites) while `showing`
// lasts: the background of its quality, its frame of that type, its icon,
// its name, the set title and the attribute title's colour. Gives the
// quality's text colour.
std::string ShowLook(EquipmentDetailController& c, ZEL::Core::UI::ShowingToken showing, const ::cfg::item::ItemCfg* item,
                     ZEL::Core::UI::Widgets::LoadSpriteHelper::Bgtype frame);
// Shows the sets' text; gives the height it takes plus `perSet` a set.
float ShowSets(EquipmentDetailController& c, const DetailKit::Sets& sets, float perSet);
// The background takes that height.
void FitPanel(EquipmentDetailController& c, float height);

}  // namespace EquipmentDetail

template <class C, class P>
class EquipmentDetailBase : public ZEL::Core::UI::ViewOf<C, P> {
 public:
  static constexpr float kBaseHeight = 440.0f;
  static constexpr const char* kFetterTitle = "【羁绊属性】";

  // The kind's answers to the two buttons.
  virtual void OnClickSell() = 0;
  virtual void OnClickEquip() = 0;

  float Height() const { return _height; }

 protected:
  void OnCreate() override {
    ZEL::Core::UI::UIView::OnCreate();
    if (C* c = this->Elements()) {
      ZEL::Core::UI::OnClick(c->SellBtn, *this, &EquipmentDetailBase::OnClickSell);
      ZEL::Core::UI::OnClick(c->EquipBtn, *this, &EquipmentDetailBase::OnClickEquip);
    }
  }
  // The height starts again at kBaseHeight.
  void OnShow() override {
    ZEL::Core::UI::UIView::OnShow();
    _height = kBaseHeight;
  }

  std::string ShowLook(const ::cfg::item::ItemCfg* item, ZEL::Core::UI::Widgets::LoadSpriteHelper::Bgtype frame) {
    C* c = this->Elements();
    return c != nullptr ? EquipmentDetail::ShowLook(*c, this->Showing(), item, frame) : std::string();
  }
  // The sets' text, and the height it takes plus `perSet` for each set.
  void AddSets(const DetailKit::Sets& sets, float perSet) {
    if (C* c = this->Elements()) _height += EquipmentDetail::ShowSets(*c, sets, perSet);
  }
  // The background takes the panel's height, less `less`.
  void FitPanel(float less = 0.0f) {
    if (C* c = this->Elements()) EquipmentDetail::FitPanel(*c, _height - less);
  }

  float _height = kBaseHeight;
};

}  // namespace App::Runtime::View
