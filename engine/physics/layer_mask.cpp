/*
 * Keeps one process-wide table of layer names and translates between names, layer numbers and bit
 * masks. Every access to the table takes its mutex, and names are handed out as copies, so a
 * caller never holds a reference into it.
 */
#include "engine/physics/layer_mask.h"

#include <array>
#include <mutex>

namespace engine {
namespace {

struct LayerNames {
  std::mutex mutex;
  std::array<std::string, LayerMask::kLayerCount> names;
  LayerNames() {
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    names[8] = "Enemy";
    names[9] = "DropOutItem";
  }
};

LayerNames& Names() {
  static LayerNames n;
  return n;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  auto& n = Names();
  std::lock_guard lock(n.mutex);
  // The lowest layer wins when two share a name.
  for (int i = 0; i < kLayerCount; ++i) {
    if (n.names[i] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  auto& n = Names();
  std::lock_guard lock(n.mutex);
  return n.names[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (std::string_view name : names) {
    int layer = NameToLayer(name);
    // The shift is unsigned so that layer 31 is valid too. "Water" and "UI", layers 4 and 5, give
    // 16 | 32 = 48.
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) return;
  auto& n = Names();
  std::lock_guard lock(n.mutex);
  n.names[layer] = std::move(name);
}

}  // namespace engine
