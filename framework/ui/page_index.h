#pragma once
// The page manager's ordered map of pages to layers: a new page takes the slot of
// the page removed most recently, else it goes last; walks go in slot order.
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "framework/core/ui_behaviour.h"

namespace framework {

class PageIndex {
 public:
  struct Slot {
    engine::Ref<UIBehaviour> page;  // reads null once the engine destroyed the page
    UILayer layer = UILayer::Gameobject;
  };

  bool Contains(const UIBehaviour* page) const { return Find(page) >= 0; }
  std::optional<UILayer> LayerOf(const UIBehaviour* page) const {
    int i = Find(page);
    if (i < 0) return std::nullopt;
    return slots_[i]->layer;
  }
  // Sets the layer; true when the page was registered just now.
  bool Set(UIBehaviour* page, UILayer layer) {
    int i = Find(page);
    if (i >= 0) {
      slots_[i]->layer = layer;
      return false;
    }
    if (!free_.empty()) {
      int slot = free_.back();
      free_.pop_back();
      slots_[slot] = Slot{page, layer};
    } else {
      slots_.push_back(Slot{page, layer});
    }
    ++count_;
    return true;
  }
  void Remove(const UIBehaviour* page) {
    int i = Find(page);
    if (i < 0) return;
    slots_[i].reset();
    free_.push_back(i);
    --count_;
  }
  // The entries in order, dead pages included (their page reads null).
  std::vector<Slot> Entries() const {
    std::vector<Slot> out;
    for (const auto& s : slots_) {
      if (s) out.push_back(*s);
    }
    return out;
  }
  int count() const { return count_; }
  void Clear() {
    slots_.clear();
    free_.clear();
    count_ = 0;
  }

 private:
  int Find(const UIBehaviour* page) const {
    if (!page) return -1;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i] && slots_[i]->page.Get() == page) return static_cast<int>(i);
    }
    return -1;
  }
  std::vector<std::optional<Slot>> slots_;
  std::vector<int> free_;  // most recently freed last
  int count_ = 0;
};

}  // namespace framework
