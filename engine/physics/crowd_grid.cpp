/*
 * Pushes overlapping circles of different bodies apart and answers which circles meet a box.
 * CrowdGrid::Solve first has FindPairs sort the circles' boxes into hashed grid cells and fill
 * pairs_, then moves the bodies over several passes of that list, and last writes contacts_ and
 * takes away closing velocity. CrowdIndex is built on its own and files each circle under the cell
 * of its centre. Both store indices into the spans they were given, so results hold only while the
 * caller keeps those arrays in the same order.
 */
#include "engine/physics/crowd_grid.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Cells are a few radii wide: a circle spans one to four of them.
constexpr float kCellPerRadius = 4;
// A circle spanning more cells than this (a giant among the crowd) is tested
// against every other circle instead.
constexpr int kMaxCellsPerCircle = 64;

// Floors instead of truncating so that cells stay equal in width across zero: with an inverse size
// of 0.5, -0.3 lands in cell -1, not 0. The clamp comes before the cast because converting a float
// outside the int range is undefined.
int32_t Cell(float v, float inverseSize) {
  float c = std::floor(v * inverseSize);
  return static_cast<int32_t>(std::clamp(c, -1.0e9f, 1.0e9f));
}

// The mask must be a power of two minus one. Different cells can share a bucket, so readers
// compare ix and iy as well.
uint32_t Bucket(int32_t ix, int32_t iy, uint32_t mask) {
  return ((static_cast<uint32_t>(ix) * 0x8da6b343u) ^ (static_cast<uint32_t>(iy) * 0xd8163841u)) & mask;
}

// Circles on the same spot part in a direction of their own, the same on every run.
Vector2 Apart(int idA, int idB) {
  // The angle has steps of a tenth of a degree: a remainder of 900 gives PI/2, the direction (0,
  // 1). Swapping the ids changes the hash, so callers keep the pair's order fixed.
  uint32_t h = (static_cast<uint32_t>(idA) * 0x9e3779b1u) ^ (static_cast<uint32_t>(idB) * 0x85ebca77u);
  float angle = static_cast<float>(h % 3600u) * (Mathf::PI / 1800.0f);
  return {std::cos(angle), std::sin(angle)};
}

}  // namespace

