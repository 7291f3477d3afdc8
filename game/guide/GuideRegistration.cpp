/*
 * Connects both tutorials and the debug panel to the UI framework and to the game's start.
 * RegisterGuide binds the controllers' fields to their template names, registers the two views,
 * fills the hook registries and last stores the start steps. Nothing of a tutorial runs here; the
 * two stored lambdas bring them up when the game start calls them. The debug panel has its own way
 * in, a per-frame key check.
 */
#include "game/guide/GuideRegistration.h"

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/core/start/GameStart.h"
#include "game/guide/GMView.h"
#include "game/guide/GuideHooks.h"
#include "game/guide/GuideSystem.h"
#include "game/guide/GuideTempSystem.h"
#include "game/guide/GuideTempView.h"
#include "platform/core/FrameDriver.h"
#include "platform/input/Input.h"

namespace App::Runtime {

using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIViewRegistry;

void RegisterGuide() {
  // The initialiser of a function-local static runs on the first call only, so a repeated call
  // does not define the controllers again.
  static const bool defined = [] {
    UIController::Define<View::GuideTempViewController>("GuideTempViewController")
        .Reference("BlockTop", &View::GuideTempViewController::BlockTop)
        .Reference("BlockBottom", &View::GuideTempViewController::BlockBottom)
        .Reference("BlockLeft", &View::GuideTempViewController::BlockLeft)
        .Reference("BlockRight", &View::GuideTempViewController::BlockRight)
        .Reference("Hole", &View::GuideTempViewController::Hole)
        .Reference("HoleButton", &View::GuideTempViewController::HoleButton)
        .Reference("Highlights", &View::GuideTempViewController::Highlights)
        .Reference("Hand", &View::GuideTempViewController::Hand)
        .Reference("Tip", &View::GuideTempViewController::Tip)
        .Reference("TipText", &View::GuideTempViewController::TipText)
        .Reference("Dialog", &View::GuideTempViewController::Dialog)
        .Reference("DialogText", &View::GuideTempViewController::DialogText)
        .Reference("Figure", &View::GuideTempViewController::Figure)
        .Reference("Picture", &View::GuideTempViewController::Picture);
    UIController::Define<View::GMViewController>("GMViewController")
        .Reference("CloseBtn", &View::GMViewController::CloseBtn)
        .Reference("PrevAttrBtn", &View::GMViewController::PrevAttrBtn)
        .Reference("NextAttrBtn", &View::GMViewController::NextAttrBtn)
        .Reference("AttrName", &View::GMViewController::AttrName)
        .Reference("AttrInput", &View::GMViewController::AttrInput)
        .Reference("AddBtn", &View::GMViewController::AddBtn)
        .Reference("ReduceBtn", &View::GMViewController::ReduceBtn)
        .Reference("PlotTypeBtn", &View::GMViewController::PlotTypeBtn)
        .Reference("PlotTypeName", &View::GMViewController::PlotTypeName)
        .Reference("PlotInput", &View::GMViewController::PlotInput)
        .Reference("CheckPlotBtn", &View::GMViewController::CheckPlotBtn)
        .Reference("UnlockBtn", &View::GMViewController::UnlockBtn)
        .Reference("MysteryInput", &View::GMViewController::MysteryInput)
        .Reference("MysteryBtn", &View::GMViewController::MysteryBtn)
        .Reference("GuideBtn", &View::GMViewController::GuideBtn)
        .Reference("Report", &View::GMViewController::Report);
    return true;
  }();
  (void)defined;
  // Looking the names up first keeps a second call from registering either view twice.
  if (UIViewRegistry::FindByName("GuideTempView") == nullptr) UIViewRegistry::Register<View::GuideTempView>();
  if (UIViewRegistry::FindByName("GMView") == nullptr) UIViewRegistry::Register<View::GMView>();
  // Must run before the first GuideTempSystem::Instance(): its set-up compares the condition of
  // each group with this registry and warns about a name it does not find.
  RegisterGuideHooks();
  GuideSystem::InstallGuideView();
  GameStart::startGuide = [] { GuideTempSystem::Instance()->Startup(); };
  // The task is detached, so the caller neither waits for the overlay nor learns which group was
  // shown.
  Playground::startFrameworkGuide = [] { GuideSystem::Instance().Startup().Forget(); };
}

Engine::Task<void> OpenGMView() {
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  // Without a UIManager the task completes at once and the key press has no effect.
  if (ui == nullptr) co_return;
  auto open = ui->OpenView<View::GMView>();
  co_await open;
}

void InstallGMKey() {
  // Each call adds a further hook, so call this once per run, unlike RegisterGuide.
  Engine::FrameDriver::AddHook(Engine::FramePhase::AfterUpdate, [] {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::F10)) OpenGMView().Forget();
  });
}

}  // namespace App::Runtime
