#pragma once
// The rules of set bonuses. A set (a row of table Fetters) is active while
// the life holds every one of its members: its FetterEffect stands in the
// hero's store under "FetterAttr", its ToFabaoAttr in the souls' store under
// "FettrAttr", and its id in the life's list of active sets. Pieces join
// and leave through AddFetter and RemoveFetter (souls, paranormal items,
// mediums); every check tells the listeners how many sets are active
// (FetterCountChange).
//
// A set whose row lists no members is never active.
#include <cstdint>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"

namespace App::Runtime {

class FetterModel;

class FetterSystem : public ZEL::Architecture::AbstractSystem {
 public:
  // Start of a life: no members held.
  void initEachGame();

  const ::cfg::FettersCfg* getFettersCfgById(std::int32_t fetterId) const;
  // The rows of the ids the table has, in the given order.
  std::vector<const ::cfg::FettersCfg*> GetFettersCfgList(const std::vector<std::int32_t>& fetterIds) const;

  // For every set in order: the member joins (leaves), then the set is
  // checked.
  void AddFetter(const std::vector<std::int32_t>& fetterIds, std::int32_t memberId);
  void RemoveFetter(const std::vector<std::int32_t>& fetterIds, std::int32_t memberId);

  // Brings the set's active state in step with its held members, then
  // sends FetterCountChange; nothing for a set without a row.
  void checkFetterIsactivation(std::int32_t fetterId);
  // Adds (takes back) the set's to-soul attributes and refreshes the souls.
  void checkEffect(std::int32_t fetterId, bool add);

  // The members line: each member's name (tagged "[2]" for tab 1, "[1]" for
  // tab 2) in its quality colour when held, grey otherwise, each followed by
  // a space. With showAll the given members all count as held.
  std::string getStrByFetterId(std::int32_t fetterId, const std::vector<std::int32_t>& members, bool showAll) const;

 protected:
  void OnInit() override;

 private:
  FetterModel* _model = nullptr;
};

}  // namespace App::Runtime
