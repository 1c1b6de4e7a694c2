/*
 * Records a frame as three growing arrays that point into one another by index: a pass holds its
 * first command and a count, and a vignette command holds its slot in the vignette array. A pass
 * must be open before anything is recorded, because Add counts the command into the last one.
 */
#include "engine/render/draw_list.h"

#include "engine/core/assert.h"

namespace engine {

void DrawList::Reset() {
  passes_.clear();
  commands_.clear();
  vignettes_.clear();
  screen_ = nullptr;
}

void DrawList::BeginPass(Texture2D& target, RenderTexture* renderTexture) {
  if (!passes_.empty() && passes_.back().target == &target) return;
  passes_.push_back({&target, renderTexture, commands_.size(), 0});
}

DrawCommand& DrawList::Add(const Rect& clip) {
  // The returned reference lasts until the next Add, which may move the array.
  VESK_ASSERT(!passes_.empty(), "a draw command needs a pass");
  ++passes_.back().count;
  DrawCommand& c = commands_.emplace_back();
  c.clip = clip;
  return c;
}

void DrawList::Quad(const QuadDraw& q, const Rect& clip) {
  if (q.color.a <= 0 || clip.width <= 0 || clip.height <= 0) return;
  Add(clip).quad = q;
}

void DrawList::Clear(Color c, const Rect& clip) {
  DrawCommand& cmd = Add(clip);
  cmd.kind = DrawCommand::Kind::Clear;
  cmd.quad.color = c;
}

void DrawList::Vignette(const VignetteDraw& v, const Rect& clip) {
  if (v.intensity <= 0) return;
  DrawCommand& cmd = Add(clip);
  cmd.kind = DrawCommand::Kind::Vignette;
  cmd.vignette = static_cast<int>(vignettes_.size());
  vignettes_.push_back(v);
}

}  // namespace engine
