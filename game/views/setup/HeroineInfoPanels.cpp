#include "game/views/setup/HeroineInfoPanels.h"

#include "App/Config/Gen/Types.h"
#include "framework/extensions/StringExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/systems/growth/PartnerModel.h"
#include "game/views/common/ViewKit.h"
#include "game/views/setup/HeroineSelectView.h"

namespace App::Runtime::View {

using ::cfg::Role::AttrType;

const std::array<UIShowSelectFemaleInfo::Line, 16> UIShowSelectFemaleInfo::kLines = {{
    {"addAttrZH", AttrType::ZL, "智力 +{0}"},
    {"addAttrQY", AttrType::XY, "幸运 +{0}"},
    {"addAttrJJ", AttrType::JJ, "家境 +{0}"},
    {"addAttrML", AttrType::ML, "魅力 +{0}"},
    {"addAttrXW", AttrType::ZS, "血量 +{0}"},
    {"addAttrTZ", AttrType::LY, "灵域 +{0}"},
    {"addAttrWk", AttrType::WL, "武力 +{0}"},
    {"addAttrFk", AttrType::LL, "灵力 +{0}"},
    {"addAttrPercentZH", AttrType::ZLP, "智力 +{0}%"},
    {"addAttrPercentQY", AttrType::XYP, "幸运 +{0}%"},
    {"addAttrPercentJJ", AttrType::JJP, "家境 +{0}%"},
    {"addAttrPercentML", AttrType::MLP, "魅力 +{0}%"},
    {"addAttrPercentXW", AttrType::ZSP, "血量 +{0}%"},
    {"addAttrPercentTZ", AttrType::LYP, "灵域 +{0}%"},
    {"addAttrPercentWk", AttrType::WLP, "武力 +{0}%"},
    {"addAttrPercentFk", AttrType::LLP, "灵力 +{0}%"},
}};

void UIShowSelectFemaleInfo::VisitReferences(Engine::ReferenceVisitor& v) {
  for (auto& t : texts) v(t);
  v(HerorineName);
  v(femaleFigure);
  v(femaleMask);
  v(close);
}

void UIShowSelectFemaleInfo::Register() {
  auto def = Engine::ComponentRegistry::Define<UIShowSelectFemaleInfo>("UIShowSelectFemaleInfo");
  for (std::size_t i = 0; i < kLines.size(); ++i) {
    def.Field(kLines[i].element,
              std::function<void(UIShowSelectFemaleInfo&, const Engine::Json&, Engine::TemplateContext&)>(
                  [i](UIShowSelectFemaleInfo& self, const Engine::Json& v, Engine::TemplateContext& ctx) {
                    const std::string path = Engine::TemplateValue::String(v);
                    auto* target = &self;
                    ctx.Defer([target, i, path, &ctx] {
                      Engine::SceneObject* o = ctx.Resolve(path);
                      auto* t = o == nullptr ? nullptr : o->GetComponent<Engine::Text>();
                      if (t == nullptr) throw Engine::TemplateError("UIShowSelectFemaleInfo: no Text on '" + path + "'");
                      target->texts[i] = t;
                    });
                  }));
  }
  def.Reference("HerorineName", &UIShowSelectFemaleInfo::HerorineName)
      .Reference("femaleFigure", &UIShowSelectFemaleInfo::femaleFigure)
      .Reference("femaleMask", &UIShowSelectFemaleInfo::femaleMask)
      .Reference("close", &UIShowSelectFemaleInfo::close);
}

void UIShowSelectFemaleInfo::Start() {
  // The panel hides through its close button and its mask.
  Engine::Ref<UIShowSelectFemaleInfo> self(this);
  auto hide = Engine::Delegate<void()>([self] {
    if (auto* panel = self.Get()) panel->OnHideFemaleInfoAndMaskClick();
  });
  if (close) {
    close->onClick().RemoveAllListeners();
    close->onClick().AddListener(hide);
  }
  if (femaleMask) {
    if (auto* b = femaleMask->GetComponent<Engine::Button>()) {
      b->onClick().RemoveAllListeners();
      b->onClick().AddListener(hide);
    }
  }
}

void UIShowSelectFemaleInfo::SelectFemale(std::int32_t partnerID) {
  InitShowSelectInfo(partnerID);
  auto* model = QXArchitecture::Interface().GetModel<PartnerModel>();
  const auto* row = model != nullptr ? model->GetCurPartnerDefineByPartnerID(partnerID) : nullptr;
  if (row == nullptr) return;
  if (HerorineName) HerorineName->SetText(row->PartnerName());
  if (femaleFigure && !row->MainIcon().empty())
    ZEL::Core::UI::Widgets::LoadSpriteHelper::LoadSpriteByRes(femaleFigure.Get(), HeroineSelectView::kAtlas, row->MainIcon())
        .Forget();
}

void UIShowSelectFemaleInfo::InitShowSelectInfo(std::int32_t partnerID) {
  auto* model = QXArchitecture::Interface().GetModel<PartnerModel>();
  if (model == nullptr) return;
  std::map<AttrType, std::int32_t> sum;
  auto add = [&sum](const AttrGains& gains) {
    for (const auto& [type, value] : gains) sum[type] += value;
  };
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  if (ui != nullptr && ui->GetSingletonView<HeroineSelectView>() != nullptr) {
    add(model->UpdatePartnerRoleGains(partnerID));
  } else {
    std::vector<std::int32_t> ids;
    for (const auto& [id, favour] : model->partnerFavorability) ids.push_back(id);
    for (std::int32_t id : ids) {
      model->SetPartnerEfffectDesByPartnerID(id);
      add(model->UpdatePartnerRoleGains(id));
    }
  }
  ShowFormData(sum);
}

void UIShowSelectFemaleInfo::ShowFormData(const std::map<AttrType, std::int32_t>& gains) {
  for (std::size_t i = 0; i < kLines.size(); ++i) {
    if (!texts[i]) continue;
    auto it = gains.find(kLines[i].attr);
    std::string line = kLines[i].format;
    line.replace(line.find("{0}"), 3, std::to_string(it == gains.end() ? 0 : it->second));
    texts[i]->SetText(line);
  }
}

void UIShowSelectFemaleInfo::OnOpenFemaleInfoAndMAskClick() {
  sceneObject()->SetActive(true);
  ViewKit::SetActive(femaleMask, true);
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  if (auto view = ui != nullptr ? ui->GetSingletonView<HeroineSelectView>() : nullptr) view->updateFemalInfo();
}

void UIShowSelectFemaleInfo::OnHideFemaleInfoAndMaskClick() {
  sceneObject()->SetActive(false);
  ViewKit::SetActive(femaleMask, false);
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  if (auto view = ui != nullptr ? ui->GetSingletonView<HeroineSelectView>() : nullptr) view->closeFemalInfo();
}

}  // namespace App::Runtime::View
