#pragma once
// A texture a camera draws into (hero previews shown through a raw image).
#include "engine/assets/assets.h"

namespace engine {

class RenderTexture : public Texture2D {
 public:
  RenderTexture(int width, int height, int depth) : Texture2D(width, height), depth_(depth) {}
  int depth() const { return depth_; }
  // Counts the frames drawn into it (tests and readers see fresh content).
  unsigned drawCount = 0;

 private:
  int depth_;
};

}  // namespace engine
