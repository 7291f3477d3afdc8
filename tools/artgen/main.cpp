// artgen: draws the game's placeholder art.
//
//   artgen CONTENT_DIR [--font FILE]
//
// Finds every sprite and skeletal figure that the view templates
// (CONTENT_DIR/ui/*.json), the scenes (CONTENT_DIR/scenes/*.json) and the
// configuration tables (CONTENT_DIR/config) name, draws a placeholder for each and writes:
//   atlases/<Atlas>.png and .json  the sprites of one atlas (pixel rects from
//                                  the image's bottom-left corner, borders of
//                                  the sliced ones)
//   skeletons/<key>.json           the skeletal data of a figure: its
//                                  animations over two silhouette frames
//   catalogue.json                 an entry per atlas, per sprite that a table
//                                  names by asset key ("Plot/well" is sprite
//                                  "well" of atlas "Plot", and loads by that
//                                  key too) and per figure; the other entries
//                                  stay as they are
// A sprite named in a template is drawn by its name (Classify): "Btn"
// buttons, "Panel"/"Frame" panels, "Bg" backgrounds, "Head" heads, "Star"
// stars, "Heart"/"Aixin" hearts, "Figure"/"Main_"/"Role" silhouettes,
// "Title"/"Banner" plain banners and names beginning "Tab" plain tabs (their
// captions are texts laid over them), anything else a lettered tile. The tables' resource fields have
// their own rules (main): icons are lettered tiles in their quality's colour,
// plot and event pictures small night scenes, backgrounds misty gradients,
// heroines heads, name plates and hearts. Any string ending in
// "_SkeletonData" in a template is a figure. The same input gives the same
// files; real art replaces them file by file.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/common/ToolStart.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

const ZEL::Tools::Tool kTool("artgen", "usage: artgen CONTENT_DIR [--font FILE]\n");

struct Rgb {
  int r, g, b;
};

Rgb Hex(const char* s) {
  unsigned v = 0;
  std::sscanf(s + 1, "%x", &v);
  return Rgb{static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
}

// The quality colours of rich text: B blue, A purple, S yellow, SS red.
Rgb QualityColour(int q) {
  switch (q) {
    case 2: return Hex("#9C4BE5");
    case 3: return Hex("#E5890A");
    case 4: return Hex("#FF4343");
    default: return Hex("#459DD0");
  }
}

int QualityNumber(const std::string& q) {
  if (q == "A" || q == "2") return 2;
  if (q == "S" || q == "3") return 3;
  if (q == "SS" || q == "4") return 4;
  return 1;
}

Rgb Mix(Rgb a, Rgb b, float t) {
  return Rgb{static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
             static_cast<int>(a.b + (b.b - a.b) * t)};
}

// One sprite being drawn: ARGB pixels.
struct Canvas {
  int w, h;
  std::vector<Uint32> px;
  Canvas(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width * height), 0u) {}

  // Blends a colour with coverage a (0..1) over pixel (x, y).
  void Blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.0f) return;
    Uint32& d = px[static_cast<std::size_t>(y * w + x)];
    const float da = static_cast<float>((d >> 24) & 255) / 255.0f;
    const float oa = a + da * (1.0f - a);
    const auto ch = [&](int shift, int src) {
      const float dc = static_cast<float>((d >> shift) & 255);
      return oa > 0.0f ? (static_cast<float>(src) * a + dc * da * (1.0f - a)) / oa : 0.0f;
    };
    const Uint32 r = static_cast<Uint32>(ch(16, c.r) + 0.5f), g = static_cast<Uint32>(ch(8, c.g) + 0.5f),
                 b = static_cast<Uint32>(ch(0, c.b) + 0.5f), al = static_cast<Uint32>(oa * 255.0f + 0.5f);
    d = (al << 24) | (r << 16) | (g << 8) | b;
  }

  // A rounded rectangle inset by `inset`, corner radius `radius`, filled by
  // `fill(y)` (a vertical gradient), antialiased.
  void RoundRect(float inset, float radius, const std::function<Rgb(int)>& fill) {
    const float x0 = inset, y0 = inset, x1 = static_cast<float>(w) - inset, y1 = static_cast<float>(h) - inset;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Signed distance to the rounded box: negative inside, so a box
        // with square corners (radius 0) is opaque all through and only its
        // border pixels are blended.
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        const float qx = std::abs(px - (x0 + x1) * 0.5f) - ((x1 - x0) * 0.5f - radius);
        const float qy = std::abs(py - (y0 + y1) * 0.5f) - ((y1 - y0) * 0.5f - radius);
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        const float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
        const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
        Blend(x, y, fill(y), cover);
      }
  }
  void RoundRect(float inset, float radius, Rgb c) {
    RoundRect(inset, radius, [c](int) { return c; });
  }
  // A triangle over the top-right corner (the fragment mark).
  // Clears a rounded rectangle inset by `inset` (corner radius `radius`),
  // antialiased: what was drawn there becomes see-through.
  void Punch(float inset, float radius) {
    Canvas hole(w, h);
    hole.RoundRect(inset, radius, Rgb{255, 255, 255});
    for (std::size_t i = 0; i < px.size(); ++i) {
      const float keep = 1.0f - static_cast<float>(hole.px[i] >> 24) / 255.0f;
      const Uint32 a = static_cast<Uint32>(static_cast<float>(px[i] >> 24) * keep + 0.5f);
      px[i] = a == 0 ? 0u : (a << 24) | (px[i] & 0xFFFFFFu);
    }
  }
  void Corner(int size, Rgb c) {
    for (int y = 0; y < size; ++y)
      for (int x = w - size + y; x < w; ++x) Blend(x, y, c, 1.0f);
  }
  // A filled ellipse centred at (cx, cy) with radii rx, ry, antialiased.
  void Ellipse(float cx, float cy, float rx, float ry, Rgb c, float alpha = 1.0f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float dx = (static_cast<float>(x) + 0.5f - cx) / rx, dy = (static_cast<float>(y) + 0.5f - cy) / ry;
        const float d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
        Blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f) * alpha);
      }
  }
  // A filled polygon (even-odd rule, 4x4 samples per pixel).
  void Polygon(const std::vector<std::pair<float, float>>& pts, Rgb c, float alpha = 1.0f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int inside = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) {
            const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f;
            const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f;
            bool in = false;
            for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
              const auto [xi, yi] = pts[i];
              const auto [xj, yj] = pts[j];
              if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
            }
            inside += in;
          }
        Blend(x, y, c, static_cast<float>(inside) / 16.0f * alpha);
      }
  }
  // A vertical gradient over the whole canvas.
  void Gradient(Rgb top, Rgb bottom) {
    for (int y = 0; y < h; ++y) {
      const Rgb c = Mix(top, bottom, static_cast<float>(y) / static_cast<float>(std::max(1, h - 1)));
      for (int x = 0; x < w; ++x) Blend(x, y, c, 1.0f);
    }
  }
  // Text centred at height `cy` (a fraction of the canvas), scaled down to fit.
  void Text(TTF_Font* font, const std::string& text, Rgb c, float cy = 0.5f, float maxWidth = 0.9f) {
    if (font == nullptr || text.empty()) return;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (raw == nullptr) return;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (s == nullptr) return;
    const float scale = std::min(1.0f, maxWidth * static_cast<float>(w) / static_cast<float>(std::max(1, s->w)));
    const int tw = static_cast<int>(static_cast<float>(s->w) * scale), th = static_cast<int>(static_cast<float>(s->h) * scale);
    const int ox = (w - tw) / 2, oy = static_cast<int>(cy * static_cast<float>(h)) - th / 2;
    SDL_LockSurface(s);
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        const int sx = std::min(s->w - 1, static_cast<int>(static_cast<float>(x) / scale));
        const int sy = std::min(s->h - 1, static_cast<int>(static_cast<float>(y) / scale));
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + sy * s->pitch);
        Blend(ox + x, oy + y, c, static_cast<float>((row[sx] >> 24) & 255) / 255.0f);
      }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
};

