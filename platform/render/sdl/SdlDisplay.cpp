// The display on SDL2: the window (or an offscreen target), its events, the
// frame hooks and screenshots.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/input/Clipboard.h"
#include "platform/input/Input.h"
#include "platform/render/Display.h"
#include "platform/render/sdl/SdlFont.h"
#include "platform/render/sdl/SdlUIRenderer.h"
#include "platform/ui/controls/EventSystem.h"
#include "platform/ui/controls/PointerInput.h"
#include "platform/render/sdl/SdlLibrary.h"

namespace Engine {

namespace {

// There is one display per process. A window display has `window` set and `target` null; an
// offscreen one has it the other way round. `renderer` and `ui` exist in both while `open` is
// true.
struct DisplayState {
  bool open = false;
  bool offscreen = false;
  SDL_Window* window = nullptr;
  SDL_Surface* target = nullptr;  // offscreen
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<Sdl::UIRenderer> ui;
  std::vector<FrameDriver::HookId> hooks;
  double lastFrameMs = 0.0;
  std::uint64_t framesDrawn = 0, framesUnchanged = 0;
  // Drawn but not shown (a screenshot's drawing): the next frame shows it.
  bool unshown = false;
  std::string rendererName;
  // The last frame read back, for PixelAt.
  std::vector<Uint32> pixels;
  // The frame number `pixels` was read in; -1 when nothing usable is held.
  int pixelsFrame = -1;
  int pixelsWidth = 0, pixelsHeight = 0;
};

DisplayState& State() {
  static DisplayState state;
  return state;
}

// Fonts outlive the display: the default text metric points at them.
std::vector<std::unique_ptr<Sdl::FontFace>>& Faces() {
  static std::vector<std::unique_ptr<Sdl::FontFace>> faces;
  return faces;
}
Sdl::FontFace*& CurrentFace() {
  static Sdl::FontFace* face = nullptr;
  return face;
}

// ---- the font

bool ProvidesChinese(const std::string& path) {
  // Loads the face and asks whether it has two very common Chinese characters. A face that passes
  // is kept at the end of Faces(), which is why FindFont takes back() after a true result; one
  // that fails is unloaded on return.
  std::string error;
  auto face = Sdl::FontFace::Load(path, error);
  if (!face) return false;
  TTF_Font* f = face->At(32, FontStyle::Normal);
  const bool ok = f != nullptr && TTF_GlyphIsProvided32(f, U'\u4E2D') != 0 && TTF_GlyphIsProvided32(f, U'\u7684') != 0;
  if (ok) Faces().push_back(std::move(face));
  return ok;
}

std::string FontConfigMatch() {
  // The format prints the bare path without a newline, so the output can be used as it is. If the
  // command is missing, its complaint is discarded and the result is empty.
  FILE* pipe = popen("fc-match -f '%{file}' ':lang=zh-cn' 2>/dev/null", "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

// Loads the first font that draws Chinese; none when there is none.
Sdl::FontFace* FindFont(const std::string& requested, std::string& tried) {
  // Faces from an earlier Open are reused. With no font requested, the first one loaded is taken.
  for (auto& face : Faces())
    if (requested.empty() || face->path() == requested) return face.get();
  std::vector<std::string> candidates;
  if (!requested.empty()) {
    // A requested font stands alone: if it is absent or lacks Chinese, no other is tried and the
    // caller gets null.
    candidates.push_back(requested);
  } else {
    // The environment's font goes ahead of the usual install paths, and the first candidate that
    // passes wins.
    if (const char* env = std::getenv("QX_FONT_FILE"); env != nullptr && *env != '\0') candidates.emplace_back(env);
    candidates.emplace_back("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    candidates.emplace_back("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    candidates.emplace_back("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
  }
  for (const auto& path : candidates) {
    tried += (tried.empty() ? "" : ", ") + path;
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && ProvidesChinese(path)) return Faces().back().get();
  }
  // Starting a process is the last resort, after the fixed paths. Its answer may be a font without
  // Chinese, so it goes through the same check.
  if (requested.empty()) {
    const std::string matched = FontConfigMatch();
    if (!matched.empty()) {
      tried += ", " + matched + " (fontconfig)";
      if (ProvidesChinese(matched)) return Faces().back().get();
    }
  }
  return nullptr;
}

// ---- input

// Window coordinates (top-left origin, points) to screen pixels (bottom-left).
Vector2 ToScreen(float x, float y) {
  // On a high-density screen the window may be 800x600 points and the output 1600x1200 pixels: the
  // point (100, 50) then becomes (200, 1100), that is 50 * 2 measured down from 1200.
  auto& s = State();
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(s.window, &ww, &wh);
  SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
  const float sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.0f;
  return Vector2{x * sx, static_cast<float>(oh) - y * sy};
}

// Copies the renderer's size in pixels to Screen and derives both orientations from it. A square
// output counts as portrait. Without a renderer, or when the size cannot be read, Screen stays as
// it was.
void SyncScreen() {
  int w = 0, h = 0;
  if (State().renderer == nullptr || SDL_GetRendererOutputSize(State().renderer, &w, &h) != 0) return;
  Screen::SetResolution(w, h);
  Screen::ClearSafeArea();
  const bool landscape = w > h;
  Screen::SetOrientation(landscape ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait);
  Screen::SetDeviceOrientation(landscape ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait);
}

KeyCode ToKeyCode(SDL_Keycode k) {
  // Letters, digits and F1 to F12 are mapped by their offset, so SDLK_c becomes KeyCode::A + 2.
  // This needs KeyCode to list each of these runs without gaps and in the same order.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    // Keys that are not listed become None, and PumpEvents still passes that on to Input.
    default: return KeyCode::None;
  }
}

// Editing keys for the selected object (an input field).
void SendEditingKey(const SDL_KeyboardEvent& key) {
  using Key = TextInputEventData::Key;
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  Key k = Key::None;
  switch (key.keysym.sym) {
    case SDLK_BACKSPACE: k = Key::Backspace; break;
    case SDLK_DELETE: k = Key::Delete; break;
    case SDLK_LEFT: k = Key::Left; break;
    case SDLK_RIGHT: k = Key::Right; break;
    case SDLK_HOME: k = Key::Home; break;
    case SDLK_END: k = Key::End; break;
    case SDLK_RETURN: k = Key::Return; break;
    case SDLK_KP_ENTER: k = Key::KeypadEnter; break;
    case SDLK_ESCAPE: k = Key::Escape; break;
    case SDLK_TAB: k = Key::Tab; break;
    // Without Ctrl these four letters are no editing keys; as typed characters they arrive through
    // SDL_TEXTINPUT.
    case SDLK_c: k = ctrl ? Key::Copy : Key::None; break;
    case SDLK_x: k = ctrl ? Key::Cut : Key::None; break;
    case SDLK_v: k = ctrl ? Key::Paste : Key::None; break;
    case SDLK_a: k = ctrl ? Key::SelectAll : Key::None; break;
    default: break;
  }
  // Dropped unless an object is selected to receive it.
  if (k != Key::None && EventSystem::current() != nullptr && EventSystem::current()->currentSelectedSceneObject() != nullptr)
    EventSystem::SendKey(k);
}

void PumpEvents() {
  auto& s = State();
  // An offscreen display has no window and reads no events.
  if (s.window == nullptr) return;
  SDL_Event ev;
  // Empties the whole queue, so everything that has arrived by now belongs to this frame.
  while (SDL_PollEvent(&ev) != 0) {
    switch (ev.type) {
      case SDL_QUIT:
        Application::Quit();
        break;
      case SDL_WINDOWEVENT:
        // One resize can send both events; running SyncScreen twice only sets the same values
        // again.
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED) SyncScreen();
        // The window's pixels were lost or are shown anew: the next frame is drawn whatever changed.
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SHOWN ||
            ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          if (s.ui) s.ui->Invalidate();
        }
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Application::NotifyFocus(true);
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Application::NotifyFocus(false);
        // Minimising pauses the application and restoring resumes it; focus is reported
        // separately, above.
        if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) Application::NotifyPause(true);
        if (ev.window.event == SDL_WINDOWEVENT_RESTORED) Application::NotifyPause(false);
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;  // touches come as touches
        Input::InjectMouseMove(ToScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (ev.button.which == SDL_TOUCH_MOUSEID) break;
        // SDL numbers the buttons left 1, middle 2, right 3, while Input gets left 0, right 1,
        // middle 2. Further buttons give -1 and are ignored.
        const int button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1
                           : ev.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (button >= 0)
          Input::InjectMouseButton(button, ev.type == SDL_MOUSEBUTTONDOWN,
                                   ToScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
        // SDL reports a flipped wheel with its signs reversed, so multiplying by -1 gives the same
        // direction on all systems.
        const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        int mx = 0, my = 0;
        // The place of the scroll is taken from the current mouse position, in window points like
        // the other mouse events.
        SDL_GetMouseState(&mx, &my);
        Input::InjectScroll(Vector2{ev.wheel.preciseX * flip, ev.wheel.preciseY * flip},
                            ToScreen(static_cast<float>(mx), static_cast<float>(my)));
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        Input::SetTouchSupported(true);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
        // Finger positions are fractions of the window from 0 to 1, so they scale by the output
        // size directly and do not go through ToScreen. A y of 0.25 on an output 1000 pixels high
        // gives 750 from the bottom.
        const Vector2 at{ev.tfinger.x * static_cast<float>(ow), static_cast<float>(oh) - ev.tfinger.y * static_cast<float>(oh)};
        // SDL's finger ids are 64 bits wide; keeping the low 31 bits makes them fit an int and
        // never negative.
        const int id = static_cast<int>(ev.tfinger.fingerId & 0x7FFFFFFF);
        const TouchPhase phase = ev.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                           : TouchPhase::Moved;
        Input::InjectTouch(id, phase, at);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        Input::InjectKey(ToKeyCode(ev.key.keysym.sym), ev.type == SDL_KEYDOWN);
        // SDL repeats key-down events while a key is held, so a held Backspace keeps sending its
        // editing key.
        if (ev.type == SDL_KEYDOWN) SendEditingKey(ev.key);
        break;
      case SDL_TEXTINPUT:
        Input::InjectText(ev.text.text);
        if (EventSystem::current() != nullptr && EventSystem::current()->currentSelectedSceneObject() != nullptr)
          EventSystem::SendText(ev.text.text);
        break;
      default:
        break;
    }
  }
  // Called once, after the queue is empty, so that all input of this frame has been injected
  // before it.
  Input::Update();
}

// Clears `unshown` in offscreen mode too, where there is no window to present to.
void Present() {
  auto& s = State();
  if (s.renderer != nullptr && !s.offscreen) SDL_RenderPresent(s.renderer);
  s.unshown = false;
}

// Reads the renderer's current content without drawing, top row first, four bytes a pixel with
// alpha in the highest byte. On false, the output arguments may already have been changed.
bool ReadFrame(std::vector<Uint32>& pixels, int& w, int& h) {
  auto& s = State();
  if (s.renderer == nullptr || SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
  return SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
}

// Draws the UI; with `onlyIfChanged` only when it differs from what the
// target shows. True when it drew.
bool DrawFrame(bool onlyIfChanged) {
  auto& s = State();
  if (!s.open) return false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(s.renderer, &w, &h);
  const auto start = std::chrono::steady_clock::now();
  // The software renderer draws on a surface: the UI copies straight onto it.
  SDL_Surface* target = s.target != nullptr ? s.target : SDL_GetWindowSurface(s.window);
  const bool drew = s.ui->Draw(w, h, target, onlyIfChanged);
  // The time covers the whole Draw call, including one that finds nothing changed and draws
  // nothing.
  s.lastFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // New drawing makes the copy held for PixelAt stale.
  if (drew) s.pixelsFrame = -1;
  return drew;
}

void Fail(std::string* error, const std::string& text) {
  Debug::LogWarning("window: " + text);
  if (error != nullptr) *error = text;
}

}  // namespace

// Builds the display in order: SDL library, hints, target or window with its renderer, font, UI
// renderer, frame hooks. A failure before `open` is set undoes what was made, so Open can be
// called again. A missing font is no failure.
bool Display::Open(const DisplayOptions& options, std::string* error) {
  auto& s = State();
  if (s.open) return true;
  std::string missing;
  if (!SdlLibrary::Load(&missing)) {
    Fail(error, "no window system: " + missing);
    return false;
  }
  const int width = std::max(options.width, 1), height = std::max(options.height, 1);
  // When QX_RENDER_DRIVER is set no hint is given, and the choice of renderer is left to SDL.
  if (std::getenv("QX_RENDER_DRIVER") == nullptr) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // The software renderer's frame reaches the window through the video
  // driver's own framebuffer (X11: shared memory), not through a second,
  // accelerated renderer, which on a machine without a GPU is a software
  // OpenGL costing many times the drawing itself.
  if (std::getenv("SDL_FRAMEBUFFER_ACCELERATION") == nullptr) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Stops SDL from making touches out of mouse input, which would report one click twice.
  // PumpEvents drops the opposite case, mouse events made from touches.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (options.offscreen) {
    // This path starts no video subsystem, so it works on a machine without a display.
    s.target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    s.renderer = s.target != nullptr ? SDL_CreateSoftwareRenderer(s.target) : nullptr;
    if (s.renderer == nullptr) {
      Fail(error, std::string("cannot make an offscreen target: ") + SDL_GetError());
      if (s.target != nullptr) SDL_FreeSurface(s.target);
      s.target = nullptr;
      return false;
    }
  } else {
    const auto set = [](const char* name) { return std::getenv(name) != nullptr && *std::getenv(name) != '\0'; };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
      Fail(error, "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
      return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Fail(error, std::string("no display to open a window on (") + SDL_GetError() + ")");
      return false;
    }
    // Without a display SDL falls back to windows nobody sees: that is no
    // display, unless asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      Fail(error, "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
      return false;
    }
    // ALLOW_HIGHDPI lets the output have more pixels than the window has points, which is why
    // ToScreen and PostMouse scale between the two.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (s.window != nullptr) s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    if (s.renderer == nullptr) {
      Fail(error, std::string("cannot open a window: ") + SDL_GetError());
      // The window may exist although its renderer failed, so it is released before the subsystem
      // it belongs to.
      if (s.window != nullptr) SDL_DestroyWindow(s.window);
      s.window = nullptr;
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    // Starts delivery of the SDL_TEXTINPUT events PumpEvents relies on; Close ends it.
    SDL_StartTextInput();
    // The clipboard goes through SDL only while a window is open; Close puts an empty backend in
    // its place. The text SDL returns is owned by the caller, hence the copy and SDL_free.
    Clipboard::SetBackend({[] {
                             char* text = SDL_GetClipboardText();
                             std::string out = text != nullptr ? text : "";
                             SDL_free(text);
                             return out;
                           },
                           [](const std::string& text) { SDL_SetClipboardText(text.c_str()); }});
  }
  SDL_RendererInfo info;
  s.rendererName = SDL_GetRendererInfo(s.renderer, &info) == 0 ? info.name : "unknown";
  IMG_Init(IMG_INIT_PNG);

