/*
 * Fills the soul bag's cells and hands the category data to the shared grid. ResetData attaches
 * the list and passes the categories on; for a shown slot, UpdateViews takes the model and
 * RefreshUI draws it, looking up the piece count and the level's cost afresh. A tap goes through
 * OpenUpLevel, which packs the soul and those two counts into the level-up screen's param. Cells
 * are recycled, so a shared fill counter ties each sprite load to the fill that started it.
 */
#include "game/views/soul/SoulGridView.h"

#include <algorithm>
#include <string>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/views/common/ViewKit.h"
#include "game/views/soul/SoulUpLevelViewParam.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/FindByPath.h"
#include "game/views/soul/SoulUpLevelView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::Widgets::CellType;

namespace {

const Engine::Color kBarColour{1.0f, 0.8509804f, 0.23529412f, 1.0f};
const Engine::Color kFullBarColour{1.0f, 0.4745098f, 0.23529412f, 1.0f};

// The bar shows progress by its width, so the full width must be the one the caller scales from. A
// bar whose transform is not a RectTransform gets the colour alone.
void SetBar(Engine::Image* bar, float width, Engine::Color colour) {
  if (bar == nullptr) return;
  bar->SetColor(colour);
  if (auto* rt = dynamic_cast<Engine::RectTransform*>(bar->transform())) rt->SetSizeDelta({width, SoulItem::kBarHeight});
}

}  // namespace

// ---- a cell ----

SoulItem::SoulItem(Engine::SceneObject& r)
    : root(&r),
      name(Engine::FindByPath<Engine::Text>(&r, "name")),
      heroBg(Engine::FindByPath<Engine::Image>(&r, "hero")),
      heroIcon(Engine::FindByPath<Engine::Image>(&r, "hero/heroIcon")),
      levelLabel(Engine::FindByPath<Engine::Text>(&r, "level/label")),
      progressLabel(Engine::FindByPath<Engine::Text>(&r, "leveProgress/label")),
      progressImage(Engine::FindByPath<Engine::Image>(&r, "leveProgress/Image")),
      upLevelCan(Engine::FindByPath<Engine::Image>(&r, "upTips")),
      goHeroBtn(Engine::FindByPath<Engine::Button>(&r, "bg")) {}

void SoulItem::UpdateViews(const std::shared_ptr<CellTreasureModel>& model) {
  // Counted before the validity test, so that turning a cell into a hidden slot also outdates the
  // sprites still loading for the soul it showed before.
  ++*_fill;
  const bool valid = model != nullptr && model->Type() == CellType::VALID;
  // Hidden slots keep their place in the row (the row places its cells).
  Engine::Transform* t = root->transform();
  for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->sceneObject()->SetActive(valid);
  if (!valid) {
    _model = nullptr;
    return;
  }
  _model = model;
  _soulItemData = model->soulItemData;
  RefreshUI();
}

void SoulItem::RefreshUI() {
  auto* souls = QXArchitecture::Interface().GetSystem<GeneralSoulSystem>();
  if (souls == nullptr) return;
  const auto* row = souls->getSoulBaseCfg(_soulItemData.SoulID);
  if (name)
    name->SetText("<color=" + GeneralSoulSystem::getTextColor(_soulItemData.Quality) + ">" + _soulItemData.Name + "</color>");
  if (levelLabel) levelLabel->SetText(std::to_string(_soulItemData.Level));

  // The loads get both the shared counter and its value now; once a later fill has moved the
  // counter on, the two differ and the result is stale.
  const std::uint64_t fill = *_fill;
  const auto* item = ItemHelper::GetItemCfg(_soulItemData.SoulID);
  if (item != nullptr) {
    const std::string& atlas = item->AltasName();
    if (NamesAtlas(atlas))
      LoadSpriteFor(ZEL::Manager::ResManager::LoadSpriteAsync(atlas, _soulItemData.IconRes), heroIcon, _fill, fill).Forget();
    LoadSpriteFor(LoadSpriteHelper::LoadItemBGByQuality(item->Quality(), LoadSpriteHelper::Bgtype::Type1), heroBg, _fill, fill)
        .Forget();
  }

  // Reset first, because a recycled cell would otherwise keep the previous soul's count when this
  // one has no row or the player has no such piece item.
  _curHasNum = 0;
  if (row != nullptr)
    if (const Item* piece = ItemHelper::GetItem(row->PieceID())) _curHasNum = piece->LeftNum();
  _needNum = souls->getCurLevelNeedNum(_soulItemData.Level);
  // The cell is a plain holder: the tap is bound to its object, with what
  // this fill shows.
  OnClick(goHeroBtn, *root, [data = _soulItemData, held = _curHasNum, needed = _needNum](Engine::SceneObject&) {
    OpenUpLevel(data, held, needed);
  });
  // Written for both cases; at the top level the else branch below replaces it with kMaxLevel.
  if (progressLabel) progressLabel->SetText(std::to_string(_curHasNum) + "/" + std::to_string(_needNum));
  if (_soulItemData.Level < ConfigManager::Tables().Vertical().MaxSoulLevel()) {
    ViewKit::SetActive(upLevelCan, _curHasNum >= _needNum);
    // With 36 of 48 pieces the share is 0.75 and the bar is 108 of its 144 wide. Surplus pieces
    // stop at 1, and a need of 0 or less counts as full, which also avoids dividing by zero.
    const float share = _needNum > 0 ? std::min(static_cast<float>(_curHasNum) / static_cast<float>(_needNum), 1.0f) : 1.0f;
    SetBar(progressImage.Get(), kBarWidth * share, kBarColour);
  } else {
    ViewKit::SetActive(upLevelCan, false);
    if (progressLabel) progressLabel->SetText(kMaxLevel);
    SetBar(progressImage.Get(), kBarWidth, kFullBarColour);
  }
}

// Passes the counts of the cell's latest fill, whichever soul data the caller hands in.
void SoulItem::onGoHeroBtn(const SoulItemData& data) const { OpenUpLevel(data, _curHasNum, _needNum); }

void SoulItem::OpenUpLevel(const SoulItemData& data, std::int32_t held, std::int32_t needed) {
  auto param = std::make_shared<SoulUpLevelViewParam>();
  param->Data = data;
  param->CurHasNum = held;
  param->NeedNum = needed;
  ViewKit::Open<SoulUpLevelView>(param);
}

// ---- the grid ----

void SoulGridView::ResetData(std::vector<std::shared_ptr<CategoryTreasureModel>> categories) {
  // The grid gets its list and header height before the data it has to lay out with them.
  _grid.Attach(list.Get(), headerHeight);
  _grid.ResetData(std::move(categories));
}

void SoulGridView::Refresh() {
  // Refills what is on screen and keeps the categories as they are; souls added, removed or
  // regrouped need ResetData.
  if (list) list->RefreshShown();
}

void SoulGridView::Register() {
  Engine::ComponentRegistry::Define<SoulGridView>("SoulGridView")
      .Reference("list", &SoulGridView::list)
      .Field("headerHeight", &SoulGridView::headerHeight);
}

}  // namespace App::Runtime::View
