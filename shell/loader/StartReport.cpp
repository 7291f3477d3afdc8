/*
 * Writes each start step to the engine log and then passes it to the one listener, if set.
 */
#include "shell/loader/StartReport.h"

#include "platform/core/Log.h"

namespace ZEL::App::Scenes {

namespace {
// Created on first use and empty until set; a new listener replaces the old.
StartReport::Listener& TheListener() {
  static StartReport::Listener listener;
  return listener;
}
}  // namespace

void StartReport::Step(std::string_view step, std::string_view detail) {
  Engine::Debug::Log("start: " + std::string(step) + ": " + std::string(detail));
  if (auto& listener = TheListener()) listener(std::string(step), std::string(detail));
}

void StartReport::SetListener(Listener listener) { TheListener() = std::move(listener); }

}  // namespace ZEL::App::Scenes
