/*
 * Builds a small file-based world for each test: SetUp registers the view classes, writes JSON
 * templates and a catalogue into a temporary folder, loads the catalogue and fetches the manager.
 * The view classes differ only in name and, for two of them, in IsSingleton; the other differences
 * between them come from the template fields and from what SetUp leaves out. A test calls Open,
 * which steps frames until the manager's task completes, and then compares the hook order returned
 * by TakeLog. That log belongs to the whole program, so SetUp has to empty it.
 */
#pragma once
// Shared set-up of the view manager tests: a content folder with one
// template per test view and the "UIMask" template, the test view classes
// (each writes its hooks into one log as "Class.Hook"), and frame stepping.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/core/UISetting.h"
#include "framework/ui/resources/ResManager.h"
#include "platform/Engine.h"
#include "platform/ui/controls/EventSystem.h"
#include "platform/device/Screen.h"
#include "tests/support/Frames.h"
#include "tests/support/TempDir.h"

namespace ViewTest {

using namespace Engine;
using namespace ZEL::Core::UI;

// The vector is local to an inline function, so every source file including this header shares the
// same one, and entries of different views stand in the order their hooks ran.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// A view that writes its hooks into the log.
template <class Self>
class RecordingView : public UIView {
 protected:
  // Self is the concrete class, so OnShow of PanelView is logged as "PanelView.OnShow" without the
  // view naming itself.
  void Note(const char* hook) { Log().push_back(ZEL::Singleton::TypeShortName<Self>() + "." + hook); }
  // The entry is made before the base's preload is awaited, so it marks the start of the preload,
  // not its end.
  Task<void> OnPreload() override {
    Note("OnPreload");
    co_await UIView::OnPreload();
  }
  // Noted after the base call, as in OnClose: whatever gets logged while the base runs stands
  // before this entry.
  void OnCreate() override {
    UIView::OnCreate();
    Note("OnCreate");
  }
  // The log entry replaces the base hook, which is not called here nor in OnFocus, OnBlur and
  // OnDestroy.
  void OnShow() override { Note("OnShow"); }
  // The base's value is passed on unchanged, so logging does not alter the result the manager
  // gets; OnCloseAnimation does the same.
  float OnShowAnimation() override {
    Note("OnShowAnimation");
    return UIView::OnShowAnimation();
  }
  void OnFocus() override { Note("OnFocus"); }
  void OnBlur() override { Note("OnBlur"); }
  float OnCloseAnimation() override {
    Note("OnCloseAnimation");
    return UIView::OnCloseAnimation();
  }
  void OnClose() override {
    UIView::OnClose();
    Note("OnClose");
  }
  // Noted before the base reacts, so the tap stands in the log ahead of any hooks that the
  // reaction sets off.
  void OnClickMaskArea() override {
    Note("OnClickMaskArea");
    UIView::OnClickMaskArea();
  }
  void OnDestroy() override { Note("OnDestroy"); }
};

// Plain views; what they do is in their templates (below).
class PanelView : public RecordingView<PanelView> {};
class OtherPanelView : public RecordingView<OtherPanelView> {};
class TipsView : public RecordingView<TipsView> {};
class CoverView : public RecordingView<CoverView> {};
class BadgeView : public RecordingView<BadgeView> {};
class HudView : public RecordingView<HudView> {};
class AnimatedView : public RecordingView<AnimatedView> {};
class KeptView : public RecordingView<KeptView> {};
class TabsView : public RecordingView<TabsView> {};
class TabAView : public RecordingView<TabAView> {};
class TabBView : public RecordingView<TabBView> {};
class BackdropView : public RecordingView<BackdropView> {};
class ClearMaskView : public RecordingView<ClearMaskView> {};
class ClearTapMaskView : public RecordingView<ClearTapMaskView> {};
class DimMaskView : public RecordingView<DimMaskView> {};
class DimTapMaskView : public RecordingView<DimTapMaskView> {};
// Registered in SetUp, but no template file or catalogue entry is made for it.
class MissingTemplateView : public RecordingView<MissingTemplateView> {};
// Registered and listed in the catalogue, but its template holds a RectTransform and no
// UIController.
class NoControllerView : public RecordingView<NoControllerView> {};
// SetUp neither registers this class nor writes a template for it.
class UnregisteredView : public RecordingView<UnregisteredView> {};
class LitView : public RecordingView<LitView> {};
class QuickView : public RecordingView<QuickView> {};
// Several open at once.
class PopupView : public RecordingView<PopupView> {
 public:
  bool IsSingleton() const override { return false; }
};
class AnimatedPopupView : public RecordingView<AnimatedPopupView> {
 public:
  bool IsSingleton() const override { return false; }
};

class ViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    ContentLoader::Reset();
    ZEL::Manager::ResManager::Reset();
    // Entries of an earlier test in the same program would otherwise show up in this test's first
    // TakeLog.
    Log().clear();
    Screen::SetResolution(1080, 2160);
    RegisterFrameworkUIComponents();
    UIViewRegistry::Register<PanelView>();
    UIViewRegistry::Register<OtherPanelView>();
    UIViewRegistry::Register<TipsView>();
    UIViewRegistry::Register<CoverView>();
    UIViewRegistry::Register<BadgeView>();
    UIViewRegistry::Register<HudView>();
    UIViewRegistry::Register<AnimatedView>();
    UIViewRegistry::Register<KeptView>();
    UIViewRegistry::Register<TabsView>();
    UIViewRegistry::Register<TabAView>();
    UIViewRegistry::Register<TabBView>();
    UIViewRegistry::Register<BackdropView>();
    UIViewRegistry::Register<ClearMaskView>();
    UIViewRegistry::Register<ClearTapMaskView>();
    UIViewRegistry::Register<DimMaskView>();
    UIViewRegistry::Register<DimTapMaskView>();
    UIViewRegistry::Register<MissingTemplateView>();
    UIViewRegistry::Register<NoControllerView>();
    UIViewRegistry::Register<PopupView>();
    UIViewRegistry::Register<LitView>();
    UIViewRegistry::Register<QuickView>();
    UIViewRegistry::Register<AnimatedPopupView>();

