#pragma once
// Separation of a crowd of circles on a uniform grid (internal to the physics
// world). Overlapping circles of different bodies are pushed apart, the push split
// by inverse mass, and lose their approach speed along the contact normal: no
// friction, no bounce, no turning. It costs about as much per circle however dense
// the crowd, where a general solver pays for every pair of touching bodies.
#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Key of an unordered pair of instance ids (the world's ignored pairs).
inline uint64_t InstancePairKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

struct CrowdBody {
  Vector2 position{0, 0};
  Vector2 velocity{0, 0};
  float invMass = 1;  // 0: nothing moves it
};

struct CrowdCircle {
  int body = 0;         // index into the bodies
  Vector2 offset{0, 0};  // centre relative to the body's position, in world axes
  float radius = 0;
  int layer = 0;
  int id = 0;            // the collider's instance id
  bool ignores = false;  // has ignored pairs: the pair is looked up
};

// Two circles touching after the solve (a < b, circle indices).
struct CrowdContact {
  int a = 0, b = 0;
  Vector2 normal{1, 0};  // from a towards b
  Vector2 point{0, 0};
  float separation = 0;  // negative while overlapping
};

struct CrowdFilter {
  const uint32_t* layerMatrix = nullptr;  // 32 rows of the layers each layer meets
  const std::unordered_set<uint64_t>* ignoredPairs = nullptr;
};

// The crowd's circles by cell, for the questions asked of them between solves
// (which circles meet a box). Each circle sits in the cell of its centre; a query
// widens its box by the largest radius.
class CrowdIndex {
 public:
  void Build(std::span<const CrowdBody> bodies, std::span<const CrowdCircle> circles);
  // Calls visit(i) for every circle i whose box meets [lo, hi], each once.
  template <class Visit>
  void Query(Vector2 lo, Vector2 hi, Visit&& visit) const {
    if (items_.empty() && giants_.empty()) return;
    const int32_t x0 = Cell(lo.x - reach_), x1 = Cell(hi.x + reach_);
    const int32_t y0 = Cell(lo.y - reach_), y1 = Cell(hi.y + reach_);
    auto meets = [&](const Item& it) {
      return it.centre.x + it.radius >= lo.x && it.centre.x - it.radius <= hi.x && it.centre.y + it.radius >= lo.y &&
             it.centre.y - it.radius <= hi.y;
    };
    for (const Item& it : giants_) {
      if (meets(it)) visit(it.circle);
    }
    const double cells = (static_cast<double>(x1) - x0 + 1) * (static_cast<double>(y1) - y0 + 1);
    if (cells > static_cast<double>(items_.size())) {
      for (const Item& it : items_) {
        if (meets(it)) visit(it.circle);
      }
      return;
    }
    for (int32_t iy = y0; iy <= y1; ++iy) {
      for (int32_t ix = x0; ix <= x1; ++ix) {
        const uint32_t b = Bucket(ix, iy);
        for (uint32_t k = start_[b]; k < start_[b + 1]; ++k) {
          const Item& it = items_[k];
          if (it.ix == ix && it.iy == iy && meets(it)) visit(it.circle);
        }
      }
    }
  }

 private:
  struct Item {
    int32_t ix, iy;
    int circle;
    Vector2 centre;
    float radius;
  };
  int32_t Cell(float v) const;
  uint32_t Bucket(int32_t ix, int32_t iy) const {
    return ((static_cast<uint32_t>(ix) * 0x8da6b343u) ^ (static_cast<uint32_t>(iy) * 0xd8163841u)) & mask_;
  }
  float inverse_ = 1, reach_ = 0;
  uint32_t mask_ = 0;
  std::vector<Item> items_, giants_;
  std::vector<uint32_t> start_, fill_, next_;
};

class CrowdGrid {
 public:
  int iterations = 3;
  float slop = 0.005f;        // overlap left in place, so that resting contacts stay touching
  float correction = 0.6f;    // share of the overlap removed per iteration
  float maxCorrection = 0.2f;  // per pair and iteration
  float margin = 0.1f;        // pairs this close are followed through the iterations

  // Moves `bodies` apart and changes their velocities in place; the contacts after
  // the solve are in contacts().
  void Solve(std::span<CrowdBody> bodies, std::span<const CrowdCircle> circles, const CrowdFilter& filter);
  const std::vector<CrowdContact>& contacts() const { return contacts_; }

 private:
  struct Entry {
    int32_t ix, iy;
    int circle;
  };
  struct Pair {
    int a, b;
    float reach;  // sum of the radii
    float wa, wb;  // each side's share of a push
  };
  void FindPairs(std::span<const CrowdBody> bodies, std::span<const CrowdCircle> circles, const CrowdFilter& filter);
  std::vector<Entry> entries_, sorted_;
  std::vector<uint32_t> bucketStart_;
  std::vector<Vector2> lo_, hi_;
  std::vector<Pair> pairs_;
  std::vector<CrowdContact> contacts_;
};

}  // namespace engine
