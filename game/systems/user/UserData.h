#pragma once
// The account record ("UserData"). Field names are archive keys.
#include <cstdint>

namespace App::Runtime {

struct UserData {
  bool IsGetAddAppletReward = false;
  bool IsAddAppletToMe = false;
  std::int32_t TotalChargeMoney = 0;
  bool IsChargeMoneyValid = false;

  template <class V>
  void VisitFields(V& v) {
    v("IsGetAddAppletReward", IsGetAddAppletReward);
    v("IsAddAppletToMe", IsAddAppletToMe);
    v("TotalChargeMoney", TotalChargeMoney);
    v("IsChargeMoneyValid", IsChargeMoneyValid);
  }
};

}  // namespace App::Runtime
