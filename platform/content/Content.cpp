/*
 * Turns catalogue keys into live assets and scenes through reference-counted operations. A
 * catalogue read on the first lookup maps keys to entries; Load caches one operation per key and
 * type and queues its work, and a frame-start hook later runs the queue, building the asset and
 * completing the operation. Handles pair an operation with a version number, so they turn invalid
 * once the last reference is released. The functions share a single LoaderState, which nothing
 * here guards with a lock. Roots need setting before the first lookup, because that lookup reads
 * the catalogue from the "content" root.
 */
#include "platform/content/Content.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/FrameDriver.h"
#include "platform/content/SkeletalData.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/content/Template.h"
#include "platform/content/TemplateInstances.h"

namespace Engine {

namespace fs = std::filesystem;

// One asynchronous operation. Handles name it with the version they were
// made for; releasing the last acquisition bumps the version, so old handles
// turn invalid.
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  explicit AsyncOperation(std::type_index t) : type(t) {}

  std::uint64_t id = 0;
  // Compared with the number stored in each handle. ReleaseOp raises it at the last release, so a
  // handle made at version 1 stops matching once this is 2, and queued work that remembered 1
  // knows to give up.
  int version = 1;
  // Starts at 1 for the caller that receives the first handle. A cached Load and Acquire each add
  // one, and Release takes one away.
  int refCount = 1;
  std::type_index type;
  bool done = false;
  AsyncOperationStatus status = AsyncOperationStatus::None;
  std::shared_ptr<Object> result;
  std::string error;
  std::string debugName;
  // Set by Load, which builds its asset itself. Completed and CreateChainOperation leave it false:
  // a chain's result belongs to the inner operation, and destroying it here too would take it from
  // under that owner.
  bool ownsResult = false;  // release destroys the result
  // Waiting callbacks, held only until Complete runs them in the order they were added.
  std::vector<std::function<void(const AsyncOperationHandle&)>> completed;
  std::function<void()> onRelease;  // extra clean-up (cache entry, chained dependencies)

  // Needs the operation to be owned by a shared_ptr already, as NewOp arranges; shared_from_this
  // throws otherwise.
  AsyncOperationHandle Handle() { return AsyncOperationHandle(shared_from_this(), version); }

  // The first call wins and later ones do nothing, so a release that fails a pending operation
  // cannot be overwritten by its late result. Success is judged by an empty `err` alone: a null
  // result with no error still counts as Succeeded, which scene loads rely on.
  void Complete(std::shared_ptr<Object> r, const std::string& err) {
    if (done) return;
    // Set before the callbacks run, so one that registers another callback on the same operation
    // has it called at once instead of added to a list nobody will run again.
    done = true;
    result = std::move(r);
    error = err;
    status = err.empty() ? AsyncOperationStatus::Succeeded : AsyncOperationStatus::Failed;
    // Taken out of the member first, so the loop walks a list that callbacks cannot change.
    auto callbacks = std::move(completed);
    completed.clear();
    const auto handle = Handle();
    for (auto& cb : callbacks) {
      // One throwing callback is logged and the remaining ones still get their turn.
      try {
        cb(handle);
      } catch (const std::exception& e) {
        Debug::LogException(e);
      }
    }
  }
};

