// artgen: draws the game's placeholder sprites into atlases.
//
//   artgen CONTENT_DIR [--font FILE]
//
// Reads the configuration sources under CONTENT_DIR/config for the icon
// names (items, achievements, heroines, periods, talent trees) and writes
// CONTENT_DIR/atlases/<Atlas>.png with <Atlas>.json beside it (the sprites'
// pixel rects from the image's bottom-left corner, and the borders of the
// sliced ones). CommonAtlas holds the panels, buttons and the quality frames
// in the quality colours; the icon atlases hold lettered tiles: the first
// character of the thing's name on a tile in its quality's colour. The same
// input gives the same files; real art replaces them file by file.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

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
        const float cx = std::clamp(static_cast<float>(x) + 0.5f, x0 + radius, x1 - radius);
        const float cy = std::clamp(static_cast<float>(y) + 0.5f, y0 + radius, y1 - radius);
        const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
        const float d = std::sqrt(dx * dx + dy * dy) - radius;
        const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
        Blend(x, y, fill(y), cover);
      }
  }
  void RoundRect(float inset, float radius, Rgb c) {
    RoundRect(inset, radius, [c](int) { return c; });
  }
  // A triangle over the top-right corner (the fragment mark).
  void Corner(int size, Rgb c) {
    for (int y = 0; y < size; ++y)
      for (int x = w - size + y; x < w; ++x) Blend(x, y, c, 1.0f);
  }
  // White text centred, at most `size` pixels high.
  void Letter(TTF_Font* font, const std::string& text, Rgb c) {
    if (font == nullptr || text.empty()) return;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (raw == nullptr) return;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (s == nullptr) return;
    const int ox = (w - s->w) / 2, oy = (h - s->h) / 2;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) Blend(ox + x, oy + y, c, static_cast<float>((row[x] >> 24) & 255) / 255.0f);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
};

struct Sprite {
  std::string name;
  Canvas canvas;
  int border = 0;  // the same on every side; 0 = not sliced
};

// The first character of a UTF-8 text that is not an opening bracket.
std::string FirstCharacter(const std::string& s) {
  static const std::set<std::string> kBrackets = {"《", "【", "「", "『", "（", "(", "[", "<"};
  for (std::size_t at = 0; at < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[at]);
    const std::size_t n = std::min<std::size_t>(c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4, s.size() - at);
    std::string piece = s.substr(at, n);
    if (kBrackets.count(piece) == 0) return piece;
    at += n;
  }
  return "?";
}

// Packs the sprites in rows and writes the PNG and its JSON.
bool WriteAtlas(const fs::path& folder, const std::string& atlas, std::vector<Sprite>& sprites) {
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
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, kWidth, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (image == nullptr) return false;
  SDL_FillRect(image, nullptr, 0);
  Json doc;
  doc["image"] = "atlases/" + atlas + ".png";
  doc["textureWidth"] = kWidth;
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
    list.push_back(j);
  }
  SDL_UnlockSurface(image);
  doc["sprites"] = list;
  fs::create_directories(folder);
  const fs::path png = folder / (atlas + ".png");
  const bool ok = IMG_SavePNG(image, png.string().c_str()) == 0;
  SDL_FreeSurface(image);
  if (!ok) {
    std::fprintf(stderr, "artgen: cannot write %s: %s\n", png.string().c_str(), IMG_GetError());
    return false;
  }
  std::ofstream(folder / (atlas + ".json")) << doc.dump(1) << "\n";
  std::printf("%s: %zu sprites, %dx%d\n", atlas.c_str(), sprites.size(), kWidth, height);
  return true;
}

const Rgb kWhite{255, 255, 255}, kInk{60, 42, 30};

