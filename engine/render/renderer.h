#pragma once
// Renderers of the world: drawn by every camera whose culling mask holds their
// object's layer, ordered by sorting layer, then order in layer, then distance from
// the camera (farther first), then the order they were enabled in. Per-renderer
// material properties ("_Hit", "_Color", "_Frame") go in a property block, so
// renderers sharing a material differ without copying it.
#include <map>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class Camera;
class Texture2D;

class MaterialPropertyBlock {
 public:
  void SetInt(const std::string& name, int v) { ints_[name] = v; }
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  void SetColor(const std::string& name, Color v) { colors_[name] = v; }
  void SetVector(const std::string& name, Vector4 v) { vectors_[name] = v; }
  int GetInt(const std::string& name) const { return Find(ints_, name, 0); }
  float GetFloat(const std::string& name) const { return Find(floats_, name, 0.0f); }
  Color GetColor(const std::string& name) const { return Find(colors_, name, Color::Clear()); }
  Vector4 GetVector(const std::string& name) const { return Find(vectors_, name, Vector4(0)); }
  bool HasInt(const std::string& name) const { return ints_.count(name) > 0; }
  bool HasFloat(const std::string& name) const { return floats_.count(name) > 0; }
  bool HasColor(const std::string& name) const { return colors_.count(name) > 0; }
  bool isEmpty() const { return ints_.empty() && floats_.empty() && colors_.empty() && vectors_.empty(); }
  void Clear() {
    ints_.clear();
    floats_.clear();
    colors_.clear();
    vectors_.clear();
  }

 private:
  template <class M, class V>
  static V Find(const M& m, const std::string& k, V fallback) {
    auto it = m.find(k);
    return it == m.end() ? fallback : it->second;
  }
  std::map<std::string, int> ints_;
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
  std::map<std::string, Vector4> vectors_;
};

// Named sorting layers in drawing order ("Default" is 0 until told otherwise).
namespace SortingLayer {
void SetLayers(const std::vector<std::string>& namesInOrder);
// The layer's place in the order; unknown names go last, in order of first use.
int GetLayerValueFromName(const std::string& name);
}  // namespace SortingLayer

// What a renderer hands the pipeline: the draw calls in world space.
struct RenderContext;

class Renderer : public Behaviour {
 public:
  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int o) { sortingOrder_ = o; }

  Material* sharedMaterial() const { return material_.Get(); }
  void SetSharedMaterial(Material* m) { material_ = m; }
  Material* material() const { return sharedMaterial(); }
  void SetMaterial(Material* m) { SetSharedMaterial(m); }

  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  void GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }

  // Whether drawn when its object is active (the flag only; enabled is separate).
  bool forceRenderingOff = false;

  // Draws this renderer for one camera.
  virtual void Draw(RenderContext& ctx) = 0;

  long long enableOrder() const { return enableOrder_; }

  // Enabled renderers of the current engine, in order of enabling.
  static std::vector<Renderer*> All();

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  std::string sortingLayerName_ = "Default";
  int sortingOrder_ = 0;
  Ref<Material> material_;
  MaterialPropertyBlock block_;
  long long enableOrder_ = 0;
  std::size_t listIndex_ = 0;  // in the engine's list while listed
  bool listed_ = false;
};

// A renderer of skinned meshes: the battle sets its material properties; the
// software backends draw nothing for it.
class SkinnedMeshRenderer : public Renderer {
 public:
  void Draw(RenderContext&) override {}
};

}  // namespace engine
