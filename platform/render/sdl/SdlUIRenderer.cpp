#include "platform/render/sdl/SdlUIRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/content/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/text/RichText.h"
#include "platform/text/Text.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UIText.h"

namespace Engine::Sdl {

namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color Tinted(Color32 c, Color tint, float alpha) {
  return SDL_Color{Channel(c.r / 255.0f * tint.r), Channel(c.g / 255.0f * tint.g), Channel(c.b / 255.0f * tint.b),
                   Channel(c.a / 255.0f * alpha)};
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  if (SDL_IntersectRect(&a, &b, &r) == SDL_TRUE) return r;
  return SDL_Rect{0, 0, 0, 0};
}

SDL_FPoint Add(SDL_FPoint a, SDL_FPoint b, float k) { return SDL_FPoint{a.x + b.x * k, a.y + b.y * k}; }

}  // namespace

SDL_FPoint UIRenderer::Projector::operator()(Vector3 world) const {
  if (!camera) return SDL_FPoint{world.x, targetHeight - world.y};
  const Vector3 local = inverseRotation * (world - position);
  const float halfY = orthographic ? halfHeight : local.z * halfHeight;
  const float halfX = halfY * aspect;
  const float nx = halfX != 0.0f ? local.x / halfX : 0.0f;
  const float ny = halfY != 0.0f ? local.y / halfY : 0.0f;
  const float x = pixels.x + (nx + 1.0f) * 0.5f * pixels.width;
  const float y = pixels.y + (ny + 1.0f) * 0.5f * pixels.height;
  return SDL_FPoint{x, targetHeight - y};
}

UIRenderer::UIRenderer(SDL_Renderer* renderer, FontFace* face) : _renderer(renderer), _face(face) {
  if (_face != nullptr) _glyphs = std::make_unique<GlyphCache>(renderer, *_face);
}

UIRenderer::~UIRenderer() {
  for (auto& [path, texture] : _textures)
    if (texture != nullptr) SDL_DestroyTexture(texture);
}

SDL_Texture* UIRenderer::TextureFor(const Texture2D* texture) {
  if (texture == nullptr || texture->sourceFile().empty()) return nullptr;
  const std::string& path = texture->sourceFile();
  auto it = _textures.find(path);
  if (it != _textures.end()) return it->second;
  SDL_Texture* t = IMG_LoadTexture(_renderer, path.c_str());
  if (t == nullptr) {
    Debug::LogWarning("window: cannot load the image " + path + ": " + IMG_GetError());
  } else {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  }
  _textures.emplace(path, t);
  return t;
}

bool UIRenderer::ScreenRect(const Matrix4x4& toWorld, const Rect& local, const Projector& p, SDL_Rect& out) const {
  const Vector3 corners[4] = {{local.xMin(), local.yMin(), 0}, {local.xMin(), local.yMax(), 0},
                              {local.xMax(), local.yMax(), 0}, {local.xMax(), local.yMin(), 0}};
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const Vector3& c : corners) {
    const SDL_FPoint s = p(toWorld.MultiplyPoint(c));
    x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
  }
  if (!(x1 > x0) || !(y1 > y0)) {
    out = SDL_Rect{0, 0, 0, 0};
    return true;
  }
  const int l = static_cast<int>(std::floor(x0 + 0.5f)), t = static_cast<int>(std::floor(y0 + 0.5f));
  const int r = static_cast<int>(std::floor(x1 + 0.5f)), b = static_cast<int>(std::floor(y1 + 0.5f));
  out = SDL_Rect{l, t, std::max(0, r - l), std::max(0, b - t)};
  return true;
}

void UIRenderer::Walk(SceneObject* o, WalkState& walk, bool clipped, SDL_Rect clip) {
  if (!o->activeInHierarchy()) return;
  Canvas* canvas = o->GetComponent<Canvas>();
  if (canvas != nullptr && !canvas->enabled()) return;  // a disabled canvas draws nothing below it
  for (Graphic* g : o->GetComponents<Graphic>()) {
    if (!g->isActiveAndEnabled()) continue;
    const int depth = walk.depth++;
    if (!g->IsVisible() || MaskUtility::IsHiddenMaskGraphic(g)) continue;
    if (clipped && (clip.w <= 0 || clip.h <= 0)) continue;
    const Canvas* drawnWith = g->canvas();
    Entry e;
    e.graphic = g;
    e.projector = walk.projector;
    e.cameraRank = walk.cameraRank;
    e.layer = drawnWith != nullptr ? drawnWith->renderedSortingLayerValue() : 0;
    e.order = drawnWith != nullptr ? drawnWith->renderedSortingOrder() : 0;
    e.root = walk.root;
    e.depth = depth;
    e.clipped = clipped;
    e.clip = clip;
    _entries.push_back(e);
  }
  // Masks clip what lies below them.
  const Projector& p = _projectors[static_cast<std::size_t>(walk.projector)];
  for (const auto& c : o->components()) {
    Rect local;
    bool masks = false;
    if (auto* m = dynamic_cast<const Mask*>(c.get()); m != nullptr && m->MaskEnabled() && m->rectTransform() != nullptr) {
      local = m->rectTransform()->rect();
      masks = true;
    } else if (auto* r = dynamic_cast<const RectMask2D*>(c.get()); r != nullptr && r->isActiveAndEnabled() &&
                                                                   r->rectTransform() != nullptr) {
      local = r->clipRect();
      masks = true;
    }
    if (!masks) continue;
    SDL_Rect screen;
    ScreenRect(o->transform()->localToWorldMatrix(), local, p, screen);
    clip = clipped ? Intersect(clip, screen) : screen;
    clipped = true;
  }
  const auto children = o->children();
  for (const auto& child : children) Walk(child.get(), walk, clipped, clip);
}

