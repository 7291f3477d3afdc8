#include "game/views/chapter/ChapterGridAdapter.h"

#include <algorithm>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/resources/ResManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/chapter/ChapterManagerModel.h"
#include "game/core/common/GameEvents.h"
#include "game/core/helpers/SDKHelper.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/views/common/ViewKit.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/ui/UIMaterial.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;

namespace {

template <class C>
C* Find(Engine::Transform* root, std::string_view path) {
  Engine::Transform* t = root->Find(path);
  if (t == nullptr) return nullptr;
  if constexpr (std::is_same_v<C, Engine::Transform>) {
    return t;
  } else {
    return t->sceneObject()->GetComponent<C>();
  }
}

}  // namespace

void MyGridItemViewsHolder::VisitReferences(Engine::ReferenceVisitor& v) {
  v(ChapterTitleImage);
  v(ChapterBrief);
  v(SkipButton);
  v(SkipCountText);
  v(SkipLock);
  v(AdIcon);
  v(EntryButton);
  v(LockMask);
  v(HintText);
  v(MaterialContainer);
}

void MyGridItemViewsHolder::CollectViews() {
  Engine::Transform* root = transform();
  ChapterTitleImage = Find<Engine::Image>(root, "TitleBackground");
  ChapterBrief = Find<Engine::Text>(root, "TextGroup/ChapterBrief");
  SkipButton = Find<Engine::Button>(root, "ButtonGroup/SkipButton");
  SkipCountText = Find<Engine::Text>(root, "ButtonGroup/SkipButton/CountText");
  SkipLock = Find<Engine::Transform>(root, "ButtonGroup/SkipButton/LockIcon");
  AdIcon = Find<Engine::Transform>(root, "ButtonGroup/SkipButton/AdIcon");
  EntryButton = Find<Engine::Button>(root, "ButtonGroup/EntryButton");
  LockMask = Find<Engine::Transform>(root, "LockMask");
  HintText = Find<Engine::Text>(root, "LockMask/Frame/HintText");
  MaterialContainer = Find<Engine::Image>(root, "MaterialContainer");
}

void MyGridItemViewsHolder::UpdateViews(const ChapterGridInfo& model) {
  auto& tables = ConfigManager::Tables();
  const auto& cfg = tables.ChapterInfo().Get(model.ChapterId);
  const auto& endings = tables.ChapterEnding().Get(model.ChapterId);
  auto& architecture = QXArchitecture::Interface();
  auto* chapters = architecture.GetModel<ChapterManagerModel>();
  auto* system = architecture.GetSystem<ChapterManagerSystem>();
  _chapterId = model.ChapterId;

  if (ChapterTitleImage) SetChapterTitleImage(ChapterTitleImage, model.TitleImagePath).Forget();
  if (ChapterBrief) ChapterBrief->SetText(model.ChapterBrief);
  const std::int32_t id = cfg.Id();
  const std::int32_t difficulty = cfg.Difficulty();
  const std::int32_t basePeriod = cfg.BasePeriod();
  if (EntryButton) {
    EntryButton->onClick().RemoveAllListeners();
    EntryButton->onClick().AddListener(
        Engine::Delegate<void()>([id, difficulty, basePeriod] { OnEntryButtonClick(id, difficulty, basePeriod); }));
  }
  if (SkipButton) {
    SkipButton->onClick().RemoveAllListeners();
    SkipButton->onClick().AddListener(Engine::Delegate<void()>([id, difficulty] { OnSkipButtonClick(id, difficulty); }));
  }

  bool unlocked = false;
  bool skippable = false;
  std::int32_t skipsToday = 0;
  if (chapters != nullptr) {
    auto& unlocks = chapters->GetChapterUnlockDict();
    if (auto it = unlocks.find(id); it != unlocks.end()) unlocked = it->second;
    auto& passed = chapters->GetPassedEndingDict();
    skippable = std::any_of(endings.EndingList().begin(), endings.EndingList().end(), [&passed](std::int32_t e) {
      auto it = passed.find(e);
      return it != passed.end() && it->second;
    });
    auto& skips = chapters->GetChapterSkipDict();
    if (auto it = skips.find(id); it != skips.end()) skipsToday = it->second;
  }
  // The grey look the cell template keeps on its material container.
  std::shared_ptr<Engine::Material> grey = MaterialContainer ? Engine::UIMaterial::Of(MaterialContainer.Get()) : nullptr;
  if (grey == nullptr) grey = Engine::Material::Grey();

  if (LockMask) LockMask->sceneObject()->SetActive(!unlocked);
  if (HintText) HintText->SetText(system != nullptr ? system->GetUnlockHintText(id) : std::string());
  if (EntryButton) {
    EntryButton->SetInteractable(unlocked);
    if (auto* image = EntryButton->sceneObject()->GetComponent<Engine::Image>())
      Engine::UIMaterial::Set(image, unlocked ? nullptr : grey);
  }
  if (SkipLock) {
    SkipLock->sceneObject()->SetActive(!skippable);
    if (auto* lockButton = SkipLock->sceneObject()->GetComponent<Engine::Button>()) {
      lockButton->SetInteractable(unlocked);
      lockButton->onClick().RemoveAllListeners();
      lockButton->onClick().AddListener(Engine::Delegate<void()>([id] { OnSkipLockButtonClick(id); }));
    }
  }
  if (SkipButton) {
    SkipButton->SetInteractable(skippable);
    if (auto* image = SkipButton->sceneObject()->GetComponent<Engine::Image>()) {
      image->SetRaycastTarget(skippable);
      Engine::UIMaterial::Set(image, skippable ? nullptr : grey);
    }
  }
  if (AdIcon) AdIcon->sceneObject()->SetActive(skippable);
  if (SkipCountText) SkipCountText->SetText(std::to_string(skipsToday) + "/" + std::to_string(cfg.SkipTime()));
}

