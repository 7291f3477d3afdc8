#pragma once
// What a dialog raises when its template lacks its controller or it was
// opened without its parameter.
#include <stdexcept>

namespace ZEL::App::Views {

class NullReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace ZEL::App::Views
