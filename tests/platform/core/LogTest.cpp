#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"

using namespace Engine;

namespace {

TEST(Log, CaptureSeesLevelsAndContext) {
  FrameDriver::Reset();
  auto o = SceneObject::Create("Ctx");
  LogCapture log;
  Debug::Log("hello");
  Debug::LogWarning("careful", o.get());
  EXPECT_EQ(log.Count(LogType::Log), 1u);
  ASSERT_EQ(log.Count(LogType::Warning), 1u);
  auto w = log.Entries()[1];
  EXPECT_EQ(w.message, "careful");
  EXPECT_EQ(w.contextName, "Ctx");
  EXPECT_EQ(w.context.Get(), o.get());
  FrameDriver::Reset();
}

}  // namespace