void MyGridItemViewsHolder::OnEntryButtonClick(std::int32_t chapterId, std::int32_t difficulty, std::int32_t basePeriod) {
  PlotManager::Instance()->SetPlotType(PLOTTYPE::PlotType1);
  GlobalUserData& life = *UserDataManager::Instance()->globalUserData;
  life.ChapterId = chapterId;
  life.gameDifficult = static_cast<GameDifficult>(difficulty);
  ViewKit::CloseByName("MainCityView");
  life.PromotionCtrl().SetBirthPeriod(basePeriod, true);
  ViewKit::OpenByName("ImmortalSelectView");
  ViewKit::CloseByName("ChapterSelectView");
}

void MyGridItemViewsHolder::OnSkipButtonClick(std::int32_t chapterId, std::int32_t difficulty) {
  auto* system = QXArchitecture::Interface().GetSystem<ChapterManagerSystem>();
  if (system == nullptr || !system->CheckSkipTime(chapterId)) {
    ViewKit::Toast(kSkipsUsedUp);
    return;
  }
  SDKHelper::WatchRewardAd(
      [chapterId, difficulty](bool ok) {
        if (!ok) return;
        auto& architecture = QXArchitecture::Interface();
        if (auto* s = architecture.GetSystem<ChapterManagerSystem>()) s->SkipChapter(chapterId, difficulty);
        architecture.SendEvent(System::ChapterSkipEvent{});
      },
      kSkipAd);
}

void MyGridItemViewsHolder::OnSkipLockButtonClick(std::int32_t chapterId) {
  const auto* row = ConfigManager::Tables().ChapterInfo().GetOrDefault(chapterId);
  ViewKit::Toast(row != nullptr ? row->HintText() : std::string());
}

Engine::Task<void> MyGridItemViewsHolder::SetChapterTitleImage(Engine::Ref<Engine::Image> image, std::string imagePath) {
  auto sprite = co_await ZEL::Manager::ResManager::LoadAssetAsync<Engine::Sprite>(std::move(imagePath));
  if (Engine::Image* target = image.Get(); target != nullptr && sprite != nullptr) target->SetSprite(sprite);
}

// ---- the grid ----

void ChapterGridAdapter::SetItems(std::vector<ChapterGridInfo> items) {
  _items = std::move(items);
  if (!cellTemplate || cellTemplate->sceneObject() == nullptr) return;
  Engine::Transform* parent =
      content ? static_cast<Engine::Transform*>(content.Get()) : cellTemplate->sceneObject()->transform()->parent();
  std::erase_if(_cells, [](const auto& c) { return !c; });
  while (_cells.size() < _items.size()) {
    auto copy = Engine::Instantiate(*cellTemplate->sceneObject(), parent);
    copy->SetName("Cell" + std::to_string(_cells.size()));
    auto* cell = copy->GetComponent<MyGridItemViewsHolder>();
    cell->CollectViews();
    _cells.push_back(cell);
  }
  for (std::size_t i = 0; i < _cells.size(); ++i) {
    MyGridItemViewsHolder* cell = _cells[i].Get();
    cell->sceneObject()->SetActive(i < _items.size());
    if (i < _items.size()) cell->UpdateViews(_items[i]);
  }
}

std::vector<MyGridItemViewsHolder*> ChapterGridAdapter::Cells() const {
  std::vector<MyGridItemViewsHolder*> out;
  for (const auto& cell : _cells) {
    if (out.size() == _items.size()) break;
    if (MyGridItemViewsHolder* c = cell.Get()) out.push_back(c);
  }
  return out;
}

void ChapterGridAdapter::SmoothScrollTo(int item, float duration) {
  if (_scrollTime < _scrollDuration) return;  // a scroll is running
  if (item < 0 || static_cast<std::size_t>(item) >= _cells.size() || !content) return;
  auto* cellRect = dynamic_cast<Engine::RectTransform*>(_cells[static_cast<std::size_t>(item)]->transform());
  if (cellRect == nullptr) return;
  _scrollTarget = item;
  _scrollFrom = content->anchoredPosition().y;
  // The content's top at the cell's top (cells run down from y 0).
  const float top = -(cellRect->anchoredPosition().y + cellRect->rect().height * (1.0f - cellRect->pivot().y));
  float limit = 0.0f;
  if (scrollRect && scrollRect->viewport() != nullptr)
    limit = std::max(0.0f, content->rect().height - scrollRect->viewport()->rect().height);
  _scrollTo = std::clamp(top, 0.0f, limit);
  _scrollTime = 0.0f;
  _scrollDuration = std::max(duration, 0.0001f);
}

void ChapterGridAdapter::Update() {
  if (_scrollTime >= _scrollDuration || !content) return;
  _scrollTime = std::min(_scrollDuration, _scrollTime + Engine::Time::deltaTime());
  const float t = _scrollTime / _scrollDuration;
  const float eased = 1.0f - (1.0f - t) * (1.0f - t);
  auto p = content->anchoredPosition();
  p.y = _scrollFrom + (_scrollTo - _scrollFrom) * eased;
  content->SetAnchoredPosition(p);
}

void ChapterGridAdapter::Register() {
  Engine::ComponentRegistry::Define<MyGridItemViewsHolder>("MyGridItemViewsHolder");
  Engine::ComponentRegistry::Define<ChapterGridAdapter>("ChapterGridAdapter")
      .Reference("scrollRect", &ChapterGridAdapter::scrollRect)
      .Reference("content", &ChapterGridAdapter::content)
      .Reference("cellTemplate", &ChapterGridAdapter::cellTemplate);
}

}  // namespace App::Runtime::View