// Panels, buttons and the quality frames.
std::vector<Sprite> CommonSprites() {
  std::vector<Sprite> out;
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
    add("Piece_1_" + std::to_string(q), 128, 128, 0, [&](Canvas& c) {
      frame(c);
      c.Corner(40, colour);
    });
    // Numbered in reverse: Ty_Frame_1_1 is the highest quality.
    add("Ty_Frame_1_" + std::to_string(5 - q), 128, 128, 32, [&](Canvas& c) {
      c.RoundRect(0, 20, Mix(colour, Rgb{30, 30, 30}, 0.2f));
      c.RoundRect(6, 16, [&](int y) { return Mix(Mix(colour, kWhite, 0.35f), colour, static_cast<float>(y) / 128.0f); });
    });
  }
  return out;
}

// A lettered tile: the character on a tile in the quality's colour.
Sprite Tile(const std::string& name, const std::string& label, int quality, TTF_Font* font) {
  Sprite s{name, Canvas(128, 128), 0};
  const Rgb colour = QualityColour(quality);
  s.canvas.RoundRect(0, 20, Mix(colour, Rgb{20, 20, 24}, 0.35f));
  s.canvas.RoundRect(6, 15, [&](int y) { return Mix(Mix(colour, kWhite, 0.25f), colour, static_cast<float>(y) / 128.0f); });
  s.canvas.Letter(font, FirstCharacter(label), kWhite);
  return s;
}

Json ReadRows(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return Json::array();
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded()) return Json::array();
  return j.is_array() ? j : Json::array({j});
}

std::string Text(const Json& row, const char* key) {
  auto it = row.find(key);
  if (it == row.end()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

int Usage() {
  std::fprintf(stderr, "usage: artgen CONTENT_DIR [--font FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const fs::path content = argv[1];
  std::string fontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--font" && i + 1 < argc) {
      fontFile = argv[++i];
    } else {
      return Usage();
    }
  }
  if (!fs::is_directory(content / "config")) {
    std::fprintf(stderr, "artgen: %s has no config folder\n", content.string().c_str());
    return 1;
  }
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "artgen: %s\n", TTF_GetError());
    return 1;
  }
  TTF_Font* font = TTF_OpenFont(fontFile.c_str(), 76);
  if (font == nullptr) {
    std::fprintf(stderr, "artgen: cannot open the font %s: %s\n", fontFile.c_str(), TTF_GetError());
    return 1;
  }

  std::map<std::string, std::vector<Sprite>> atlases;
  atlases["CommonAtlas"] = CommonSprites();
  std::map<std::string, std::set<std::string>> seen;
  const auto tile = [&](const std::string& atlas, const std::string& name, const std::string& label, int quality) {
    if (name.empty() || !seen[atlas].insert(name).second) return;
    atlases[atlas].push_back(Tile(name, label, quality, font));
  };
  // Icons named by the configuration: (file, atlas or its field, icon field, label field, quality field).
  for (const Json& row : ReadRows(content / "config" / "item_item.json")) {
    std::string atlas = Text(row, "AltasName");
    if (atlas.empty()) atlas = "ItemAtlas";
    tile(atlas, Text(row, "Icon"), Text(row, "Name"), QualityNumber(Text(row, "Quality")));
  }
  for (const Json& row : ReadRows(content / "config" / "achievement_achievement.json"))
    tile("AchievementAtlas", Text(row, "IconRes"), Text(row, "AchievementName"), QualityNumber(Text(row, "Quality")));
  for (const Json& row : ReadRows(content / "config" / "partners_partner.json")) {
    tile("PartnerIconAtlas", Text(row, "IconImageResources"), Text(row, "PartnerName"), 2);
    tile("PartnerIconAtlas", Text(row, "MainIcon"), Text(row, "PartnerName"), 3);
  }
  for (const Json& row : ReadRows(content / "config" / "period.json"))
    tile("PeriodAtlas", Text(row, "IconName"), Text(row, "Name"), 1);
  for (const Json& row : ReadRows(content / "config" / "talenttree.json"))
    tile("TalentTreeAtlas", Text(row, "IconName"), Text(row, "Name"), 3);

  bool ok = true;
  for (auto& [name, sprites] : atlases) ok = WriteAtlas(content / "atlases", name, sprites) && ok;
  TTF_CloseFont(font);
  TTF_Quit();
  return ok ? 0 : 1;
}
