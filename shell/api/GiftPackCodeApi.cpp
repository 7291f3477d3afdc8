/*
 * Sends redeem codes signed with a process-wide key and checks the reply with that same key. Use
 * obtains the key, builds the signed body, sends it and passes the checked Result to the callback.
 * When the key or the body is missing, the callback runs before Use returns and nothing is sent.
 */
#include "shell/api/GiftPackCodeApi.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "protocol/RedeemCode.h"
#include "shell/api/ApiPaths.h"

namespace ZEL::App::Api {

namespace {
// Once loaded is true the question is settled, even with no key: the settings are not read again.
struct KeyState {
  bool loaded = false;
  std::optional<Protocol::SigningKey> key;
};
KeyState& Key() {
  static KeyState state;
  return state;
}
}  // namespace

// Setting none also counts as loaded, so Use then refuses codes instead of falling back to the
// settings file.
void GiftPackCodeApi::SetSigningKey(std::optional<Protocol::SigningKey> key) {
  Key().loaded = true;
  Key().key = std::move(key);
}

const Protocol::SigningKey* GiftPackCodeApi::SigningKey() {
  auto& state = Key();
  if (!state.loaded) {
    // Marked before the attempt, so a failed load is tried and logged only once.
    state.loaded = true;
    const auto file = std::filesystem::path(Engine::Application::dataPath()) / "settings" / "protocol.json";
    auto load = Protocol::LoadSigningKey(file);
    if (load.key) state.key = std::move(load.key);
    else Engine::Debug::LogError("redeem codes: no signing key (" + load.error + ")");
  }
  return state.key ? &*state.key : nullptr;
}

void GiftPackCodeApi::Use(const std::string& code, UseCallback callback) {
  const Protocol::SigningKey* key = SigningKey();
  if (key == nullptr) {
    if (callback) callback(Protocol::MakeFailResult(kNoSigningKeyMessage), UseGiftPackCodeReply());
    return;
  }
  const GameChannel channel = Manager().HeadSettings().channel;
  auto body = Protocol::MakeUseGiftPackCodeReq(code, channel, *key);
  if (!body) {
    if (callback) callback(Protocol::MakeFailResult(kEmptyRedeemCodeMessage), UseGiftPackCodeReply());
    return;
  }
  auto request = NewRequest();
  *request.mutable_usegiftpackcodereq() = std::move(*body);
  // The key is a setting that lives for the process; copy it for the reply.
  Send(Paths::kGiftPackCodeUse, std::move(request),
       [key = *key, callback = std::move(callback)](const ServerMessage& reply) {
         // The check rewrites the Result, and the reply is const, so it works on a copy.
         ServerMessage checked = reply;
         Protocol::CheckUseGiftPackCodeReply(checked, key);
         if (callback) callback(checked.result(), checked.usegiftpackcodereply());
       });
}

}  // namespace ZEL::App::Api
