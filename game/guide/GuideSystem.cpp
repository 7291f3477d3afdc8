/*
 * Picks one due group of TbGuide, shows its dialogs on the framework's GuideView and records the
 * group once its last dialog is tapped away. Startup hands over only the group's id in a
 * GuideViewParam; the behaviour object attached to the view finds the group again by that id and
 * steps through it on taps. After the last step it calls back into Complete, which extends the
 * same record that Startup reads to skip groups.
 */
#include "game/guide/GuideSystem.h"

#include <algorithm>
#include <string>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/dialogs/ServiceViews.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "game/core/storage/GuideRecords.h"
#include "game/core/storage/StorageManager.h"
#include "game/guide/GuideTempSystem.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::App::Storage::StorageManager;
using ZEL::App::Views::GuideView;
using ZEL::App::Views::GuideViewController;
using ZEL::App::Views::GuideViewParam;

namespace {

const cfg::GuideGroup* Group(std::int32_t id) {
  return ConfigManager::HasTables() ? ConfigManager::Tables().TbGuide().GetOrDefault(id) : nullptr;
}

// The overlay's behaviour: the group's dialogs one after the other.
class GuideViewBehaviour : public ZEL::App::Views::IServiceViewBehaviour,
                           public std::enable_shared_from_this<GuideViewBehaviour> {
 public:
  void OnCreate(ZEL::Core::UI::UIView& view) override {
    _view = std::static_pointer_cast<GuideView>(view.shared_from_this());
    auto* c = view.ControllerAs<GuideViewController>();
    if (c != nullptr) ZEL::Core::UI::OnClick(c->Mask, *this, &GuideViewBehaviour::OnTap);
  }
  void OnShow(ZEL::Core::UI::UIView& view) override {
    auto param = view.ParamAs<GuideViewParam>();
    _group = param != nullptr ? Group(param->groupId) : nullptr;
    _step = 0;
    if (_group == nullptr) {
      Engine::Debug::LogWarning("guide: GuideView opened for group " +
                                std::to_string(param != nullptr ? param->groupId : 0) + ", which TbGuide does not hold");
    }
    ShowStep();
  }
  void OnClose(ZEL::Core::UI::UIView&) override { _group = nullptr; }

  void OnTap() {
    if (_group == nullptr) return;
    // The index moves on before the test. With three steps the first two taps show steps 1 and 2;
    // the third makes _step 3, which ends the group.
    if (++_step < _group->StepList().size()) {
      ShowStep();
      return;
    }
    const std::int32_t id = _group->Id();
    // Cleared before Complete and Close, so a further tap while the view closes returns at the top
    // and cannot end the group twice. The id is copied first because it is still needed.
    _group = nullptr;
    GuideSystem::Instance().Complete(id);
    if (auto view = _view.lock()) view->Close();
  }

 private:
  void ShowStep() {
    auto view = _view.lock();
    auto* c = view != nullptr ? view->ControllerAs<GuideViewController>() : nullptr;
    if (c == nullptr || !c->TipText) return;
    const bool any = _group != nullptr && _step < _group->StepList().size();
    c->TipText->SetText(any ? _group->StepList()[_step].Dialog() : std::string());
  }

  // Weak, so the behaviour does not keep its view alive; users lock it and do nothing when the
  // view is gone.
  std::weak_ptr<GuideView> _view;
  const cfg::GuideGroup* _group = nullptr;
  std::size_t _step = 0;
};

}  // namespace

GuideSystem& GuideSystem::Instance() {
  static auto* system = new GuideSystem();
  // The system itself is never deleted; a reset only drops the cached record, and the next
  // Record() fetches it anew.
  static const Engine::ResetHook reset([] { system->_record.reset(); });
  return *system;
}

GuideModel& GuideSystem::Record() {
  // Fetched on first use. When no store is started, or it returns no model, an empty record in
  // memory stands in, so callers can always dereference the result.
  if (_record == nullptr && StorageManager::IsStarted()) _record = StorageManager::GetStorageModel<GuideModel>();
  if (_record == nullptr) _record = std::make_shared<GuideModel>();
  return *_record;
}

bool GuideSystem::IsCompleted(std::int32_t groupId) const {
  // The const_cast is needed because Record() may still have to fetch or create the record; the
  // list is only read here.
  const auto& ids = const_cast<GuideSystem*>(this)->Record().CompletedGroups;
  return std::find(ids.begin(), ids.end(), groupId) != ids.end();
}

void GuideSystem::Complete(std::int32_t groupId) {
  if (groupId <= 0 || IsCompleted(groupId)) return;
  Record().CompletedGroups.push_back(groupId);
  if (StorageManager::IsStarted()) StorageManager::SaveData(false);
}

Engine::Task<std::int32_t> GuideSystem::Startup() {
  if (!ConfigManager::HasTables()) co_return 0;
  const auto& conditions = GuideTempSystem::Conditions();
  for (const auto& group : ConfigManager::Tables().TbGuide().DataList()) {
    if (IsCompleted(group->Id()) || group->StepList().empty()) continue;
    if (!group->Condition().empty()) {
      // An unknown name, an empty function and a condition that returns false are treated alike:
      // the group is skipped and the next one tried.
      auto hook = conditions.find(group->Condition());
      if (hook == conditions.end() || !hook->second || !hook->second()) continue;
    }
    auto* ui = ZEL::Core::UI::UIManager::Instance();
    if (ui == nullptr) co_return 0;
    auto param = std::make_shared<GuideViewParam>(group->Id());
    auto show = ZEL::App::Views::UIManagerExtension::ShowGuide(ui, param);
    co_await show;
    co_return group->Id();
  }
  co_return 0;
}

void GuideSystem::InstallGuideView() {
  GuideView::SetBehaviour([] { return std::make_shared<GuideViewBehaviour>(); });
}

}  // namespace App::Runtime
