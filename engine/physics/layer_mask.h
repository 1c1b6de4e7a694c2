#pragma once
// Named layers of scene objects (project settings, process-wide). A layer mask has
// bit n set for layer n.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int kAllLayers = -1;

  // The layer of that name, or -1.
  static int NameToLayer(std::string_view name);
  // The name of a layer, empty when unnamed or out of range.
  static std::string LayerToName(int layer);
  // The mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  static int GetMask(std::string_view name) { return GetMask({name}); }
  // Names a layer (an empty name clears it); out-of-range layers are ignored.
  static void SetLayerName(int layer, std::string name);
};

}  // namespace engine