// What a sprite looks like; chosen from its name and where it is named.
enum class Style { Panel, Button, Tab, Tile, Picture, Background, Banner, Figure, Head, NamePlate, Heart, Star, Title, Frame, Symbol, Ornament };

struct Need {
  Style style = Style::Tile;
  std::string label;  // the text or letter it shows; "off" for an unselected tab or an unlit star,
                      // the symbol's name ("play", "fast", "pause", "on") for a symbol
  int quality = 1;
  int frame = 0;      // a figure's frame (its breath)
};

struct Sprite {
  std::string name;
  Canvas canvas;
  int border = 0;  // the same on every side; 0 = not sliced
};

// The first character of a UTF-8 text that is not an opening bracket.
std::string FirstCharacter(const std::string& s) {
  static const std::set<std::string> kBrackets = {"《", "【", "「", "『", "（", "(", "[", "<", "_"};
  for (std::size_t at = 0; at < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[at]);
    const std::size_t n = std::min<std::size_t>(c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4, s.size() - at);
    std::string piece = s.substr(at, n);
    if (kBrackets.count(piece) == 0) return piece;
    at += n;
  }
  return "?";
}

std::uint32_t Hash(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// A dark, misty colour picked by the name.
Rgb NightColour(const std::string& name, float light) {
  static const Rgb kHues[] = {{52, 70, 110}, {84, 58, 104}, {40, 88, 96}, {110, 60, 60}, {70, 84, 60}, {96, 80, 48}};
  return Mix(Rgb{12, 12, 18}, kHues[Hash(name) % 6], light);
}

const Rgb kWhite{255, 255, 255}, kShadow{16, 14, 20};

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The look of a sprite named in a template, by its name.
Need Classify(const std::string& name) {
  Need n;
  n.label = name;
  if (name.rfind("Tab", 0) == 0) n.style = Style::Tab;
  else if (Has(name, "Btn")) n.style = Style::Button;
  else if (Has(name, "Panel") || Has(name, "Frame") || Has(name, "Di_") || Has(name, "Mask") || name == "White")
    n.style = Style::Panel;
  else if (Has(name, "Bg") || Has(name, "BG") || Has(name, "bg_")) n.style = Style::Background;
  else if (Has(name, "Head")) n.style = Style::Head;
  else if (Has(name, "Star")) n.style = Style::Star;
  else if (Has(name, "Heart") || Has(name, "Aixin")) n.style = Style::Heart;
  else if (Has(name, "Figure") || Has(name, "Main_") || Has(name, "Role")) n.style = Style::Figure;
  else if (Has(name, "Title") || Has(name, "Banner")) {
    // A banner named in a template carries a caption text laid over it:
    // the placeholder draws none of its own.
    n.style = Style::Banner;
    n.label.clear();
  }
  return n;
}

void Silhouette(Canvas& c, Rgb colour, float breath) {
  const float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
  const float cx = W / 2, head = std::min(W, H) * 0.16f * (1.0f + breath * 0.02f);
  const float top = H * 0.1f + head;
  c.Ellipse(cx, top, head, head * 1.1f, colour);
  const float shoulders = W * 0.36f * (1.0f + breath * 0.04f);
  c.Polygon({{cx - head * 0.6f, top + head}, {cx + head * 0.6f, top + head}, {cx + shoulders, top + head * 2.0f},
             {cx + W * 0.30f, H * 0.98f}, {cx - W * 0.30f, H * 0.98f}, {cx - shoulders, top + head * 2.0f}},
            colour);
}

// Draws one sprite. `small` is the font of captions.
Sprite Draw(const std::string& name, const Need& need, TTF_Font* font, TTF_Font* small) {
  const Rgb q = QualityColour(need.quality);
  switch (need.style) {
    case Style::Panel: {
      Sprite s{name, Canvas(64, 64), 20};
      s.canvas.RoundRect(0, 14, Rgb{150, 140, 128});
      s.canvas.RoundRect(4, 11, kWhite);
      return s;
    }
    case Style::Button: {
      Sprite s{name, Canvas(96, 48), 20};
      s.canvas.RoundRect(0, 16, Rgb{170, 170, 170});
      s.canvas.RoundRect(2, 14, [](int y) { return Mix(kWhite, Rgb{215, 215, 215}, static_cast<float>(y) / 48.0f); });
      return s;
    }
    case Style::Tab: {
      // A tab carries its caption as a text of its own: nothing drawn on it
      // may cross the caption. Selected tabs are light, the others dark.
      const bool on = !Has(name, "UnSelected") && need.label != "off";
      const Rgb rim = on ? Rgb{240, 214, 150} : Rgb{104, 100, 124};
      const Rgb top = on ? Rgb{196, 142, 58} : Rgb{62, 60, 78};
      const Rgb bottom = on ? Rgb{138, 92, 30} : Rgb{40, 39, 52};
      Sprite s{name, Canvas(180, 70), 20};
      s.canvas.RoundRect(0, 16, rim);
      s.canvas.RoundRect(3, 13, [&](int y) { return Mix(top, bottom, static_cast<float>(y) / 70.0f); });
      return s;
    }
    case Style::Tile: {
      Sprite s{name, Canvas(128, 128), 0};
      s.canvas.RoundRect(0, 20, Mix(q, Rgb{20, 20, 24}, 0.35f));
      s.canvas.RoundRect(6, 15, [&](int y) { return Mix(Mix(q, kWhite, 0.25f), q, static_cast<float>(y) / 128.0f); });
      s.canvas.Text(font, FirstCharacter(need.label), kWhite, 0.5f, 0.7f);
      return s;
    }
    case Style::Picture: {
      Sprite s{name, Canvas(192, 192), 0};
      Canvas& c = s.canvas;
      c.Gradient(NightColour(name, 0.9f), NightColour(name, 0.25f));
      const float mx = 40.0f + static_cast<float>(Hash(name) % 110);
      c.Ellipse(mx, 44, 18, 18, Rgb{230, 226, 200}, 0.85f);
      c.Polygon({{0, 150}, {60, 132}, {120, 144}, {192, 128}, {192, 192}, {0, 192}}, kShadow);
      Canvas figure(70, 110);
      Silhouette(figure, kShadow, 0);
      for (int y = 0; y < figure.h; ++y)
        for (int x = 0; x < figure.w; ++x) {
          const Uint32 p = figure.px[static_cast<std::size_t>(y * figure.w + x)];
          c.Blend(61 + x, 62 + y, kShadow, static_cast<float>(p >> 24) / 255.0f);
        }
      c.Text(small, need.label, Rgb{210, 210, 220}, 0.92f);
      return s;
    }
    case Style::Background: {
      Sprite s{name, Canvas(180, 320), 0};
      Canvas& c = s.canvas;
      c.Gradient(NightColour(name, 0.8f), NightColour(name, 0.2f));
      for (int band = 0; band < 3; ++band) {
        const float y = 120.0f + static_cast<float>(band) * 60.0f;
        c.Ellipse(90, y, 140, 14, Rgb{200, 200, 210}, 0.10f);
      }
      c.Polygon({{0, 270}, {40, 240}, {70, 256}, {120, 226}, {180, 250}, {180, 320}, {0, 320}}, kShadow);
      return s;
    }
    case Style::Banner: {
      Sprite s{name, Canvas(384, 96), 0};
      s.canvas.RoundRect(0, 12, Rgb{60, 30, 30});
      s.canvas.RoundRect(4, 10, [&](int y) { return Mix(NightColour(name, 1.0f), Rgb{30, 20, 24}, static_cast<float>(y) / 96.0f); });
      s.canvas.Text(font, need.label, Rgb{240, 226, 190}, 0.5f, 0.85f);
      return s;
    }
    case Style::Figure: {
      Sprite s{name, Canvas(128, 256), 0};
      Silhouette(s.canvas, Mix(kShadow, q, 0.25f), static_cast<float>(need.frame));
      s.canvas.Ellipse(64, 250, 44, 5, Rgb{0, 0, 0}, 0.4f);
      return s;
    }
    case Style::Head: {
      Sprite s{name, Canvas(128, 128), 0};
      s.canvas.Ellipse(64, 64, 62, 62, Mix(q, kWhite, 0.3f));
      s.canvas.Ellipse(64, 52, 26, 30, kShadow);
      s.canvas.Polygon({{20, 128}, {30, 96}, {64, 84}, {98, 96}, {108, 128}}, kShadow);
      s.canvas.Text(small, FirstCharacter(need.label), kWhite, 0.82f);
      return s;
    }
    case Style::NamePlate: {
      Sprite s{name, Canvas(256, 64), 0};
      s.canvas.Text(font, need.label, Rgb{250, 240, 230}, 0.5f, 0.95f);
      return s;
    }
    case Style::Heart: {
      Sprite s{name, Canvas(64, 64), 0};
      const Rgb red = Mix(Hex("#FF4343"), kWhite, 0.1f * static_cast<float>(need.quality));
      s.canvas.Ellipse(22, 24, 14, 14, red);
      s.canvas.Ellipse(42, 24, 14, 14, red);
      s.canvas.Polygon({{9, 30}, {55, 30}, {32, 58}}, red);
      s.canvas.Text(small, need.label, kWhite, 0.45f);
      return s;
    }
    case Style::Star: {
      Sprite s{name, Canvas(64, 64), 0};
      std::vector<std::pair<float, float>> pts;
      for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 5.0f - 3.14159265f / 2.0f;
        const float r = i % 2 == 0 ? 30.0f : 12.0f;
        pts.push_back({32 + r * std::cos(a), 33 + r * std::sin(a)});
      }
      s.canvas.Polygon(pts, need.label == "off" ? Rgb{96, 92, 104} : Hex("#F5C242"));
      return s;
    }
    case Style::Ornament: {
      // A faint cloud pattern laid into a banner: nothing to read, nothing
      // that fights what sits over it.
      Sprite s{name, Canvas(90, 60), 0};
      const Rgb mist = Mix(NightColour(name, 1.0f), kWhite, 0.5f);
      s.canvas.Ellipse(30, 36, 22, 12, mist, 0.28f);
      s.canvas.Ellipse(52, 28, 26, 14, mist, 0.28f);
      s.canvas.Ellipse(66, 38, 16, 9, mist, 0.28f);
      return s;
    }
    case Style::Symbol: {
      // A button's small symbol beside its caption: a light sign on a dark disc.
      Sprite s{name, Canvas(64, 64), 0};
      Canvas& c = s.canvas;
      c.Ellipse(32, 32, 31, 31, Rgb{36, 34, 46}, 0.9f);
      const Rgb sign{240, 236, 226};
      if (need.label == "pause") {
        c.Polygon({{20, 18}, {28, 18}, {28, 46}, {20, 46}}, sign);
        c.Polygon({{36, 18}, {44, 18}, {44, 46}, {36, 46}}, sign);
      } else if (need.label == "fast") {
        c.Polygon({{14, 20}, {32, 32}, {14, 44}}, sign);
        c.Polygon({{32, 20}, {50, 32}, {32, 44}}, sign);
      } else {
        c.Polygon({{24, 18}, {46, 32}, {24, 46}}, sign);
        if (need.label == "on") {
          // Playing on its own: a ring around the sign.
          Canvas ring(64, 64);
          ring.Ellipse(32, 32, 29, 29, sign);
          ring.Ellipse(32, 32, 25, 25, Rgb{0, 0, 0});
          for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
              const Uint32 p = ring.px[static_cast<std::size_t>(y * 64 + x)];
              if ((p & 0xFFFFFFu) != 0) c.Blend(x, y, sign, static_cast<float>(p >> 24) / 255.0f);
            }
        }
      }
      return s;
    }
    case Style::Title: {
      Sprite s{name, Canvas(480, 270), 0};
      Canvas& c = s.canvas;
      c.Gradient(Rgb{28, 30, 48}, Rgb{8, 8, 14});
      c.Ellipse(360, 70, 34, 34, Rgb{235, 230, 205}, 0.9f);
      for (int band = 0; band < 4; ++band) c.Ellipse(240, 150.0f + 25.0f * static_cast<float>(band), 300, 10, kWhite, 0.07f);
      c.Polygon({{0, 230}, {90, 200}, {150, 215}, {260, 190}, {380, 212}, {480, 196}, {480, 270}, {0, 270}}, kShadow);
      c.Text(font, need.label, Rgb{236, 224, 196}, 0.42f, 0.8f);
      c.Text(small, "cultivation life", Rgb{170, 170, 190}, 0.62f);
      return s;
    }
    case Style::Frame: break;
  }
  return Sprite{name, Canvas(8, 8), 0};
}

