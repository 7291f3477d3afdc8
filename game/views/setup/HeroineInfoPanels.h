#pragma once
// The heroine info panels, parts of the heroine screens' templates:
//
// - UIShowSelectFemaleInfo: the info panel of the heroine choice, her name,
//   figure and sixteen gain lines over a mask. While the choice screen is
//   open the lines show the picked heroine's role gains, otherwise the sum
//   over every heroine.
// - UIFemaleInfoDefineShow: one row of a heroine's stage-effect list, the
//   stage's heart and name, its favour gains, its two unlock conditions and
//   its activation effect, each lit or greyed by the row's condition flags.
// - PartnerEffectListAdapter: the stage-effect list on a virtualised list
//   (one UIFemaleInfoDefineShow on each cell's root).
// - HeroineInfo: a side panel sliding in and out on its local x (0.3 s).
// - CloseFemaleConversation: a press on its area hides a conversation
//   bubble and itself.
// - HeroineInfoViewController: the elements of the heroine info view.
//
// The sixteen gain lines are one table (kHeroineGainLines) for both
// panels; ZS and ZSP are the health attributes and read "血量".
//
// Templates:
//   {"type": "PartnerEffectListAdapter", "list": "Scroll"}   (a ListView whose
//     cell template carries a UIFemaleInfoDefineShow)
//   {"type": "UIFemaleInfoDefineShow", "isGeneral": true, "favorabilityTitle": "Fav/Title", ...}
//   {"type": "HeroineInfo", "CloseBtn": "...", "ButtonTransform": "...", "isNewOpen": false}
//   {"type": "CloseFemaleConversation", "NeedToCloseObject": "Bubble"}
//
// Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "game/systems/growth/PartnerModel.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/ReferenceFields.h"
#include "platform/math/Math.h"
#include "platform/tasks/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/EventSystem.h"
#include "platform/ui/controls/ListView.h"

namespace App::Runtime::View {

// ---- the sixteen gain lines ----

struct HeroineGainLine {
  const char* element;
  ::cfg::Role::AttrType attr;
  const char* format;
};
extern const std::array<HeroineGainLine, 16> kHeroineGainLines;
using HeroineGainTexts = std::array<Engine::Ref<Engine::Text>, 16>;
using HeroineGainMap = std::map<::cfg::Role::AttrType, std::int32_t>;

// Each text = its line's format filled with the map's value (0 when absent).
void ShowHeroineGains(const HeroineGainTexts& texts, const HeroineGainMap& gains);
// The role gains of one heroine, or summed over every heroine of the
// favour map (each one's condition flags computed first).
HeroineGainMap HeroineRoleGains(PartnerModel& model, std::int32_t partnerID);
HeroineGainMap AllHeroinesRoleGains(PartnerModel& model);

// Declares the sixteen texts as template fields named after their elements
// (clones remap them like any Reference).
template <class T>
void DefineHeroineGainTexts(Engine::ComponentDefinition<T>& def, HeroineGainTexts T::*member) {
  for (std::size_t i = 0; i < kHeroineGainLines.size(); ++i) {
    const std::string name = kHeroineGainLines[i].element;
    Engine::ReferenceFields::Declare(std::type_index(typeid(T)), name,
                                     [member, i](Engine::Component& c, Engine::ReferenceVisitor& v) {
                                       v((static_cast<T&>(c).*member)[i]);
                                     });
    def.Field(name, std::function<void(T&, const Engine::Json&, Engine::TemplateContext&)>(
                        [member, i, name](T& self, const Engine::Json& v, Engine::TemplateContext& ctx) {
                          const std::string path = Engine::TemplateValue::String(v);
                          T* target = &self;
                          ctx.Defer([target, member, i, name, path, &ctx] {
                            Engine::SceneObject* o = ctx.Resolve(path);
                            auto* t = o == nullptr ? nullptr : o->GetComponent<Engine::Text>();
                            if (t == nullptr) throw Engine::TemplateError(name + ": no Text on '" + path + "'");
                            (target->*member)[i] = t;
                          });
                        }));
  }
}

// Loads the skeletal data under `key` into the figure, then initialises it
// and plays its first animation looping on track 0 (and shows it). A later
// call for the same figure wins over a load still on its way; a failed load
// leaves the figure as it was.
void PlayFigureFirstAnimation(Engine::SkeletalFigure* figure, const std::string& key,
                              std::function<void(Engine::SkeletalFigure&)> then = {});

// ---- one stage row ----

class UIFemaleInfoDefineShow : public Engine::ComponentOf<UIFemaleInfoDefineShow> {
 public:
  static constexpr const char* kTrueColor = "#FFFFFF";
  static constexpr const char* kFalseColor = "#848484";
  static constexpr const char* kYellow = "#F3C726";
  static constexpr const char* kLightYellow = "#F2E2AF";

  UIFemaleInfoDefineShow() = default;
  // A copy has the same elements and a fill count of its own.
  UIFemaleInfoDefineShow(const UIFemaleInfoDefineShow& other)
      : ComponentOf(other),
        favorabilityTitle(other.favorabilityTitle),
        favorabilityGains(other.favorabilityGains),
        isGeneral(other.isGeneral),
        conditionTitle(other.conditionTitle),
        condition1(other.condition1),
        condition2(other.condition2),
        plotGainsTitle(other.plotGainsTitle),
        plotGains(other.plotGains),
        ActivateHeart(other.ActivateHeart),
        InactivateHeart(other.InactivateHeart),
        HeartText(other.HeartText) {}

  Engine::Ref<Engine::Text> favorabilityTitle, favorabilityGains;
  bool isGeneral = true;
  Engine::Ref<Engine::Text> conditionTitle, condition1, condition2;
  Engine::Ref<Engine::Text> plotGainsTitle, plotGains;
  Engine::Ref<Engine::Image> ActivateHeart, InactivateHeart;
  Engine::Ref<Engine::Text> HeartText;

