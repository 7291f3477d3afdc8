/*
 * Keeps the current ad service in one function-local static, built on first use and shared by both
 * accessors.
 */
#include "framework/services/IAd.h"

#include <utility>

namespace ZEL::App::Services {

namespace {
std::shared_ptr<IAd>& CurrentAd() {
  static std::shared_ptr<IAd> ad;
  return ad;
}
}  // namespace

std::shared_ptr<IAd> IAd::Current() { return CurrentAd(); }

void IAd::SetCurrent(std::shared_ptr<IAd> ad) { CurrentAd() = std::move(ad); }

}  // namespace ZEL::App::Services