// Packs the sprites in rows and writes the PNG and its JSON; returns each
// sprite's rect (x, y from the bottom-left corner, width, height).
bool WriteAtlas(const fs::path& content, const std::string& atlas, std::vector<Sprite>& sprites,
                std::map<std::string, std::array<int, 4>>& rects) {
  constexpr int kWidth = 1024, kPad = 2;
  std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.name < b.name; });
  struct Placed {
    int x, y;
  };
  std::vector<Placed> at;
  int x = kPad, y = kPad, rowH = 0;
  for (const Sprite& s : sprites) {
    if (x + s.canvas.w + kPad > kWidth) {
      x = kPad;
      y += rowH + kPad;
      rowH = 0;
    }
    at.push_back({x, y});
    x += s.canvas.w + kPad;
    rowH = std::max(rowH, s.canvas.h);
  }
  const int height = y + rowH + kPad;
  int width = kPad;
  for (std::size_t i = 0; i < sprites.size(); ++i) width = std::max(width, at[i].x + sprites[i].canvas.w + kPad);
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (image == nullptr) return false;
  SDL_FillRect(image, nullptr, 0);
  Json doc;
  doc["image"] = "atlases/" + atlas + ".png";
  doc["textureWidth"] = width;
  doc["textureHeight"] = height;
  Json list = Json::array();
  SDL_LockSurface(image);
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const Sprite& s = sprites[i];
    for (int row = 0; row < s.canvas.h; ++row) {
      auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) + (at[i].y + row) * image->pitch) + at[i].x;
      std::copy_n(s.canvas.px.begin() + row * s.canvas.w, s.canvas.w, dst);
    }
    Json j;
    j["name"] = s.name;
    j["x"] = at[i].x;
    j["y"] = height - at[i].y - s.canvas.h;  // rects count from the bottom-left
    j["width"] = s.canvas.w;
    j["height"] = s.canvas.h;
    if (s.border > 0) j["border"] = {s.border, s.border, s.border, s.border};
    rects[s.name] = {at[i].x, height - at[i].y - s.canvas.h, s.canvas.w, s.canvas.h};
    list.push_back(j);
  }
  SDL_UnlockSurface(image);
  doc["sprites"] = list;
  const fs::path folder = content / "atlases";
  fs::create_directories(folder);
  const fs::path png = folder / (atlas + ".png");
  const bool ok = IMG_SavePNG(image, png.string().c_str()) == 0;
  SDL_FreeSurface(image);
  if (!ok) {
    kTool.Say("cannot write " + png.string() + ": " + IMG_GetError());
    return false;
  }
  std::ofstream(folder / (atlas + ".json")) << doc.dump(1) << "\n";
  std::printf("%s: %zu sprites, %dx%d\n", atlas.c_str(), sprites.size(), width, height);
  return true;
}