  std::string tried;
  Sdl::FontFace* face = FindFont(options.fontFile, tried);
  CurrentFace() = face;
  if (face != nullptr) {
    // The default metric points into the face, so the face must stay in Faces() even after Close.
    FontMetric::SetDefault(face->Metric());
    Debug::Log("window: text in " + face->path());
  } else {
    FontMetric::SetDefault(FontMetric::standard);
    Debug::LogWarning("window: no font that draws Chinese was found (tried " + tried +
                      "); texts keep the fixed layout metric and are not drawn");
  }
  s.ui = std::make_unique<Sdl::UIRenderer>(s.renderer, face);
  s.open = true;
  s.offscreen = options.offscreen;
  SyncScreen();
  if (options.offscreen) {
    Screen::SetResolution(width, height);
  }
  // The window's input reaches the event system in the frame it was read,
  // whatever the order of the frame-start hooks.
  PointerInput::Install();
  s.hooks.push_back(FrameDriver::AddHook(FramePhase::FrameStart, [] {
    PumpEvents();
    PointerInput::Process();
  }));
  // A frame that would draw what the window already shows is neither drawn
  // nor presented.
  s.hooks.push_back(FrameDriver::AddHook(FramePhase::EndOfFrame, [] {
    if (DrawFrame(true)) {
      ++State().framesDrawn;
      Present();
    } else {
      ++State().framesUnchanged;
      // Render may have drawn the change already, for a pixel read. DrawFrame then finds nothing
      // new although the window still shows the older picture, so the finished drawing is
      // presented here.
      if (State().unshown) Present();
    }
  }));
  return true;
}

bool Display::isOpen() { return State().open; }

void Display::Close() {
  auto& s = State();
  if (!s.open) return;
  // The hooks go first, because they use the UI renderer and the window destroyed below.
  for (auto id : s.hooks) FrameDriver::RemoveHook(id);
  s.hooks.clear();
  // Released before the SDL renderer it was built on.
  s.ui.reset();
  SDL_DestroyRenderer(s.renderer);
  s.renderer = nullptr;
  if (s.window != nullptr) {
    // Undoes the window-only part of Open; an offscreen display started none of it.
    Clipboard::SetBackend({});
    SDL_StopTextInput();
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // Freed after the renderer, which draws onto this surface.
  if (s.target != nullptr) SDL_FreeSurface(s.target);
  s.target = nullptr;
  s.open = false;
  s.pixelsFrame = -1;
  s.framesDrawn = s.framesUnchanged = 0;
}

// Draws in full even if nothing changed, but does not present. The mark makes the end-of-frame
// hook show the drawing later.
void Display::Render() {
  if (DrawFrame(false)) State().unshown = true;
}

bool Display::SaveScreenshot(const std::string& path, std::string* error) {
  auto& s = State();
  if (!s.open) {
    if (error != nullptr) *error = "no window is open";
    return false;
  }
  // Drawn afresh because a renderer's content is not guaranteed to survive a present.
  Render();
  std::vector<Uint32> pixels;
  int w = 0, h = 0;
  if (!ReadFrame(pixels, w, h)) {
    if (error != nullptr) *error = std::string("cannot read the frame: ") + SDL_GetError();
    return false;
  }
  // The surface borrows the vector's memory without copying it, so `pixels` must live until the
  // surface is freed.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  const bool ok = surface != nullptr && IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok && error != nullptr) *error = "cannot write " + path + ": " + IMG_GetError();
  if (surface != nullptr) SDL_FreeSurface(surface);
  // Shows what was just drawn, so no drawing is left waiting for the next frame.
  Present();
  return ok;
}

bool Display::ReadPixels(std::vector<std::uint32_t>& argb, int& width, int& height) {
  if (!State().open) return false;
  Render();
  std::vector<Uint32> pixels;
  if (!ReadFrame(pixels, width, height)) return false;
  argb.assign(pixels.begin(), pixels.end());
  return true;
}

// Unlike ReadPixels it does not draw first, so it returns what the last drawing left in the
// target.
bool Display::ReadShownPixels(std::vector<std::uint32_t>& argb, int& width, int& height) {
  if (!State().open) return false;
  std::vector<Uint32> pixels;
  if (!ReadFrame(pixels, width, height)) return false;
  argb.assign(pixels.begin(), pixels.end());
  return true;
}

std::uint32_t Display::PixelAt(int x, int y) {
  auto& s = State();
  if (!s.open) return 0;
  // The first call in a frame draws and reads everything; later calls in that frame look into the
  // copy, until a new drawing discards it.
  if (s.pixelsFrame != Time::frameCount()) {
    Render();
    if (!ReadFrame(s.pixels, s.pixelsWidth, s.pixelsHeight)) return 0;
    // Set after Render, because DrawFrame resets it to -1.
    s.pixelsFrame = Time::frameCount();
  }
  // y counts from the top row here. A point outside gives 0, the same as a failed read.
  if (x < 0 || y < 0 || x >= s.pixelsWidth || y >= s.pixelsHeight) return 0;
  const Uint32 argb = s.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.pixelsWidth) + static_cast<std::size_t>(x)];
  // Moves alpha from the top byte to the bottom: ARGB 0xFF112233 becomes RGBA 0x112233FF.
  return (argb << 8) | (argb >> 24);
}

