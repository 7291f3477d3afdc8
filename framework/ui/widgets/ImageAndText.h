#pragma once
// A text element with small images inside its text. Authors write a tag
// "[#name#width#size]" (width and size optional: width 1, size the font
// size); the element lays the text out with a rich-text quad placeholder in
// its place, hides the placeholder's glyph and places an image with the
// sprite `name` of the atlas "MainViewAtlas" over it.
//
//   攻击[#sword#1#40]提升  is laid out as  攻击<quad name=sword size=40 width=1/>提升
//
// A size or width written as a percentage ("50%") is a percentage of the
// font size (size) or of the height (width), as the quad tag reads it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/ui/Image.h"
#include "platform/tasks/Task.h"
#include "platform/ui/UIText.h"

namespace ZEL::Core::UI::Widgets {

// One image tag of the text.
class MyQuadTagInfo {
 public:
  int startIndex = 0;  // UTF-16 index of its placeholder in outputText
  std::string name;    // sprite name
  float size = 0.0f;   // side of the image, in the text's units
  Engine::Ref<Engine::Image> img;  // made on first need, then reused
  bool isActive = false;               // belongs to the current text

  void SetActive(bool active);
};

class ImageAndText : public Engine::ComponentOf<ImageAndText, Engine::Text> {
 public:
  // The atlas the sprites come from.
  static constexpr const char* kAtlasName = "MainViewAtlas";
  // Loads a sprite of an atlas; none when it is missing.
  using SpriteLoader =
      std::function<Engine::Task<std::shared_ptr<Engine::Sprite>>(std::string atlasName, std::string spriteName)>;
  // Replaces how sprites are loaded (none restores the default: the atlas
  // through the resource manager).
  static void SetSpriteLoader(SpriteLoader loader);

  ImageAndText() = default;
  ImageAndText(const ImageAndText& other);

  const std::string& outputText() const { return _outputText; }
  const std::vector<MyQuadTagInfo>& MyQuadTagInfos() const { return _quadTagInfos; }

  void ParseText();
  void ParseQuad();
  // Loads the entries' sprites and shows or hides their images (runs across
  // frames; a newer parse supersedes it).
  void CreateImage();

  // Preferred sizes of the laid-out text (placeholders instead of tags).
  float preferredWidth() const override;
  float preferredHeight() const override;

  void VisitReferences(Engine::ReferenceVisitor& v) override;

 protected:
  void Changed() override;
  void OnEnable() override;
  void OnPopulateMesh(Engine::VertexHelper& vh) override;
  void ClearQuad(std::vector<Engine::UIVertex>& vertices) const;
  void UpdataQuadPos(Engine::VertexHelper& vh);

 private:
  Engine::Task<void> LoadImages(unsigned generation);

  std::vector<MyQuadTagInfo> _quadTagInfos;
  std::string _outputText;
  bool _parseDirty = true;
  unsigned _generation = 0;
};

}  // namespace ZEL::Core::UI::Widgets
