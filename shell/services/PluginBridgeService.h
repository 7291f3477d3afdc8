#pragma once
// The bridge to the device platform. This build runs on no phone: the bridge
// answers from its settings and records every call it was asked, so tests
// and the play script can see what the game wanted from the device.
//   ExitGame          quits the program (Engine::Application::Quit)
//   GetChannel        the channel the settings name, read as a GameChannel
//                     (GameChannel_None when it names none), kept after the
//                     first call
//   GetPlatform       always GamePlatform_Android
//   SupportRecord     from the settings (false in this build); StartRecord
//                     and StopRecord record nothing of the screen: a stop
//                     ends the running recording and reports its clip
//                     shared (once; none without a running one)
//   JoinQQGroup, OpenTapTapUpdate   false
//   OpenURL           recorded only
//   IsWeChatInstalled from the settings (false in this build); WeChatLogin
//                     does nothing
//   IsAddedToMyApplets from the settings (false in this build: no platform
//                     here keeps a mini-program list)
//   GenQRCode         a QR code through libqrencode, as a texture
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/content/PixelTexture.h"
#include "protocol/ZEL.pb.h"
#include "shell/settings/AppPreferences.h"

namespace ZEL::App::Services {

enum class QRErrorLevel { L = 0, M = 1, Q = 2, H = 3 };

// A QR code drawn as square modules of `pixelsPerModule` pixels each, with a
// quiet zone of four modules around it.
class QRCodeTexture : public Engine::PixelTexture {
 public:
  QRCodeTexture(std::string name, int modules, int pixelsPerModule, std::vector<bool> dark);
  // Modules per side, without the quiet zone.
  int modules() const { return _modules; }
  int pixelsPerModule() const { return _pixelsPerModule; }
  bool IsDarkModule(int x, int y) const;
  // The pixel at (x, y) from the top left, quiet zone included.
  bool IsDarkPixel(int x, int y) const;
  // Dark modules black, the rest (the quiet zone too) white, all opaque.
  std::uint32_t PixelAt(int x, int y) const override { return IsDarkPixel(x, y) ? 0xFF000000u : 0xFFFFFFFFu; }

 private:
  int _modules;
  int _pixelsPerModule;
  std::vector<bool> _dark;
};

class PluginBridgeService {
 public:
  PluginBridgeService() = delete;

  static void Configure(const Settings::PlatformSettings& settings);

  static void ExitGame();
  static GameChannel GetChannel();
  static GamePlatform GetPlatform();
  static bool SupportRecord();
  static void StartRecord(std::function<void(bool)> shareCallback, int maxSeconds);
  static void StopRecord(std::function<void(bool)> shareCallback);
  static bool JoinQQGroup(const std::string& key);
  static bool OpenTapTapUpdate();
  static void OpenURL(const std::string& url);
  static bool IsWeChatInstalled();
  static void WeChatLogin();
  static bool IsAddedToMyApplets();
  // None when the text cannot be encoded (empty, or too long for a QR code)
  // or the size is not positive.
  static std::shared_ptr<QRCodeTexture> GenQRCode(const std::string& content, int pixelsPerModule,
                                                 QRErrorLevel level = QRErrorLevel::M);

  // What the bridge was asked, one line per call ("OpenURL https://...").
  static std::vector<std::string> Calls();
  static void ClearCalls();
};

}  // namespace ZEL::App::Services
