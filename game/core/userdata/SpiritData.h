#pragma once
// The account's vital-essence record, kept in the save archive under the
// type text "SpiritData": who it belongs to (`uid`, the logged-in user's id
// as text, and `UniqueIdentifier`), the essence held (`SpiritPoint`) and the
// points it was split into. The save store creates it for an account whose
// archive has none (an archive from before it existed loads with a fresh
// one); UserDataManager binds it at the game scene's start. Field names are
// archive keys.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/common/StoredRecord.h"

namespace App::Runtime {

struct SpiritData : StoredRecord<SpiritData> {
  static constexpr std::string_view TypeName = "SpiritData";

  std::string UniqueIdentifier;
  std::string uid;
  std::int32_t RestPoint = 0;
  std::int32_t ZHPoint = 0;
  std::int32_t JGPoint = 0;
  std::int32_t ZLPoint = 0;
  std::int32_t MLPoint = 0;
  std::int32_t SpiritPoint = 0;
  std::int32_t UPingSp = 0;
  std::int32_t CurrLevel = 0;

  template <class V>
  void VisitFields(V& v) {
    v("UniqueIdentifier", UniqueIdentifier);
    v("uid", uid);
    v("RestPoint", RestPoint);
    v("ZHPoint", ZHPoint);
    v("JGPoint", JGPoint);
    v("ZLPoint", ZLPoint);
    v("MLPoint", MLPoint);
    v("SpiritPoint", SpiritPoint);
    v("UPingSp", UPingSp);
    v("CurrLevel", CurrLevel);
  }
};

}  // namespace App::Runtime
