/*
 * Draws the active canvases through SDL, and into a memory surface redraws just the regions that
 * changed. Draw walks the object trees into a flat list of entries, sorts it, has Prepare turn the
 * graphics into batches of projected vertices, and compares their keys with the last frame's in
 * FindChanges. The regions found go through DrawEntries, DrawGraphic and DrawPiece, which copy
 * ready-made surfaces or fall back on SDL's renderer. Both ways write the same pixels, so the
 * renderer is flushed whenever direct access follows. Textures, sized copies and prepared graphics
 * are kept between frames.
 */
#include "platform/render/sdl/SdlUIRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "platform/content/Assets.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/text/RichText.h"
#include "platform/text/Text.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Outline.h"
#include "platform/content/PixelTexture.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UIMaterial.h"
#include "platform/ui/UIText.h"
#include "platform/render/sdl/SdlLibrary.h"

namespace Engine::Sdl {

namespace {

// Clamped first, so a tint above 1 saturates instead of wrapping. The added 0.5 rounds to nearest:
// 0.5 becomes 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The tint's own alpha is not read: `alpha` already contains it, multiplied in by Walk together
// with the groups' alpha.
SDL_Color Tinted(Color32 c, Color tint, float alpha, const Material* material = nullptr) {
  const Color drawn = ThroughMaterial(material, Color{c.r / 255.0f * tint.r, c.g / 255.0f * tint.g,
                                                      c.b / 255.0f * tint.b, c.a / 255.0f * alpha});
  return SDL_Color{Channel(drawn.r), Channel(drawn.g), Channel(drawn.b), Channel(drawn.a)};
}

// The pixels in grey, by luminance (alpha kept).
void Desaturate(SDL_Surface* s) {
  if (SDL_LockSurface(s) != 0) return;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
      // The weights add up to 1000 and the 500 rounds: pure red gives (76245 + 500) / 1000 = 76.
      const auto l = static_cast<Uint8>((299 * r + 587 * g + 114 * b + 500) / 1000);
      row[x] = SDL_MapRGBA(s->format, l, l, l, a);
    }
  }
  SDL_UnlockSurface(s);
}

// No overlap comes back as a zero rectangle, which callers recognise by its width or height.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  if (SDL_IntersectRect(&a, &b, &r) == SDL_TRUE) return r;
  return SDL_Rect{0, 0, 0, 0};
}

SDL_FPoint Add(SDL_FPoint a, SDL_FPoint b, float k) { return SDL_FPoint{a.x + b.x * k, a.y + b.y * k}; }

bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }
bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Four vertices that make an upright rectangle with one colour, its texture
// coordinates running along its edges: the rectangle, the texture
// coordinates at its top-left and bottom-right corners. The software
// renderer copies such rectangles much faster than it fills triangles.
bool UprightQuad(const SDL_Vertex* v, SDL_FRect& dst, SDL_FPoint& uvTopLeft, SDL_FPoint& uvBottomRight) {
  float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
    y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
  }
  int corners = 0;
  const SDL_Vertex* tl = nullptr;
  const SDL_Vertex* br = nullptr;
  const SDL_Vertex* tr = nullptr;
  const SDL_Vertex* bl = nullptr;
  // A vertex has to lie on one upright and one level side, at a corner no other vertex has taken.
  // A turned quad fails the first test, a collapsed one the second.
  for (int i = 0; i < 4; ++i) {
    const bool left = Near(v[i].position.x, x0), right = Near(v[i].position.x, x1);
    const bool top = Near(v[i].position.y, y0), bottom = Near(v[i].position.y, y1);
    if (!(left || right) || !(top || bottom) || !SameColor(v[i].color, v[0].color)) return false;
    const SDL_Vertex** slot = left ? (top ? &tl : &bl) : (top ? &tr : &br);
    if (*slot != nullptr) return false;
    *slot = &v[i];
    ++corners;
  }
  if (corners != 4 || x1 - x0 < 0.01f || y1 - y0 < 0.01f) return false;
  // The texture runs along the edges: left corners share u, top corners share v.
  if (!Near(tl->tex_coord.x, bl->tex_coord.x) || !Near(tr->tex_coord.x, br->tex_coord.x) ||
      !Near(tl->tex_coord.y, tr->tex_coord.y) || !Near(bl->tex_coord.y, br->tex_coord.y))
    return false;
  dst = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
  // These belong to the corners on the target, so a mirrored quad has a top-left coordinate larger
  // than its bottom-right one; CollectRectangles turns that into a flip.
  uvTopLeft = tl->tex_coord;
  uvBottomRight = br->tex_coord;
  return true;
}

// What a component is to the walk. Decided by casts once per type, then
// looked up by the type alone: the walk meets every component of every
// drawn object each frame.
enum class Part : std::uint8_t { Other, Image, Text, RawImage, Graphic, Canvas, Group, Mask, RectMask, Material, Outline, Rect };

// Order matters: Image, Text and RawImage are Graphics too, so they must be tried before Graphic
// or they would all be classed as the general kind.
Part Classify(Component& c) {
  Component* p = &c;
  if (dynamic_cast<Image*>(p) != nullptr) return Part::Image;
  if (dynamic_cast<Text*>(p) != nullptr) return Part::Text;
  if (dynamic_cast<RawImage*>(p) != nullptr) return Part::RawImage;
  if (dynamic_cast<Graphic*>(p) != nullptr) return Part::Graphic;
  if (dynamic_cast<Canvas*>(p) != nullptr) return Part::Canvas;
  if (dynamic_cast<CanvasGroup*>(p) != nullptr) return Part::Group;
  if (dynamic_cast<Mask*>(p) != nullptr) return Part::Mask;
  if (dynamic_cast<RectMask2D*>(p) != nullptr) return Part::RectMask;
  if (dynamic_cast<UIMaterial*>(p) != nullptr) return Part::Material;
  if (dynamic_cast<Outline*>(p) != nullptr) return Part::Outline;
  if (dynamic_cast<RectTransform*>(p) != nullptr) return Part::Rect;
  return Part::Other;
}

// The table is shared by all renderers and has no lock, so the walk has to stay on one thread.
Part PartOf(const Component& c) {
  // By the type's own record: no name is hashed or compared.
  static std::unordered_map<const std::type_info*, Part> parts;
  const std::type_info* type = &typeid(c);
  auto it = parts.find(type);
  if (it == parts.end()) it = parts.emplace(type, Classify(const_cast<Component&>(c))).first;
  return it->second;
}

}  // namespace

// Gives target pixels with y running down. Without a camera, world units already are pixels and
// only y turns over: (10, 20) on a target 600 high lands at (10, 580). With one, the point is
// moved into camera space, divided by half the view's extent to give -1 to 1, and spread over the
// camera's pixel rectangle.
SDL_FPoint UIRenderer::Projector::operator()(Vector3 world) const {
  if (!camera) return SDL_FPoint{world.x, targetHeight - world.y};
  const Vector3 local = inverseRotation * (world - position);
  // In perspective halfHeight is a tangent, so the visible half height grows with depth: 0.5 at
  // depth 10 gives 5. At depth 0 the divisions below are skipped and the point falls on the view's
  // centre.
  const float halfY = orthographic ? halfHeight : local.z * halfHeight;
  const float halfX = halfY * aspect;
  const float nx = halfX != 0.0f ? local.x / halfX : 0.0f;
  const float ny = halfY != 0.0f ? local.y / halfY : 0.0f;
  const float x = pixels.x + (nx + 1.0f) * 0.5f * pixels.width;
  const float y = pixels.y + (ny + 1.0f) * 0.5f * pixels.height;
  return SDL_FPoint{x, targetHeight - y};
}

// A renderer whose info cannot be read counts as not software, and then keeps its images in SDL
// textures rather than in memory.
UIRenderer::UIRenderer(SDL_Renderer* renderer, FontFace* face) : _renderer(renderer), _face(face) {
  SDL_RendererInfo info;
  _software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // The software renderer draws glyphs from the pages in memory (SourceOf).
  if (_face != nullptr) _glyphs = std::make_unique<GlyphCache>(renderer, *_face, _software);
}

UIRenderer::~UIRenderer() {
  for (auto& [key, baked] : _baked) SDL_FreeSurface(baked.surface);
  for (auto& [texture, source] : _sources) {
    if (source.owned) SDL_FreeSurface(source.plain);
    if (source.encoded != nullptr) SDL_FreeSurface(source.encoded);
    if (source.real != nullptr) SDL_DestroyTexture(source.real);
  }
  for (auto* textures : {&_textures, &_greyTextures})
    for (auto& [path, texture] : *textures)
      if (texture != nullptr) SDL_DestroyTexture(texture);
}

// Different keys may share a hash; the map still compares the keys themselves.
std::size_t UIRenderer::BakeHash::operator()(const BakeKey& k) const {
  std::size_t h = std::hash<const void*>()(k.source);
  for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, k.flip, static_cast<int>(k.color)})
    h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(v));
  return h;
}

// The pixels in memory behind a texture, or null when only SDL holds them. Glyph page entries
// borrow the cache's surfaces, and a grown page has freed its old one, so all borrowed entries are
// dropped when the generation moves and found again on demand. Owned images stay. Do not hold a
// returned page entry across new glyphs.
const UIRenderer::Source* UIRenderer::SourceOf(SDL_Texture* texture) {
  // A glyph page grew: its pixels are a new surface.
  if (_glyphs && _glyphs->generation() != _glyphGeneration) {
    _glyphGeneration = _glyphs->generation();
    for (auto at = _sources.begin(); at != _sources.end();) at = at->second.owned ? std::next(at) : _sources.erase(at);
  }
  auto it = _sources.find(texture);
  if (it != _sources.end()) return it->second.plain != nullptr ? &it->second : nullptr;
  // A glyph page: its mirror in memory.
  if (_glyphs)
    for (int i = 0; i < _glyphs->pageCount(); ++i)
      if (_glyphs->Page(i) == texture) return &(_sources[texture] = Source{_glyphs->PageSurface(i), nullptr, false});
  return nullptr;
}

SDL_Texture* UIRenderer::Real(SDL_Texture* texture) {
  if (texture == nullptr) return nullptr;
  auto it = _sources.find(texture);
  if (it == _sources.end() || !it->second.owned) {
    // A glyph page: SDL's texture of it, up to date.
    if (_glyphs)
      for (int i = 0; i < _glyphs->pageCount(); ++i)
        if (_glyphs->Page(i) == texture) return _glyphs->RealPage(i);
    return texture;
  }
  const Source& source = it->second;
  if (source.real == nullptr && (source.real = SDL_CreateTextureFromSurface(_renderer, source.plain)) != nullptr)
    SDL_SetTextureBlendMode(source.real, SDL_BLENDMODE_BLEND);
  return source.real != nullptr ? source.real : texture;
}

