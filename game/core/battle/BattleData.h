#pragma once
// The damage record of one fight of a battle, or the summary of a whole
// battle: the enemy's raw damage per kind and what the hero really took.
// Kept in the per-run save; the field names are archive keys.
#include <cstdint>

#include "game/core/common/RecordFields.h"

namespace App::Runtime {

struct BattleData {
  std::int32_t wuliEnemyHurt = 0;   // physical
  std::int32_t fashuEnemyHurt = 0;  // spell
  std::int32_t teshuEnemyHurt = 0;  // special
  std::int32_t teshuType = 0;       // the attribute type of the special damage
  float teshuRadio = 0.0f;          // the hero's reduction ratio against it
  std::int32_t realWuliHurt = 0;
  std::int32_t realFashuHurt = 0;
  std::int32_t realTeshuHurt = 0;
  std::int32_t realFinalHurt = 0;   // the fight's total

  template <class V>
  void VisitFields(V& v) {
    v("wuliEnemyHurt", wuliEnemyHurt);
    v("fashuEnemyHurt", fashuEnemyHurt);
    v("teshuEnemyHurt", teshuEnemyHurt);
    v("teshuType", teshuType);
    v("teshuRadio", teshuRadio);
    v("realWuliHurt", realWuliHurt);
    v("realFashuHurt", realFashuHurt);
    v("realTeshuHurt", realTeshuHurt);
    v("realFinalHurt", realFinalHurt);
  }

  friend bool operator==(const BattleData&, const BattleData&) = default;
};

template <class J>
void to_json(J& j, const BattleData& d) {
  RecordFields::ToJson(j, d);
}
template <class J>
void from_json(const J& j, BattleData& d) {
  RecordFields::FromJson(j, d, "BattleData");
}

}  // namespace App::Runtime
