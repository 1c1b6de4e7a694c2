#pragma once
// Items and gear, listed per item type.
#include <cstdint>
#include <map>
#include <vector>

#include "data/save/save_record.h"

namespace data {

// One affix of a gear piece.
struct EntryBackPack {
  int32_t id = 0;     // the Entry row
  bool isTs = false;  // a fixed affix of the kind, not a drawn one

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("id", s.id);
    f("isTs", s.isTs);
  }
  bool operator==(const EntryBackPack&) const = default;
};

// One backpack entry: a material stack, or one gear piece.
struct ItemInfo {
  int32_t id = 0;
  int64_t uuid = 0;  // 0 for materials
  int64_t num = 0;
  std::vector<EntryBackPack> entries;
  int32_t TrainingNum = 0;
  bool suo = false;  // locked

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("id", s.id);
    f("uuid", s.uuid);
    f("num", s.num);
    f("entries", s.entries);
    f("TrainingNum", s.TrainingNum);
    f("suo", s.suo);
  }
  bool operator==(const ItemInfo&) const = default;
};

class BackpackInfo : public SaveRecord<BackpackInfo> {
 public:
  static constexpr const char* kFileName = "/Data/b.dat";

  std::map<Table::ItemType, std::vector<ItemInfo>> backpacks;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("backpacks", s.backpacks);
  }
  bool operator==(const BackpackInfo&) const = default;
};

}  // namespace data
