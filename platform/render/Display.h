#pragma once
// The window: draws what the UI elements keep and brings the window's input
// in. Headless is the default; a program opens the display when it wants a
// window (the game does when a display exists). Game code never sees the
// window library: this header is all there is.
//
// While open, each frame:
//   frame start   the window's events are read: mouse and touches into Input
//                 (and from there to the event system's pointer events),
//                 wheel to scroll events, typed text and editing keys to the
//                 selected object, copy/cut/paste (Ctrl+C/X/V) through the
//                 desktop's clipboard, resizes to Screen (size, safe area,
//                 orientation), and closing the window to Application::Quit.
//   end of frame  the canvases are brought up to date and drawn, then shown;
//                 a frame that would draw exactly what the window shows (the
//                 same fills, copies and meshes, textures, colours and clips)
//                 is neither drawn nor shown, so a still screen costs next
//                 to nothing, and otherwise only the regions where something
//                 changed are drawn again (with every graphic over them, in
//                 order): the pixels are those of a whole frame. The
//                 window's frame goes through the video driver's own
//                 framebuffer (SDL_FRAMEBUFFER_ACCELERATION=0 unless the
//                 environment sets it).
//
// Drawing: root canvases in the raycaster's order (camera canvases by camera
// depth, overlay canvases above them; then by sorting-layer value, sorting
// order, and within one root canvas in hierarchy order), each visible
// graphic's mesh with its colours times the canvas groups' alpha, textures
// from the files the content loader named (sprites of atlases, raw images),
// masks and rect masks as clip rectangles (their screen bounds; a rect
// mask's soft edges and a mask's sprite shape fade and shape what they
// cover, with the software renderer), and texts
// glyph by glyph from a CJK font, rasterised once per character, size and
// style into a glyph atlas, with the sprites their <quad name=...> tags name
// in the boxes kept for them. A graphic with a desaturating material (UI
// material) is drawn from grey copies of its textures in greyed colours.
//
// The font: DisplayOptions::fontFile, else $QX_FONT_FILE, else the system's
// CJK font (fontconfig, then the known Debian paths of WenQuanYi Micro Hei
// and Noto Sans CJK). With a font, text elements made after Open lay out with
// its metrics; without one the fixed headless metric stays, a log line says
// so and texts are not drawn.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

struct DisplayOptions {
  int width = 540;
  int height = 1080;
  std::string title = "cultivation-life";
  // A window that is not shown (tests on a virtual display).
  bool hidden = false;
  // No window at all: draw into memory (benchmarks, tests without a display);
  // no input comes in.
  bool offscreen = false;
  std::string fontFile;
};

struct DisplayStats {
  double lastFrameMs = 0.0;             // drawing of the last frame (without presenting)
  int graphicsDrawn = 0;                // in the last frame
  int drawCalls = 0;                    // in the last frame
  std::uint64_t glyphsRasterised = 0;   // since Open
  int glyphPages = 0;
  std::uint64_t bakes = 0;              // sized and tinted copies made since Open (software renderer)
  std::uint64_t bakedBytes = 0;         // the pixels of those copies kept now
  std::uint64_t framesDrawn = 0;        // frames drawn (and shown) by the frame hook since Open
  std::uint64_t framesUnchanged = 0;    // frames the hook left alone: nothing would have changed
  int regionsDrawn = 0;                 // in the last drawn frame (a whole frame: 1)
  std::int64_t pixelsDrawn = 0;         // in the last drawn frame: the regions' area
  std::int64_t pixelsCovered = 0;       // in the last drawn frame: the graphics' pixels within the regions
  std::string renderer;                 // the drawing back end's name
};

class Display {
 public:
  Display() = delete;

  // Opens the window (or the offscreen target), sets Screen to its size and
  // installs the frame hooks. False, with the reason in `error` and a log
  // line, when no window can be made (no display); nothing changes then.
  static bool Open(const DisplayOptions& options, std::string* error = nullptr);
  static bool isOpen();
  static void Close();

  // Draws the UI now (the end-of-frame hook does this every frame).
  static void Render();
  // Writes the last drawn frame as a PNG file.
  static bool SaveScreenshot(const std::string& path, std::string* error = nullptr);
  // The colour of one pixel of the last drawn frame (0xRRGGBBAA), origin at
  // the top-left; 0 outside.
  static std::uint32_t PixelAt(int x, int y);
  // Draws the UI now and reads the whole frame, row by row from the top
  // (0xAARRGGBB); false without a window.
  static bool ReadPixels(std::vector<std::uint32_t>& argb, int& width, int& height);
  // The same without drawing: the frame as the last drawing left it.
  static bool ReadShownPixels(std::vector<std::uint32_t>& argb, int& width, int& height);
  // Puts a mouse event into the window's own queue, as the desktop would
  // send it: the pointer moves to the screen point (pixels, bottom-left
  // origin), and with Down or Up the left button goes down or up there. It
  // is read at the next frame start with the window's other events. False
  // without a window.
  enum class Mouse { Down, Move, Up };
  static bool PostMouse(float x, float y, Mouse what);

  // The font file in use, "" without one.
  static std::string fontFile();
  static DisplayStats stats();
};

}  // namespace Engine