bool UIRenderer::SizeOf(SDL_Texture* texture, int& w, int& h) {
  if (texture == nullptr) return false;
  // A glyph page is a whole page, whatever rows its pixels hold so far.
  if (_glyphs)
    for (int i = 0; i < _glyphs->pageCount(); ++i)
      if (_glyphs->Page(i) == texture) {
        w = h = GlyphCache::kPageSize;
        return true;
      }
  // A loaded image's stand-in: its pixels' size.
  if (const Source* source = SourceOf(texture)) {
    w = source->plain->w, h = source->plain->h;
    return true;
  }
  return texture != nullptr && SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) == 0;
}

// Only owned images get an encoded copy: a glyph page still gains glyphs, and a copy of it would
// fall behind. For those the answer is null and the caller bakes instead.
SDL_Surface* UIRenderer::Encoded(const Source& source) {
  // Made when first needed: most textures are only ever drawn through sized
  // or tinted copies, and an encoded copy holds the whole image until its
  // first blit encodes it.
  if (source.encoded == nullptr && source.owned) {
    source.encoded = SDL_DuplicateSurface(source.plain);
    if (source.encoded != nullptr) {
      SDL_SetSurfaceBlendMode(source.encoded, SDL_BLENDMODE_BLEND);
      SDL_SetSurfaceRLE(source.encoded, 1);
    }
  }
  return source.encoded;
}

// `dst` is taken by value because SDL_BlitSurface writes the clipped rectangle back into it.
void UIRenderer::Blit(SDL_Surface* surface, const SDL_Rect* src, SDL_Rect dst) {
  // The renderer sets the surface's clip for its own drawing: ours again.
  SDL_SetClipRect(_target, _clipOn ? &_clip : nullptr);
  SDL_BlitSurface(surface, src, _target, &dst);
}

// A ready copy of part of a texture, scaled to w by h and tinted, so that drawing it again is one
// plain blend. The key holds what shapes the pixels: texture, source rectangle, size and colour. A
// null texture means a plain fill with the colour. Null is returned when the texture has no pixels
// in memory or no surface can be made. The cache owns the result and TrimBaked may free it in a
// later frame.
SDL_Surface* UIRenderer::Bake(SDL_Texture* source, const SDL_Rect& src, int w, int h, SDL_Color color) {
  // ARGB order as in the surfaces, so the same number serves as key and as fill pixel: opaque red
  // is 0xFFFF0000.
  const Uint32 packed = (static_cast<Uint32>(color.a) << 24) | (static_cast<Uint32>(color.r) << 16) |
                        (static_cast<Uint32>(color.g) << 8) | color.b;
  const BakeKey key{source, src.x, src.y, src.w, src.h, w, h, 0, packed};
  // Noted before the lookup, so that the graphic lists the copy on a hit as well as on a miss.
  NoteBake(key);
  auto it = _baked.find(key);
  if (it != _baked.end()) {
    it->second.lastUsed = _frame;
    ++it->second.uses;
    return it->second.surface;
  }
  const Source* from = nullptr;
  if (source != nullptr && (from = SourceOf(source)) == nullptr) return nullptr;
  SDL_Surface* baked = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (baked == nullptr) return nullptr;
  ++_bakes;
  // A new surface is clear (SDL zeroes its pixels).
  if (from == nullptr) {
    SDL_FillRect(baked, nullptr, packed);
  } else {
    SDL_Surface* plain = from->plain;
    // With blending off, the tinted colour and alpha are written as they are instead of being
    // mixed into the empty copy. The tint is set on the shared source surface, so it has to be
    // taken off again below.
    SDL_SetSurfaceBlendMode(plain, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceColorMod(plain, color.r, color.g, color.b);
    SDL_SetSurfaceAlphaMod(plain, color.a);
    SDL_Rect from_ = src, all{0, 0, w, h};
    SDL_BlitScaled(plain, &from_, baked, &all);
    SDL_SetSurfaceColorMod(plain, 255, 255, 255);
    SDL_SetSurfaceAlphaMod(plain, 255);
  }
  SDL_SetSurfaceBlendMode(baked, SDL_BLENDMODE_BLEND);
  // Encoded last, once the pixels are final: blits can then skip the fully clear runs.
  SDL_SetSurfaceRLE(baked, 1);
  const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u;
  _baked.emplace(key, Baked{baked, _frame, bytes});
  _bakedBytes += bytes;
  return baked;
}

// Works on each 30th frame, or at once when the copies exceed the budget of 64 MiB. Copies of what
// showed last are stamped with the current frame first, so neither age nor budget removes them.
void UIRenderer::TrimBaked() {
  constexpr std::size_t kBudget = 64u << 20;
  constexpr std::uint64_t kIdleFrames = 120;
  // A copy used once (a step of a fade or a pop-in) that no graphic shows
  // with any more goes soon.
  constexpr std::uint64_t kOnceIdleFrames = 15;
  if (_bakedBytes <= kBudget && _frame % 30 != 0) return;
  KeepBakesOfShown();  // the last frame's: the copies what shows draws from stay
  for (auto it = _baked.begin(); it != _baked.end();) {
    const std::uint64_t idleFor = _frame - it->second.lastUsed;
    const bool idle = idleFor > kIdleFrames || (it->second.uses == 1 && idleFor > kOnceIdleFrames);
    // Checked again for each copy, so removal for size stops as soon as the total is back within
    // the budget. The order is the map's, not the oldest first.
    const bool over = _bakedBytes > kBudget && it->second.lastUsed != _frame;
    if (idle || over) {
      SDL_FreeSurface(it->second.surface);
      _bakedBytes -= it->second.bytes;
      it = _baked.erase(it);
    } else {
      ++it;
    }
  }
}

// Finds the SDL texture by file, plus the region when only part of the image is meant, as in
// "atlas.png#0,32,64,64"; each part is loaded as a texture of its own. Grey versions sit in a
// separate map under the same keys. A texture without a file is drawn only if it carries its own
// pixels. A failed load is stored as null, so it is neither retried nor reported again.
SDL_Texture* UIRenderer::TextureFor(const Texture2D* texture, bool grey) {
  if (texture == nullptr) return nullptr;
  if (texture->sourceFile().empty()) {
    const auto* pixels = dynamic_cast<const PixelTexture*>(texture);
    return pixels != nullptr ? PixelTextureFor(*pixels, grey) : nullptr;
  }
  const Rect region = texture->sourceRegion();
  const bool part = region.width > 0.0f && region.height > 0.0f;
  const std::string& file = texture->sourceFile();
  std::string partKey;
  if (part) {
    char b[80];
    std::snprintf(b, sizeof b, "#%g,%g,%g,%g", region.x, region.y, region.width, region.height);
    partKey = file + b;
  }
  // A reference, so looking up a whole file copies no string.
  const std::string& path = part ? partKey : file;
  auto& cache = grey ? _greyTextures : _textures;
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  SDL_Texture* t = LoadTexture(file, grey, part ? &region : nullptr);
  cache.emplace(path, t);
  return t;
}

SDL_Texture* UIRenderer::PixelTextureFor(const PixelTexture& texture, bool grey) {
  // Kept by serial like a file's texture: a texture's pixels never change.
  const std::string key = "#pixels:" + std::to_string(texture.serial());
  auto& cache = grey ? _greyTextures : _textures;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  SDL_Texture* t = nullptr;
  const int w = texture.width(), h = texture.height();
  if (w > 0 && h > 0)
    if (SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
      if (SDL_LockSurface(plain) == 0) {
        for (int y = 0; y < h; ++y) {
          auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(plain->pixels) + static_cast<std::ptrdiff_t>(y) * plain->pitch);
          // The value is stored unconverted, so PixelAt has to give packed ARGB, with row 0 at the
          // top.
          for (int x = 0; x < w; ++x) row[x] = texture.PixelAt(x, y);
        }
        SDL_UnlockSurface(plain);
      }
      if (grey) Desaturate(plain);
      t = FromSurface(plain);
    }
  if (t == nullptr) Debug::LogWarning("window: cannot make the texture " + texture.name() + ": " + SDL_GetError());
  cache.emplace(key, t);
  return t;
}

// Takes over `plain`. The software renderer keeps it in _sources as the pixels to draw from; in
// the other cases, a failure included, it is freed here, so the caller must not touch it
// afterwards.
SDL_Texture* UIRenderer::FromSurface(SDL_Surface* plain) {
  SDL_Texture* t = nullptr;
  if (_software) {
    // Drawn from its pixels in memory; SDL's own texture of it is made
    // only if a drawing needs one (see Real).
    t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (t != nullptr) _sources[t] = Source{plain, nullptr, true};  // encoded at its first plain copy
  } else {
    t = SDL_CreateTextureFromSurface(_renderer, plain);
  }
  if (t == nullptr || !_software) SDL_FreeSurface(plain);
  if (t != nullptr) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

SDL_Texture* UIRenderer::LoadTexture(const std::string& path, bool grey, const Rect* region) {
  SDL_Texture* t = nullptr;
  if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
    // One format for all images, because later code reads pixels as 32-bit words with the alpha in
    // the top byte.
    SDL_Surface* plain = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (plain != nullptr && region != nullptr) {
      // The part of the file (its region counts from the bottom-left corner).
      const int x = static_cast<int>(std::lround(region->x)), w = static_cast<int>(std::lround(region->width));
      const int h = static_cast<int>(std::lround(region->height));
      // Turned into a row counted from the top: in an image 256 high, a region at y 32 with height
      // 64 starts at row 256 - 32 - 64 = 160.
      const int y = plain->h - static_cast<int>(std::lround(region->y)) - h;
      SDL_Rect from{x, y, w, h};
      SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
      if (cut != nullptr) {
        // Without this the blit would blend into the clear surface instead of copying colour and
        // alpha unchanged.
        SDL_SetSurfaceBlendMode(plain, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(plain, &from, cut, nullptr);
      }
      SDL_FreeSurface(plain);
      plain = cut;
    }
    if (plain != nullptr && grey) Desaturate(plain);
    if (plain != nullptr) t = FromSurface(plain);
  }
  if (t == nullptr) Debug::LogWarning("window: cannot load the image " + path + ": " + IMG_GetError());
  return t;
}

// The upright box around the four projected corners, so a turned rectangle yields a larger box
// than itself. Edges are rounded one by one, not the size, so that neighbours sharing an edge
// still share it: 10.4 to 20.6 becomes 10 to 21. The answer is true in all cases; an empty box is
// a zero rectangle.
bool UIRenderer::ScreenRect(const Matrix4x4& toWorld, const Rect& local, const Projector& p, SDL_Rect& out) const {
  const Vector3 corners[4] = {{local.xMin(), local.yMin(), 0}, {local.xMin(), local.yMax(), 0},
                              {local.xMax(), local.yMax(), 0}, {local.xMax(), local.yMin(), 0}};
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const Vector3& c : corners) {
    const SDL_FPoint s = p(toWorld.MultiplyPoint(c));
    x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
  }
  // Written as negations so that a box to which no corner contributed, as with NaN positions, ends
  // up empty too.
  if (!(x1 > x0) || !(y1 > y0)) {
    out = SDL_Rect{0, 0, 0, 0};
    return true;
  }
  const int l = static_cast<int>(std::floor(x0 + 0.5f)), t = static_cast<int>(std::floor(y0 + 0.5f));
  const int r = static_cast<int>(std::floor(x1 + 0.5f)), b = static_cast<int>(std::floor(y1 + 0.5f));
  out = SDL_Rect{l, t, std::max(0, r - l), std::max(0, b - t)};
  return true;
}

