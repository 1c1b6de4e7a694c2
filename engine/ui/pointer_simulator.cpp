/*
 * Turns taps and drags into queued pointer steps and feeds them to Input over later frames. The
 * calls only add to a queue held in an engine module; a hook in the Input phase takes the front
 * batch each frame, feeds it and drops it. A tap or drag has therefore reached no input when the
 * call returns, and a caller can wait for pendingSteps to fall to 0.
 */
#include "engine/ui/pointer_simulator.h"

#include <deque>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

struct Step {
  enum class Kind { Down, Move, Up } kind;
  int id;
  Vector2 pos;
};

struct Simulated {
  explicit Simulated(Engine& e) {
    // The hook captures this, so the module must stay at one address for as long as the hook can
    // run.
    e.AddHook(FramePhase::Input, [this] {
      if (frames.empty()) return;
      for (const Step& s : frames.front()) {
        switch (s.kind) {
          case Step::Kind::Down: Input::FeedPointerDown(s.id, s.pos); break;
          case Step::Kind::Move: Input::FeedPointerMove(s.id, s.pos); break;
          case Step::Kind::Up: Input::FeedPointerUp(s.id, s.pos); break;
        }
      }
      frames.pop_front();
    });
  }
  std::deque<std::vector<Step>> frames;
  // Steps of one pointer go one per frame; several pointers share frames.
  void Schedule(std::vector<Step> steps) {
    // Filling starts at the front of the queue, so a tap by pointer 1 scheduled while pointer 0 is
    // dragging begins in the next batch played.
    std::size_t i = 0;
    for (auto& s : steps) {
      if (frames.size() <= i) frames.emplace_back();
      frames[i++].push_back(s);
    }
  }
};

Simulated& Sim() { return Engine::Get().Module<Simulated>(); }

}  // namespace

Vector2 PointerSimulator::ScreenPointOf(const GameObject* g) {
  if (!g) return {0, 0};
  if (auto* rt = dynamic_cast<RectTransform*>(g->transform())) {
    // rect() is relative to the pivot: with pivot (0, 0) and size 100 by 40 the centre is (50,
    // 20), not the origin.
    Vector3 world = rt->TransformPoint(Vector3(rt->rect().center(), 0));
    Canvas* canvas = g->GetComponentInParent<Canvas>();
    const Camera* cam = canvas ? canvas->EventCamera() : nullptr;
    return RectTransformUtility::WorldToScreenPoint(cam, world);
  }
  Camera* cam = Camera::main();
  Vector3 p = g->transform()->position();
  return cam ? Vector2(cam->WorldToScreenPoint(p)) : Vector2(p.x, p.y);
}

bool PointerSimulator::Tap(const std::string& path, int pointerId) {
  GameObject* g = GameObject::Find(path);
  if (!g) {
    Debug::LogError("tap: no active object at " + path);
    return false;
  }
  TapAt(ScreenPointOf(g), pointerId);
  return true;
}

void PointerSimulator::TapAt(Vector2 p, int pointerId) {
  Sim().Schedule({{Step::Kind::Down, pointerId, p}, {Step::Kind::Up, pointerId, p}});
}

void PointerSimulator::Drag(Vector2 from, Vector2 to, int steps, int pointerId) {
  std::vector<Step> s{{Step::Kind::Down, pointerId, from}};
  // At least one move is sent. From x 0 to 100 in 5 steps the moves go to 20, 40, 60, 80 and 100,
  // which with the press and release takes 7 frames.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) s.push_back({Step::Kind::Move, pointerId, from + (to - from) * (static_cast<float>(i) / steps)});
  s.push_back({Step::Kind::Up, pointerId, to});
  Sim().Schedule(std::move(s));
}

int PointerSimulator::pendingSteps() {
  Engine* e = Engine::Current();
  if (!e) return 0;
  auto* s = e->FindModule<Simulated>();
  return s ? static_cast<int>(s->frames.size()) : 0;
}

}  // namespace engine
