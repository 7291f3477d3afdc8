/*
 * Connects the buttons and texts of the entry, login and settings screens to the login system, the
 * server APIs and the global event system. RegisterShellViews installs one behaviour factory per
 * screen; OnCreate wires the controls and OnShow refreshes what is displayed. The settings screen
 * also borrows the shared WeChat login handler between OnShow and OnClose. Work that waits for a
 * reply holds weak references, and checks that the view still has its object before touching a
 * control.
 */
#include "shell/views/ShellViews.h"

#include <memory>
#include <optional>
#include <utility>

#include "framework/event/TypeEventSystem.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/InputField.h"
#include "protocol/EnumText.h"
#include "protocol/ReplyHandling.h"
#include "protocol/TextRules.h"
#include "shell/api/ApiManager.h"
#include "shell/api/FunctionApi.h"
#include "shell/api/GiftPackCodeApi.h"
#include "shell/api/NoticeApi.h"
#include "shell/login/LoginSystem.h"
#include "shell/services/WeChatSDKManager.h"

namespace ZEL::App::Views {

using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIView;
using namespace ShellViewPaths;

namespace {

// Gives null when the view has no object, the path is missing or the object there lacks a T, so
// callers test the result. Only a missing path is logged.
template <class T>
T* Find(UIView& view, const char* path) {
  Engine::SceneObject* root = view.ViewObject();
  if (root == nullptr) return nullptr;
  Engine::Transform* t = root->transform()->Find(path);
  if (t == nullptr) {
    Engine::Debug::LogWarning("shell: " + view.Name() + " has no " + path + " in its template");
    return nullptr;
  }
  return t->sceneObject()->GetComponent<T>();
}

// The button at `path` runs `action` while the view lives.
void OnClick(UIView& view, const char* path, std::function<void()> action) {
  if (auto* button = Find<Engine::Button>(view, path))
    ZEL::Core::UI::OnClick(Engine::Ref<Engine::Button>(button), view, [action](UIView&) { action(); });
}

// A missing path is passed over without the warning Find gives.
void SetActive(UIView& view, const char* path, bool active) {
  if (Engine::SceneObject* root = view.ViewObject())
    if (Engine::Transform* t = root->transform()->Find(path)) t->sceneObject()->SetActive(active);
}

void Toast(const std::string& text) {
  if (auto* ui = UIManager::Instance()) ui->ShowToast(text);
}

// Without an ApiManager the channel is GameChannel_None, so callers needn't test for the manager.
GameChannel Channel() {
  auto* api = Api::ApiManager::Instance();
  return api != nullptr ? api->HeadSettings().channel : GameChannel_None;
}

// ---- the entry screen ----

Engine::Task<void> ShowNotice() {
  auto reply = co_await Api::NoticeApi::Get(Channel());
  // A failed request, a reply without data and a notice with both parts blank all end in the same
  // toast. A title or a content alone is enough for the popup.
  if (!Protocol::IsSuccess(reply.result) || !reply.data ||
      (Protocol::IsBlank(reply.data->title()) && Protocol::IsBlank(reply.data->content()))) {
    Toast("暂无公告");
    co_return;
  }
  // Fetched after the await, since the manager may have changed or gone while the request ran.
  if (auto* ui = UIManager::Instance())
    co_await UIManagerExtension::ShowMessagePopup(
        ui, std::make_shared<MessagePopupViewParam>(reply.data->title(), reply.data->content()));
}

class EntryBehaviour : public IServiceViewBehaviour {
 public:
  void OnCreate(UIView& view) override {
    OnClick(view, kEntryStart, [] { ZEL::Event::TypeEventSystem::Global().Send(Login::LoginStartEvent{}); });
    OnClick(view, kEntryNotice, [] { ShowNotice().Forget(); });
  }
  void OnShow(UIView& view) override {
    if (auto* text = Find<Engine::Text>(view, kEntryVersion)) {
      auto* api = Api::ApiManager::Instance();
      const std::string version = api != nullptr ? api->HeadSettings().version : std::string();
      // With version "1.0.0" the text reads "v1.0.0", a space, then the channel's name.
      text->SetText("v" + version + " " + Protocol::ToText(Channel()));
    }
  }
};

// ---- the login screen ----

class LoginBehaviour : public IServiceViewBehaviour {
 public:
  void OnCreate(UIView& view) override {
    OnClick(view, kLoginVisitor, [] { Login::LoginSystem::LoginAsVisitor().Forget(); });
    OnClick(view, kLoginTapTap, [] { Login::LoginSystem::LoginWithTapTap().Forget(); });
    OnClick(view, kLoginWeChat, [] { Login::LoginSystem::LoginWithWeChat(); });
  }
};

// ---- the settings screen ----

class SettingBehaviour : public IServiceViewBehaviour, public std::enable_shared_from_this<SettingBehaviour> {
 public:
  void OnCreate(UIView& view) override {
    _view = view.weak_from_this();
    // The listeners below capture this weak pointer, so a control that keeps its listener does not
    // keep the behaviour alive.
    std::weak_ptr<SettingBehaviour> weak = weak_from_this();
    OnClick(view, kSettingBind, [weak] {
      if (auto self = weak.lock()) self->Bind().Forget();
    });
    OnClick(view, kSettingUse, [weak] {
      if (auto self = weak.lock()) self->Use();
    });
    OnClick(view, kSettingClose, [] {
      if (auto* ui = UIManager::Instance()) UIManagerExtension::CloseSetting(ui);
    });
    if (auto* input = Find<Engine::InputField>(view, kSettingCode)) {
      input->onValueChanged().AddListener(Engine::Delegate<void(std::string)>([weak](std::string text) {
        if (auto self = weak.lock()) self->Trim(text);
      }));
    }
  }

