/*
 * Turns the author's tags into quad placeholders and keeps an image over each placeholder.
 * ParseText rewrites the source into _outputText, ParseQuad fills _quadTagInfos from that, and
 * CreateImage starts an asynchronous load of the sprites. Loaded images mark the vertices dirty,
 * and the next OnPopulateMesh lays out _outputText, collapses the placeholder glyphs and moves the
 * images onto them. The entries are shared by these steps and reused by position, while
 * _generation tells a running load that a newer one has replaced it.
 */
#include "framework/ui/widgets/ImageAndText.h"

#include <charconv>
#include <cmath>

#include "framework/ui/resources/ResManager.h"
#include "framework/utils/Regex.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/SceneObject.h"
#include "platform/text/Text.h"

namespace ZEL::Core::UI::Widgets {

namespace {

using ZEL::Core::Utils::Regex;
using ZEL::Core::Utils::RegexOptions;

// The author's tag: "[#" then names, numbers, "#", ".", "%", then "]". (The
// same language as "\[#((#?\w*\.?\d*%?)*)\]", written without nested
// quantifiers so that a long unclosed tag cannot make the engine backtrack
// without end.)
const Regex& SimpleQuadRegex() {
  static const Regex r(R"(\[#([#\w.%]*)\])", RegexOptions::Singleline);
  return r;
}
// Reads back the placeholders that ParseText writes. A size or width must end in a digit before
// the optional percent sign: "40", ".5" and "50%" match, "40." does not, and a placeholder that
// fails to match gets no entry.
const Regex& QuadRegex() {
  static const Regex r(R"(<quad name=(\w*) size=(\d*\.?\d+%?) width=(\d*\.?\d+%?)/>)", RegexOptions::Singleline);
  return r;
}

ImageAndText::SpriteLoader& Loader() {
  static ImageAndText::SpriteLoader loader;
  return loader;
}

Engine::Task<std::shared_ptr<Engine::Sprite>> LoadFromAtlas(std::string atlasName, std::string spriteName) {
  co_return co_await ZEL::Manager::ResManager::LoadSpriteAsync(std::move(atlasName), std::move(spriteName));
}

// Succeeds only when the whole view is one finite number. On failure out may already have been
// written ("4x" leaves 4), so the callers put in their own 0.
bool ParseNumber(std::string_view s, float& out) {
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Layout counts UTF-16 units while the regex reports bytes: after two Chinese characters of three
// bytes each, byte offset 6 becomes index 2.
std::size_t Utf16Index(const std::string& text, std::size_t byteOffset) {
  return Engine::Utf16::Utf16Length(std::string_view(text).substr(0, byteOffset));
}

}  // namespace

void MyQuadTagInfo::SetActive(bool active) {
  if (img == nullptr || Engine::IsNull(img)) return;
  Engine::SceneObject* o = img->sceneObject();
  if (o != nullptr && o->activeSelf() != active) o->SetActive(active);
}

void ImageAndText::SetSpriteLoader(SpriteLoader loader) { Loader() = std::move(loader); }

// A copy lays out the same text; images are remapped with the cloned tree.
ImageAndText::ImageAndText(const ImageAndText& other)
    : ComponentOf<ImageAndText, Engine::Text>(other),
      _quadTagInfos(other._quadTagInfos),
      _outputText(other._outputText) {}

void ImageAndText::VisitReferences(Engine::ReferenceVisitor& v) {
  Engine::Text::VisitReferences(v);
  for (auto& info : _quadTagInfos) v(info.img);
}

void ImageAndText::Changed() {
  if (isActiveAndEnabled()) {
    ParseText();
  } else {
    // Several changes made while disabled cost a single parse later.
    _parseDirty = true;  // parsed when it is enabled
  }
  Text::Changed();
}

void ImageAndText::OnEnable() {
  Text::OnEnable();
  if (_parseDirty) ParseText();
}

// Text between tags is copied unchanged. "[#sword##40]" splits into "sword", "" and "40", so the
// width falls back to 1 and the placeholder reads name=sword size=40 width=1.
void ImageAndText::ParseText() {
  _parseDirty = false;
  const std::string& source = text();
  std::string out;
  std::size_t last = 0;
  for (const auto& m : SimpleQuadRegex().Matches(source)) {
    const std::string& body = m.Group(1).Value;
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
      // Splitting yields one part more than there are "#" signs, so parts[0] exists even for an
      // empty body.
      const std::size_t hash = body.find('#', from);
      parts.push_back(body.substr(from, hash == std::string::npos ? std::string::npos : hash - from));
      if (hash == std::string::npos) break;
      from = hash + 1;
    }
    const std::string& name = parts[0];
    // A missing or empty width is 1.
    const std::string width = parts.size() >= 2 && !parts[1].empty() ? parts[1] : std::string(1, '1');
    const std::string size = parts.size() >= 3 ? parts[2] : std::to_string(fontSize());
    out.append(source, last, m.Index() - last);
    out += "<quad name=" + name + " size=" + size + " width=" + width + "/>";
    last = m.Index() + m.Length();
  }
  out.append(source, last, std::string::npos);
  _outputText = std::move(out);
  ParseQuad();
}

void ImageAndText::ParseQuad() {
  std::size_t k = 0;
  for (const auto& m : QuadRegex().Matches(_outputText)) {
    std::string_view sizeText = m.Group(2).Value;
    float size = 0.0f;
    if (!sizeText.empty() && sizeText.back() == '%') {
      float percent = 0.0f;
      // With a font size of 30, "50%" gives 15.
      size = ParseNumber(sizeText.substr(0, sizeText.size() - 1), percent)
                 ? percent / 100.0f * static_cast<float>(fontSize())
                 : 0.0f;
    } else if (!ParseNumber(sizeText, size)) {
      size = 0.0f;
    }
    // Entries are matched to tags by position, so an image made for an earlier text is reused by
    // the tag now in that place. k never exceeds the size, so appending one entry is enough.
    if (k == _quadTagInfos.size()) _quadTagInfos.emplace_back();
    MyQuadTagInfo& info = _quadTagInfos[k];
    info.name = m.Group(1).Value;
    info.size = size;
    info.isActive = true;
    info.startIndex = static_cast<int>(Utf16Index(_outputText, m.Index()));
    ++k;
  }
  // Surplus entries keep their images for a later, longer text; here they are only flagged, and
  // LoadImages hides them.
  for (; k < _quadTagInfos.size(); ++k) _quadTagInfos[k].isActive = false;
  CreateImage();
}

void ImageAndText::CreateImage() {
  if (sceneObject() == nullptr) return;
  // Raising the counter first makes a load still in progress stop after its current sprite instead
  // of writing into the new entries.
  LoadImages(++_generation).Forget();
}

Engine::Task<void> ImageAndText::LoadImages(unsigned generation) {
  co_await Engine::Tasks::OwnedBy(this);
  bool changed = false;
  for (std::size_t k = 0; k < _quadTagInfos.size(); ++k) {
    // The name is copied, and the entry is looked up again after the await, because a parse in
    // between can grow the vector and invalidate references into it.
    const std::string name = _quadTagInfos[k].name;
    std::shared_ptr<Engine::Sprite> sprite;
    try {
      const SpriteLoader& loader = Loader();
      // A named task, not a conditional temporary: g++ 12 destroys a
      // temporary of a conditional inside co_await twice.
      Engine::Task<std::shared_ptr<Engine::Sprite>> load =
          loader ? loader(kAtlasName, name) : LoadFromAtlas(kAtlasName, name);
      sprite = co_await std::move(load);
    } catch (const Engine::TaskCanceledError&) {
      // Cancellation has to end the whole coroutine, so it is caught ahead of the general handler,
      // which logs a failed sprite and lets the loop go on to the next entry.
      throw;
    } catch (const std::exception& e) {
      Engine::Debug::LogWarning(std::string("ImageAndText: sprite \"") + name + "\" not loaded: " + e.what(), this);
    }
    // A newer parse owns the entries now.
    if (generation != _generation) co_return;
    if (k >= _quadTagInfos.size()) break;
    MyQuadTagInfo& info = _quadTagInfos[k];
    if (info.isActive && sprite != nullptr) {
      // Covers both an entry that never had an image and one whose image was destroyed since.
      if (info.img == nullptr || Engine::IsNull(info.img)) {
        auto o = Engine::SceneObject::Create(info.name);
        o->AddComponent<Engine::RectTransform>();
        info.img = o->AddComponent<Engine::Image>();
        o->SetParent(sceneObject(), true);
      }
      info.img->SetSprite(sprite);
      if (auto* rt = info.img->rectTransform()) {
        rt->SetSizeDelta({info.size, info.size});
        rt->SetLocalScale({1, 1, 1});
      }
      info.SetActive(true);
      changed = true;
    } else if (!info.isActive) {
      info.SetActive(false);
    }
  }
  // Place the images on their placeholders at the next mesh build.
  if (changed) SetVerticesDirty();
}

float ImageAndText::preferredWidth() const {
  return const_cast<ImageAndText*>(this)->cachedTextGeneratorForLayout().GetPreferredWidth(
      _outputText, GetGenerationSettings(Engine::Vector2::zero));
}

// Height depends on where lines wrap, so the current rect width is passed in, whereas
// preferredWidth passes a zero extent.
float ImageAndText::preferredHeight() const {
  const Engine::RectTransform* rt = rectTransform();
  const float width = rt != nullptr ? rt->rect().width : 0.0f;
  return const_cast<ImageAndText*>(this)->cachedTextGeneratorForLayout().GetPreferredHeight(
      _outputText, GetGenerationSettings({width, 0.0f}));
}

// Each UTF-16 unit owns four vertices, so index 2 starts at vertex 8. Moving the second and third
// corners onto the first leaves both triangles of the quad without area. The first corner stays
// untouched because UpdataQuadPos reads the image position from it.
void ImageAndText::ClearQuad(std::vector<Engine::UIVertex>& vertices) const {
  for (const auto& info : _quadTagInfos) {
    if (!info.isActive) continue;
    const std::size_t b = static_cast<std::size_t>(info.startIndex) * 4;
    if (b >= vertices.size()) continue;
    if (b + 1 < vertices.size()) vertices[b + 1] = vertices[b];
    if (b + 2 < vertices.size()) vertices[b + 2] = vertices[b];
  }
}

void ImageAndText::OnPopulateMesh(Engine::VertexHelper& vh) {
  vh.Clear();
  const Engine::RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  // Both _outputText and the start indices must be current before layout, since the indices are
  // used to address the vertices generated from that string.
  if (_parseDirty) ParseText();
  Engine::TextGenerator& gen = generator();
  gen.Populate(_outputText, GetGenerationSettings(rt->rect().size()));
  const auto& verts = gen.verts();
  if (verts.empty()) return;
  const float unitsPerPixel = 1.0f / pixelsPerUnit();
  std::vector<Engine::UIVertex> ui(verts.size());
  for (std::size_t i = 0; i < verts.size(); ++i) {
    ui[i].position = verts[i].position * unitsPerPixel;
    ui[i].color = verts[i].color;
    ui[i].uv0 = {verts[i].uv0.x, verts[i].uv0.y, 0.0f, 0.0f};
  }
  ClearQuad(ui);
  Engine::UIVertex quad[4];
  // Vertices are taken in whole groups of four and added in order, so startIndex * 4 addresses the
  // same glyph in the helper as in the generator's list.
  for (std::size_t i = 0; i + 3 < ui.size(); i += 4) {
    for (std::size_t k = 0; k < 4; ++k) quad[k] = ui[i + k];
    vh.AddUIVertexQuad(quad);
  }
  UpdataQuadPos(vh);
}

void ImageAndText::UpdataQuadPos(Engine::VertexHelper& vh) {
  const Engine::RectTransform* own = rectTransform();
  const Engine::Vector2 pivot = own != nullptr ? own->pivot() : Engine::Vector2{0.5f, 0.5f};
  for (const auto& info : _quadTagInfos) {
    if (!info.isActive || info.img == nullptr || Engine::IsNull(info.img)) continue;
    const int b = info.startIndex * 4;
    // A placeholder beyond the generated vertices has no position to follow, so its image stays
    // where it was.
    if (b >= vh.currentVertCount()) continue;
    Engine::UIVertex v;
    vh.PopulateUIVertex(v, b);
    if (auto* rt = info.img->rectTransform()) {
      // Anchored at the text's pivot, the origin of its mesh.
      rt->SetAnchorMin(pivot);
      rt->SetAnchorMax(pivot);
      // Goes from the glyph's first corner half a size right and half a size down, then a tenth of
      // the size lower. For size 40 and a corner at (10, 50) the result is (30, 26).
      rt->SetAnchoredPosition3D(
          {v.position.x + info.size * 0.5f, v.position.y - info.size * 0.5f - info.size / 10.0f, v.position.z});
    }
  }
}

}  // namespace ZEL::Core::UI::Widgets