// Goes depth first and enters an object's graphics before its children's, so later entries lie on
// top. `in` is a copy: what a canvas, group or mask changes reaches the objects below but not the
// siblings. `walk` is shared, so depth keeps counting through the whole root canvas. Masks take
// effect only after the object's own graphics are entered, which leaves a mask's own graphic
// unclipped by it.
void UIRenderer::Walk(SceneObject* o, WalkState& walk, Inherited in) {
  if (!o->activeInHierarchy()) return;
  const Transform* t = o->transform();
  // Composed on the way down, which costs one product per object instead of a climb to the root
  // for each.
  in.toWorld = in.toWorld * Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
  // One pass over the components: canvas, groups, masks, graphics.
  Graphic* graphics[8];
  Kind kinds[8];
  int graphicCount = 0;
  Graphic* firstGraphic = nullptr;  // what a mask on the object masks with
  const Mask* mask = nullptr;
  const RectMask2D* rectMask = nullptr;
  const Material* material = nullptr;
  bool overlapping = false;
  for (const auto& c : o->components()) {
    Component* component = c.get();
    if (component == t) continue;  // every object has one
    Graphic* g = nullptr;
    Kind kind = Kind::Other;
    switch (PartOf(*component)) {
      case Part::Image: g = static_cast<Image*>(component), kind = Kind::Image; break;
      case Part::Text: g = static_cast<Text*>(component), kind = Kind::Text; break;
      case Part::RawImage: g = static_cast<RawImage*>(component), kind = Kind::RawImage; break;
      case Part::Graphic: g = static_cast<Graphic*>(component); break;
      case Part::Canvas: {
        auto* canvas = static_cast<Canvas*>(component);
        if (!canvas->enabled()) return;  // a disabled canvas draws nothing below it
        // Changes the layer and order of what lies below; the root index stays that of the outer
        // canvas.
        in.sorting = canvas->sortingCanvas();
        break;
      }
      case Part::Group: {
        auto* group = static_cast<CanvasGroup*>(component);
        // Groups multiply: 0.5 inside 0.5 draws at 0.25, or at 0.5 when the inner one ignores its
        // parents. Entries are made after this loop, so the group also fades graphics listed
        // before it on the same object.
        if (group->enabled()) in.alpha = group->ignoreParentGroups() ? group->alpha() : in.alpha * group->alpha();
        break;
      }
      case Part::Mask: mask = static_cast<Mask*>(component); break;
      case Part::RectMask: rectMask = static_cast<RectMask2D*>(component); break;
      case Part::Material: {
        auto* m = static_cast<UIMaterial*>(component);
        // Kept out of `in`, so a material applies to its own object and not to the children.
        if (m->enabled()) material = m->material().get();
        break;
      }
      case Part::Outline: overlapping = overlapping || component->enabled(); break;
      default: break;
    }
    if (g != nullptr) {
      if (firstGraphic == nullptr) firstGraphic = g;
      // The arrays hold eight; graphics beyond that are not entered, though the first one found
      // still serves the mask.
      if (graphicCount < 8) graphics[graphicCount] = g, kinds[graphicCount++] = kind;
    }
  }
  // A mask that does not show its graphic hides the graphic on its object.
  const bool maskOn = mask != nullptr && mask->isActiveAndEnabled() && firstGraphic != nullptr;
  const bool hideGraphics = maskOn && !mask->showMaskGraphic();
  for (int i = 0; i < graphicCount; ++i) {
    Graphic* g = graphics[i];
    if (!g->isActiveAndEnabled()) continue;
    const int depth = walk.depth++;
    const float alpha = in.alpha * g->canvasRendererColor().a;
    // The negated comparison also drops a graphic whose alpha is NaN. A hiding mask drops only the
    // first graphic, the one it masks with.
    if (!(alpha * g->color().a > 0.0f) || (hideGraphics && g == firstGraphic)) continue;
    if (in.clipped && (in.clip.w <= 0 || in.clip.h <= 0)) continue;
    Entry e;
    e.graphic = g;
    e.kind = kinds[i];
    e.projector = walk.projector;
    e.cameraRank = walk.cameraRank;
    // The sort compares the layer's value, not its ID, so the ID is translated here.
    e.layer = in.sorting != nullptr ? SortingLayer::GetLayerValueFromID(in.sorting->sortingLayerID()) : 0;
    e.order = in.sorting != nullptr ? in.sorting->sortingOrder() : 0;
    e.root = walk.root;
    e.depth = depth;
    e.clipped = in.clipped;
    e.clip = in.clip;
    e.alpha = alpha;
    e.toWorld = in.toWorld;
    e.material = material;
    e.overlapping = overlapping;
    e.shape = in.shape;
    _entries.push_back(e);
  }
  // Masks clip what lies below them.
  const Projector& p = _projectors[static_cast<std::size_t>(walk.projector)];
  // Clips only narrow: a mask inside another gets the overlap of both. An empty overlap stays
  // marked as clipped with zero size, and that makes the graphics below drop out early.
  const auto clipBy = [&](const Rect& local) {
    SDL_Rect screen;
    ScreenRect(in.toWorld, local, p, screen);
    in.clip = in.clipped ? Intersect(in.clip, screen) : screen;
    in.clipped = true;
  };
  // A mask shaped by its sprite, or a rect mask with soft edges, also shapes
  // what it covers (the innermost such mask does).
  const auto shapeBy = [&](const Rect& local, int softX, int softY, const Image* image) {
    Shape shape;
    ScreenRect(in.toWorld, local, p, shape.rect);
    shape.area = in.clip;
    shape.softX = std::max(0, softX);
    shape.softY = std::max(0, softY);
    if (image != nullptr && image->sprite() != nullptr) {
      const Sprite& sprite = *image->sprite();
      shape.texture = TextureFor(sprite.texture().get());
      int tw = 0, th = 0;
      if (shape.texture != nullptr && SizeOf(shape.texture, tw, th)) {
        const Rect r = sprite.rect();
        // Sprite rectangles count from the bottom, pixels from the top: y 16 and height 32 in a
        // texture 128 high start at row 80.
        shape.src = SDL_Rect{static_cast<int>(std::lround(r.x)), th - static_cast<int>(std::lround(r.y + r.height)),
                             static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
      }
      if (shape.src.w <= 0 || shape.src.h <= 0) shape.texture = nullptr;
    }
    // For a plain rectangle the clip is enough, and an outer shape stays in force.
    if (shape.texture == nullptr && shape.softX == 0 && shape.softY == 0) return;
    _shapes.push_back(shape);
    in.shape = static_cast<int>(_shapes.size()) - 1;
  };
  const RectTransform* rect = PartOf(*t) == Part::Rect ? static_cast<const RectTransform*>(t) : nullptr;
  if (maskOn && rect != nullptr) {
    clipBy(rect->rect());
    shapeBy(rect->rect(), 0, 0, PartOf(*firstGraphic) == Part::Image ? static_cast<const Image*>(firstGraphic) : nullptr);
  }
  if (rectMask != nullptr && rectMask->isActiveAndEnabled() && rect != nullptr) {
    clipBy(rectMask->clipRect());
    const Vector2Int soft = rectMask->softness();
    if (soft.x > 0 || soft.y > 0) {
      // Softness counts in canvas units: pixels at the canvas's scale.
      SDL_Rect unit;
      // Measures the scale with a square of 100 units: if it covers 150 pixels, a softness of 10
      // becomes 15.
      ScreenRect(in.toWorld, Rect{0, 0, 100, 100}, p, unit);
      shapeBy(rectMask->clipRect(), static_cast<int>(std::lround(soft.x * unit.w / 100.0f)),
              static_cast<int>(std::lround(soft.y * unit.h / 100.0f)), nullptr);
    }
  }
  for (const auto& child : o->children()) Walk(child.get(), walk, in);
}

// Returns false only when `onlyIfChanged` is set and nothing visible differs; the target is then
// left untouched. `target` is the surface the software renderer draws into and is ignored with
// other renderers. Everything is gathered and prepared even for a frame that ends up not drawn,
// since that is how a change is noticed.
bool UIRenderer::Draw(int width, int height, SDL_Surface* target, bool onlyIfChanged) {
  ++_frame;
  _target = _software ? target : nullptr;
  // Must run before the entries are cleared, as it follows last frame's entries to see which
  // copies still show. The frame number is already the new one, so those copies count as just
  // used.
  TrimBaked();
  // What graphics no longer drawn had prepared goes after a while.
  if (_frame % 60 == 0)
    std::erase_if(_prepared, [this](const auto& item) { return item.second.seen + 60 < _frame; });
  const int shownGraphics = _graphicsDrawn, shownCalls = _drawCalls;  // a frame left alone keeps them
  _graphicsDrawn = 0;
  _drawCalls = 0;
  // Comes before the walk reads transforms and meshes, so that whatever it updates still shows in
  // this frame.
  Canvas::ForceUpdateCanvases();

  // The background: the colour of the lowest camera that clears to one.
  Color background{0.0f, 0.0f, 0.0f, 1.0f};
  for (Camera* c : Camera::allCameras())
    if (c->clearFlags() == CameraClearFlags::SolidColor || c->clearFlags() == CameraClearFlags::Skybox) {
      background = c->backgroundColor();
      break;
    }
  _projectors.clear();
  _entries.clear();
  _shapes.clear();
  int rootIndex = 0;
  for (Canvas* canvas : Canvas::ActiveCanvases()) {
    if (!canvas->isRootCanvas() || !canvas->isActiveAndEnabled()) continue;
    Projector p;
    p.targetHeight = static_cast<float>(height);
    const Camera* camera = canvas->renderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->eventCamera();
    // A world canvas cannot be placed without a camera. A camera canvas lacking one goes on and is
    // drawn like an overlay.
    if (canvas->renderMode() == RenderMode::WorldSpace && camera == nullptr) continue;
    if (camera != nullptr) {
      const Transform* t = camera->transform();
      p.camera = true;
      p.inverseRotation = Quaternion::Inverse(t->rotation());
      p.position = t->position();
      p.orthographic = camera->orthographic();
      // The orthographic size is half the view's height already. For perspective it is the half
      // height at depth 1: a field of view of 60 degrees gives about 0.577.
      p.halfHeight = p.orthographic ? camera->orthographicSize()
                                    : std::tan(camera->fieldOfView() * Mathf::Deg2Rad * 0.5f);
      p.aspect = camera->aspect();
      p.pixels = camera->pixelRect();
    }
    _projectors.push_back(p);
    WalkState walk;
    walk.projector = static_cast<int>(_projectors.size()) - 1;
    // Overlay canvases draw above every camera's.
    walk.cameraRank = camera != nullptr ? camera->depth() : 1e30f;
    walk.root = rootIndex++;
    Inherited in;
    const Transform* parent = canvas->transform()->parent();
    // Starts from the parent's matrix because Walk multiplies in the canvas object's own
    // transform.
    in.toWorld = parent != nullptr ? parent->localToWorldMatrix() : Matrix4x4::identity;
    // Groups above the root canvas fade it too.
    const SceneObject* above = canvas->sceneObject()->parent();
    in.alpha = above != nullptr ? CanvasGroup::EffectiveAlpha(above) : 1.0f;
    in.clip = SDL_Rect{0, 0, width, height};
    Walk(canvas->sceneObject(), walk, in);
  }
  // Camera first, then layer, order, root canvas and place in the walk; a later key decides only
  // when the earlier ones are equal.
  std::stable_sort(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) {
    if (a.cameraRank != b.cameraRank) return a.cameraRank < b.cameraRank;
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.root != b.root) return a.root < b.root;
    return a.depth < b.depth;
  });
  // Plain fills over the whole target at the bottom (a dimming mask over an
  // empty screen) fold into the background: one clear instead of blending
  // every pixel.
  std::size_t first = 0;
  float r = background.r, gr = background.g, b = background.b;
  // Blends the fills by hand, bottom up: black at alpha 0.5 over white leaves 0.5. It stops at the
  // first entry of another kind, because a fill above that one has to cover it too. Entries before
  // `first` are not prepared or drawn.
  for (; first < _entries.size(); ++first) {
    Color fill;
    if (!FullScreenFill(_entries[first], width, height, fill)) break;
    r = r * (1.0f - fill.a) + fill.r * fill.a;
    gr = gr * (1.0f - fill.a) + fill.g * fill.a;
    b = b * (1.0f - fill.a) + fill.b * fill.a;
    ++_graphicsDrawn;
  }
  // Held in 8 bits a channel, as drawn, so that a change too small to show does not force a full
  // redraw.
  const Uint32 shade = (static_cast<Uint32>(Channel(r)) << 16) | (static_cast<Uint32>(Channel(gr)) << 8) | Channel(b);

  // What each graphic draws, and where.
  const SDL_Rect whole{0, 0, width, height};
  _current.clear();
  for (std::size_t i = first; i < _entries.size(); ++i) {
    Entry& e = _entries[i];
    Prepared& p = Prepare(e);
    e.prepared = &p;
    // Starts from what the graphic draws and adds what its surroundings do to it: clip, overlap
    // flag, mask shape and visible bounds. Whatever else comes to affect the drawn pixels has to
    // be mixed in as well, or FindChanges will take the graphic for unchanged.
    std::uint64_t key = p.signature;
    const auto mix = [&key](std::uint64_t v) { key = (key ^ v) * 1099511628211ull; };
    const auto pair = [](int a, int b) {
      // Both go through Uint32 so that a negative b does not fill the upper half with ones.
      return (static_cast<std::uint64_t>(static_cast<Uint32>(a)) << 32) | static_cast<Uint32>(b);
    };
    mix(e.clipped ? pair(e.clip.x, e.clip.y) : ~0ull);
    mix(e.clipped ? pair(e.clip.w, e.clip.h) : ~0ull);
    mix(e.overlapping ? 1 : 2);
    SDL_Rect bounds = Intersect(p.bounds, whole);
    if (e.clipped) bounds = Intersect(bounds, e.clip);
    if (e.shape >= 0) {
      const Shape& sh = _shapes[static_cast<std::size_t>(e.shape)];
      mix(pair(sh.rect.x, sh.rect.y));
      mix(pair(sh.rect.w, sh.rect.h));
      mix(pair(sh.area.x, sh.area.y));
      mix(pair(sh.area.w, sh.area.h));
      mix(pair(sh.softX, sh.softY));
      mix(reinterpret_cast<std::uintptr_t>(sh.texture));
      mix(pair(sh.src.x, sh.src.y));
      mix(pair(sh.src.w, sh.src.h));
    }
    // A graphic with nothing to draw gets empty bounds, so its coming or going marks no region.
    if (!p.hasMesh) bounds = SDL_Rect{0, 0, 0, 0};
    mix(pair(bounds.x, bounds.y));
    mix(pair(bounds.w, bounds.h));
    e.key = key;
    e.bounds = bounds;
    _current.push_back(Shown{key, bounds});
  }
  if (_frame % 30 == 0) KeepBakesOfShown();

  // Whole, or only what changed, or nothing.
  bool all = !onlyIfChanged || !_shownValid || _shownTarget != target || _shownWidth != width ||
             _shownHeight != height || _shownBackground != shade;
  // Drawing in part relies on the last frame's pixels still being in the target, so another
  // target, size or background has ruled it out above.
  if (!all) {
    FindChanges(width, height);
    if (_dirty.empty()) {
      _graphicsDrawn = shownGraphics, _drawCalls = shownCalls;
      return false;
    }
    // A target that does not keep its pixels, or most of it changed: all of it.
    std::int64_t area = 0;
    for (const SDL_Rect& d : _dirty) area += static_cast<std::int64_t>(d.w) * d.h;
    // The limit is 70 percent: on 1000 by 1000 pixels, more than 700000 changed ones redraw the
    // whole.
    if (_target == nullptr || area * 10 > static_cast<std::int64_t>(width) * height * 7) all = true;
  }
  if (all) _dirty.assign(1, whole);
  _regionsDrawn = _dirty;
  _pixelsDrawn = 0;
  _pixelsCovered = 0;
  SDL_RenderSetClipRect(_renderer, nullptr);
  _clipOn = false;
  for (const SDL_Rect& region : _dirty) {
    _pixelsDrawn += static_cast<std::int64_t>(region.w) * region.h;
    // When all is drawn the one region is the whole target, so entries need no test or clip
    // against it.
    _regionOn = !all;
    _region = region;
    if (_target != nullptr) {
      // The renderer queues its commands; what is still waiting must land before the fill, not on
      // top of it.
      SDL_RenderFlush(_renderer);
      SDL_SetClipRect(_target, nullptr);
      SDL_Rect area = region;
      SDL_FillRect(_target, &area, SDL_MapRGB(_target->format, Channel(r), Channel(gr), Channel(b)));
    } else {
      SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(_renderer, Channel(r), Channel(gr), Channel(b), 255);
      // Clears the whole target whatever the region, which is why only a surface target may be
      // drawn in part.
      SDL_RenderClear(_renderer);
    }
    DrawEntries(first);
    // Puts the renderer and _clipOn back in step, so SetClip starts afresh in the next region.
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clipOn = false;
  }
  _regionOn = false;
  // Makes this frame the one to compare with next time. The swap keeps the memory of both lists in
  // use.
  _shown.swap(_current);
  _shownValid = true;
  _shownTarget = target;
  _shownWidth = width, _shownHeight = height;
  _shownBackground = shade;
  return true;
}