// Panels, buttons and the quality frames of the common atlas.
void CommonSprites(std::vector<Sprite>& out) {
  const auto add = [&](std::string name, int w, int h, int border, const std::function<void(Canvas&)>& draw) {
    Sprite s{std::move(name), Canvas(w, h), border};
    draw(s.canvas);
    out.push_back(std::move(s));
  };
  // Grey-scale panels and buttons: the image's colour tints them.
  add("Panel_Popup", 96, 96, 32, [](Canvas& c) {
    c.RoundRect(0, 18, Rgb{150, 140, 128});
    c.RoundRect(5, 14, kWhite);
  });
  add("Panel_Plain", 64, 64, 20, [](Canvas& c) { c.RoundRect(0, 14, kWhite); });
  add("Btn_Common", 96, 48, 20, [](Canvas& c) {
    c.RoundRect(0, 16, Rgb{170, 170, 170});
    c.RoundRect(2, 14, [&](int y) { return Mix(kWhite, Rgb{215, 215, 215}, static_cast<float>(y) / 48.0f); });
  });
  add("White", 8, 8, 0, [](Canvas& c) { c.RoundRect(0, 0, kWhite); });
  for (int q = 1; q <= 4; ++q) {
    const Rgb colour = QualityColour(q);
    const Rgb inside = Mix(Rgb{38, 34, 44}, colour, 0.25f);
    const auto frame = [&](Canvas& c) {
      c.RoundRect(0, 16, colour);
      c.RoundRect(8, 10, inside);
    };
    add("ItemFrame_1_" + std::to_string(q), 128, 128, 0, frame);
    add("ItemFrame_2_" + std::to_string(q), 128, 128, 0, [&](Canvas& c) {
      c.RoundRect(0, 16, colour);
      c.RoundRect(6, 12, Mix(colour, kWhite, 0.45f));
      c.RoundRect(12, 8, inside);
    });
    // A piece's mark, laid over the soul's icon: the quality's ring, open
    // inside, and its folded corner.
    add("Piece_1_" + std::to_string(q), 128, 128, 0, [&](Canvas& c) {
      c.RoundRect(0, 16, colour);
      c.Punch(8, 10);
      c.Corner(40, colour);
    });
    // Numbered in reverse: Ty_Frame_1_1 is the highest quality.
    add("Ty_Frame_1_" + std::to_string(5 - q), 128, 128, 32, [&](Canvas& c) {
      c.RoundRect(0, 20, Mix(colour, Rgb{30, 30, 30}, 0.2f));
      c.RoundRect(6, 16, [&](int y) { return Mix(Mix(colour, kWhite, 0.35f), colour, static_cast<float>(y) / 128.0f); });
    });
  }
}

