/*
 * Grades the life, picks its title and ending text, and carries the payout through to the hub. The
 * functions read the config tables, the current plot and the user data at the time of the call and
 * keep no state of their own. Collect has to come before ReturnToHub, which ends the life; the end
 * screens chain the two by passing their return as `done`.
 */
#include "game/views/finish/LifeEnd.h"

#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/play/LifeRules.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/views/common/ViewKit.h"
#include "game/views/battle/BattleView.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/play/MainView.h"

namespace App::Runtime::View::LifeEnd {

using ZEL::App::Config::ConfigManager;

namespace {

std::int32_t HeroValue(AttrType type) {
  return UserDataManager::Instance()->globalUserData->AllAttrsCtrl.GetFinalAttrValue(type);
}

std::string Colored(::cfg::TypeQuality quality, const std::string& text) {
  return "<color=" + StaticHelper::GetColorByAchieve(quality) + ">" + text + "</color>";
}

}  // namespace

Grade GradeOf(AttrType type, std::int32_t value) {
  Grade g;
  const auto& rows = ConfigManager::Tables().JudeAttr().DataList();
  auto it = std::find_if(rows.begin(), rows.end(), [type](const auto& r) { return r->AttrType() == type; });
  if (it == rows.end()) return g;
  const auto& row = **it;
  const auto& v = ConfigManager::Tables().Vertical();
  g.rated = true;
  // Bounds are tried from the top and each is inclusive: with TypeSS 90, TypeS 70 and TypeA 50, a
  // value of 70 is S and 49 is B.
  if (value >= row.TypeSS()) {
    g.quality = ::cfg::TypeQuality::SS;
    g.word = v.AttrDescSS();
  } else if (value >= row.TypeS()) {
    g.quality = ::cfg::TypeQuality::S;
    g.word = v.AttrDescS();
  } else if (value >= row.TypeA()) {
    g.quality = ::cfg::TypeQuality::A;
    g.word = v.AttrDescA();
  } else {
    g.quality = ::cfg::TypeQuality::B;
    g.word = v.AttrDescB();
  }
  // A Max of 200 turns 50 into 0.25 and 260 into 1. A Max of 0 or less gives 0 instead of a
  // division by zero.
  g.ratio = row.Max() > 0 ? std::min(static_cast<float>(value) / static_cast<float>(row.Max()), 1.0f) : 0.0f;
  return g;
}

std::vector<float> RateHero(const std::vector<Engine::Ref<Engine::Text>>& labels, bool withName) {
  // Sized by kRatedAttrs, not by the labels, so the radar gets eight values; with five labels the
  // last three stay 0.
  std::vector<float> ratios(kRatedAttrs.size(), 0.0f);
  for (std::size_t i = 0; i < kRatedAttrs.size() && i < labels.size(); ++i) {
    const Grade g = GradeOf(kRatedAttrs[i], HeroValue(kRatedAttrs[i]));
    if (!g.rated) continue;
    ratios[i] = g.ratio;
    if (!labels[i]) continue;
    const std::string word = Colored(g.quality, g.word);
    labels[i]->SetText(withName ? StaticHelper::GetAttrNameByType(kRatedAttrs[i]) + ": " + word : word);
  }
  return ratios;
}

std::string JudgeTitleText() {
  auto& rows = ConfigManager::Tables().JudeTitle().DataList();
  // The table's own list is sorted in place, highest priority first; rows of equal priority keep
  // their order, and the first row that fits gives the title.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->Priority() > b->Priority(); });
  const float years = static_cast<float>(UserDataManager::Instance()->globalUserData->LifeCurr());
  for (const auto& row : rows) {
    if (years < row->ReqAge().x || years > row->ReqAge().y) continue;
    // all_of is true for an empty list, so a row without attribute demands needs only the age,
    // whose two bounds are both inclusive.
    const bool met = std::all_of(row->ReqAttr().begin(), row->ReqAttr().end(),
                                 [](const auto& req) { return HeroValue(req.Type()) >= req.Value(); });
    if (met) return Colored(row->Quality(), row->Name());
  }
  return Colored(::cfg::TypeQuality::B, "平平无奇");
}

std::string GetEndingDesc() {
  PlotManager* plots = PlotManager::Instance();
  if (plots->PlotType() != PLOTTYPE::PlotType1) return "行动失败";
  const auto* plot = plots->CurPlotDefine();
  const std::string years = plot != nullptr ? plot->Years() : std::string();
  if (years.find("驭") != std::string::npos || years.find("副") != std::string::npos) return {};
  std::string out = "本次行动坚持了";
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = 0; i < years.size();) {
    // Each of the two marks is 3 bytes in UTF-8, hence the 3; other text is copied byte by byte.
    // "3日5时" gives the parts 3, 5 and an empty tail.
    if (years.compare(i, 3, "日") == 0 || years.compare(i, 3, "时") == 0) {
      parts.push_back(part);
      part.clear();
      i += 3;
    } else {
      part += years[i++];
    }
  }
  parts.push_back(part);
  if (parts.size() >= 2)
    out += "<color=green>" + parts[0] + "</color>日" + "<color=green>" + parts[1] + "</color>时";
  return out;
}

std::vector<ZEL::Core::UI::Widgets::SVec2> GoodsRows(bool withExperience) {
  const GlobalUserData& life = *UserDataManager::Instance()->globalUserData;
  std::vector<ZEL::Core::UI::Widgets::SVec2> rows;
  // Without goods the experience is left out as well, so the caller gets an empty list.
  if (life.Vec2Goods().empty()) return rows;
  for (const auto& g : life.Vec2Goods()) rows.emplace_back(g.ID, g.Num);
  if (withExperience) rows.emplace_back(life.ExpItemId, life.PlayerExp());
  return rows;
}

void Collect(std::int32_t factor, bool showDialog, std::function<void()> done) {
  auto param = std::make_shared<GainsDialogViewParam>();
  // The call in the loop head does the collecting, so it happens even when showDialog is false;
  // only the listing depends on that flag.
  for (const auto& g : LifeRules::CollectLifeGoods(factor))
    if (showDialog) param->items.emplace_back(g.id, g.count);
  Seams::IGainsDialog* dialog = Seams::GainsDialog::Get();
  if (param->items.empty() || dialog == nullptr) {
    if (done) done();
    return;
  }
  param->IsAddItems = false;
  param->CallBack = std::move(done);
  dialog->Show(std::move(param));
}

void ReturnToHub(std::type_index endScreen) {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  if (ui != nullptr) ui->CloseView(endScreen);
  ViewKit::Close<BattleView>();
  ViewKit::Close<MainView>();
  // The life ends after the screens are told to close and before the hub opens, so the hub does
  // not open on the old run.
  LifeRules::EndLife();
  ViewKit::Open<MainCityView>();
}

}  // namespace App::Runtime::View::LifeEnd