  void OnShow(UIView& view) override {
    RefreshAccount(view);
    // While the screen is open a WeChat login binds this account; the
    // handler it replaced (the login screen's) comes back on close.
    if (!_handlesWeChat) {
      std::weak_ptr<SettingBehaviour> weak = weak_from_this();
      // The flag around this matters when OnShow runs twice without a close: a second exchange
      // would save this screen's own handler as the previous one, and the login screen's would be
      // lost.
      _previousWeChat = std::exchange(Services::WeChatSDKManager::wechatLoginCallback,
                                      [weak](std::optional<std::string> openid) {
                                        if (auto self = weak.lock()) self->BindWeChat(std::move(openid)).Forget();
                                      });
      _handlesWeChat = true;
    }
    // The redeem row waits for the server's switch.
    SetActive(view, kSettingRedeemRow, false);
    ShowRedeemRowWhenAllowed(weak_from_this()).Forget();
  }

  void OnClose(UIView& /*view*/) override {
    // Without this test, a close that no OnShow preceded would overwrite the current handler with
    // an empty one.
    if (!_handlesWeChat) return;
    Services::WeChatSDKManager::wechatLoginCallback = std::move(_previousWeChat);
    _previousWeChat = nullptr;
    _handlesWeChat = false;
  }

 private:
  // Static and given a weak pointer, so the wait for the server doesn't keep a closed screen's
  // behaviour alive; after the await both the behaviour and its view are looked up again.
  static Engine::Task<void> ShowRedeemRowWhenAllowed(std::weak_ptr<SettingBehaviour> weak) {
    const bool allowed = co_await Api::FunctionApi::CanUnlockFunction(GameFunction_RedeemCode);
    auto self = weak.lock();
    if (!self) co_return;
    if (auto view = self->_view.lock(); view && view->ViewObject() != nullptr)
      SetActive(*view, kSettingRedeemRow, allowed);
  }

