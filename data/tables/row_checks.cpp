#include <string>

#include "data/tables/config.h"
#include "data/tables/table_error.h"

namespace data::Table {

void Config::CheckRows() const {
  // The results panel reads the item and material reward lists at one index, taken
  // from the length of `rewardLevel`.
  for (const LevelDefine& row : Level) {
    const size_t n = row.rewardLevel.size();
    if (row.rewardNum.size() != n || row.rewardMaterial.size() != n || row.rewardMaterialNum.size() != n) {
      throw TableError("Level row " + std::to_string(row.id) +
                       ": rewardLevel, rewardNum, rewardMaterial and rewardMaterialNum must be equally long (" +
                       std::to_string(n) + ", " + std::to_string(row.rewardNum.size()) + ", " +
                       std::to_string(row.rewardMaterial.size()) + ", " +
                       std::to_string(row.rewardMaterialNum.size()) + ")");
    }
  }
}

}  // namespace data::Table