void UIRenderer::FindChanges(int width, int height) {
  _dirty.clear();
  // Entries that draw the same in both frames, matched in order: what
  // covers a pixel outside every unmatched entry's bounds is then the same
  // graphics in the same order, so the pixel is too.
  _shownByKey.clear();
  for (std::size_t j = 0; j < _shown.size(); ++j) _shownByKey.emplace_back(_shown[j].key, static_cast<int>(j));
  std::sort(_shownByKey.begin(), _shownByKey.end());
  _matched.assign(_shown.size(), 0);
  int last = -1;
  for (const Shown& now : _current) {
    // Looks for the same key at a later place than the last match, so matches only move forward.
    // With A B C shown before and A C now, B alone is unmatched and its old bounds are redrawn.
    // With C A B now, C matches and both A and B are redrawn, at their old and new places, because
    // their order against C changed.
    auto it = std::lower_bound(_shownByKey.begin(), _shownByKey.end(), std::pair{now.key, last + 1});
    if (it != _shownByKey.end() && it->first == now.key) {
      last = it->second;
      _matched[static_cast<std::size_t>(last)] = 1;
    } else {
      AddDirty(now.bounds);
    }
  }
  for (std::size_t j = 0; j < _shown.size(); ++j)
    if (_matched[j] == 0) AddDirty(_shown[j].bounds);
  // Many small regions cost more than their bounds: one then.
  if (_dirty.size() > 8) {
    SDL_Rect all = _dirty.front();
    for (const SDL_Rect& d : _dirty) SDL_UnionRect(&all, &d, &all);
    _dirty.assign(1, all);
  }
  for (SDL_Rect& d : _dirty) d = Intersect(d, SDL_Rect{0, 0, width, height});
  std::erase_if(_dirty, [](const SDL_Rect& d) { return d.w <= 0 || d.h <= 0; });
}