Json ReadJson(const fs::path& file) {
  const ZEL::Tools::FileBytes read = ZEL::Tools::ReadFile(file);
  if (!read.bytes) return Json();
  Json j = Json::parse(*read.bytes, nullptr, false);
  return j.is_discarded() ? Json() : j;
}

Json ReadRows(const fs::path& file) {
  Json j = ReadJson(file);
  if (j.is_null()) return Json::array();
  return j.is_array() ? j : Json::array({j});
}

std::string Text(const Json& row, const char* key) {
  auto it = row.find(key);
  if (it == row.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Every string under `key` anywhere in a JSON value (lists included).
void Strings(const Json& j, const char* key, const std::function<void(const std::string&)>& f) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == key) {
        if (it->is_string()) f(it->get<std::string>());
        if (it->is_array())
          for (const auto& v : *it)
            if (v.is_string()) f(v.get<std::string>());
      }
      Strings(*it, key, f);
    }
  } else if (j.is_array()) {
    for (const auto& v : j) Strings(v, key, f);
  }
}

// Every string value of a JSON document.
void AllStrings(const Json& j, const std::function<void(const std::string&)>& f) {
  if (j.is_string()) f(j.get<std::string>());
  if (j.is_object() || j.is_array())
    for (const auto& v : j) AllStrings(v, f);
}

constexpr const char* kSkeletalSuffix = "_SkeletonData";

bool IsSkeletal(const std::string& key) {
  const std::string suffix = kSkeletalSuffix;
  return key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// One catalogue entry on one line, in the file's style.
std::string EntryLine(const Json& e) {
  std::string out = "{ ";
  bool first = true;
  for (auto it = e.begin(); it != e.end(); ++it) {
    if (!first) out += ", ";
    first = false;
    out += Json(it.key()).dump() + ": ";
    if (it->is_array()) {
      out += "[";
      for (std::size_t i = 0; i < it->size(); ++i) out += (i ? ", " : "") + (*it)[i].dump();
      out += "]";
    } else {
      out += it->dump();
    }
  }
  return out + " }";
}

// Keeps the catalogue's other entries and puts this tool's after them.
bool WriteCatalogue(const fs::path& content, const std::vector<Json>& generated) {
  const fs::path path = content / "catalogue.json";
  Json doc = ReadJson(path);
  if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array()) {
    kTool.Say(path.string() + " is not a catalogue");
    return false;
  }
  std::set<std::string> keys;
  for (const Json& e : generated) keys.insert(e["key"].get<std::string>());
  std::vector<std::string> lines;
  for (const Json& e : doc["entries"]) {
    const std::string file = Text(e, "file"), key = Text(e, "key");
    const bool ours = file.rfind("atlases/", 0) == 0 || file.rfind("skeletons/", 0) == 0 || keys.count(key) != 0;
    if (!ours) lines.push_back(EntryLine(e));
  }
  for (const Json& e : generated) lines.push_back(EntryLine(e));
  std::ofstream out(path);
  out << "{ \"entries\": [\n";
  for (std::size_t i = 0; i < lines.size(); ++i) out << "  " << lines[i] << (i + 1 < lines.size() ? ",\n" : "\n");
  out << "] }\n";
  return static_cast<bool>(out);
}


}  // namespace

