#pragma once
// Draws a draw list with the software rasteriser. Each pass's target is cut into
// bands of rows that a small worker pool draws side by side; every band runs the
// pass's commands in order over its own rows, so the picture is the one a single
// thread draws.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

class WorkerPool;

class SoftwareRenderer {
 public:
  // `threads` that draw, the caller included; 0 takes the machine's cores (at most 8).
  explicit SoftwareRenderer(int threads = 1);
  ~SoftwareRenderer();
  void SetThreads(int threads);
  int threads() const { return threads_; }
  // Draws every pass into its target and marks the targets changed.
  void Draw(const DrawList& list);

  static int DefaultThreads();

 private:
  void DrawOnePass(const DrawList& list, const engine::DrawPass& pass);
  int threads_ = 1;
  std::unique_ptr<WorkerPool> pool_;
  std::vector<std::vector<uint32_t>> bins_;
};

}  // namespace engine