// Keeps the list free of overlaps, so no pixel is cleared and drawn again by two regions.
void UIRenderer::AddDirty(SDL_Rect r) {
  if (r.w <= 0 || r.h <= 0) return;
  // Regions that meet, or lie so close that their bounds cost little more,
  // become one (and that one may now meet others).
  const auto area = [](const SDL_Rect& a) { return static_cast<std::int64_t>(a.w) * a.h; };
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < _dirty.size(); ++i) {
      SDL_Rect both;
      SDL_UnionRect(&_dirty[i], &r, &both);
      // Joins when the common box is at most one and a half times both areas together. Two 10 by
      // 10 squares with a gap of 5 have a box of 250, and 500 <= 600 joins them; with a gap of 20
      // the box is 400, and 800 > 600 keeps them apart.
      if (SDL_HasIntersection(&_dirty[i], &r) == SDL_TRUE || area(both) * 2 <= (area(_dirty[i]) + area(r)) * 3) {
        r = both;
        _dirty.erase(_dirty.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        // The grown region is compared with the whole list again. This ends, since a merge takes
        // one region out of the list.
        break;
      }
    }
  }
  _dirty.push_back(r);
}

// Records a copy for the graphic being drawn, and nothing when _drawing is null. The search keeps
// one record per copy even if the graphic is drawn in several regions.
void UIRenderer::NoteBake(const BakeKey& key) {
  if (_drawing == nullptr) return;
  if (std::find(_drawing->bakes.begin(), _drawing->bakes.end(), key) == _drawing->bakes.end())
    _drawing->bakes.push_back(key);
}

void UIRenderer::KeepBakesOfShown() {
  // A graphic that shows but lies outside the regions drawn again keeps its
  // copies: they are drawn from when its region next changes.
  for (std::size_t i = 0; i < _entries.size(); ++i) {
    const Prepared* p = _entries[i].prepared;
    if (p == nullptr) continue;
    // A copy may have been freed meanwhile; its key is then passed over, and the next drawing
    // makes it again.
    for (const BakeKey& key : p->bakes)
      if (auto it = _baked.find(key); it != _baked.end()) it->second.lastUsed = _frame;
  }
}

// Entries outside the current region are skipped by their bounds, which is why those must enclose
// all that a graphic draws.
void UIRenderer::DrawEntries(std::size_t first) {
  const auto outside = [this](const Entry& e) {
    return _regionOn && SDL_HasIntersection(&e.bounds, &_region) != SDL_TRUE;
  };
  for (std::size_t i = first; i < _entries.size();) {
    const int shape = _entries[i].shape;
    // Shaping needs direct access to 32-bit pixels. Without such a target the graphic is drawn
    // with its rectangular clip alone.
    if (shape < 0 || _target == nullptr || _target->format->BytesPerPixel != 4) {
      if (!outside(_entries[i])) DrawGraphic(_entries[i]);
      ++i;
      continue;
    }
    // A run of graphics under one shaped mask: what lay beneath, the
    // graphics, then the two blended by the mask's coverage.
    std::size_t end = i;
    while (end < _entries.size() && _entries[end].shape == shape) ++end;
    // A copy, because the area shrinks to the current region while the shape itself, and the
    // rectangle its coverage is measured from, stay whole.
    Shape s = _shapes[static_cast<std::size_t>(shape)];
    s.area = Intersect(s.area, SDL_Rect{0, 0, _target->w, _target->h});
    if (_regionOn) s.area = Intersect(s.area, _region);
    if (s.area.w > 0 && s.area.h > 0) {
      // Earlier drawing must be in the surface before it is saved as what lies beneath.
      SDL_RenderFlush(_renderer);
      // Holds the area row after row without padding, whereas the target's rows lie `pitch` bytes
      // apart. ApplyShape reads it with the same area, so the two must agree.
      _under.resize(static_cast<std::size_t>(s.area.w) * static_cast<std::size_t>(s.area.h));
      const bool lock = SDL_MUSTLOCK(_target) && SDL_LockSurface(_target) == 0;
      for (int y = 0; y < s.area.h; ++y)
        std::memcpy(&_under[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.area.w)],
                    static_cast<const Uint8*>(_target->pixels) + static_cast<std::ptrdiff_t>(s.area.y + y) * _target->pitch +
                        static_cast<std::ptrdiff_t>(s.area.x) * 4,
                    static_cast<std::size_t>(s.area.w) * 4u);
      if (lock) SDL_UnlockSurface(_target);
      for (std::size_t k = i; k < end; ++k)
        if (!outside(_entries[k])) DrawGraphic(_entries[k]);
      // The run has to be finished in the pixels before they are blended with the saved ones.
      SDL_RenderFlush(_renderer);
      ApplyShape(s);
    }
    i = end;
  }
}

// Takes back what the mask does not cover: a pixel becomes the saved one plus coverage times the
// difference to the drawn one. Coverage is the product of the two edge ramps and, for a sprite
// mask, the sprite's alpha. It relies on DrawEntries having filled _under for this same area.
void UIRenderer::ApplyShape(const Shape& s) {
  // The coverage of the sprite, sampled at each target pixel.
  const SDL_Surface* sprite = nullptr;
  if (s.texture != nullptr)
    if (const Source* from = SourceOf(s.texture)) sprite = from->plain;
  const bool lock = SDL_MUSTLOCK(_target) && SDL_LockSurface(_target) == 0;
  // Coverage rises from 0 at the edge to 1 at `soft` pixels inside: 2 pixels in with a softness of
  // 8 gives 0.25. A softness of 0 covers fully, as the clip already cuts the edge.
  const auto ramp = [](float inside, int soft) {
    if (soft <= 0) return 1.0f;
    return std::clamp(inside / static_cast<float>(soft), 0.0f, 1.0f);
  };
  for (int y = 0; y < s.area.h; ++y) {
    const int ty = s.area.y + y;
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(_target->pixels) + static_cast<std::ptrdiff_t>(ty) * _target->pitch);
    const Uint32* under = &_under[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.area.w)];
    const float cy = static_cast<float>(ty) + 0.5f;
    const float vy = ramp(std::min(cy - static_cast<float>(s.rect.y), static_cast<float>(s.rect.y + s.rect.h) - cy), s.softY);
    const Uint32* spriteRow = nullptr;
    if (sprite != nullptr && s.rect.h > 0) {
      // Nearest row, taken at the pixel's centre: with 32 sprite rows over 64 pixels, the eleventh
      // pixel row gives 10.5 * 32 / 64 = 5.25, so row 5. The clamp holds rounding at the edges
      // inside the sprite.
      const int sy = s.src.y + std::clamp(static_cast<int>((cy - static_cast<float>(s.rect.y)) * static_cast<float>(s.src.h) /
                                                           static_cast<float>(s.rect.h)),
                                          0, s.src.h - 1);
      if (sy >= 0 && sy < sprite->h)
        spriteRow = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(sprite->pixels) + static_cast<std::ptrdiff_t>(sy) * sprite->pitch);
    }
    for (int x = 0; x < s.area.w; ++x) {
      const int tx = s.area.x + x;
      const float cx = static_cast<float>(tx) + 0.5f;
      float c = vy * ramp(std::min(cx - static_cast<float>(s.rect.x), static_cast<float>(s.rect.x + s.rect.w) - cx), s.softX);
      if (s.texture != nullptr) {
        // A sprite mask without pixels for this row covers nothing, so what lay beneath comes
        // back.
        if (spriteRow == nullptr || s.rect.w <= 0) {
          c = 0.0f;
        } else {
          const int sx = s.src.x + std::clamp(static_cast<int>((cx - static_cast<float>(s.rect.x)) * static_cast<float>(s.src.w) /
                                                               static_cast<float>(s.rect.w)),
                                              0, s.src.w - 1);
          c *= sx >= 0 && sx < sprite->w ? static_cast<float>(spriteRow[sx] >> 24) / 255.0f : 0.0f;
        }
      }
      // Full coverage leaves the drawn pixel as it is, which spares the inside of most shapes the
      // blending.
      if (c >= 1.0f) continue;
      const Uint32 before = under[x];
      if (c <= 0.0f) {
        row[tx] = before;
        continue;
      }
      // Each byte moves from what lay beneath towards what was drawn, by the coverage.
      const Uint32 after = row[tx];
      // Coverage in 256ths: 0.5 gives 128, and a channel of 100 beneath and 200 drawn becomes 100
      // + (100 * 128 >> 8) = 150.
      const int k = static_cast<int>(c * 256.0f);
      Uint32 out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const int b = static_cast<int>((before >> shift) & 0xFFu), a = static_cast<int>((after >> shift) & 0xFFu);
        out |= static_cast<Uint32>(b + (((a - b) * k) >> 8)) << shift;
      }
      row[tx] = out;
    }
  }
  if (lock) SDL_UnlockSurface(_target);
}

// True only for an untextured quad of one colour that reaches all four edges with no clip or shape
// cutting into it. In all other cases the answer is false and the entry is drawn the usual way, so
// a test that is too strict costs time but not correctness.
bool UIRenderer::FullScreenFill(const Entry& e, int width, int height, Color& fill) {
  Graphic* g = e.graphic;
  if (e.shape >= 0) return false;
  if (e.clipped && (e.clip.x > 0 || e.clip.y > 0 || e.clip.x + e.clip.w < width || e.clip.y + e.clip.h < height))
    return false;
  if (e.kind == Kind::Text || e.kind == Kind::RawImage) return false;
  if (e.kind == Kind::Image && TextureFor(static_cast<Image*>(g)->mainTexture().get()) != nullptr) return false;
  const Mesh& mesh = g->mesh();
  if (mesh.vertices.size() != 4 || mesh.indices.size() != 6) return false;
  const Projector& p = _projectors[static_cast<std::size_t>(e.projector)];
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].position = p(e.toWorld.MultiplyPoint(mesh.vertices[static_cast<std::size_t>(i)].position));
    v[i].color = Tinted(mesh.vertices[static_cast<std::size_t>(i)].color, g->canvasRendererColor(), e.alpha,
                        e.material);
    // Equal coordinates at all corners let UprightQuad's texture test pass.
    v[i].tex_coord = SDL_FPoint{0, 0};
  }
  SDL_FRect dst;
  SDL_FPoint uv0, uv1;
  if (!UprightQuad(v, dst, uv0, uv1)) return false;
  // Half a pixel short is allowed, as such an edge still rounds to the target's edge.
  if (dst.x > 0.5f || dst.y > 0.5f || dst.x + dst.w < static_cast<float>(width) - 0.5f ||
      dst.y + dst.h < static_cast<float>(height) - 0.5f)
    return false;
  fill = Color{v[0].color.r / 255.0f, v[0].color.g / 255.0f, v[0].color.b / 255.0f, v[0].color.a / 255.0f};
  return true;
}