// Fills pairs_ with each unordered pair that touches or lies within the margin, once. Ordinary
// circles meet through shared cells, giants through a scan over all circles, and both routes end
// in consider().
void CrowdGrid::FindPairs(std::span<const CrowdBody> bodies, std::span<const CrowdCircle> circles,
                          const CrowdFilter& filter) {
  pairs_.clear();
  entries_.clear();
  const std::size_t n = circles.size();
  if (n < 2) return;
  lo_.resize(n);
  hi_.resize(n);
  float sum = 0;
  for (const CrowdCircle& c : circles) sum += c.radius;
  // Four mean radii: with every radius at 0.5 a cell is 2 wide, and a box of 1.1 covers one or two
  // cells per axis. The lower bound keeps the inverse finite when all radii are zero.
  const float size = std::max(kCellPerRadius * sum / static_cast<float>(n), 1e-3f);
  const float inverse = 1.0f / size;

  auto consider = [&](int i, int j) {
    // The lower index comes first whatever order the buckets gave, which fixes the direction of
    // the normal and the result of Apart.
    if (i > j) std::swap(i, j);
    const CrowdCircle& a = circles[static_cast<std::size_t>(i)];
    const CrowdCircle& b = circles[static_cast<std::size_t>(j)];
    if (a.body == b.body) return;
    // Only the row of a is read, so the matrix has to be symmetric. A null matrix lets all layers
    // meet.
    if (filter.layerMatrix && !((filter.layerMatrix[a.layer & 31] >> (b.layer & 31)) & 1u)) return;
    if (a.ignores && b.ignores && filter.ignoredPairs && filter.ignoredPairs->count(InstancePairKey(a.id, b.id))) return;
    const CrowdBody& ba = bodies[static_cast<std::size_t>(a.body)];
    const CrowdBody& bb = bodies[static_cast<std::size_t>(b.body)];
    Vector2 d = (bb.position + b.offset) - (ba.position + a.offset);
    float reach = a.radius + b.radius;
    // Pairs with a small gap are kept because pushes from other neighbours may close it during the
    // passes. With radii of 0.5 and a margin of 0.1, centres less than 1.1 apart qualify.
    if (glm::dot(d, d) >= (reach + margin) * (reach + margin)) return;
    float weights = ba.invMass + bb.invMass;
    // The lighter body takes the larger share: inverse masses 1 and 3 give 0.25 and 0.75. Two
    // immovable bodies get zero shares, which also avoids a division by zero.
    float wa = weights > 0 ? ba.invMass / weights : 0, wb = weights > 0 ? bb.invMass / weights : 0;
    pairs_.push_back({i, j, reach, wa, wb});
  };

  std::vector<int> giants;
  for (std::size_t i = 0; i < n; ++i) {
    const CrowdCircle& c = circles[i];
    Vector2 centre = bodies[static_cast<std::size_t>(c.body)].position + c.offset;
    // Each box takes half the margin, so two boxes together cover the whole gap that consider()
    // accepts.
    float half = c.radius + margin * 0.5f;
    lo_[i] = centre - half;
    hi_[i] = centre + half;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(half)) {
      lo_[i] = Vector2(INFINITY);  // meets nothing
      hi_[i] = Vector2(-INFINITY);
      continue;
    }
    int32_t x0 = Cell(lo_[i].x, inverse), x1 = Cell(hi_[i].x, inverse);
    int32_t y0 = Cell(lo_[i].y, inverse), y1 = Cell(hi_[i].y, inverse);
    // Widened to 64 bits because the product of two clamped spans can pass the int range. A box of
    // 8 by 8 cells still goes into the grid, one of 9 by 8 becomes a giant.
    if ((static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(y1) - y0 + 1) > kMaxCellsPerCircle) {
      giants.push_back(static_cast<int>(i));
      continue;
    }
    for (int32_t iy = y0; iy <= y1; ++iy) {
      for (int32_t ix = x0; ix <= x1; ++ix) entries_.push_back({ix, iy, static_cast<int>(i)});
    }
  }

  // Entries sorted into hashed buckets (a counting sort); a bucket may hold several cells.
  uint32_t buckets = 16;
  while (buckets < entries_.size() * 2) buckets <<= 1;
  const uint32_t mask = buckets - 1;
  bucketStart_.assign(buckets + 1, 0);
  // Counts go one slot up, so that the running sum leaves the start of bucket b in slot b and its
  // end in slot b + 1.
  for (const Entry& e : entries_) ++bucketStart_[Bucket(e.ix, e.iy, mask) + 1];
  for (uint32_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
  sorted_.resize(entries_.size());
  {
    std::vector<uint32_t>& next = bucketStart_;
    // Scatter with a moving cursor per bucket, then shift the starts back.
    for (const Entry& e : entries_) sorted_[next[Bucket(e.ix, e.iy, mask)]++] = e;
    // After the scatter each cursor stands at the start of the next bucket. With counts 2, 0, 1
    // the starts 0, 2, 2, 3 have become 2, 2, 3, 3, and the shift restores them.
    for (uint32_t b = buckets; b > 0; --b) next[b] = next[b - 1];
    next[0] = 0;
  }

  for (uint32_t b = 0; b < buckets; ++b) {
    const uint32_t first = bucketStart_[b], last = bucketStart_[b + 1];
    // Written as u + 1 < last because last - 1 would wrap around for an empty bucket at the very
    // start.
    for (uint32_t u = first; u + 1 < last; ++u) {
      const Entry& eu = sorted_[u];
      const Vector2 lu = lo_[static_cast<std::size_t>(eu.circle)], hu = hi_[static_cast<std::size_t>(eu.circle)];
      for (uint32_t v = u + 1; v < last; ++v) {
        const Entry& ev = sorted_[v];
        if (ev.ix != eu.ix || ev.iy != eu.iy) continue;
        const Vector2 lv = lo_[static_cast<std::size_t>(ev.circle)], hv = hi_[static_cast<std::size_t>(ev.circle)];
        if (lu.x > hv.x || lv.x > hu.x || lu.y > hv.y || lv.y > hu.y) continue;
        // A pair sharing several cells is taken in the one holding the low corner
        // of the overlap of their boxes.
        if (Cell(std::max(lu.x, lv.x), inverse) != eu.ix || Cell(std::max(lu.y, lv.y), inverse) != eu.iy) continue;
        consider(eu.circle, ev.circle);
      }
    }
  }
  // Giants have no grid entries, so each one is tested against the box of every circle.
  for (std::size_t g = 0; g < giants.size(); ++g) {
    const int i = giants[g];
    for (std::size_t j = 0; j < n; ++j) {
      // Two giants meet once, from the first of them.
      if (static_cast<int>(j) == i ||
          (std::find(giants.begin(), giants.begin() + static_cast<std::ptrdiff_t>(g), static_cast<int>(j)) !=
           giants.begin() + static_cast<std::ptrdiff_t>(g))) {
        continue;
      }
      const std::size_t k = static_cast<std::size_t>(i);
      if (lo_[k].x > hi_[j].x || lo_[j].x > hi_[k].x || lo_[k].y > hi_[j].y || lo_[j].y > hi_[k].y) continue;
      consider(i, static_cast<int>(j));
    }
  }
}