void UIRenderer::Draw(int width, int height) {
  _graphicsDrawn = 0;
  _drawCalls = 0;
  Canvas::ForceUpdateCanvases();

  // The background: the colour of the lowest camera that clears to one.
  Color background{0.0f, 0.0f, 0.0f, 1.0f};
  for (Camera* c : Camera::allCameras())
    if (c->clearFlags() == CameraClearFlags::SolidColor || c->clearFlags() == CameraClearFlags::Skybox) {
      background = c->backgroundColor();
      break;
    }
  SDL_RenderSetClipRect(_renderer, nullptr);
  _clipOn = false;
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, Channel(background.r), Channel(background.g), Channel(background.b), 255);
  SDL_RenderClear(_renderer);

  _projectors.clear();
  _entries.clear();
  int rootIndex = 0;
  for (Canvas* canvas : Canvas::ActiveCanvases()) {
    if (!canvas->isRootCanvas() || !canvas->isActiveAndEnabled()) continue;
    Projector p;
    p.targetHeight = static_cast<float>(height);
    const Camera* camera = canvas->renderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->eventCamera();
    if (canvas->renderMode() == RenderMode::WorldSpace && camera == nullptr) continue;
    if (camera != nullptr) {
      const Transform* t = camera->transform();
      p.camera = true;
      p.inverseRotation = Quaternion::Inverse(t->rotation());
      p.position = t->position();
      p.orthographic = camera->orthographic();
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
    Walk(canvas->sceneObject(), walk, false, SDL_Rect{0, 0, width, height});
  }
  std::stable_sort(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) {
    if (a.cameraRank != b.cameraRank) return a.cameraRank < b.cameraRank;
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.root != b.root) return a.root < b.root;
    return a.depth < b.depth;
  });
  for (const Entry& e : _entries) DrawGraphic(e);
  SDL_RenderSetClipRect(_renderer, nullptr);
  _clipOn = false;
}

void UIRenderer::SetClip(const Entry& e) {
  if (!e.clipped) {
    if (_clipOn) SDL_RenderSetClipRect(_renderer, nullptr);
    _clipOn = false;
    return;
  }
  if (_clipOn && SDL_RectEquals(&_clip, &e.clip)) return;
  _clip = e.clip;
  _clipOn = true;
  SDL_RenderSetClipRect(_renderer, &_clip);
}

void UIRenderer::Geometry(SDL_Texture* texture) {
  if (_verts.empty() || _indices.empty()) return;
  SDL_RenderGeometry(_renderer, texture, _verts.data(), static_cast<int>(_verts.size()), _indices.data(),
                     static_cast<int>(_indices.size()));
  ++_drawCalls;
}

void UIRenderer::DrawGraphic(const Entry& e) {
  Graphic* g = e.graphic;
  const Mesh& mesh = g->mesh();
  if (mesh.vertices.empty() || mesh.indices.empty()) return;
  SetClip(e);
  const Matrix4x4 toWorld = g->transform()->localToWorldMatrix();
  const Color tint = g->canvasRendererColor();
  const float alpha = g->inheritedAlpha();
  const Projector& p = _projectors[static_cast<std::size_t>(e.projector)];
  ++_graphicsDrawn;

  if (auto* text = dynamic_cast<Text*>(g)) {
    DrawText(*text, e, toWorld, tint, alpha);
    return;
  }
  SDL_Texture* texture = nullptr;
  if (auto* image = dynamic_cast<Image*>(g)) {
    texture = TextureFor(image->mainTexture().get());
  } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
    texture = TextureFor(raw->mainTexture().get());
  }
  _verts.clear();
  _indices.clear();
  _verts.reserve(mesh.vertices.size());
  for (const UIVertex& v : mesh.vertices) {
    SDL_Vertex out;
    out.position = p(toWorld.MultiplyPoint(v.position));
    out.color = Tinted(v.color, tint, alpha);
    out.tex_coord = SDL_FPoint{v.uv0.x, 1.0f - v.uv0.y};  // textures run top-down here
    _verts.push_back(out);
  }
  const int count = static_cast<int>(_verts.size());
  for (int i : mesh.indices)
    if (i >= 0 && i < count) _indices.push_back(i);
  _indices.resize(_indices.size() - _indices.size() % 3);
  Geometry(texture);
}