// Combines the entry's clip with the region being drawn. _clip and _clipOn remember what the
// renderer was given, so a repeated clip is skipped, and the direct copies use them as well. Code
// that changes the renderer's clip elsewhere has to reset _clipOn, as Draw does.
void UIRenderer::SetClip(const Entry& e) {
  SDL_Rect want{};
  bool on = e.clipped;
  if (on) want = e.clip;
  if (_regionOn) {
    want = on ? Intersect(want, _region) : _region;
    on = true;
  }
  if (!on) {
    if (_clipOn) SDL_RenderSetClipRect(_renderer, nullptr);
    _clipOn = false;
    return;
  }
  if (_clipOn && SDL_RectEquals(&_clip, &want)) return;
  _clip = want;
  _clipOn = true;
  SDL_RenderSetClipRect(_renderer, &_clip);
}

// Upright quads become pieces, which can be copied; anything else goes to SDL as triangles.
void UIRenderer::Geometry(const Batch& batch) {
  if (batch.verts.empty() || batch.indices.empty()) return;
  if (CollectRectangles(batch)) {
    DrawPieces();
    return;
  }
  SDL_RenderGeometry(_renderer, Real(batch.texture), batch.verts.data(), static_cast<int>(batch.verts.size()),
                     batch.indices.data(), static_cast<int>(batch.indices.size()));
  if (_target != nullptr) SDL_RenderFlush(_renderer);  // before the next copy goes straight on
  ++_drawCalls;
}

// All or nothing: it appends the batch's quads to _pieces, or leaves the list as it found it and
// returns false. True does not mean that pieces were added, as invisible quads are left out.
bool UIRenderer::CollectRectangles(const Batch& batch) {
  const std::vector<SDL_Vertex>& verts = batch.verts;
  const std::vector<int>& indices = batch.indices;
  SDL_Texture* texture = batch.texture;
  // Quads as graphics make them: four vertices each, triangles (0, 1, 2) and (2, 3, 0).
  const std::size_t quads = verts.size() / 4;
  if (verts.size() % 4 != 0 || indices.size() != quads * 6) return false;
  for (std::size_t q = 0; q < quads; ++q) {
    const int b = static_cast<int>(4 * q);
    const int* i = &indices[6 * q];
    // The six indices must name the quad's own vertices in this order; shared or reordered ones
    // mean the batch is no list of separate quads.
    if (i[0] != b || i[1] != b + 1 || i[2] != b + 2 || i[3] != b + 2 || i[4] != b + 3 || i[5] != b) return false;
  }
  int tw = 0, th = 0;
  if (texture != nullptr) SizeOf(texture, tw, th);
  const std::size_t start = _pieces.size();
  for (std::size_t q = 0; q < quads; ++q) {
    Piece piece{texture, SDL_Rect{0, 0, 0, 0}, SDL_FRect{}, verts[4 * q].color, 0};
    SDL_FPoint uv0, uv1;
    if (!UprightQuad(&verts[4 * q], piece.dst, uv0, uv1)) {
      // Removes only this batch's pieces; those of earlier glyph pages are still waiting to be
      // drawn.
      _pieces.resize(start);
      return false;
    }
    if (piece.color.a == 0) continue;
    if (texture != nullptr) {
      const auto px = [](float v, int size) { return static_cast<int>(std::lround(v * static_cast<float>(size))); };
      // Texture coordinates become whole source pixels: 0.25 to 0.5 on a width of 256 is 64 to
      // 128. Smaller and larger are sorted out first because a mirrored quad runs backwards; the
      // flip flags keep its direction.
      const int u0 = px(std::min(uv0.x, uv1.x), tw), u1 = px(std::max(uv0.x, uv1.x), tw);
      const int v0 = px(std::min(uv0.y, uv1.y), th), v1 = px(std::max(uv0.y, uv1.y), th);
      piece.src = SDL_Rect{u0, v0, u1 - u0, v1 - v0};
      // A part that rounds to no source pixels has nothing to copy and is left out.
      if (piece.src.w <= 0 || piece.src.h <= 0) continue;
      piece.flip = (uv0.x > uv1.x ? SDL_FLIP_HORIZONTAL : 0) | (uv0.y > uv1.y ? SDL_FLIP_VERTICAL : 0);
    }
    _pieces.push_back(piece);
  }
  return true;
}

namespace {
SDL_Rect Whole(const SDL_FRect& r) {
  const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  const int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}
bool Plain(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }
// The part of the surface (32-bit pixels) is one colour; false for a large
// part (not worth the look) or one reaching outside it.
bool OneColour(SDL_Surface* surface, const SDL_Rect& part) {
  if (part.x < 0 || part.y < 0 || part.w <= 0 || part.h <= 0 || part.x + part.w > surface->w ||
      part.y + part.h > surface->h || part.w * part.h > 64 * 64 || surface->format->BytesPerPixel != 4)
    return false;
  const bool lock = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
  const auto row = [&](int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch) + part.x;
  };
  const Uint32 first = row(part.y)[0];
  bool same = true;
  for (int y = part.y; y < part.y + part.h && same; ++y)
    for (int x = 0; x < part.w; ++x)
      if (row(y)[x] != first) {
        same = false;
        break;
      }
  if (lock) SDL_UnlockSurface(surface);
  return same;
}
}  // namespace

