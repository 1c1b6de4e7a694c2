#pragma once
// A particle effect on a pooled object: Play starts it (from the start again when it
// runs), Stop ends the emission and lets the live particles fade. Particles are
// simulated on game time and kept for the renderer to draw.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace engine {

struct Particle {
  Vector3 position{0, 0, 0};
  Vector3 velocity{0, 0, 0};
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color = Color::White();
};

class ParticleSystem final : public Behaviour {
 public:
  ~ParticleSystem() override;

  // Settings.
  float duration = 1;  // seconds of emission per cycle
  bool loop = false;
  bool playOnAwake = true;
  float startLifetime = 1;
  float startSpeed = 1;
  float startSize = 1;
  Color startColor = Color::White();
  float emissionRate = 10;  // particles per second
  int burstCount = 0;       // emitted at once when a cycle starts
  int maxParticles = 1000;
  float gravityModifier = 0;

  void Play();
  void Stop(bool clear = false);
  void Pause() { paused_ = true; }
  void Clear() { particles_.clear(); }
  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return playing_ && emitting_; }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  float time() const { return time_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  void Emit(int count);

  void Advance(float dt);
  void Tick(const TimeState& t);  // once a frame, from the engine

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  std::vector<Particle> particles_;
  float time_ = 0;
  float emitDebt_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  bool registered_ = false;
};

}  // namespace engine