int main(int argc, char** argv) {
  using namespace ZEL::Tools;
  Arguments args(argc, argv);
  if (args.AtEnd()) return kTool.Usage();
  const fs::path content = args.Next();
  std::string fontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  while (!args.AtEnd()) {
    if (!args.Value("--font", fontFile)) return kTool.Usage();
  }
  if (!fs::is_directory(content / "config")) {
    return kTool.Fail(kExitBadInput, content.string() + " has no config folder");
  }
  if (TTF_Init() != 0) return kTool.Fail(kExitBadInput, TTF_GetError());
  TTF_Font* font = TTF_OpenFont(fontFile.c_str(), 76);
  TTF_Font* small = TTF_OpenFont(fontFile.c_str(), 16);
  if (font == nullptr || small == nullptr) {
    return kTool.Fail(kExitBadInput, "cannot open the font " + fontFile + ": " + TTF_GetError());
  }
  const fs::path config = content / "config";

  // Everything to draw: atlas -> sprite -> look. The first rule naming a
  // sprite decides its look.
  std::map<std::string, std::map<std::string, Need>> atlases;
  // Keys of sprites loaded by key -> "Atlas/Sprite": the tables' asset keys
  // ("Plot/well" is itself), and the pictures the code names by a bare key.
  std::map<std::string, std::string> assetKeys;
  const auto need = [&](const std::string& atlas, const std::string& sprite, Need n) {
    if (atlas.empty() || sprite.empty()) return;
    atlases[atlas].emplace(sprite, std::move(n));
  };
  const auto assetSprite = [&](const std::string& key, Need n) {
    const auto slash = key.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == key.size()) return;
    if (n.label.empty()) n.label = key.substr(slash + 1);
    need(key.substr(0, slash), key.substr(slash + 1), std::move(n));
    assetKeys.emplace(key, key);
  };
  const auto keyedSprite = [&](const std::string& key, const std::string& atlas, Need n) {
    if (n.label.empty()) n.label = key;
    need(atlas, key, std::move(n));
    assetKeys.emplace(key, atlas + "/" + key);
  };
  const auto styled = [](Style style, std::string label = {}, int quality = 1) {
    Need n;
    n.style = style;
    n.label = std::move(label);
    n.quality = quality;
    return n;
  };
  // Figures: key -> (animation names, look).
  struct Figure {
    std::vector<std::string> animations;
    Style look = Style::Figure;
    int quality = 1;
    // Skins besides "default", each drawn in the colour of its quality.
    std::vector<std::pair<std::string, int>> skins;
  };
  std::map<std::string, Figure> figures;
  const auto figure = [&](const std::string& key, const std::string& animation, int quality = 1) {
    if (!IsSkeletal(key)) return;
    Figure& f = figures[key];
    f.quality = std::max(f.quality, quality);
    if (!animation.empty() && std::find(f.animations.begin(), f.animations.end(), animation) == f.animations.end())
      f.animations.push_back(animation);
  };
  const auto figureSkin = [&](const std::string& key, const std::string& skin, int quality) {
    if (!IsSkeletal(key) || skin.empty() || skin == "default") return;
    Figure& f = figures[key];
    for (const auto& [name, q] : f.skins)
      if (name == skin) return;
    f.skins.emplace_back(skin, quality);
  };

  {
    std::vector<Sprite> common;
    CommonSprites(common);
    for (const Sprite& s : common) need("CommonAtlas", s.name, styled(Style::Frame));
  }
  // The splash's title art and the heroine screen's effects, named by code.
  need("SplashAtlas", "Title", styled(Style::Title, "雾港驭灵录"));
  figure("JiBan-Love_SkeletonData", "animation", 4);
  figure("JiBan-Love1_SkeletonData", "animation", 3);
  for (const char* love : {"JiBan-Love_SkeletonData", "JiBan-Love1_SkeletonData"}) figure(love, "Love2", 3);
  // The talent tree screens: the four title backgrounds and the upgrade effect.
  for (int i = 1; i <= 4; ++i) need("CommonAtlas", "Changqiang_Frame_2_" + std::to_string(i), styled(Style::Banner));
  figure("FX_TianFu_SkeletonData", "FX_TianFu_Up", 4);
  // The soul level-up's effect, played by name before the level tips open.
  figure("JiangHun_Lvup_SkeletonData", "jianghun_Lvup", 4);
  // The shop screens' effects, played by name.
  for (const char* a : {"idle", "start", "shake", "idle2"}) figure("LuckyBox_SkeletonData", a, 3);
  for (const char* a : {"idle", "1.Bule", "2.Violet", "3.Orange", "4.Red", "10", "flash2"}) figure("LuckyFlash_SkeletonData", a, 4);
  figure("LuckyTitle_SkeletonData", "animation", 3);
  // The play screen's pet: backdrop and frame by immortal type.
  for (const char* type : {"1", "2"})
    for (const char* part : {"Battle_Pet_Bg_", "Battle_Chongwu_Di_"})
      need("MainViewAtlas", part + std::string(type), Classify(part + std::string(type)));
  figure("MallBuy_SkeletonData", "animation", 3);
  // The play screen's auto-play button: its symbol beside the caption, one
  // per state (on its own, faster, paused while watching, off).
  need("MainViewAtlas", "Battle_Btn_1_7_2", styled(Style::Symbol, "on"));
  need("MainViewAtlas", "Battle_Icon_2_1", styled(Style::Symbol, "fast"));
  need("MainViewAtlas", "Battle_Icon_2_2", styled(Style::Symbol, "pause"));
  need("MainViewAtlas", "Battle_Icon_2_3", styled(Style::Symbol, "play"));
  // A soul's stars, lit and unlit.
  need("MainViewAtlas", "Battle_Pic_8_7", styled(Style::Star));
  need("MainViewAtlas", "Battle_Pic_8_8", styled(Style::Star, "off"));
  // The soul bag's tabs (their captions are texts over them) and its atlas,
  // which the bag loads before it opens.
  need("CommonAtlas", "Di_16_2", styled(Style::Tab));
  need("CommonAtlas", "Di_16_1", styled(Style::Tab, "off"));
  atlases["BaowuAtlas"];
  // The weapons bag's atlas, loaded before its first showing.
  atlases["GongFaAtlas"];
  // The bag's banners (outside a life and inside one) and the ornaments of
  // its banner, one set per bag.
  for (const char* banner : {"Bag_Frame_1_1", "Bag_Frame_1_2"}) need("ItemBagViewAtlas", banner, styled(Style::Banner));
  for (int i : {1, 2, 3, 4, 6, 7, 8, 9})
    need("ItemBagViewAtlas", "Bag_Btn_1_" + std::to_string(i), styled(Style::Ornament));
  // The event pictures the screens fall back on, loaded by key: the choice
  // popup's, the battle results' (won, lost, even), the end screen's.
  for (const char* key : {"Event_01", "Event_02", "Event_03", "Event_04", "Event_05", "Event_06", "Event_Success"})
    keyedSprite(key, "Event", styled(Style::Picture));

  // The tables' resource fields.
  for (const Json& row : ReadRows(config / "item_item.json")) {
    std::string atlas = Text(row, "AltasName");
    if (atlas.find_first_not_of(' ') == std::string::npos) continue;  // no icon
    need(atlas, Text(row, "Icon"), styled(Style::Tile, Text(row, "Name"), QualityNumber(Text(row, "Quality"))));
  }
  // The large picture of a soul's piece, which the icon tips load by key
  // ("Da_" and the piece's item id).
  {
    std::map<std::string, const Json*> items;
    const Json itemRows = ReadRows(config / "item_item.json");
    for (const Json& row : itemRows) items[Text(row, "ID")] = &row;
    for (const Json& soul : ReadRows(config / "generalsoul_soulbase.json")) {
      const std::string piece = Text(soul, "PieceID");
      if (piece.empty()) continue;
      const auto item = items.find(piece);
      const Json* row = item != items.end() ? item->second : nullptr;
      keyedSprite("Da_" + piece, "ItemLargeAtlas",
                  styled(Style::Tile, row != nullptr ? Text(*row, "Name") : piece,
                         row != nullptr ? QualityNumber(Text(*row, "Quality")) : 1));
    }
  }
  for (const Json& row : ReadRows(config / "achievement_achievement.json"))
    need("AchievementAtlas", Text(row, "IconRes"),
         styled(Style::Tile, Text(row, "AchievementName"), QualityNumber(Text(row, "Quality"))));
  for (const Json& row : ReadRows(config / "partners_partner.json")) {
    const std::string name = Text(row, "PartnerName");
    need("PartnerIconAtlas", Text(row, "IconImageResources"), styled(Style::Head, name, 2));
    need("PartnerIconAtlas", Text(row, "MainIcon"), styled(Style::Figure, name, 3));
    need("PartnerIconAtlas", Text(row, "Name"), styled(Style::NamePlate, name));
    const std::string stage = Text(row, "Stage");
    need("PartnerIconAtlas", "Ty_Di_Aixin_" + stage, styled(Style::Heart, stage, 1));
    figure(Text(row, "FigurResources"), "idle", 3);
  }
  {
    // The hero wears the skin of each realm (AnimName), brighter realm by realm.
    int realm = 0;
    for (const Json& row : ReadRows(config / "period.json")) {
      need("PeriodAtlas", Text(row, "IconName"), styled(Style::Tile, Text(row, "Name"), 1));
      figure("Role/Hero_SkeletonData", "idle", 2);
      figure("Role/Hero_SkeletonData", Text(row, "RobberyName"), 2);
      figureSkin("Role/Hero_SkeletonData", Text(row, "AnimName"), std::min(1 + realm++, 4));
    }
  }
  for (const Json& row : ReadRows(config / "talenttree.json"))
    need("TalentTreeAtlas", Text(row, "IconName"), styled(Style::Tile, Text(row, "Name"), 3));
  for (const Json& row : ReadRows(config / "immortal_immortals.json")) {
    figure(Text(row, "ImmortalSkeletonResource"), Text(row, "ImmortalAnimation"), 4);
    assetSprite(Text(row, "ImmortalBgPath"), styled(Style::Background));
  }
  for (const Json& row : ReadRows(config / "chaptermanager_chapterinfo.json")) {
    assetSprite(Text(row, "TitleBgPath"), styled(Style::Banner, Text(row, "ChapterTitle")));
    assetSprite(Text(row, "ChapterBgPath"), styled(Style::Background));
  }
  for (const Json& row : ReadRows(config / "plot_mysterydifficulty.json")) assetSprite(Text(row, "BG"), styled(Style::Background));
  for (const Json& row : ReadRows(config / "activityreward.json")) assetSprite(Text(row, "ImageResource"), styled(Style::Figure));
  for (const Json& row : ReadRows(config / "role_selectplace.json")) assetSprite(Text(row, "Res"), styled(Style::Picture));
  // Shops name [atlas, sprite] pairs.
  for (const char* mall : {"mall_collectmall.json", "mall_lingyumall.json", "mall_recharge.json", "mall_limitedmall.json"})
    for (const Json& row : ReadRows(config / mall)) {
      const Json res = row.value("GoodsRes", Json::array());
      if (res.is_array() && res.size() >= 2 && res[0].is_string() && res[1].is_string())
        need(res[0].get<std::string>(), res[1].get<std::string>(), styled(Style::Tile, Text(row, "Name"), 3));
    }
  // Every plot table: the pictures of plots and events.
  for (const auto& entry : fs::directory_iterator(config)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("plot_", 0) != 0) continue;
    for (const Json& row : ReadRows(entry.path())) {
      Strings(row, "ArtworkPath", [&](const std::string& key) { assetSprite(key, styled(Style::Picture)); });
      Strings(row, "EventImageRes", [&](const std::string& key) { assetSprite(key, styled(Style::Picture)); });
    }
  }
  // The view templates and scenes: every "Atlas/Sprite" an image names,
  // every figure.
  for (const char* folder : {"ui", "scenes"}) {
    if (!fs::is_directory(content / folder)) continue;
    std::vector<fs::path> templates;
    for (const auto& entry : fs::directory_iterator(content / folder))
      if (entry.path().extension() == ".json") templates.push_back(entry.path());
    std::sort(templates.begin(), templates.end());
    for (const fs::path& file : templates) {
      const Json doc = ReadJson(file);
      Strings(doc, "sprite", [&](const std::string& ref) {
        const auto slash = ref.find('/');
        if (slash != std::string::npos) need(ref.substr(0, slash), ref.substr(slash + 1), Classify(ref.substr(slash + 1)));
      });
      AllStrings(doc, [&](const std::string& s) { figure(s, "idle"); });
    }
  }

  // Figures breathe over two silhouette frames; their other animations play
  // once over the same frames. A figure with skins has the frames of each
  // skin ("{skin}" in the frame names).
  std::vector<Json> entries;
  bool ok = true;
  for (auto& [key, f] : figures) {
    if (f.animations.empty()) f.animations.push_back("idle");
    const std::string base = key.substr(key.rfind('/') == std::string::npos ? 0 : key.rfind('/') + 1,
                                         key.size() - std::string(kSkeletalSuffix).size() -
                                             (key.rfind('/') == std::string::npos ? 0 : key.rfind('/') + 1));
    Json doc;
    doc["size"] = {256, 512};
    const std::string frameBase = f.skins.empty() ? base + "_" : base + "_{skin}_";
    if (!f.skins.empty()) {
      Json skins = Json::array({"default"});
      for (const auto& [skin, quality] : f.skins) skins.push_back(skin);
      doc["skins"] = skins;
    }
    Json anims = Json::array();
    for (std::size_t i = 0; i < f.animations.size(); ++i) {
      Json a;
      a["name"] = f.animations[i];
      a["duration"] = i == 0 ? 2.0 : 1.0;
      a["loop"] = i == 0;
      a["frames"] = {"FigureAtlas/" + frameBase + "0", "FigureAtlas/" + frameBase + "1"};
      anims.push_back(a);
    }
    doc["animations"] = anims;
    std::vector<std::pair<std::string, int>> looks = {{"", f.quality}};
    if (!f.skins.empty()) {
      looks = {{"default_", f.quality}};
      for (const auto& [skin, quality] : f.skins) looks.emplace_back(skin + "_", quality);
    }
    for (const auto& [skin, quality] : looks)
      for (int frame = 0; frame < 2; ++frame) {
        Need n = styled(Style::Figure, base, quality);
        n.frame = frame;
        need("FigureAtlas", base + "_" + skin + std::to_string(frame), n);
      }
    const fs::path file = fs::path("skeletons") / (key + ".json");
    fs::create_directories((content / file).parent_path());
    std::ofstream(content / file) << doc.dump(1) << "\n";
    Json e;
    e["key"] = key;
    e["kind"] = "skeleton";
    e["file"] = file.generic_string();
    e["labels"] = {"art"};
    entries.push_back(e);
  }

  std::map<std::string, std::map<std::string, std::array<int, 4>>> rects;
  std::vector<Sprite> common;
  CommonSprites(common);
  for (auto& [atlas, sprites] : atlases) {
    std::vector<Sprite> drawn;
    for (const auto& [name, n] : sprites) {
      if (n.style == Style::Frame) {
        for (Sprite& s : common)
          if (s.name == name) drawn.push_back(s);
        continue;
      }
      drawn.push_back(Draw(name, n, font, small));
    }
    ok = WriteAtlas(content, atlas, drawn, rects[atlas]) && ok;
    Json e;
    e["key"] = atlas;
    e["kind"] = "atlas";
    e["file"] = "atlases/" + atlas + ".json";
    e["labels"] = {"atlas"};
    entries.push_back(e);
  }
  for (const auto& [key, ref] : assetKeys) {
    const auto slash = ref.find('/');
    const std::string atlas = ref.substr(0, slash);
    const auto& r = rects[atlas][ref.substr(slash + 1)];
    Json e;
    e["key"] = key;
    e["kind"] = "sprite";
    e["file"] = "atlases/" + atlas + ".png";
    e["x"] = r[0];
    e["y"] = r[1];
    e["width"] = r[2];
    e["height"] = r[3];
    e["labels"] = {"art"};
    entries.push_back(e);
  }
  ok = WriteCatalogue(content, entries) && ok;
  std::printf("%zu figures, %zu sprites by key\n", figures.size(), assetKeys.size());
  TTF_CloseFont(small);
  TTF_CloseFont(font);
  TTF_Quit();
  return ok ? kExitDone : kExitBadInput;
}