  void RefreshAccount(UIView& view) {
    const bool visitor = Login::LoginSystem::IsVisitor();
    if (auto* text = Find<Engine::Text>(view, kSettingAccount)) {
      const auto& user = Login::LoginSystem::UserInfo();
      std::string line = visitor ? "游客账号（未绑定）" : "已绑定：" + Protocol::ToText(user->authSource);
      // For an unbound visitor with id 42 the line reads "游客账号（未绑定）  ID 42"; without user
      // information the id is left out.
      if (user) line += "  ID " + std::to_string(user->userId);
      text->SetText(line);
    }
    // Binding is offered only to a visitor whose user information is present, so the button
    // disappears once RefreshAccount runs after a successful bind.
    SetActive(view, kSettingBind, visitor && Login::LoginSystem::UserInfo().has_value());
  }

  Engine::Task<void> Bind() { return AfterBinding(weak_from_this(), Login::LoginSystem::BindTapTap()); }
  Engine::Task<void> BindWeChat(std::optional<std::string> openid) {
    return AfterBinding(weak_from_this(), Login::LoginSystem::BindWeChat(std::move(openid)));
  }

  // Shared ending of the TapTap and WeChat bindings: waits for the outcome and redraws the account
  // row only on success, if the screen is still there.
  static Engine::Task<void> AfterBinding(std::weak_ptr<SettingBehaviour> weak, Engine::Task<bool> binding) {
    const bool bound = co_await binding;
    auto self = weak.lock();
    if (!self || !bound) co_return;
    if (auto view = self->_view.lock(); view && view->ViewObject() != nullptr) self->RefreshAccount(*view);
  }

  void Trim(const std::string& text) {
    auto view = _view.lock();
    if (!view) return;
    const std::string trimmed(Protocol::TrimWhiteSpace(text));
    // Text without outer white space is left alone, so ordinary typing doesn't rewrite the field.
    if (trimmed == text) return;
    // Set without notifying, because a notification would call this listener again from within
    // itself.
    if (auto* input = Find<Engine::InputField>(*view, kSettingCode)) input->SetTextWithoutNotify(trimmed);
  }

  void Use() {
    auto view = _view.lock();
    if (!view) return;
    auto* input = Find<Engine::InputField>(*view, kSettingCode);
    // A missing input field is treated like an empty code and ends in the same toast.
    const std::string code = input != nullptr ? std::string(Protocol::TrimWhiteSpace(input->text())) : std::string();
    if (code.empty()) {
      Toast(std::string(Api::kEmptyRedeemCodeMessage));
      return;
    }
    // The reply handler captures the view, not the behaviour. If the screen has closed by then,
    // clearing the field is skipped but the exchange event is still sent.
    std::weak_ptr<UIView> weakView = _view;
    Api::GiftPackCodeApi::Use(code, [weakView](const Result& result, const UseGiftPackCodeReply& reply) {
      // On failure the typed code stays in the field, so the player can correct it.
      if (!Protocol::IsSuccess(result)) {
        Toast(result.errmsg());
        return;
      }
      if (auto v = weakView.lock(); v && v->ViewObject() != nullptr)
        if (auto* field = Find<Engine::InputField>(*v, kSettingCode)) field->SetTextWithoutNotify("");
      ZEL::Event::TypeEventSystem::Global().Send(GiftPackCodeExchangeEvent{reply});
    });
  }

  std::weak_ptr<UIView> _view;
  std::function<void(std::optional<std::string>)> _previousWeChat;
  bool _handlesWeChat = false;
};

}  // namespace

void RegisterShellViews() {
  RegisterDialogViews();
  EntryView::SetBehaviour([] { return std::make_shared<EntryBehaviour>(); });
  LoginView::SetBehaviour([] { return std::make_shared<LoginBehaviour>(); });
  // The factory makes a new behaviour per call, so the saved WeChat handler and its flag aren't
  // shared between instances. It has to be make_shared, as OnCreate and OnShow rely on
  // weak_from_this.
  SettingView::SetBehaviour([] { return std::make_shared<SettingBehaviour>(); });
}

}  // namespace ZEL::App::Views