  // Fills the row from the stage row and the flags its heroine's model
  // computed last (SetPartnerEfffectDesByPartnerID).
  void UpdateContent(const PartnerModel::PartnerDefine& row);
  void UpdateContent(const PartnerModel::PartnerDefine& row, PartnerConditionFlags flags);
  void UpdateShowInfo(const PartnerModel::PartnerDefine& row, PartnerConditionFlags flags);
  void UpdateFavorability(const PartnerModel::PartnerDefine& row, bool c1);
  void UpdatePlotGain(const PartnerModel::PartnerDefine& row, bool c1, bool c2);
  void UpdateCofirmImage(const PartnerModel::PartnerDefine& row, bool c1);  // (sic)

  static void Register();

 private:
  // Counts fills, so that a heart arriving for an earlier fill of a
  // recycled row is dropped.
  std::shared_ptr<std::uint64_t> _fill = std::make_shared<std::uint64_t>(0);
};

// ---- the stage-effect list ----

class PartnerEffectListAdapter : public Engine::ComponentOf<PartnerEffectListAdapter> {
 public:
  // The views of one cell: the row widget on its root.
  struct MyListItemViewsHolder {
    Engine::Ref<UIFemaleInfoDefineShow> row;
  };

  PartnerEffectListAdapter() = default;
  PartnerEffectListAdapter(const PartnerEffectListAdapter& other) : ComponentOf(other), list(other.list) {}

  Engine::Ref<Engine::ListView> list;

  // Replaces the rows and refills the shown cells.
  void SetItems(std::vector<const PartnerModel::PartnerDefine*> rows);
  const std::vector<const PartnerModel::PartnerDefine*>& Items() const { return _items; }
  // The shown row widget of an item, or none.
  UIFemaleInfoDefineShow* ShownRow(int index);

  static void Register();

 private:
  void Hook();
  std::vector<const PartnerModel::PartnerDefine*> _items;
  bool _hooked = false;
};

// ---- the info panel of the heroine choice ----

class UIShowSelectFemaleInfo : public Engine::ComponentOf<UIShowSelectFemaleInfo> {
 public:
  UIShowSelectFemaleInfo() = default;
  UIShowSelectFemaleInfo(const UIShowSelectFemaleInfo&) = default;

  HeroineGainTexts texts;
  Engine::Ref<Engine::Text> HerorineName;  // (sic)
  Engine::Ref<Engine::SkeletalFigure> femaleFigure;
  Engine::Ref<Engine::SceneObject> femaleMask;
  Engine::Ref<PartnerEffectListAdapter> partnerEffectListAdapter;
  Engine::Ref<class HeroineInfo> HeroineInfo;
  Engine::Ref<Engine::Button> close;

  void SelectFemale(std::int32_t partnerID);
  void InitShowSelectInfo(std::int32_t partnerID);
  void ShowFormData(const HeroineGainMap& gains);
  void InitFigure(std::int32_t partnerID);
  void SetFemaleFigure(const std::string& animation);
  void OnOpenFemaleInfoAndMAskClick();
  void OnHideFemaleInfoAndMaskClick();
  void InitShowSelectDefine() {}

  static void Register();

 protected:
  void Start() override;
};

// ---- the sliding side panel ----

class HeroineInfo : public Engine::ComponentOf<HeroineInfo> {
 public:
  static constexpr float kSlide = 0.3f;
  static constexpr float kShownOffset = 1080.0f;
  static constexpr float kParkedX = 537.0f;
  static constexpr const char* kSound = "SFX/Interactive4.mp3";

  HeroineInfo() = default;
  // A copy starts at rest, with no rows of its own.
  HeroineInfo(const HeroineInfo& other)
      : ComponentOf(other), CloseBtn(other.CloseBtn), ButtonTransform(other.ButtonTransform), isNewOpen(other.isNewOpen) {}

  bool isShow = false;
  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Transform> ButtonTransform;
  bool isNewOpen = false;
  std::vector<Engine::Ref<Engine::SceneObject>> uishowdefineInfo;

  void OnShowInfoClick();
  void OnHideInfoClick();
  void OnHideOrShowInfoClickCheck();
  void OnClickCloseBtn();
  void SetDefines();
  Engine::Vector2 RestPosition() const { return _vector2; }

  static void Register();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SlideTo(float x);
  void ShowFirstChild(bool shown);
  Engine::Vector2 _vector2;
};

// ---- a press that closes a heroine's conversation bubble ----

class CloseFemaleConversation : public Engine::ComponentOf<CloseFemaleConversation>,
                                public Engine::IPointerDownHandler {
 public:
  CloseFemaleConversation() = default;
  CloseFemaleConversation(const CloseFemaleConversation& other)
      : ComponentOf(other), NeedToCloseObject(other.NeedToCloseObject) {}

  Engine::Ref<Engine::SceneObject> NeedToCloseObject;
  void OnPointerDown(Engine::PointerEventData& eventData) override;

  static void Register();
};

// ---- the heroine info view's elements ----

class HeroineInfoViewController : public Engine::ComponentOf<HeroineInfoViewController, ZEL::Core::UI::UIController> {
 public:
  HeroineInfoViewController() = default;
  HeroineInfoViewController(const HeroineInfoViewController&) = default;

  HeroineGainTexts texts;
  Engine::Ref<Engine::Text> CharacterName;
  Engine::Ref<PartnerEffectListAdapter> partnerEffectListAdapter;
  Engine::Ref<Engine::Button> CloseButton;

  static void Register();
};

// Registers every panel component above (once per process is enough).
void RegisterHeroineInfoPanels();

}  // namespace App::Runtime::View