    // Write and ReadBack build their paths from dir, so neither can be used before this point.
    dir = _tmp.Path();
    std::filesystem::create_directories(dir);
    // Each value holds the fields of that view's UIController; {} sets none of them. A new view
    // needs a row here as well as a Register call above. The mask is given by name in some rows
    // and by number in another.
    const std::map<std::string, std::string> controllers = {
        {"PanelView", R"({})"},
        {"OtherPanelView", R"({})"},
        {"TipsView", R"({"sortingLayer": "UITips"})"},
        {"CoverView", R"({"hideOtherViewWhenThisOnTop": true})"},
        {"BadgeView", R"({"alwaysShow": true})"},
        {"HudView", R"({"ignoreThisView": true})"},
        {"AnimatedView", R"({"useOpenAnimation": true, "useCloseAnimation": true, "mask": "Transparency"})"},
        {"LitView", R"({"useLight": true, "lightRotation": [50, -30, 0]})"},
        {"QuickView", R"({"destroyDelay": 0})"},
        {"AnimatedPopupView", R"({"useOpenAnimation": true, "useCloseAnimation": true})"},
        {"KeptView", R"({"cacheWhenClosed": true})"},
        {"TabsView", R"({"onlyOneSubviewDisplayed": true})"},
        {"TabAView", R"({})"},
        {"TabBView", R"({})"},
        {"BackdropView", R"({})"},
        {"ClearMaskView", R"({"mask": "Transparency"})"},
        {"ClearTapMaskView", R"({"mask": "TransparencyInteractable"})"},
        {"DimMaskView", R"({"mask": 3})"},
        {"DimTapMaskView", R"({"mask": "CustomInteractable"})"},
        {"PopupView", R"({})"},
    };
    std::string entries;
    for (const auto& [name, fields] : controllers) {
      // The row becomes the controller component once its type is added: {"sortingLayer":
      // "UITips"} turns into the same object with "type": "UIController". It sits beside the
      // RectTransform on the template's root, with the panel as the root's child.
      auto controller = Json::parse(fields);
      controller["type"] = "UIController";
      Json doc = {{"name", name},
                  {"components", Json::array({Json{{"type", "RectTransform"}}, controller})},
                  {"children", Json::array({PanelJson()})}};
      Write(name, doc.dump());
      entries += Entry(name) + ",";
    }
    // The backdrop is one big button under everything.
    Json backdrop = Json::parse(ReadBack("BackdropView"));
    // Anchors from 0 to 1 with a zero size delta stretch the button over its whole parent. It is
    // appended, so it comes after Panel among the children.
    backdrop["children"].push_back(Json{{"name", "Back"},
                                        {"components", Json::array({Json{{"type", "RectTransform"},
                                                                         {"anchorMin", {0, 0}},
                                                                         {"anchorMax", {1, 1}},
                                                                         {"sizeDelta", {0, 0}}},
                                                                    Json{{"type", "Image"}}, Json{{"type", "Button"}}})}});
    // Replaces the file the loop wrote. The key and file name stay the same, so the catalogue
    // entry already made still fits and no second one is added.
    Write("BackdropView", backdrop.dump());
    Write("NoControllerView", R"({"name":"NoControllerView","components":[{"type":"RectTransform"}]})");
    entries += Entry("NoControllerView") + ",";
    Write("UIMask", R"({"name":"UIMask","components":[
        {"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
        {"type":"Image","color":"#FF00FF80"}]})");
    // This entry must stay last: the ones before it each end in a comma, and JSON allows none
    // after the final element.
    entries += Entry("UIMask");
    // The temporary stream is closed at the end of this statement, so the catalogue is complete on
    // disk before it is loaded below.
    std::ofstream(dir / "catalogue.json") << "{\"entries\":[" << entries << "]}";
    ContentLoader::SetRoot("content", dir.string());
    // A failed assertion leaves SetUp at once with ui still null; the test framework then skips
    // the test body but still runs TearDown.
    ASSERT_TRUE(ContentLoader::LoadCatalogue((dir / "catalogue.json").string()));
    ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
  }
  // Runs before the fixture's members are destroyed, so _tmp still exists while the loaded content
  // is dropped.
  void TearDown() override {
    FrameDriver::Reset();
    ContentLoader::Reset();
    ZEL::Manager::ResManager::Reset();
  }

  // A panel in the middle with a node for subviews.
  static Json PanelJson() {
    return Json{{"name", "Panel"},
                {"components", Json::array({Json{{"type", "RectTransform"}, {"sizeDelta", {400, 300}}}, Json{{"type", "Image"}}})},
                {"children", Json::array({Json{{"name", "Content"}, {"components", Json::array({Json{{"type", "RectTransform"}}})}}})}};
  }
  // An existing file is overwritten, and the stream closes before the call returns, so ReadBack
  // sees the full text.
  void Write(const std::string& name, const std::string& json) { std::ofstream(dir / (name + ".json")) << json; }
  // A file that cannot be opened gives an empty string, not an error.
  std::string ReadBack(const std::string& name) {
    std::ifstream in(dir / (name + ".json"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // For "TipsView" this gives {"key":"TipsView","kind":"template","file":"TipsView.json"}. The key
  // is pasted in without escaping, so it must not contain quotes or backslashes.
  static std::string Entry(const std::string& key) {
    return R"({"key":")" + key + R"(","kind":"template","file":")" + key + R"(.json"})";
  }

  // With the default step, 50 frames make one second of game time.
  static void Step(int frames = 1, float dt = 0.02f) {
    for (int i = 0; i < frames; ++i) FrameDriver::Step(dt);
  }
  // Steps frames until the task completes (at most `limit`), then its result.
  template <class T>
  static T Run(Task<T> task, int limit = 200) {
    ZelTest::StepUntil([&] { return task.IsCompleted(); }, limit);
    return task.Result();
  }
  // Turns the manager's asynchronous opening into a plain call, with Run's default limit of 200
  // frames.
  template <class T>
  std::shared_ptr<T> Open(std::shared_ptr<UIViewParam> param = nullptr) {
    return Run(ui->OpenView<T>(std::move(param)));
  }
  // The log since the last call.
  static std::vector<std::string> TakeLog() {
    // A copy, although Log() returns a reference: plain auto drops it, so the clearing below
    // leaves the result intact.
    auto out = Log();
    Log().clear();
    return out;
  }
  // Keeps the order of the list, so a test can check the stacking as well as the membership.
  static std::vector<std::string> Names(const ViewList& views) {
    std::vector<std::string> out;
    for (const auto& v : views) out.push_back(v->Name());
    return out;
  }
  // Looks only at whether the controller's canvas is enabled; a view without a controller counts
  // as not shown.
  static bool Shown(const UIView& v) {
    const UIController* c = v.Controller();
    return c != nullptr && c->canvas->enabled();
  }

  ZelTest::TempDir _tmp;
  std::filesystem::path dir;
  UIManager* ui = nullptr;
};

}  // namespace ViewTest
