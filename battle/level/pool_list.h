#pragma once
// The bookkeeping the battle's and the lobby's pool keepers share: each makes a
// named pool once, from the asset of that name loaded for itself, remembers the
// names it made and removes exactly those pools when it goes.
#include <string>
#include <vector>

namespace framework {
class WorkBehaviour;
}

namespace battle {

void CheckPoolFor(framework::WorkBehaviour* owner, const std::string& poolName, std::vector<std::string>& poolList);
void RemovePools(std::vector<std::string>& poolList);

}  // namespace battle
