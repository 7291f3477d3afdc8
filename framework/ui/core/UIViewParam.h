#pragma once
// The arguments a view is opened with: each view that takes arguments
// derives its own parameter class with public fields.
namespace ZEL::Core::UI {

class UIViewParam {
 public:
  virtual ~UIViewParam() = default;
};

}  // namespace ZEL::Core::UI