// Puts events for the left button into SDL's queue, so they take the same way as real input and
// act at the next PumpEvents. An offscreen display returns false.
bool Display::PostMouse(float x, float y, Mouse what) {
  const bool down = what == Mouse::Down;
  auto& s = State();
  if (!s.open || s.window == nullptr) return false;
  // Screen pixels (bottom-left) back to window points (top-left).
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(s.window, &ww, &wh);
  SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
  const float sx = ow > 0 ? static_cast<float>(ww) / static_cast<float>(ow) : 1.0f;
  const float sy = oh > 0 ? static_cast<float>(wh) / static_cast<float>(oh) : 1.0f;
  const int wx = static_cast<int>(x * sx);
  // Reverses ToScreen: with 1200 output pixels over 600 window points, y = 1100 gives (1200 -
  // 1100) * 0.5 = 50.
  const int wy = static_cast<int>((static_cast<float>(oh) - y) * sy);
  const Uint32 id = SDL_GetWindowID(s.window);
  SDL_Event motion{};
  motion.motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = id;
  motion.motion.x = wx;
  motion.motion.y = wy;
  motion.motion.state = what == Mouse::Move ? SDL_BUTTON_LMASK : 0;
  SDL_Event button{};
  button.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  button.button.windowID = id;
  button.button.button = SDL_BUTTON_LEFT;
  button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  button.button.clicks = 1;
  button.button.x = wx;
  button.button.y = wy;
  if (what == Mouse::Move) return SDL_PushEvent(&motion) >= 0;
  // The motion goes first, so the pointer is already in place when the button changes.
  return SDL_PushEvent(&motion) >= 0 && SDL_PushEvent(&button) >= 0;
}

std::string Display::fontFile() { return CurrentFace() != nullptr ? CurrentFace()->path() : std::string(); }

DisplayStats Display::stats() {
  auto& s = State();
  DisplayStats out;
  out.lastFrameMs = s.lastFrameMs;
  out.framesDrawn = s.framesDrawn;
  out.framesUnchanged = s.framesUnchanged;
  out.renderer = s.rendererName;
  // The UI renderer's counters exist only while the display is open; after Close these fields keep
  // their defaults, while the renderer's name and the last frame time remain.
  if (s.ui) {
    out.graphicsDrawn = s.ui->graphicsDrawn();
    out.drawCalls = s.ui->drawCalls();
    out.glyphsRasterised = s.ui->glyphsRasterised();
    out.glyphPages = s.ui->glyphPages();
    out.bakes = s.ui->bakes();
    out.bakedBytes = s.ui->bakedBytes();
    out.regionsDrawn = static_cast<int>(s.ui->regionsDrawn().size());
    out.pixelsDrawn = s.ui->pixelsDrawn();
    out.pixelsCovered = s.ui->pixelsCovered();
  }
  return out;
}

}  // namespace Engine
