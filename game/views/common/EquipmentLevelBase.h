#pragma once
// The level screen of one piece of equipment between lives (a soul, a
// paranormal item): its frame and icon, its name, its attributes now, its
// sets, and its talents by level band on tabs. Each showing starts on the
// first tab and redraws on the kind's refresh event until the screen
// closes. A level-up's follow-up (the tips with the attributes before and
// after) waits for the kind's effect to finish, and runs at the close
// when the effect is still playing.
//
// A kind is an EquipmentLevelBase<its controller, its parameter>; its
// controller is an EquipmentLevelController with its own elements. It gives
// its tabs' two sprites, draws its header and its tab's content, and
// says what its refresh event redraws:
//
//   class WeaponsUpLevelView : public EquipmentLevelBase<WeaponsUpLevelViewController, WeaponsUpLevelParam> {
//    public:
//     WeaponsUpLevelView() : EquipmentLevelBase("Di_16_2", "Di_16_1", false) {}
//    protected:
//     void OnShow() override;                  // base first, then RedrawOn<WeaponRefreshEvent>()
//     void RefreshHeader() override;
//     void RefreshContent() override;
//     void OnRefresh() override;
//   };
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

// The elements every level screen has.
class EquipmentLevelController : public ZEL::Core::UI::UIController {
 public:
  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Image> IconBg;
  Engine::Ref<Engine::Image> Icon;
  Engine::Ref<Engine::Text> Name;
  std::vector<Engine::Ref<Engine::Button>> TabTalentList;
  Engine::Ref<Engine::SkeletalFigure> skeletonEffect;
  Engine::Ref<Engine::SceneObject> FetterObj;
  Engine::Ref<Engine::Text> DescInitAttr;
  Engine::Ref<Engine::Text> DescFetter;
  Engine::Ref<Engine::Transform> TalentContent;

  // The names a kind's template gives them.
  struct Names {
    const char* close;
    const char* iconBg;
    const char* icon;
    const char* name;
    const char* effect;
    const char* attrs;
    const char* sets;
    const char* talents;
  };
  template <class C>
  static void Declare(Engine::ComponentDefinition<C>& d, const Names& n) {
    using B = EquipmentLevelController;
    d.Reference(n.close, &B::CloseBtn)
        .Reference(n.iconBg, &B::IconBg)
        .Reference(n.icon, &B::Icon)
        .Reference(n.name, &B::Name)
        .ReferenceList("TabTalentList", &B::TabTalentList)
        .Reference(n.effect, &B::skeletonEffect)
        .Reference("FetterObj", &B::FetterObj)
        .Reference(n.attrs, &B::DescInitAttr)
        .Reference(n.sets, &B::DescFetter)
        .Reference(n.talents, &B::TalentContent);
  }
};

namespace EquipmentLevel {

// One line per attribute: its name without "值", `sign`, its value, `end`.
std::string AttrLines(const std::vector<::cfg::Role::AddAttr>& attrs, std::string_view sign, std::string_view end);
// The item's frame of its quality and its icon (the sprite `icon` of its
// atlas) while `showing` lasts.
void ShowIcon(EquipmentLevelController& c, ZEL::Core::UI::ShowingToken showing, const ::cfg::item::ItemCfg* item,
              const std::string& icon);
// The tab images: `on` for the tab shown, `off` for the others (at their
// sprite's own size when `nativeSize`), while `showing` lasts.
void ShowTabs(EquipmentLevelController& c, ZEL::Core::UI::ShowingToken showing, int shown, const char* on, const char* off,
              bool nativeSize);
// Destroys the children of `parent` but `keep`.
void Clear(Engine::Transform* parent, const Engine::SceneObject* keep = nullptr);

}  // namespace EquipmentLevel

template <class C, class P>
class EquipmentLevelBase : public ZEL::Core::UI::ViewOf<C, P> {
 public:
  // Shows the tab and its talents.
  void SelectTab(int tab) {
    iTalentTab = tab;
    if (C* c = this->Elements()) EquipmentLevel::ShowTabs(*c, this->Showing(), tab, _tabOn, _tabOff, _tabsNativeSize);
    RefreshContent();
  }
  int TalentTab() const { return iTalentTab; }
  int iTalentTab = 0;

 protected:
  EquipmentLevelBase(const char* tabOn, const char* tabOff, bool tabsNativeSize)
      : _tabOn(tabOn), _tabOff(tabOff), _tabsNativeSize(tabsNativeSize) {}

  void OnCreate() override {
    ZEL::Core::UI::UIView::OnCreate();
    C* c = this->Elements();
    if (c == nullptr) return;
    ZEL::Core::UI::OnClick(c->CloseBtn, *this, [](EquipmentLevelBase& v) { v.Close(); });
    for (std::size_t i = 0; i < c->TabTalentList.size(); ++i) {
      const int tab = static_cast<int>(i);
      ZEL::Core::UI::OnClick(c->TabTalentList[i], *this, [tab](EquipmentLevelBase& v) { v.SelectTab(tab); });
    }
    if (c->skeletonEffect) {
      std::weak_ptr<ZEL::Core::UI::UIView> weak = this->weak_from_this();
      c->skeletonEffect->onComplete = [weak](Engine::SkeletalFigure::TrackEntry&) {
        auto view = std::dynamic_pointer_cast<EquipmentLevelBase>(weak.lock());
        if (view != nullptr) view->EffectDone();
      };
    }
  }
  // The first tab and the header.
  void OnShow() override {
    ZEL::Core::UI::UIView::OnShow();
    SelectTab(0);
    RefreshHeader();
  }
  void OnClose() override {
    ZEL::Core::UI::UIView::OnClose();
    if (_refreshHandle) _refreshHandle->Unregister();
    _refreshHandle.reset();
    // A level-up whose effect is still playing has its follow-up now.
    if (auto run = std::exchange(_afterEffect, nullptr)) run();
  }

  // OnRefresh on each E until the screen closes (from OnShow).
  template <class E>
  void RedrawOn() {
    if (_refreshHandle) _refreshHandle->Unregister();
    std::weak_ptr<ZEL::Core::UI::UIView> weak = this->weak_from_this();
    _refreshHandle = ZEL::Event::TypeEventSystem::Global().Register<E>([weak](const E&) {
      if (auto view = std::dynamic_pointer_cast<EquipmentLevelBase>(weak.lock())) view->OnRefresh();
    });
  }
  // Plays the effect's animation, then `then`; at once when there is no
  // such animation or `now`.
  void PlayEffect(const char* animation, bool now, std::function<void()> then) {
    _afterEffect = std::move(then);
    C* c = this->Elements();
    Engine::SkeletalFigure* effect = c != nullptr ? c->skeletonEffect.Get() : nullptr;
    if (effect != nullptr) effect->sceneObject()->SetActive(true);
    if (effect == nullptr || !effect->HasAnimation(animation) || now) {
      EffectDone();
    } else {
      effect->SetAnimation(0, animation, false);
    }
  }

  virtual void RefreshHeader() = 0;
  virtual void RefreshContent() = 0;
  // What the kind's refresh event redraws.
  virtual void OnRefresh() = 0;

 private:
  void EffectDone() {
    if (C* c = this->Elements(); c != nullptr && c->skeletonEffect) c->skeletonEffect->sceneObject()->SetActive(false);
    if (auto run = std::exchange(_afterEffect, nullptr)) run();
  }

  const char* _tabOn;
  const char* _tabOff;
  bool _tabsNativeSize;
  std::function<void()> _afterEffect;
  std::shared_ptr<ZEL::Event::IUnregister> _refreshHandle;
};

}  // namespace App::Runtime::View
