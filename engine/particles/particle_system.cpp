/*
 * Simulates a particle effect step by step. While enabled, the component sits in the late-update
 * ticker, and Tick passes the frame's time to Advance, which ages and moves the particles, removes
 * expired ones and then emits new ones, so these first move on the next step. emitting_ covers the
 * spawning and playing_ the whole effect: a one-shot effect stops emitting at duration but plays
 * on until no particle is left.
 */
#include "engine/particles/particle_system.h"

#include "engine/anim/component_ticker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/templates/serialized_field.h"

namespace engine {
using ParticleTicker = ComponentTicker<ParticleSystem, FramePhase::LateUpdate>;

ParticleSystem::~ParticleSystem() { ParticleTicker::Leave(this, registered_); }
void ParticleSystem::Tick(const TimeState& t) { Advance(t.deltaTime); }

void ParticleSystem::EngineEnable() {
  ParticleTicker::Join(this, registered_);
  if (playOnAwake) Play();
}

void ParticleSystem::EngineDisable() {
  Stop(true);
  ParticleTicker::Leave(this, registered_);
}

void ParticleSystem::Play() {
  playing_ = true;
  emitting_ = true;
  paused_ = false;
  time_ = 0;
  emitDebt_ = 0;
  if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  Vector3 origin = transform() ? transform()->position() : Vector3(0);
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(maxParticles, 0); ++i) {
    float a = Random::Range(0.0f, 2 * Mathf::PI);
    Particle p;
    p.position = origin;
    p.velocity = Vector3(std::cos(a), std::sin(a), 0) * startSpeed;
    p.lifetime = std::max(startLifetime, 0.0001f);
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
  }
}

void ParticleSystem::Advance(float dt) {
  if (paused_ || dt <= 0) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= 9.81f * gravityModifier * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  // Checked only after the particles have moved and aged, so those left by Stop(false) still fade
  // out.
  if (!playing_) return;
  time_ += dt;
  if (emitting_) {
    // Carries fractions of a particle between frames: at 10 per second and steps of 0.016 s the
    // debt grows by 0.16, reaches 1.12 on the seventh step, emits one and keeps 0.12. Particles
    // refused by the maxParticles cap are not owed later.
    emitDebt_ += emissionRate * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
  }
  if (time_ >= duration) {
    if (loop) {
      // Keeps the overshoot: with duration 1, a time of 1.02 becomes 0.02. A step spanning several
      // cycles still gives one burst. The lower limit avoids fmod by zero.
      time_ = std::fmod(time_, std::max(duration, 0.0001f));
      if (burstCount > 0) Emit(burstCount);
    } else {
      emitting_ = false;
      if (particles_.empty()) playing_ = false;
    }
  }
}

VESK_REGISTER_TYPE_WITH(ParticleSystem, Behaviour, [](auto& b) {
  SerializeField(b, "duration", &ParticleSystem::duration);
  SerializeField(b, "loop", &ParticleSystem::loop);
  SerializeField(b, "playOnAwake", &ParticleSystem::playOnAwake);
  SerializeField(b, "startLifetime", &ParticleSystem::startLifetime);
  SerializeField(b, "startSpeed", &ParticleSystem::startSpeed);
  SerializeField(b, "startSize", &ParticleSystem::startSize);
  SerializeField(b, "startColor", &ParticleSystem::startColor);
  SerializeField(b, "emissionRate", &ParticleSystem::emissionRate);
  SerializeField(b, "burstCount", &ParticleSystem::burstCount);
  SerializeField(b, "maxParticles", &ParticleSystem::maxParticles);
  SerializeField(b, "gravityModifier", &ParticleSystem::gravityModifier);
});

}  // namespace engine
