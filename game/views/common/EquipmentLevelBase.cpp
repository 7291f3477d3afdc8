/*
 * Draws the parts of a level screen that are the same for each kind: attribute text, frame and
 * icon, and tab images. Sprites are loaded without holding up the caller, and a tab's sprite is
 * applied only if its showing is still current. Clear empties a container, for instance before its
 * content is built again.
 */
#include "game/views/common/EquipmentLevelBase.h"

#include <exception>

#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/views/common/CategoryGrid.h"

namespace App::Runtime::View::EquipmentLevel {

using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;

namespace {

// The parameters are copies because the load can outlast the ShowTabs call that started it.
Engine::Task<void> LoadTab(Engine::Ref<Engine::Image> image, std::string sprite, bool nativeSize, ZEL::Core::UI::ShowingToken showing) {
  std::shared_ptr<Engine::Sprite> loaded;
  try {
    loaded = co_await ResManager::LoadSpriteAsync("CommonAtlas", sprite);
  } catch (const std::exception&) {
    co_return;
  }
  // Checked after the await, since the screen may have closed or been shown again meanwhile; the
  // image is likewise resolved from its Ref only now.
  if (!showing.IsCurrent() || loaded == nullptr) co_return;
  if (Engine::Image* target = image.Get()) {
    target->SetSprite(loaded);
    // Follows SetSprite because the native size is taken from the sprite just assigned.
    if (nativeSize) target->SetNativeSize();
  }
}

}  // namespace

std::string AttrLines(const std::vector<::cfg::Role::AddAttr>& attrs, std::string_view sign, std::string_view end) {
  static const std::string kValue = "值";
  std::string out;
  for (const auto& a : attrs) {
    std::string name = StaticHelper::GetAttrNameByType(a.Type());
    // Erases each occurrence by its length in bytes, searching afresh each time. A name "攻击值" with
    // value 5, sign "+" and end ";" becomes "攻击+5;".
    for (auto at = name.find(kValue); at != std::string::npos; at = name.find(kValue)) name.erase(at, kValue.size());
    out += name;
    out += sign;
    out += std::to_string(a.Value());
    out += end;
  }
  return out;
}

// A null item leaves the previous frame and icon in place.
void ShowIcon(EquipmentLevelController& c, ZEL::Core::UI::ShowingToken showing, const ::cfg::item::ItemCfg* item,
              const std::string& icon) {
  if (item == nullptr) return;
  LoadSpriteFor(LoadSpriteHelper::LoadItemBGByQuality(item->Quality(), LoadSpriteHelper::Bgtype::Type1), c.IconBg, showing).Forget();
  if (NamesAtlas(item->AltasName())) LoadSpriteFor(ResManager::LoadSpriteAsync(item->AltasName(), icon), c.Icon, showing).Forget();
}

void ShowTabs(EquipmentLevelController& c, ZEL::Core::UI::ShowingToken showing, int shown, const char* on, const char* off,
              bool nativeSize) {
  for (std::size_t i = 0; i < c.TabTalentList.size(); ++i) {
    Engine::Ref<Engine::Image> image;
    // An empty list entry leaves `image` empty, and LoadTab then finds no target and changes
    // nothing.
    if (c.TabTalentList[i]) image = c.TabTalentList[i]->sceneObject()->GetComponent<Engine::Image>();
    LoadTab(image, static_cast<int>(i) == shown ? on : off, nativeSize, showing).Forget();
  }
}

void Clear(Engine::Transform* parent, const Engine::SceneObject* keep) {
  if (parent == nullptr) return;
  // Going from the last child to the first keeps the remaining indices valid even if a destroyed
  // child leaves the list at once.
  for (int i = parent->childCount() - 1; i >= 0; --i) {
    Engine::SceneObject* child = parent->GetChild(i)->sceneObject();
    if (child != keep) Engine::Object::Destroy(child);
  }
}

}  // namespace App::Runtime::View::EquipmentLevel
