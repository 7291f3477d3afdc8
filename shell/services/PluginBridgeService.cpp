/*
 * Answers device requests from one process-wide state: the settings, the channel parsed from them
 * on demand, a recording flag and the list of calls. The state is read and changed under its
 * mutex. Record takes that mutex itself, and a std::mutex cannot be locked twice by one thread, so
 * methods call Record before they lock. QR codes use none of the other state: GenQRCode copies the
 * symbol from libqrencode into a bit vector, and QRCodeTexture adds the border and the scale when
 * a pixel is looked up.
 */
#include "shell/services/PluginBridgeService.h"

#include <qrencode.h>

#include <memory>
#include <mutex>
#include <optional>

#include "platform/core/Application.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "protocol/EnumText.h"

namespace ZEL::App::Services {

namespace {

constexpr int kQuietZone = 4;

struct BridgeState {
  std::mutex mutex;
  Settings::PlatformSettings settings;
  std::optional<GameChannel> channel;
  bool recording = false;
  std::vector<std::string> calls;
};

BridgeState& State() {
  static BridgeState state;
  return state;
}

void Record(std::string call) {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.calls.push_back(std::move(call));
}

}  // namespace

// The base gets the full side in pixels, border included: 21 modules at 4 pixels each give (21 + 2
// * 4) * 4 = 116. `dark` must hold modules * modules entries, row by row, because IsDarkModule
// indexes it without checking its size.
QRCodeTexture::QRCodeTexture(std::string name, int modules, int pixelsPerModule, std::vector<bool> dark)
    : Engine::PixelTexture(std::move(name), (modules + 2 * kQuietZone) * pixelsPerModule,
                        (modules + 2 * kQuietZone) * pixelsPerModule),
      _modules(modules),
      _pixelsPerModule(pixelsPerModule),
      _dark(std::move(dark)) {}

// Positions outside the symbol count as light, which is what makes the quiet zone white.
bool QRCodeTexture::IsDarkModule(int x, int y) const {
  if (x < 0 || y < 0 || x >= _modules || y >= _modules) return false;
  return _dark[static_cast<std::size_t>(y) * _modules + x];
}

bool QRCodeTexture::IsDarkPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return false;
  // At 4 pixels per module, pixel 16 gives 16 / 4 - 4 = 0, the first module, while pixel 15 gives
  // -1, still border.
  return IsDarkModule(x / _pixelsPerModule - kQuietZone, y / _pixelsPerModule - kQuietZone);
}

void PluginBridgeService::Configure(const Settings::PlatformSettings& settings) {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.settings = settings;
  // The kept channel came from the previous settings; dropping it makes the next GetChannel parse
  // the new ones. The recorded calls stay.
  s.channel.reset();
  s.recording = false;
}

void PluginBridgeService::ExitGame() {
  Record("ExitGame");
  Engine::Debug::Log("bridge: exit game");
  Engine::Application::Quit();
}

GameChannel PluginBridgeService::GetChannel() {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.channel) s.channel = Protocol::ParseChannel(s.settings.channel);
  return *s.channel;
}

GamePlatform PluginBridgeService::GetPlatform() { return GamePlatform_Android; }

bool PluginBridgeService::SupportRecord() {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.settings.supportRecord;
}

void PluginBridgeService::StartRecord(std::function<void(bool)>, int maxSeconds) {
  Record("StartRecord " + std::to_string(maxSeconds));
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A start without support, or with zero or negative seconds, also clears a flag left by an
  // earlier start. No timer runs on maxSeconds.
  s.recording = s.settings.supportRecord && maxSeconds > 0;
}

void PluginBridgeService::StopRecord(std::function<void(bool)> shareCallback) {
  Record("StopRecord");
  bool ended = false;
  {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Reading and clearing under one lock lets only one of two concurrent stops see the recording.
    // The callback runs after the lock is released, so it may call the bridge again.
    ended = s.recording;
    s.recording = false;
  }
  // The stand-in's player shares every clip.
  if (ended && shareCallback) shareCallback(true);
}

bool PluginBridgeService::JoinQQGroup(const std::string& key) {
  Record("JoinQQGroup " + key);
  return false;
}

bool PluginBridgeService::OpenTapTapUpdate() {
  Record("OpenTapTapUpdate");
  return false;
}

void PluginBridgeService::OpenURL(const std::string& url) {
  Record("OpenURL " + url);
  Engine::Debug::Log("bridge: open " + url);
}

bool PluginBridgeService::IsWeChatInstalled() {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.settings.weChatInstalled;
}

void PluginBridgeService::WeChatLogin() { Record("WeChatLogin"); }

bool PluginBridgeService::IsAddedToMyApplets() {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.settings.addedToMyApplets;
}

std::shared_ptr<QRCodeTexture> PluginBridgeService::GenQRCode(const std::string& content, int pixelsPerModule,
                                                             QRErrorLevel level) {
  Record("GenQRCode " + std::to_string(content.size()) + " bytes");
  if (content.empty() || pixelsPerModule <= 0 || pixelsPerModule > 64) return nullptr;
  // Version 0 lets libqrencode choose the smallest symbol that fits. Passing the length keeps zero
  // bytes inside the content. The cast needs QRErrorLevel to keep the same numbers as QRecLevel, 0
  // to 3.
  QRcode* code = QRcode_encodeData(static_cast<int>(content.size()),
                                   reinterpret_cast<const unsigned char*>(content.data()), 0,
                                   static_cast<QRecLevel>(static_cast<int>(level)));
  if (code == nullptr) return nullptr;
  const int n = code->width;
  std::vector<bool> dark(static_cast<std::size_t>(n) * n);
  // The lowest bit of a libqrencode module byte is its colour, 1 for dark; the other bits tell the
  // module's role and are dropped.
  for (std::size_t i = 0; i < dark.size(); ++i) dark[i] = (code->data[i] & 1) != 0;
  QRcode_free(code);
  return std::make_shared<QRCodeTexture>("QRCode", n, pixelsPerModule, std::move(dark));
}

std::vector<std::string> PluginBridgeService::Calls() {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.calls;
}

void PluginBridgeService::ClearCalls() {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.calls.clear();
}

}  // namespace ZEL::App::Services