// With a target surface and no flip, the piece is filled or copied straight into it at whole
// pixels: opaque colours as fills, untinted parts of equal size from the encoded image, the rest
// from a baked copy. Flipped pieces, and textures without pixels in memory, go through SDL's
// renderer. That path flushes at the end, so the queued and direct drawing keep their order.
void UIRenderer::DrawPiece(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& fdst, SDL_Color color, int flip) {
  ++_drawCalls;
  if (_target != nullptr && flip == 0) {
    // Whole pixels: copies of the same size blend fastest.
    const SDL_Rect dst = Whole(fdst);
    if (dst.w <= 0 || dst.h <= 0) return;
    if (texture == nullptr && color.a == 255) {
      SDL_SetClipRect(_target, _clipOn ? &_clip : nullptr);
      SDL_Rect area = dst;
      SDL_FillRect(_target, &area, SDL_MapRGB(_target->format, color.r, color.g, color.b));
      return;
    }
    const Source* from = texture != nullptr ? SourceOf(texture) : nullptr;
    if (texture == nullptr || from != nullptr) {
      SDL_Surface* encoded = nullptr;
      // Neither scaled nor tinted, so the image itself will do and no separate copy has to be
      // kept.
      if (from != nullptr && Plain(color) && src.w == dst.w && src.h == dst.h) encoded = Encoded(*from);
      if (encoded != nullptr) {
        Blit(encoded, &src, dst);
        return;
      }
      // A stretch of one colour reaching past what shows (a dimming frame
      // around a hole, thousands of pixels wide): every part of its copy is
      // alike, so only the part that shows is made.
      SDL_Rect at = dst;
      const SDL_Rect target{0, 0, _target->w, _target->h};
      const SDL_Rect shown = _clipOn ? Intersect(_clip, target) : target;
      // Shrinking to the visible part is right only for a single colour; in a picture the source
      // part would have to shrink along with it. A strip 4000 wide on a target of 1280 then needs
      // a copy 1280 wide.
      if (const SDL_Rect part = Intersect(dst, shown); !SDL_RectEquals(&part, &dst) && from != nullptr &&
                                                      OneColour(from->plain, src)) {
        if (part.w <= 0 || part.h <= 0) return;
        at = part;
      }
      if (SDL_Surface* baked = Bake(texture, src, at.w, at.h, color)) Blit(baked, nullptr, at);
      return;
    }
  }
  // The direct copies set the surface's clip themselves, so the renderer is given its own again
  // before it draws.
  if (_target != nullptr) SDL_RenderSetClipRect(_renderer, _clipOn ? &_clip : nullptr);
  if (texture == nullptr) {
    SDL_SetRenderDrawBlendMode(_renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(_renderer, &fdst);
  } else {
    SDL_Texture* real = Real(texture);
    // Set before each copy because the texture is shared and keeps the tint of its last use.
    SDL_SetTextureColorMod(real, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(real, color.a);
    SDL_RenderCopyExF(_renderer, real, &src, &fdst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
  }
  if (_target != nullptr) SDL_RenderFlush(_renderer);
}

// Draws the collected pieces and empties the list on every path. Three or more are joined into one
// cached surface, so that a line of text or a sliced frame costs a single blit once made. Where
// that is not possible they are drawn one at a time.
void UIRenderer::DrawPieces() {
  if (_pieces.empty()) return;
  const auto each = [this] {
    for (const Piece& p : _pieces) DrawPiece(p.texture, p.src, p.dst, p.color, p.flip);
    _pieces.clear();
  };
  // One copy of the whole holds only pieces side by side; overlapping ones blend one by one.
  if (_target == nullptr || _pieces.size() < 3 || _overlapping) return each();
  // The whole, from one copy: its box, and a key of everything that makes it.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
  for (const Piece& p : _pieces) {
    // The joint copy is built from pixels in memory and without mirroring, so one piece that does
    // not fit sends them all the single way.
    if (p.flip != 0 || (p.texture != nullptr && SourceOf(p.texture) == nullptr)) return each();
    const SDL_Rect d = Whole(p.dst);
    x0 = std::min(x0, d.x), y0 = std::min(y0, d.y), x1 = std::max(x1, d.x + d.w), y1 = std::max(y1, d.y + d.h);
  }
  const int w = x1 - x0, h = y1 - y0;
  // The limit is 2097152 pixels, or 8 MiB for a copy: 1920 by 1080 is 2073600 and still fits.
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > (1ll << 21)) return each();
  std::uint64_t hash = 1469598103934665603ull;
  const auto mix = [&hash](std::uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
  for (const Piece& p : _pieces) {
    const SDL_Rect d = Whole(p.dst);
    mix(reinterpret_cast<std::uintptr_t>(p.texture));
    mix((static_cast<std::uint64_t>(static_cast<Uint32>(p.src.x)) << 32) | static_cast<Uint32>(p.src.y));
    mix((static_cast<std::uint64_t>(static_cast<Uint32>(p.src.w)) << 32) | static_cast<Uint32>(p.src.h));
    // Places count from the box's corner, so a graphic that moves by whole pixels finds its copy
    // again.
    mix((static_cast<std::uint64_t>(static_cast<Uint32>(d.x - x0)) << 32) | static_cast<Uint32>(d.y - y0));
    mix((static_cast<std::uint64_t>(static_cast<Uint32>(d.w)) << 32) | static_cast<Uint32>(d.h));
    mix((static_cast<Uint32>(p.color.a) << 24) | (static_cast<Uint32>(p.color.r) << 16) |
        (static_cast<Uint32>(p.color.g) << 8) | p.color.b);
  }
  // The hash fills two fields that hold a source position in Bake's keys. The height of -1 keeps
  // the two kinds apart, since the pieces' source heights are not negative.
  const BakeKey key{nullptr, static_cast<int>(hash >> 32), static_cast<int>(hash & 0xFFFFFFFFu),
                    static_cast<int>(_pieces.size()), -1, w, h, 0, 0};
  NoteBake(key);
  SDL_Surface* composite = nullptr;
  if (auto it = _baked.find(key); it != _baked.end()) {
    it->second.lastUsed = _frame;
    ++it->second.uses;
    composite = it->second.surface;
  } else if ((composite = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888))) {
    ++_bakes;
    // A new surface is clear (SDL zeroes its pixels).
    // Pieces do not overlap (slices, glyph boxes): each is copied as it is,
    // its alpha included, so edges keep their colour.
    for (const Piece& p : _pieces) {
      SDL_Rect d = Whole(p.dst);
      d.x -= x0;
      d.y -= y0;
      const Uint32 packed = (static_cast<Uint32>(p.color.a) << 24) | (static_cast<Uint32>(p.color.r) << 16) |
                            (static_cast<Uint32>(p.color.g) << 8) | p.color.b;
      if (p.texture == nullptr) {
        SDL_FillRect(composite, &d, packed);
        continue;
      }
      // Not null: the first loop sent pieces without a source the other way.
      SDL_Surface* plain = SourceOf(p.texture)->plain;
      SDL_SetSurfaceBlendMode(plain, SDL_BLENDMODE_NONE);
      SDL_SetSurfaceColorMod(plain, p.color.r, p.color.g, p.color.b);
      SDL_SetSurfaceAlphaMod(plain, p.color.a);
      SDL_Rect from = p.src;
      if (from.w == d.w && from.h == d.h) {
        SDL_BlitSurface(plain, &from, composite, &d);
      } else {
        SDL_BlitScaled(plain, &from, composite, &d);
      }
      // Other copies are made from the same surface, so the tint must not stay on it.
      SDL_SetSurfaceColorMod(plain, 255, 255, 255);
      SDL_SetSurfaceAlphaMod(plain, 255);
    }
    SDL_SetSurfaceBlendMode(composite, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceRLE(composite, 1);
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u;
    _baked.emplace(key, Baked{composite, _frame, bytes});
    _bakedBytes += bytes;
  }
  // Emptied before the check, so that a failed copy does not leave pieces for the next graphic.
  _pieces.clear();
  if (composite == nullptr) return;
  Blit(composite, nullptr, SDL_Rect{x0, y0, w, h});
  ++_drawCalls;
}

// Returns the graphic's projected batches, rebuilding them only when their inputs changed. Look is
// the list of those inputs. Anything new that BuildMesh or BuildText comes to read must be added
// to it, or the old vertices will go on being drawn. The signature and bounds are worked out along
// with the batches and are equally kept.
UIRenderer::Prepared& UIRenderer::Prepare(const Entry& e) {
  Graphic* g = e.graphic;
  const Mesh& mesh = g->mesh();  // rebuilt first when dirty: its version is then current
  Look look;
  look.mesh = g->meshVersion();
  look.kind = static_cast<int>(e.kind);
  const Material* material = e.material;
  look.material = material;
  std::shared_ptr<Texture2D> texture;
  if (e.kind == Kind::Image) {
    texture = static_cast<Image*>(g)->mainTexture();
  } else if (e.kind == Kind::RawImage) {
    texture = static_cast<RawImage*>(g)->mainTexture();
  }
  look.texture = texture.get();
  const Projector& pr = _projectors[static_cast<std::size_t>(e.projector)];
  look.flags = (pr.camera ? 1 : 0) | (pr.orthographic ? 2 : 0) | (_glyphs ? 4 : 0);
  std::size_t n = 0;
  // Fills 41 numbers in a fixed order, so look.values needs room for them all and a new one must
  // be counted in.
  const auto put = [&look, &n](float v) { look.values[n++] = v; };
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) put(e.toWorld(r, c));
  const Color tint = g->canvasRendererColor();
  put(tint.r), put(tint.g), put(tint.b), put(tint.a), put(e.alpha);
  // The material's values are stored beside its pointer, because they can change while the pointer
  // stays the same.
  const Color mc = material != nullptr ? material->color() : Color::white;
  put(mc.r), put(mc.g), put(mc.b), put(mc.a), put(material != nullptr ? material->desaturation() : 0.0f);
  put(pr.inverseRotation.x), put(pr.inverseRotation.y), put(pr.inverseRotation.z), put(pr.inverseRotation.w);
  put(pr.position.x), put(pr.position.y), put(pr.position.z), put(pr.halfHeight), put(pr.aspect);
  put(pr.pixels.x), put(pr.pixels.y), put(pr.pixels.width), put(pr.pixels.height), put(pr.targetHeight);
  put(e.kind == Kind::Text ? static_cast<Text*>(g)->pixelsPerUnit() : 0.0f);

  Prepared& p = _prepared[g];
  p.seen = _frame;
  const std::weak_ptr<const void> owner = texture;
  // A new texture can land at the address of a freed one, so equal pointers prove nothing. Two
  // weak pointers share an owner when neither orders before the other, and that holds even after
  // the texture is gone.
  const bool sameTexture = !p.textureOwner.owner_before(owner) && !owner.owner_before(p.textureOwner);
  if (p.valid && sameTexture && p.look == look) return p;
  p.look = look;
  p.textureOwner = owner;
  p.valid = true;
  p.glyphs.clear();
  p.quads.clear();
  // The old copies belong to the old vertices; drawing notes the new ones, and the others may age
  // out.
  p.bakes.clear();
  p.hasMesh = !mesh.vertices.empty() && !mesh.indices.empty();
  if (p.hasMesh) {
    if (e.kind == Kind::Text) {
      BuildText(p, *static_cast<Text*>(g), e);
    } else {
      BuildMesh(p, e);
    }
  }
  // Its signature and bounds.
  std::uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  const auto bits = [](float f) {
    Uint32 u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const auto* list : {&p.glyphs, &p.quads}) {
    // A different marker opens each list, so a batch moving from one to the other changes the
    // signature.
    mix(list == &p.glyphs ? 0x676c79ull : 0x717561ull);
    for (const Batch& b : *list) {
      mix(reinterpret_cast<std::uintptr_t>(b.texture));
      for (const SDL_Vertex& v : b.verts) {
        mix((static_cast<std::uint64_t>(bits(v.position.x)) << 32) | bits(v.position.y));
        mix((static_cast<std::uint64_t>(bits(v.tex_coord.x)) << 32) | bits(v.tex_coord.y));
        mix((static_cast<Uint32>(v.color.a) << 24) | (static_cast<Uint32>(v.color.r) << 16) |
            (static_cast<Uint32>(v.color.g) << 8) | v.color.b);
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
      }
      for (int i : b.indices) mix(static_cast<Uint32>(i));
    }
  }
  p.signature = h;
  // A pixel more each way: copies round their edges to whole pixels.
  constexpr float kFar = 1e8f;
  // Below 100 million the conversions to int cannot overflow. Without vertices the starting values
  // remain, x1 is less than x0, and the bounds end up empty.
  if (x1 >= x0 && y1 >= y0 && x0 > -kFar && y0 > -kFar && x1 < kFar && y1 < kFar) {
    const int l = static_cast<int>(std::floor(x0)) - 1, t = static_cast<int>(std::floor(y0)) - 1;
    const int r = static_cast<int>(std::ceil(x1)) + 1, b = static_cast<int>(std::ceil(y1)) + 1;
    p.bounds = SDL_Rect{l, t, r - l, b - t};
  } else if (x1 >= x0 && y1 >= y0) {
    p.bounds = SDL_Rect{-(1 << 28), -(1 << 28), 1 << 29, 1 << 29};  // far out: anywhere
  } else {
    p.bounds = SDL_Rect{0, 0, 0, 0};
  }
  return p;
}

// Projects the vertices one for one into a single batch, so that the mesh's indices can be carried
// over. A missing texture leaves plain coloured triangles.
void UIRenderer::BuildMesh(Prepared& prepared, const Entry& e) {
  Graphic* g = e.graphic;
  const Mesh& mesh = g->mesh();
  const Matrix4x4& toWorld = e.toWorld;
  const Color tint = g->canvasRendererColor();
  const float alpha = e.alpha;
  const Projector& p = _projectors[static_cast<std::size_t>(e.projector)];
  const Material* material = e.material;
  // Any desaturation above zero selects the fully grey texture; the material itself still acts on
  // the vertex colours through Tinted.
  const bool grey = material != nullptr && material->desaturation() > 0.0f;
  const Texture2D* source = nullptr;
  if (e.kind == Kind::Image) {
    source = static_cast<Image*>(g)->mainTexture().get();
  } else if (e.kind == Kind::RawImage) {
    source = static_cast<RawImage*>(g)->mainTexture().get();
  }
  Batch& batch = prepared.quads.emplace_back();
  batch.texture = TextureFor(source, grey);
  batch.verts.reserve(mesh.vertices.size());
  for (const UIVertex& v : mesh.vertices) {
    SDL_Vertex out;
    out.position = p(toWorld.MultiplyPoint(v.position));
    out.color = Tinted(v.color, tint, alpha, material);
    out.tex_coord = SDL_FPoint{v.uv0.x, 1.0f - v.uv0.y};  // textures run top-down here
    batch.verts.push_back(out);
  }
  const int count = static_cast<int>(batch.verts.size());
  // An index outside the vertex list is dropped, as SDL would otherwise be handed a vertex that
  // does not exist.
  for (int i : mesh.indices)
    if (i >= 0 && i < count) batch.indices.push_back(i);
  // Cut to whole triangles: 8 indices become 6.
  batch.indices.resize(batch.indices.size() - batch.indices.size() % 3);
}

// The mesh supplies the place and colour of the character cells, the atlas the shape. Quad k
// belongs to UTF-16 unit k of the text, so _units is built first to tell which character that is.
// Glyph quads are gathered by atlas page and inline sprites follow as batches of their own.
// Without a font nothing is built.
void UIRenderer::BuildText(Prepared& prepared, Text& text, const Entry& e) {
  if (!_glyphs) return;
  const Mesh& mesh = text.mesh();
  const TextGenerator& gen = text.cachedTextGenerator();
  const std::vector<TextCharInfo>& chars = gen.characters();
  const std::size_t m = chars.size();
  const std::size_t quads = mesh.vertices.size() / 4;
  if (m == 0 || quads == 0) return;
  const Matrix4x4& toWorld = e.toWorld;
  const Color tint = text.canvasRendererColor();
  const float alpha = e.alpha;

  // The character of every UTF-16 unit (0 for units that draw no glyph).
  const std::string& source = gen.text();
  _units.clear();
  _inline.clear();
  static thread_local RichText::TagParser parser;
  const std::vector<RichText::Tag>* tags = nullptr;
  if (gen.settings().richText) tags = &parser.Parse(source);
  std::size_t nextTag = 0;
  for (std::size_t pos = 0; pos < source.size();) {
    if (tags != nullptr && nextTag < tags->size() && (*tags)[nextTag].begin == pos) {
      const RichText::Tag& tag = (*tags)[nextTag++];
      if (tag.kind == RichText::TagKind::Quad && !tag.name.empty()) _inline.push_back({_units.size(), tag.name});
      // A tag draws no glyph but still takes up its units, two for a code point from 0x10000 up.
      // Leaving them out would shift the characters after the tag onto the wrong quads.
      for (std::size_t q = tag.begin; q < tag.end;) {
        const char32_t cp = Utf16::DecodeUtf8(source, q);
        _units.push_back(0);
        if (cp >= 0x10000) _units.push_back(0);
      }
      pos = tag.end;
      continue;
    }
    const char32_t cp = Utf16::DecodeUtf8(source, pos);
    _units.push_back(cp);
    // The second half of a surrogate pair: the glyph is drawn at the first unit and this one stays
    // empty.
    if (cp >= 0x10000) _units.push_back(0);
  }

  const Projector& p = _projectors[static_cast<std::size_t>(e.projector)];
  const FontMetric& metric = text.font();
  const float box = metric.ascent + metric.descent;
  const float ppu = text.pixelsPerUnit();
  // Emptied but not freed, so that the next text reuses their memory.
  for (Batch& batch : _pageBatches) {
    batch.verts.clear();
    batch.indices.clear();
  }
  // The mesh may hold the whole text several times over: 50 quads for 10 characters are five
  // layers, and k % m finds the character in each.
  const bool repeated = quads % m == 0;
  for (std::size_t k = 0; k < quads; ++k) {
    const std::size_t unit = repeated ? k % m : k;
    if (unit >= m || unit >= _units.size()) continue;
    const TextCharInfo& ci = chars[unit];
    const char32_t cp = _units[unit];
    if (!ci.drawn || cp == 0 || box <= 0.0f) continue;
    const float size = ci.fontSize * ppu;  // the glyph's pixels at the canvas's scale
    // Glyphs are rasterised at whole sizes and `f` makes up the rest: 20.4 uses the 20-pixel glyph
    // scaled by 1.02.
    const int px = std::max(1, static_cast<int>(std::lround(size)));
    const GlyphSlot& slot = _glyphs->Get(cp, px, ci.style);
    if (slot.page < 0) continue;
    const UIVertex* q = &mesh.vertices[4 * k];
    const SDL_FPoint tl = p(toWorld.MultiplyPoint(q[0].position));
    const SDL_FPoint tr = p(toWorld.MultiplyPoint(q[1].position));
    const SDL_FPoint bl = p(toWorld.MultiplyPoint(q[3].position));
    const float cellH = box * size;
    // `ey` is the step on the target for one pixel down the cell and `ex` the step across. Taken
    // from the projected corners, they carry the text's turn and scale. A character without width
    // borrows ey turned by a quarter: (0, 1) gives (1, 0).
    SDL_FPoint ey{(bl.x - tl.x) / cellH, (bl.y - tl.y) / cellH};
    SDL_FPoint ex = ci.charWidth > 0.01f ? SDL_FPoint{(tr.x - tl.x) / ci.charWidth, (tr.y - tl.y) / ci.charWidth}
                                         : SDL_FPoint{ey.y, -ey.x};
    const float f = size / static_cast<float>(px);
    const float x0 = static_cast<float>(slot.left) * f;
    // The cell's top lies one ascent above the baseline and slot.top counts from the baseline:
    // ascent 0.9 at size 20 is 18, and a top of -14 puts the ink 4 below the cell's top.
    const float y0 = metric.ascent * size + static_cast<float>(slot.top) * f;
    const float w = static_cast<float>(slot.rect.w) * f, h = static_cast<float>(slot.rect.h) * f;
    const SDL_FPoint origin = Add(Add(tl, ex, x0), ey, y0);
    const SDL_FPoint corners[4] = {origin, Add(origin, ex, w), Add(Add(origin, ex, w), ey, h), Add(origin, ey, h)};
    const float size0 = static_cast<float>(GlyphCache::kPageSize);
    // Divided by the full page size even when the page's surface still has fewer rows, so
    // coordinates stay right as it grows.
    const float u0 = static_cast<float>(slot.rect.x) / size0, v0 = static_cast<float>(slot.rect.y) / size0;
    const float u1 = static_cast<float>(slot.rect.x + slot.rect.w) / size0;
    const float v1 = static_cast<float>(slot.rect.y + slot.rect.h) / size0;
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    // One colour for the whole glyph, taken from its first corner; UprightQuad would refuse a
    // mixed one.
    const SDL_Color color = Tinted(q[0].color, tint, alpha, e.material);
    if (_pageBatches.size() <= static_cast<std::size_t>(slot.page)) _pageBatches.resize(static_cast<std::size_t>(slot.page) + 1);
    Batch& batch = _pageBatches[static_cast<std::size_t>(slot.page)];
    const int base = static_cast<int>(batch.verts.size());
    for (int i = 0; i < 4; ++i) batch.verts.push_back(SDL_Vertex{corners[i], color, uv[i]});
    for (int i : {0, 1, 2, 2, 3, 0}) batch.indices.push_back(base + i);
  }
  for (std::size_t page = 0; page < _pageBatches.size(); ++page) {
    Batch& batch = _pageBatches[page];
    if (batch.indices.empty()) continue;
    batch.texture = _glyphs->Page(static_cast<int>(page));
    // Copied, as _pageBatches is scratch space that the next text overwrites.
    prepared.glyphs.push_back(batch);
  }
  // Inline sprites (<quad name=Atlas/Sprite>) fill the boxes the layout kept for them.
  for (const auto& [unit, name] : _inline) {
    if (unit >= quads || unit >= m) continue;
    const Sprite* sprite = InlineSprite(name);
    const Material* material = e.material;
    const Texture2D* source = sprite != nullptr ? sprite->texture().get() : nullptr;
    SDL_Texture* texture = TextureFor(source, material != nullptr && material->desaturation() > 0.0f);
    if (texture == nullptr) continue;
    const float tw = static_cast<float>(sprite->texture()->width()), th = static_cast<float>(sprite->texture()->height());
    if (!(tw > 0.0f) || !(th > 0.0f)) continue;
    const Rect r = sprite->rect();
    const float u0 = r.x / tw, u1 = (r.x + r.width) / tw;
    const float v0 = 1.0f - (r.y + r.height) / th, v1 = 1.0f - r.y / th;
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    // In a repeated mesh the last layer's box is used: with 50 quads and 10 units, unit 3 takes
    // quad 43.
    const UIVertex* q = &mesh.vertices[4 * (repeated ? quads - m + unit : unit)];
    // Starts from white, so the sprite keeps its own colours and follows the tint and alpha but
    // not the text's vertex colour.
    const SDL_Color color = Tinted(Color32{255, 255, 255, 255}, tint, alpha, material);
    Batch& batch = prepared.quads.emplace_back();
    batch.texture = texture;
    for (int i = 0; i < 4; ++i) batch.verts.push_back(SDL_Vertex{p(toWorld.MultiplyPoint(q[i].position)), color, uv[i]});
    batch.indices = {0, 1, 2, 2, 3, 0};
  }
}

// Draws the prepared glyphs first and the quads, inline sprites among them, after. The glyph
// pieces of all pages are collected before DrawPieces runs, so a text spread over several pages
// can still become one copy.
void UIRenderer::DrawGraphic(const Entry& e) {
  Prepared* p = e.prepared;
  if (p == nullptr || !p->hasMesh) return;
  const SDL_Rect covered = _regionOn ? Intersect(e.bounds, _region) : e.bounds;
  if (covered.w > 0 && covered.h > 0) _pixelsCovered += static_cast<std::int64_t>(covered.w) * covered.h;
  SetClip(e);
  _overlapping = e.overlapping;
  ++_graphicsDrawn;
  // Lets NoteBake list the copies under this graphic. Cleared at the end, so that later copies are
  // not booked to it.
  _drawing = p;
  for (const Batch& batch : p->glyphs) {
    if (!CollectRectangles(batch)) {  // turned glyphs: triangles
      SDL_RenderGeometry(_renderer, Real(batch.texture), batch.verts.data(), static_cast<int>(batch.verts.size()),
                         batch.indices.data(), static_cast<int>(batch.indices.size()));
      if (_target != nullptr) SDL_RenderFlush(_renderer);
      ++_drawCalls;
    }
  }
  if (e.kind == Kind::Text) DrawPieces();
  for (const Batch& batch : p->quads) Geometry(batch);
  _drawing = nullptr;
}

// Asked for once by name and then kept, a null included, so a missing sprite is not searched for
// again. The map holds the sprite alive for the pointer returned.
const Sprite* UIRenderer::InlineSprite(std::string_view name) {
  auto it = _inlineSprites.find(name);
  if (it == _inlineSprites.end()) it = _inlineSprites.emplace(std::string(name), ContentLoader::TemplateSprite(std::string(name))).first;
  return it->second.get();
}

}  // namespace Engine::Sdl
