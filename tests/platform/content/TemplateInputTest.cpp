// Templates nested far deeper than any screen: refused with a clear error.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Engine.h"

using namespace Engine;

namespace {

// `depth` objects, each the only child of the one above.
std::string Chain(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += R"({"name":"n","children":[)";
    close += "]}";
  }
  return open + close;
}

std::string ErrorOf(const std::function<void()>& build) {
  try {
    build();
  } catch (const TemplateError& e) {
    return e.what();
  }
  return "no error";
}

TEST(TemplateInput, ObjectsNestUpToTheBound) {
  FrameDriver::Reset();
  auto root = Template::Parse(Chain(Template::kMaxDepth));
  int depth = 1;
  for (Transform* t = root->transform(); t->childCount() > 0; t = t->GetChild(0)) ++depth;
  EXPECT_EQ(depth, Template::kMaxDepth);

  // One level more, and (about 11,000 levels) what once overflowed the
  // builder's stack: refused, from text and from a document built in code.
  for (const int deeper : {Template::kMaxDepth + 1, 11000}) {
    std::string error = ErrorOf([&] { Template::Parse(Chain(deeper)); });
    if (deeper > 255) {
      EXPECT_NE(error.find("deeper than 512 levels"), std::string::npos) << error.substr(0, 300);
    } else {
      EXPECT_NE(error.find("objects nest deeper than 128 levels"), std::string::npos) << error.substr(0, 300);
      EXPECT_EQ(error.rfind("n/n/n/", 0), 0u) << error.substr(0, 300);
      EXPECT_LT(error.size(), 300u);
    }
  }
  Json doc = Json::object();
  for (int i = 0; i < 11000; ++i) doc = Json{{"name", "n"}, {"children", Json::array({std::move(doc)})}};
  EXPECT_NE(ErrorOf([&] { Template::Build(doc); }).find("objects nest deeper than 128 levels"), std::string::npos);
  FrameDriver::Reset();
}

}  // namespace
