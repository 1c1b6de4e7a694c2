/*
 * Keeps children in order, each storing its own index in slot_, so finding or removing one needs
 * no search. Take leaves a null hole in the middle instead of shifting the rest, and holes_ counts
 * these until Compact closes them and renumbers. Indices are true positions only after that, so
 * IndexOf compacts first, as does insert when it is not appending.
 */
#include "engine/core/child_list.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

ChildList::ChildList() = default;
ChildList::~ChildList() = default;

// A slot_ may be stale or refer to another list, so it counts only if that slot points back at g.
bool ChildList::Holds(const GameObject* g) const {
  return g && g->slot_ < items_.size() && items_[g->slot_].get() == g;
}

// Dereferences each entry, so no hole may remain from this index on.
void ChildList::Renumber(std::size_t from) const {
  for (std::size_t i = from; i < items_.size(); ++i) items_[i]->slot_ = i;
}

void ChildList::Compact() const {
  if (holes_ == 0) return;
  auto first = std::find(items_.begin(), items_.end(), nullptr);
  const std::size_t from = static_cast<std::size_t>(first - items_.begin());
  items_.erase(std::remove(first, items_.end(), nullptr), items_.end());
  holes_ = 0;
  Renumber(from);
}

int ChildList::IndexOf(const GameObject* g) const {
  Compact();
  return Holds(g) ? static_cast<int>(g->slot_) : -1;
}

void ChildList::push_back(Ptr p) {
  p->slot_ = items_.size();
  items_.push_back(std::move(p));
}

void ChildList::insert(std::size_t index, Ptr p) {
  if (index >= size()) return push_back(std::move(p));
  Compact();
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(p));
  Renumber(index);
}

ChildList::Ptr ChildList::Take(const GameObject* g) {
  if (!Holds(g)) return nullptr;
  Ptr p = std::move(items_[g->slot_]);
  if (g->slot_ + 1 == items_.size()) {
    items_.pop_back();
    while (!items_.empty() && !items_.back()) {  // the end is never a hole
      items_.pop_back();
      --holes_;
    }
  } else {
    ++holes_;
  }
  return p;
}

void ChildList::clear() {
  // Freed in order, as a vector does, with no hole left to trip over meanwhile.
  Compact();
  items_.clear();
}

}  // namespace engine