void CrowdGrid::Solve(std::span<CrowdBody> bodies, std::span<const CrowdCircle> circles, const CrowdFilter& filter) {
  contacts_.clear();
  FindPairs(bodies, circles, filter);
  auto centre = [&](int i) {
    const CrowdCircle& c = circles[static_cast<std::size_t>(i)];
    return bodies[static_cast<std::size_t>(c.body)].position + c.offset;
  };
  auto normal = [&](Vector2 d, float dist, const Pair& p) {
    return dist > 1e-6f ? d / dist
                        : Apart(circles[static_cast<std::size_t>(p.a)].id, circles[static_cast<std::size_t>(p.b)].id);
  };
  // Each push moves the bodies at once and later pairs in the same pass see the new positions. The
  // pair list is not rebuilt between passes, which is why it was gathered with a margin.
  for (int it = 0; it < std::max(iterations, 1); ++it) {
    for (const Pair& p : pairs_) {
      Vector2 d = centre(p.b) - centre(p.a);
      float d2 = glm::dot(d, d);
      if (d2 >= p.reach * p.reach) continue;
      float dist = std::sqrt(d2);
      // With a reach of 1, a distance of 0.8 and the default settings, the push is 0.6 * 0.195 =
      // 0.117. The cap keeps deep overlaps from throwing bodies far in one pass.
      float push = std::min(correction * (p.reach - dist - slop), maxCorrection);
      if (push <= 0) continue;
      Vector2 n = normal(d, dist, p);
      bodies[static_cast<std::size_t>(circles[static_cast<std::size_t>(p.a)].body)].position -= n * (push * p.wa);
      bodies[static_cast<std::size_t>(circles[static_cast<std::size_t>(p.b)].body)].position += n * (push * p.wb);
    }
  }
  // Contacts are taken from the final positions, so pairs that were parted on the way report
  // nothing.
  for (const Pair& p : pairs_) {
    Vector2 ca = centre(p.a), cb = centre(p.b);
    Vector2 d = cb - ca;
    float d2 = glm::dot(d, d);
    if (d2 > p.reach * p.reach) continue;
    float dist = std::sqrt(d2);
    Vector2 n = normal(d, dist, p);
    float ra = circles[static_cast<std::size_t>(p.a)].radius, rb = circles[static_cast<std::size_t>(p.b)].radius;
    // The point lies midway between the two surfaces: centres at 0 and 0.8 with radii of 0.5 have
    // surfaces at 0.5 and 0.3, giving 0.4 and a separation of -0.2.
    contacts_.push_back({p.a, p.b, n, 0.5f * ((ca + n * ra) + (cb - n * rb)), dist - p.reach});
    // Inelastic along the normal: the bodies stop closing in on each other.
    CrowdBody& ba = bodies[static_cast<std::size_t>(circles[static_cast<std::size_t>(p.a)].body)];
    CrowdBody& bb = bodies[static_cast<std::size_t>(circles[static_cast<std::size_t>(p.b)].body)];
    float vn = glm::dot(bb.velocity - ba.velocity, n);
    float weights = ba.invMass + bb.invMass;
    // A negative vn means approaching. Equal masses at speeds 2 and 0 along the normal give vn =
    // -2 and j = 1, and both go on at 1. Bodies already separating are left alone.
    if (vn < 0 && weights > 0) {
      float j = -vn / weights;
      ba.velocity -= n * (j * ba.invMass);
      bb.velocity += n * (j * bb.invMass);
    }
  }
}

int32_t CrowdIndex::Cell(float v) const { return engine::Cell(v, inverse_); }

void CrowdIndex::Build(std::span<const CrowdBody> bodies, std::span<const CrowdCircle> circles) {
  items_.clear();
  giants_.clear();
  reach_ = 0;
  const std::size_t n = circles.size();
  // With both lists empty a query returns before it looks at the bucket tables, which may still be
  // those of an earlier build.
  if (n == 0) return;
  float sum = 0;
  for (const CrowdCircle& c : circles) sum += c.radius;
  const float size = std::max(2 * sum / static_cast<float>(n), 1e-3f);
  inverse_ = 1.0f / size;
  uint32_t buckets = 16;
  while (buckets < 2 * n) buckets *= 2;
  mask_ = buckets - 1;
  start_.assign(buckets + 1, 0);
  fill_.resize(n);  // each circle's bucket, or a giant's mark
  constexpr uint32_t kGiant = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    const CrowdCircle& c = circles[i];
    const Vector2 centre = bodies[static_cast<std::size_t>(c.body)].position + c.offset;
    const Item it{Cell(centre.x), Cell(centre.y), static_cast<int>(i), centre, c.radius};
    // More than four mean radii makes a giant. Leaving giants out of reach_ keeps one huge circle
    // from widening the search of every query.
    if (c.radius > 2 * size || !std::isfinite(centre.x) || !std::isfinite(centre.y)) {
      giants_.push_back(it);  // looked at by every query
      fill_[i] = kGiant;
    } else {
      reach_ = std::max(reach_, c.radius);
      fill_[i] = Bucket(it.ix, it.iy);
      ++start_[fill_[i] + 1];
    }
  }
  for (uint32_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
  items_.resize(start_[buckets]);
  std::vector<uint32_t>& next = next_;
  // The scatter moves a copy of the starts, so start_ stays valid for queries without shifting
  // back.
  next.assign(start_.begin(), start_.end() - 1);
  for (std::size_t i = 0; i < n; ++i) {
    if (fill_[i] == kGiant) continue;
    const CrowdCircle& c = circles[i];
    const Vector2 centre = bodies[static_cast<std::size_t>(c.body)].position + c.offset;
    items_[next[fill_[i]]++] = Item{Cell(centre.x), Cell(centre.y), static_cast<int>(i), centre, c.radius};
  }
}

}  // namespace engine
