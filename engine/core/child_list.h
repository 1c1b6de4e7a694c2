#pragma once
// The children of an object or the roots of a scene, in sibling order. Taking one
// out leaves a hole and adding one at the end appends, both O(1); the holes close
// (in order) when the list is next read. Pools move objects in and out of nodes
// with thousands of children every frame, and nobody reads those lists in between.
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class GameObject;

class ChildList {
 public:
  using Ptr = std::unique_ptr<GameObject>;
  using iterator = std::vector<Ptr>::iterator;
  using reverse_iterator = std::vector<Ptr>::reverse_iterator;

  ChildList();
  ~ChildList();
  ChildList(const ChildList&) = delete;
  ChildList& operator=(const ChildList&) = delete;

  std::size_t size() const { return items_.size() - holes_; }
  bool empty() const { return size() == 0; }
  // Reading the order closes the holes first.
  iterator begin() const { return (Compact(), items_.begin()); }
  iterator end() const { return items_.end(); }
  reverse_iterator rbegin() const { return (Compact(), items_.rbegin()); }
  reverse_iterator rend() const { return items_.rend(); }
  Ptr& operator[](std::size_t i) const { return (Compact(), items_[i]); }
  Ptr& back() const { return items_.back(); }  // never a hole
  // The index of `g` among its siblings; -1 when it is not in this list.
  int IndexOf(const GameObject* g) const;

  void push_back(Ptr p);
  void insert(std::size_t index, Ptr p);  // index clamped to the end
  // Takes `g` out (null when it is not in this list).
  Ptr Take(const GameObject* g);
  void clear();

 private:
  void Compact() const;
  bool Holds(const GameObject* g) const;
  void Renumber(std::size_t from) const;
  mutable std::vector<Ptr> items_;
  mutable std::size_t holes_ = 0;
};

}  // namespace engine