namespace {

struct LoaderState {
  // Says that reading was attempted, not that it worked, so a missing or broken catalogue is not
  // tried again at each lookup.
  bool catalogueRead = false;
  std::map<std::string, ContentEntry> entries;
  std::map<std::string, std::string> roots;
  // Keyed by type as well as key: one image asked for as Sprite and as Texture2D gives two
  // operations with separate counts and results.
  std::map<std::pair<std::string, std::type_index>, std::shared_ptr<AsyncOperation>> cache;
  std::vector<std::function<void()>> pending;  // completions due next frame
  std::uint64_t nextId = 1;
  // Zero means that EnsureHook has not registered yet.
  FrameDriver::HookId hook = 0;
  // Atlases built for TemplateSprite, outside the operation cache and its reference counts. A null
  // value records a key that gave no atlas.
  std::map<std::string, std::shared_ptr<SpriteAtlas>> templateAtlases;
};

LoaderState& State() {
  static LoaderState s;
  return s;
}

// Registers the frame hook and the reset listener once. Reset leaves `hook` as it is, so neither
// gets registered a second time afterwards.
void EnsureHook() {
  auto& s = State();
  if (s.hook != 0) return;
  s.hook = FrameDriver::AddHook(FramePhase::FrameStart, [] {
    auto& st = State();
    if (st.pending.empty()) return;
    // The queue is emptied before any work runs. Work that queues more, such as a completion
    // callback calling Load, adds to the fresh list and waits for the next frame start, and the
    // loop's own vector never grows under it.
    auto work = std::move(st.pending);
    st.pending.clear();
    for (auto& w : work) w();
  });
  FrameDriver::AddResetListener([] { ContentLoader::Reset(); });
}

std::shared_ptr<AsyncOperation> NewOp(std::type_index type, std::string name) {
  auto op = std::make_shared<AsyncOperation>(type);
  op->id = State().nextId++;
  op->debugName = std::move(name);
  return op;
}

// Judges the text of the path only, without touching the disk. Any ".." part is refused, even in
// "a/../b" which would stay inside, while a name such as "a..b" passes because whole parts are
// compared. Links are a separate matter, checked by ReadEntryFile.
bool SafeRelative(const std::string& file) {
  if (file.empty()) return false;
  const fs::path p(file);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

// Failure shows in `error`, not in the returned text, because an empty file is a valid read that
// also gives an empty string.
std::string ReadFile(const fs::path& path, std::string& error) {
  std::string why;
  auto bytes = Files::ReadAll(path, &why);
  if (!bytes) {
    error = "cannot read " + path.string() + ": " + why;
    return {};
  }
  return std::move(*bytes);
}

fs::path EntryPath(const ContentEntry& e) { return fs::path(ContentLoader::Root(e.root)) / e.file; }

// Reads the file of an entry. Links are followed only while they stay inside
// the entry's root: the catalogue never reaches a file outside its folders.
std::string ReadEntryFile(const ContentEntry& e, std::string& error) {
  const fs::path path = EntryPath(e);
  if (!Files::IsInside(ContentLoader::Root(e.root), path)) {
    // The error_code form keeps exists from throwing, so this path reports through `error` like
    // the others.
    std::error_code ec;
    error = fs::exists(path, ec) ? "the file of key '" + e.key + "' (" + e.file + ") leads outside its folder"
                                 : "cannot read " + path.string() + ": no such file";
    return {};
  }
  return ReadFile(path, error);
}

// A value of another kind, such as the text "12", counts as absent and gives the fallback.
float Number(const nlohmann::json& j, const char* key, float fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// The pixel size in a PNG file's header; false when the file is no PNG.
bool PngSize(const fs::path& path, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  // 24 bytes reach just past the two sizes: 8 of signature, 4 of chunk length, 4 of chunk name,
  // then width at 16 and height at 20.
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(kSignature, kSignature + 8, head) || std::string(reinterpret_cast<char*>(head + 12), 4) != "IHDR")
    return false;
  // PNG stores its numbers with the highest byte first: 00 00 01 00 gives 256. The casts come
  // before the shifts so that a byte of 0x80 or more is not shifted into the sign bit of an int.
  const auto be32 = [&](int at) {
    return (static_cast<std::uint32_t>(head[at]) << 24) | (static_cast<std::uint32_t>(head[at + 1]) << 16) |
           (static_cast<std::uint32_t>(head[at + 2]) << 8) | static_cast<std::uint32_t>(head[at + 3]);
  };
  const std::uint32_t w = be32(16), h = be32(20);
  // The upper bound also guarantees that both values fit the int casts below. The outputs are
  // written only on success.
  if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// The length in seconds of a PCM WAV file; 0 when it cannot be told.
float WavLength(const fs::path& path) {
  std::string error;
  const std::string bytes = ReadFile(path, error);
  if (!error.empty() || bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return 0.0f;
  // WAV stores the lowest byte first, so the loop starts from the last byte: 10 B1 02 00 gives
  // 0x0002B110, which is 176400. The cast to unsigned char stops bytes above 127 from being
  // sign-extended.
  const auto le32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
  };
  std::uint32_t byteRate = 0;
  // Walks the chunks after the 12-byte RIFF header. A chunk needs its full 8-byte head to be
  // looked at, which keeps le32 inside the buffer.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const std::uint32_t size = le32(at + 4);
    // The byte rate sits 8 bytes into the format chunk's body. It has to be found before the data
    // chunk, since the walk ends there.
    if (id == "fmt " && size >= 16 && at + 8 + 16 <= bytes.size()) byteRate = le32(at + 8 + 8);
    if (id == "data") {
      // The stated size is capped by what the file really holds, so a cut-off file gives the
      // length of the sound present. With 352800 bytes of data at 176400 bytes a second the result
      // is 2 seconds.
      const std::uint64_t available = bytes.size() - (at + 8);
      return byteRate > 0 ? static_cast<float>(std::min<std::uint64_t>(size, available)) / static_cast<float>(byteRate)
                          : 0.0f;
    }
    // Chunks are padded to an even size without counting the pad byte: a chunk of size 5 moves the
    // position by 8 + 5 + 1 = 14. Without the last term the next name would be read one byte
    // early.
    at += 8 + static_cast<std::size_t>(size) + (size & 1u);
  }
  return 0.0f;
}

// A texture read from an image file inside the entry's root: its size from
// the file's header unless the entry gives one.
std::shared_ptr<Texture2D> FileTexture(const ContentEntry& e, const std::string& file, const std::string& name,
                                       const nlohmann::json& j) {
  if (!SafeRelative(file)) throw std::runtime_error("the texture file '" + file + "' lies outside its folder");
  const fs::path path = fs::path(ContentLoader::Root(e.root)) / file;
  int w = static_cast<int>(Number(j, "textureWidth", 0)), h = static_cast<int>(Number(j, "textureHeight", 0));
  // Both sizes must be given for the entry to win. If either is missing, PngSize replaces both, so
  // an image that is not a PNG needs textureWidth and textureHeight in its entry.
  if ((w <= 0 || h <= 0) && !PngSize(path, w, h)) throw std::runtime_error("cannot read the image " + path.string());
  auto texture = std::make_shared<Texture2D>(name, w, h);
  texture->SetSourceFile(path.string());
  return texture;
}

// A sprite of an entry or atlas; `shared` is the atlas's texture, if any.
std::shared_ptr<Sprite> SpriteFrom(const nlohmann::json& j, const std::string& name,
                                   const std::shared_ptr<Texture2D>& shared = nullptr) {
  const float w = Number(j, "width", 0), h = Number(j, "height", 0);
  auto texture = shared != nullptr ? shared
                                   : std::make_shared<Texture2D>(j.value("texture", name), static_cast<int>(w),
                                                                 static_cast<int>(h));
  const Rect rect{Number(j, "x", 0), Number(j, "y", 0), w, h};
  Vector4 border{};
  // Anything but a list of exactly four leaves the border at its default. A list of four holding
  // something other than numbers throws, which BuildAsset turns into an error for the key.
  if (auto b = j.find("border"); b != j.end() && b->is_array() && b->size() == 4)
    border = {(*b)[0].get<float>(), (*b)[1].get<float>(), (*b)[2].get<float>(), (*b)[3].get<float>()};
  return std::make_shared<Sprite>(name, texture, rect, Vector2{Number(j, "pivotX", 0.5f), Number(j, "pivotY", 0.5f)},
                                  Number(j, "pixelsPerUnit", 100), border);
}

// The sprite of a sprite or texture entry: the whole image of its file, or
// the size the entry gives.
std::shared_ptr<Sprite> EntrySprite(const ContentEntry& e) {
  if (e.file.empty()) return SpriteFrom(e.data, e.key);
  auto texture = FileTexture(e, e.file, e.key, e.data);
  // Worked on as a copy, so the filled-in sizes do not end up in the entry. A width or height
  // given by the entry is kept, which lets it cut a part out of the image.
  nlohmann::json j = e.data;
  if (!j.contains("width")) j["width"] = texture->width();
  if (!j.contains("height")) j["height"] = texture->height();
  return SpriteFrom(j, e.key, texture);
}

// Builds the asset of an entry as the asked type; sets `error` on failure.
std::shared_ptr<Object> BuildAsset(const ContentEntry& e, std::type_index type, std::string& error) {
  // The type the caller asked for; the tag is a typed null pointer, never
  // dereferenced (typeid of *null throws for classes that are not final).
  const auto want = [&](auto* tag) {
    // Matches the exact type only: asking for a base class such as Object finds no branch and ends
    // in the "cannot be loaded as" error.
    return type == std::type_index(typeid(std::remove_pointer_t<decltype(tag)>));
  };
  const std::string& kind = e.kind;
  // An entry without a file gives an empty text and no error; the atlas and skeleton branches then
  // take their content from the entry itself.
  auto fileText = [&]() -> std::string {
    if (e.file.empty()) return {};
    return ReadEntryFile(e, error);
  };
  try {
    if (kind == "template" && want(static_cast<SceneObject*>(nullptr))) {
      std::string text = fileText();
      if (!error.empty()) return nullptr;
      auto root = Template::Parse(text, EntryPath(e).string());
      root->SetName(e.key);
      return root;
    }
    if ((kind == "bytes" || kind == "text") && want(static_cast<TextAsset*>(nullptr))) {
      std::string bytes = fileText();
      if (!error.empty()) return nullptr;
      return std::make_shared<TextAsset>(e.key, std::move(bytes));
    }
    if ((kind == "sprite" || kind == "texture") && want(static_cast<Sprite*>(nullptr))) return EntrySprite(e);
    if ((kind == "sprite" || kind == "texture") && want(static_cast<Texture2D*>(nullptr))) {
      if (!e.file.empty()) {
        auto texture = FileTexture(e, e.file, e.key, e.data);
        // A sprite cut from a larger image is that part of it, not the whole.
        const float w = Number(e.data, "width", 0), h = Number(e.data, "height", 0);
        // For a 1024 by 1024 image and an entry of 64 by 64 at x 128, the result is a 64 by 64
        // texture that names the same file and that region. Without a positive width and height
        // the whole image is returned.
        if (w > 0 && h > 0 && (w < static_cast<float>(texture->width()) || h < static_cast<float>(texture->height()))) {
          auto part = std::make_shared<Texture2D>(e.key, static_cast<int>(w), static_cast<int>(h));
          part->SetSourceFile(texture->sourceFile());
          part->SetSourceRegion(Rect{Number(e.data, "x", 0), Number(e.data, "y", 0), w, h});
          return part;
        }
        return texture;
      }
      return std::make_shared<Texture2D>(e.key, static_cast<int>(Number(e.data, "width", 0)),
                                         static_cast<int>(Number(e.data, "height", 0)));
    }
    if (kind == "atlas" && want(static_cast<SpriteAtlas*>(nullptr))) {
      // The entry's own data describes the atlas unless it names a file, whose document then
      // replaces it, including the "image" and "sprites" looked up below.
      nlohmann::json j = e.data;
      if (!e.file.empty()) {
        std::string text = fileText();
        if (!error.empty()) return nullptr;
        j = ParseJson(text, EntryPath(e).string());
      }
      // An atlas with an image shares one texture among its sprites (their
      // rects are pixels of it, from its bottom-left corner).
      std::shared_ptr<Texture2D> texture;
      if (auto image = j.find("image"); image != j.end() && image->is_string())
        texture = FileTexture(e, image->get<std::string>(), e.key, j);
      std::vector<std::shared_ptr<Sprite>> sprites;
      for (const auto& s : j.value("sprites", nlohmann::json::array()))
        sprites.push_back(SpriteFrom(s, s.value("name", ""), texture));
      return std::make_shared<SpriteAtlas>(e.key, std::move(sprites));
    }
    if (kind == "skeleton" && want(static_cast<SkeletalData*>(nullptr))) {
      std::string text = fileText();
      if (!error.empty()) return nullptr;
      // Skeleton data written inside the catalogue is turned back into text, so both sources go
      // through the same parser.
      if (e.file.empty()) text = e.data.value("data", nlohmann::json::object()).dump();
      return SkeletalData::Parse(text, e.key, e.file.empty() ? e.key : EntryPath(e).string());
    }
    if (kind == "audio" && want(static_cast<AudioClip*>(nullptr))) {
      std::string file;
      if (!e.file.empty()) file = EntryPath(e).string();
      float length = Number(e.data, "length", 0);
      // A positive length in the entry wins; otherwise it is measured from the file, and stays 0
      // for one that WavLength cannot read.
      if (length <= 0.0f && !file.empty()) length = WavLength(file);
      auto clip = std::make_shared<AudioClip>(e.key, length, static_cast<int>(Number(e.data, "frequency", 44100)),
                                              static_cast<int>(Number(e.data, "channels", 2)));
      clip->SetSourceFile(file);
      return clip;
    }
  } catch (const std::exception& ex) {
    error = "broken content for key '" + e.key + "': " + ex.what();
    return nullptr;
  }
  error = "the content of key '" + e.key + "' (" + kind + ") cannot be loaded as " + type.name();
  return nullptr;
}

void ReleaseOp(const std::shared_ptr<AsyncOperation>& op) {
  // Only the last reference goes further. The order below matters: waiting callbacks hear of the
  // end first, then the version rises so that queued work and old handles stop matching, then the
  // result goes, and the clean-up comes last because it may release other operations whose
  // callbacks check this version.
  if (--op->refCount > 0) return;
  // Whoever still waits for it hears that it ended: a released operation
  // never completes by itself.
  if (!op->done) op->Complete(nullptr, "the operation was released before it finished");
  ++op->version;
  if (op->ownsResult && op->result) {
    Object::DestroyImmediate(op->result.get());
  }
  op->result.reset();
  // Moved out before the call, which also frees what the function captured, such as the handles
  // held by a chain.
  if (auto clean = std::move(op->onRelease)) clean();
}

}  // namespace

// ---- handle ----

bool AsyncOperationHandle::IsValid() const { return _op && _op->version == _version && _op->refCount > 0; }
bool AsyncOperationHandle::IsDone() const { return IsValid() && _op->done; }
AsyncOperationStatus AsyncOperationHandle::Status() const {
  return IsValid() ? _op->status : AsyncOperationStatus::None;
}
std::shared_ptr<Object> AsyncOperationHandle::Result() const { return IsValid() ? _op->result : nullptr; }
// Error, ResultType and DebugName ask only for an operation, not a valid handle, so the reason of
// a failure can still be read after the release.
std::string AsyncOperationHandle::Error() const { return _op ? _op->error : std::string("invalid operation"); }
std::type_index AsyncOperationHandle::ResultType() const {
  return _op ? _op->type : std::type_index(typeid(void));
}
std::string AsyncOperationHandle::DebugName() const { return _op ? _op->debugName : std::string(); }
std::string AsyncOperationHandle::ToString() const {
  if (!_op) return "Invalid handle";
  return "Operation " + std::to_string(_op->id) + " (" + _op->debugName + ", version " + std::to_string(_version) + ")";
}
// An invalid handle drops the callback, unlike OnCompleted below, which calls it at once. On a
// finished operation it runs inside this call, so its exceptions reach the caller instead of being
// logged by Complete.
void AsyncOperationHandle::Completed(std::function<void(const AsyncOperationHandle&)> callback) const {
  if (!IsValid() || !callback) return;
  if (_op->done) {
    callback(*this);
  } else {
    _op->completed.push_back(std::move(callback));
  }
}

// Runs the callback at once for an invalid handle too, so a caller waiting to continue is not left
// hanging.
void AsyncOperationHandle::OnCompleted(std::function<void()> callback) const {
  if (!callback) return;
  if (!IsValid() || _op->done) {
    callback();
    return;
  }
  _op->completed.push_back([cb = std::move(callback)](const AsyncOperationHandle&) { cb(); });
}

void AsyncOperationHandle::OnCompleted(std::function<void(const AsyncOperationHandle&)> callback) const {
  if (!callback) return;
  if (!IsValid() || _op->done) {
    callback(*this);
    return;
  }
  // The completing operation, under the version this handle names.
  _op->completed.push_back([cb = std::move(callback), version = _version](const AsyncOperationHandle& done) {
    cb(AsyncOperationHandle(done._op, version));
  });
}

// ---- catalogue ----

bool ContentLoader::LoadCatalogue(const std::string& path) {
  auto& s = State();
  // Set even when reading fails. A catalogue loaded explicitly before any lookup therefore stands
  // in place of the default one, which EnsureCatalogue then skips.
  s.catalogueRead = true;
  std::string error;
  const std::string text = ReadFile(path, error);
  if (!error.empty()) {
    Debug::LogError("content catalogue: " + error);
    return false;
  }
  std::string parseError;
  const auto doc = TryParseJson(text, path, &parseError);
  if (!doc) {
    Debug::LogError("content catalogue: " + parseError);
    return false;
  }
  if (!doc->is_object() || !doc->contains("entries") || !(*doc)["entries"].is_array()) {
    Debug::LogError("content catalogue " + path + " is not a catalogue");
    return false;
  }
  std::map<std::string, ContentEntry> entries;
  std::size_t index = 0;
  for (const auto& j : (*doc)["entries"]) {
    ContentEntry e;
    // Counts from 0, so the first entry is reported as "entry 0".
    const std::string where = "content catalogue " + path + ": entry " + std::to_string(index++);
    if (!j.is_object() || !j.contains("key") || !j["key"].is_string() || !j.contains("kind") || !j["kind"].is_string()) {
      Debug::LogError(where + " needs a text \"key\" and a text \"kind\"");
      return false;
    }
    e.key = j["key"];
    e.kind = j["kind"];
    // Optional texts: absent gives the default, another kind of value is refused.
    const auto text = [&](const char* name, const char* fallback, std::string& out) {
      const auto it = j.find(name);
      if (it == j.end()) {
        out = fallback;
        return true;
      }
      if (it->is_string()) {
        out = it->get<std::string>();
        return true;
      }
      Debug::LogError(where + " ('" + e.key + "'): \"" + name + "\" must be a text");
      return false;
    };
    if (!text("file", "", e.file) || !text("root", "content", e.root)) return false;
    if (!e.file.empty() && !SafeRelative(e.file)) {
      Debug::LogError("content catalogue " + path + ": entry '" + e.key + "' names a file outside its folder");
      return false;
    }
    if (const auto labels = j.find("labels"); labels != j.end()) {
      if (!labels->is_array()) {
        Debug::LogError(where + " ('" + e.key + "'): \"labels\" must be a list of texts");
        return false;
      }
      for (const auto& l : *labels)
        if (l.is_string()) e.labels.push_back(l);
    }
    // The whole object is kept, since BuildAsset reads the settings of each kind, such as "pivotX"
    // or "frequency", from it.
    e.data = j;
    // A key that appears twice in one catalogue keeps its last entry. Naming e.key beside the move
    // is sound because the map finds the slot before the assignment empties `e`.
    entries[e.key] = std::move(e);
  }
  for (auto& [k, e] : entries) s.entries[k] = std::move(e);
  return true;
}

namespace {
void EnsureCatalogue() {
  auto& s = State();
  if (s.catalogueRead) return;
  s.catalogueRead = true;
  const fs::path path = fs::path(ContentLoader::Root("content")) / "catalogue.json";
  // Without it every key reads as missing; say why once, not per key.
  if (fs::exists(path))
    ContentLoader::LoadCatalogue(path.string());
  else
    Debug::LogError("content: no catalogue at " + path.string() + "; no key of the content can be found");
}
}  // namespace

void ContentLoader::AddEntry(ContentEntry entry) {
  // Reads the default catalogue first. Otherwise a later first lookup would load it over the entry
  // added here. RemoveEntry does the same, so that a removed key does not come back.
  EnsureCatalogue();
  if (entry.root.empty()) entry.root = "content";
  State().entries[entry.key] = std::move(entry);
}

void ContentLoader::RemoveEntry(const std::string& key) {
  EnsureCatalogue();
  State().entries.erase(key);
}

// The pointer leads into the map and holds until that entry is removed or the loader is reset.
// Work that runs on a later frame copies the entry instead.
const ContentEntry* ContentLoader::FindEntry(const std::string& key) {
  EnsureCatalogue();
  auto& e = State().entries;
  auto it = e.find(key);
  return it == e.end() ? nullptr : &it->second;
}

std::vector<std::string> ContentLoader::Keys() {
  EnsureCatalogue();
  std::vector<std::string> out;
  for (const auto& [k, _] : State().entries) out.push_back(k);
  return out;
}

void ContentLoader::SetRoot(const std::string& name, const std::string& folder) { State().roots[name] = folder; }

// A folder given to SetRoot wins. Otherwise "generated" comes from the environment or a relative
// default, and every other name, known or not, gives the application's data path.
std::string ContentLoader::Root(const std::string& name) {
  auto& r = State().roots;
  if (auto it = r.find(name); it != r.end()) return it->second;
  if (name == "generated") {
    const char* env = std::getenv("QX_GENERATED_DIR");
    return env != nullptr && *env != '\0' ? env : "build/content";
  }
  return Application::dataPath();
}

// ---- loads ----

AsyncOperationHandle ContentLoader::Load(const std::string& key, std::type_index type) {
  EnsureHook();
  auto& s = State();
  const auto cacheKey = std::make_pair(key, type);
  if (auto it = s.cache.find(cacheKey); it != s.cache.end()) {
    ++it->second->refCount;
    return it->second->Handle();
  }
  auto op = NewOp(type, key);
  op->ownsResult = true;
  s.cache.emplace(cacheKey, op);
  // Holds a plain pointer, because a shared one would make the operation own itself. The
  // comparison matters after Reset: a newer operation may then sit under the same key, and
  // releasing the old one must not evict it.
  op->onRelease = [cacheKey, raw = op.get()] {
    auto& st = State();
    auto it = st.cache.find(cacheKey);
    if (it != st.cache.end() && it->second.get() == raw) st.cache.erase(it);
  };
  const ContentEntry* entry = FindEntry(key);
  std::optional<ContentEntry> copy;
  // The entry is fixed at the moment of the call, so removing or replacing it before the next
  // frame does not affect this load.
  if (entry != nullptr) copy = *entry;
  const int version = op->version;
  s.pending.push_back([op, copy, key, type, version] {
    if (op->version != version) return;  // released before it finished
    if (!copy) {
      // Name the catalogue the entry should be in.
      const fs::path catalogue = fs::path(ContentLoader::Root("content")) / "catalogue.json";
      op->Complete(nullptr, "no content under key '" + key + "' (no entry in " + catalogue.string() + ")");
      Debug::LogError("content: no entry for key '" + key + "'");
      return;
    }
    std::string error;
    auto asset = BuildAsset(*copy, type, error);
    if (!error.empty()) Debug::LogError("content: " + error);
    op->Complete(asset, error);
  });
  return op->Handle();
}

void ContentLoader::Release(const AsyncOperationHandle& handle) {
  if (!handle.IsValid()) {
    Debug::LogWarning("content: release of an invalid operation handle");
    return;
  }
  ReleaseOp(handle._op);
}

// Adds a reference that needs its own Release. An invalid handle is ignored, so a released
// operation cannot be brought back.
void ContentLoader::Acquire(const AsyncOperationHandle& handle) {
  if (handle.IsValid()) ++handle._op->refCount;
}

int ContentLoader::ReferenceCount(const AsyncOperationHandle& handle) {
  return handle.IsValid() ? handle._op->refCount : 0;
}

// Wraps a value or error already at hand as a finished operation. It is not cached, and releasing
// it drops the reference to the result without destroying it.
AsyncOperationHandle ContentLoader::Completed(std::type_index type, std::shared_ptr<Object> result, const std::string& error) {
  auto op = NewOp(type, "completed");
  op->Complete(std::move(result), error);
  return op->Handle();
}

// Runs `next` when the dependency finishes, and finishes with the outcome of the operation it
// returns. The chain holds its own reference to the dependency and takes over the one returned by
// `next`; both go when the chain is released. `next` also runs after a failed dependency, so it
// has to check the status itself.
AsyncOperationHandle ContentLoader::CreateChainOperation(
    std::type_index type, const AsyncOperationHandle& dependency,
    std::function<AsyncOperationHandle(const AsyncOperationHandle&)> next) {
  auto op = NewOp(type, "chain of " + dependency.DebugName());
  if (!dependency.IsValid()) {
    op->Complete(nullptr, "the chained dependency is not a valid operation");
    return op->Handle();
  }
  Acquire(dependency);
  auto dep = dependency;
  // Shared because the clean-up is set up before `next` has produced a handle. Until then it holds
  // an invalid one, which the clean-up passes over.
  auto inner = std::make_shared<AsyncOperationHandle>();
  op->onRelease = [dep, inner] {
    if (dep.IsValid()) ContentLoader::Release(dep);
    if (inner->IsValid()) ContentLoader::Release(*inner);
  };
  const int version = op->version;
  dependency.Completed([op, next, inner, version](const AsyncOperationHandle& d) {
    // The chain may be released while the dependency is still pending; `next` must not then start
    // work that nobody would release.
    if (op->version != version) return;
    try {
      *inner = next(d);
    } catch (const std::exception& e) {
      op->Complete(nullptr, e.what());
      return;
    }
    inner->Completed([op, version](const AsyncOperationHandle& h) {
      if (op->version != version) return;
      op->Complete(h.Result(), h.Status() == AsyncOperationStatus::Failed ? h.Error() : std::string());
    });
    // Completed ignores an invalid handle, so without this the chain would wait forever.
    if (!inner->IsValid()) op->Complete(nullptr, "the chained operation is not valid");
  });
  return op->Handle();
}

// Splits at the first slash: "ui/icons/gold" means sprite "icons/gold" of atlas "ui". The atlas is
// built at once, not on the next frame, and kept until Reset.
std::shared_ptr<Sprite> ContentLoader::TemplateSprite(const std::string& atlasAndSprite) {
  const auto slash = atlasAndSprite.find('/');
  if (slash == std::string::npos) return nullptr;
  const std::string atlasKey = atlasAndSprite.substr(0, slash);
  auto& atlases = State().templateAtlases;
  auto it = atlases.find(atlasKey);
  if (it == atlases.end()) {
    std::shared_ptr<SpriteAtlas> atlas;
    if (const ContentEntry* entry = FindEntry(atlasKey); entry != nullptr && entry->kind == "atlas") {
      std::string error;
      atlas = std::dynamic_pointer_cast<SpriteAtlas>(BuildAsset(*entry, std::type_index(typeid(SpriteAtlas)), error));
      if (!error.empty()) Debug::LogError("content: " + error);
    }
    // Stored even when null, so a missing or broken atlas is built and reported once rather than
    // for every sprite asked of it.
    it = atlases.emplace(atlasKey, atlas).first;
  }
  return it->second ? it->second->GetSprite(atlasAndSprite.substr(slash + 1)) : nullptr;
}

// Each matching key appears once, in the map's sorted order, even when both its name and a label
// match.
std::vector<std::string> ContentLoader::LoadResourceLocations(const std::string& keyOrLabel) {
  EnsureCatalogue();
  std::vector<std::string> out;
  for (const auto& [k, e] : State().entries) {
    if (k == keyOrLabel || std::find(e.labels.begin(), e.labels.end(), keyOrLabel) != e.labels.end()) out.push_back(k);
  }
  return out;
}

// Each call makes its own uncached operation. A scene known only from its file is parsed and
// registered at first use; later calls find it through HasScene and go straight to loading.
// Success carries a null result, so callers look at the status.
AsyncOperationHandle ContentLoader::LoadSceneAsync(const std::string& key, LoadSceneMode mode) {
  EnsureHook();
  auto op = NewOp(std::type_index(typeid(Scene)), "scene " + key);
  const ContentEntry* entry = FindEntry(key);
  std::optional<ContentEntry> copy;
  if (entry != nullptr) copy = *entry;
  State().pending.push_back([op, copy, key, mode] {
    if (copy && copy->kind == "scene" && !copy->file.empty() && !SceneManager::HasScene(key)) {
      std::string error;
      const std::string text = ReadEntryFile(*copy, error);
      std::optional<nlohmann::json> parsed;
      if (error.empty()) parsed = TryParseJson(text, EntryPath(*copy).string(), &error);
      if (!parsed) {
        op->Complete(nullptr, error);
        return;
      }
      auto doc = std::move(*parsed);
      // The builder keeps its own copy of the document, so it can run after this work is gone and
      // without reading the file again.
      SceneManager::RegisterScene(key, [doc](Scene&) {
        for (const auto& root : doc.value("roots", nlohmann::json::array())) {
          auto t = Template::Build(root);
          auto o = Instantiate(*t);
          o->SetName(t->name());
        }
      });
    } else if (!copy && !SceneManager::HasScene(key)) {
      op->Complete(nullptr, "no scene under key '" + key + "'");
      return;
    }
    SceneManager::LoadScene(key, mode);
    op->Complete(nullptr, {});
  });
  return op->Handle();
}

// An empty result has two meanings: with `error` still empty the key is no template with a file,
// and with it set the file could not be read or parsed.
TemplateInstances::Source TemplateInstances::CatalogueSource() {
  return [](const std::string& key, std::string& error) -> std::optional<Json> {
    const ContentEntry* entry = ContentLoader::FindEntry(key);
    if (entry == nullptr || entry->kind != "template" || entry->file.empty()) return std::nullopt;
    const ContentEntry copy = *entry;
    const std::string text = ReadEntryFile(copy, error);
    if (!error.empty()) return std::nullopt;
    return TryParseJson(text, EntryPath(copy).string(), &error);
  };
}

int ContentLoader::LoadedAssetCount() {
  int n = 0;
  // Adds 1 per successful operation, so a key loaded as two types counts twice. Chains, scenes and
  // ready-made operations are not in the cache and do not count.
  for (const auto& [k, op] : State().cache) n += op->done && op->status == AsyncOperationStatus::Succeeded;
  return n;
}

// Forgets the catalogue, the roots and the cached work, so the next lookup reads the catalogue
// again and custom roots must be set anew before it. The hook id stays because the hook remains
// registered, and the id counter runs on, so numbers are not reused.
void ContentLoader::Reset() {
  auto& s = State();
  s.catalogueRead = false;
  s.entries.clear();
  s.roots.clear();
  s.cache.clear();
  s.pending.clear();
  s.templateAtlases.clear();
}

}  // namespace Engine
