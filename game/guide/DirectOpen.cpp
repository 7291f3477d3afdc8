#include "game/guide/DirectOpen.h"

#include <functional>
#include <map>
#include <memory>

#include "framework/ui/core/UIManager.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/views/growth/PromotionResultView.h"
#include "game/views/growth/PromotionView.h"
#include "game/views/partner/HeroineInfoView.h"
#include "game/views/partner/PartnerListView.h"
#include "game/views/role/StrengthenView.h"
#include "game/views/setup/ImmortalDetailView.h"
#include "game/views/setup/SelectDiffView.h"
#include "game/views/soul/GeneralSoulBagView.h"
#include "game/views/treasure/TreasureBagView.h"
#include "game/views/treasure/WeaponsBagView.h"

namespace App::Runtime {

namespace {

using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIViewParam;

template <class V>
std::function<void(UIManager&)> Plain() {
  return [](UIManager& ui) { ui.OpenView<V>().Forget(); };
}

const std::map<std::string, std::function<void(UIManager&)>, std::less<>>& Openers() {
  using namespace View;
  static const std::map<std::string, std::function<void(UIManager&)>, std::less<>> openers{
      {"GeneralSoulBagView", Plain<GeneralSoulBagView>()},
      {"HeroineInfoView", Plain<HeroineInfoView>()},
      {"ImmortalDetailView", Plain<ImmortalDetailView>()},
      {"PartnerListView", Plain<PartnerListView>()},
      {"PromotionResultView", Plain<PromotionResultView>()},
      {"PromotionView", Plain<PromotionView>()},
      {"SelectDiffView", Plain<SelectDiffView>()},
      {"StrengthenView",
       [](UIManager& ui) {
         // The tips for the age the current life has reached, as at a life's end.
         auto p = std::make_shared<StrengthenViewParam>();
         if (auto* users = UserDataManager::Instance(); users != nullptr && users->globalUserData != nullptr)
           p->LifeNum = users->globalUserData->LifeCurr();
         ui.OpenView<StrengthenView>(p).Forget();
       }},
      {"TreasureBagView", Plain<TreasureBagView>()},
      {"WeaponsBagView", Plain<WeaponsBagView>()},
  };
  return openers;
}

}  // namespace

bool OpenDirectly(const std::string& view) {
  auto* ui = UIManager::Instance();
  const auto& openers = Openers();
  const auto found = openers.find(view);
  if (ui == nullptr || found == openers.end()) return false;
  found->second(*ui);
  return true;
}

std::vector<std::string> DirectlyOpenedViews() {
  std::vector<std::string> names;
  for (const auto& [name, open] : Openers()) names.push_back(name);
  return names;
}

}  // namespace App::Runtime
