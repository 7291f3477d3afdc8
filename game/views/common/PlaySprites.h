#pragma once
// Sprites named by the plot tables and the play screens' templates: a key
// "Atlas/Name" is a sprite of that atlas, any other key an asset of its own.
// A key the content does not hold gives none (with a warning), never an
// error: a plot whose picture is missing still plays.
#include <memory>
#include <string>

#include "platform/content/Assets.h"
#include "platform/tasks/Task.h"

namespace App::Runtime::View {

Engine::Task<std::shared_ptr<Engine::Sprite>> LoadPlaySprite(std::string key);

// Plays a sound of the content once; nothing when the content lacks it.
void PlayPlaySound(const std::string& key);
// Plays music of the content; nothing when the content lacks it.
void PlayPlayMusic(const std::string& key);

}  // namespace App::Runtime::View