void UIRenderer::DrawText(Text& text, const Entry& e, const Matrix4x4& toWorld, Color tint, float alpha) {
  if (!_glyphs) return;
  const Mesh& mesh = text.mesh();
  const TextGenerator& gen = text.cachedTextGenerator();
  const std::vector<TextCharInfo>& chars = gen.characters();
  const std::size_t m = chars.size();
  const std::size_t quads = mesh.vertices.size() / 4;
  if (m == 0 || quads == 0) return;

  // The character of every UTF-16 unit (0 for units that draw no glyph).
  const std::string& source = gen.text();
  _units.clear();
  static thread_local RichText::TagParser parser;
  const std::vector<RichText::Tag>* tags = nullptr;
  if (gen.settings().richText) tags = &parser.Parse(source);
  std::size_t nextTag = 0;
  for (std::size_t pos = 0; pos < source.size();) {
    if (tags != nullptr && nextTag < tags->size() && (*tags)[nextTag].begin == pos) {
      const RichText::Tag& tag = (*tags)[nextTag++];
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
    if (cp >= 0x10000) _units.push_back(0);
  }

  const Projector& p = _projectors[static_cast<std::size_t>(e.projector)];
  const FontMetric& metric = text.font();
  const float box = metric.ascent + metric.descent;
  const float ppu = text.pixelsPerUnit();
  for (auto& batch : _pageBatches) {
    batch.first.clear();
    batch.second.clear();
  }
  const bool repeated = quads % m == 0;
  for (std::size_t k = 0; k < quads; ++k) {
    const std::size_t unit = repeated ? k % m : k;
    if (unit >= m || unit >= _units.size()) continue;
    const TextCharInfo& ci = chars[unit];
    const char32_t cp = _units[unit];
    if (!ci.drawn || cp == 0 || box <= 0.0f) continue;
    const float size = ci.fontSize * ppu;  // the glyph's pixels at the canvas's scale
    const int px = std::max(1, static_cast<int>(std::lround(size)));
    const GlyphSlot& slot = _glyphs->Get(cp, px, ci.style);
    if (slot.page < 0) continue;
    const UIVertex* q = &mesh.vertices[4 * k];
    const SDL_FPoint tl = p(toWorld.MultiplyPoint(q[0].position));
    const SDL_FPoint tr = p(toWorld.MultiplyPoint(q[1].position));
    const SDL_FPoint bl = p(toWorld.MultiplyPoint(q[3].position));
    const float cellH = box * size;
    SDL_FPoint ey{(bl.x - tl.x) / cellH, (bl.y - tl.y) / cellH};
    SDL_FPoint ex = ci.charWidth > 0.01f ? SDL_FPoint{(tr.x - tl.x) / ci.charWidth, (tr.y - tl.y) / ci.charWidth}
                                         : SDL_FPoint{ey.y, -ey.x};
    const float f = size / static_cast<float>(px);
    const float x0 = -static_cast<float>(slot.penX) * f;
    const float y0 = metric.ascent * size - static_cast<float>(slot.ascent) * f;
    const float w = static_cast<float>(slot.rect.w) * f, h = static_cast<float>(slot.rect.h) * f;
    const SDL_FPoint origin = Add(Add(tl, ex, x0), ey, y0);
    const SDL_FPoint corners[4] = {origin, Add(origin, ex, w), Add(Add(origin, ex, w), ey, h), Add(origin, ey, h)};
    const float size0 = static_cast<float>(GlyphCache::kPageSize);
    const float u0 = static_cast<float>(slot.rect.x) / size0, v0 = static_cast<float>(slot.rect.y) / size0;
    const float u1 = static_cast<float>(slot.rect.x + slot.rect.w) / size0;
    const float v1 = static_cast<float>(slot.rect.y + slot.rect.h) / size0;
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    const SDL_Color color = Tinted(q[0].color, tint, alpha);
    if (_pageBatches.size() <= static_cast<std::size_t>(slot.page)) _pageBatches.resize(static_cast<std::size_t>(slot.page) + 1);
    auto& [verts, indices] = _pageBatches[static_cast<std::size_t>(slot.page)];
    const int base = static_cast<int>(verts.size());
    for (int i = 0; i < 4; ++i) verts.push_back(SDL_Vertex{corners[i], color, uv[i]});
    for (int i : {0, 1, 2, 2, 3, 0}) indices.push_back(base + i);
  }
  for (std::size_t page = 0; page < _pageBatches.size(); ++page) {
    auto& [verts, indices] = _pageBatches[page];
    if (indices.empty()) continue;
    SDL_RenderGeometry(_renderer, _glyphs->Page(static_cast<int>(page)), verts.data(), static_cast<int>(verts.size()),
                       indices.data(), static_cast<int>(indices.size()));
    ++_drawCalls;
  }
}

}  // namespace Engine::Sdl
