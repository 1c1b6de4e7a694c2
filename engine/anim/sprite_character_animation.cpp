/*
 * Steps numbered sprite animations on game time and hands the current frame to a SpriteRenderer.
 * Enabling joins the ticker, which then calls Tick once a frame; Advance turns the time gathered
 * since the last restart into a frame index and calls Show only when that index changes.
 * RestartAnimation checks the number before storing it in current_, which Show relies on when it
 * indexes the list.
 */
#include "engine/anim/sprite_character_animation.h"

#include "engine/anim/component_ticker.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/templates/serialized_field.h"

namespace engine {
using SpriteTicker = ComponentTicker<SpriteCharacterAnimation, FramePhase::UpdateBegin>;

// The ticker holds a raw pointer, so it has to be dropped before the object goes. After a disable
// registered_ is already false and this does nothing.
SpriteCharacterAnimation::~SpriteCharacterAnimation() { SpriteTicker::Leave(this, registered_); }
void SpriteCharacterAnimation::EngineEnable() { SpriteTicker::Join(this, registered_); }
void SpriteCharacterAnimation::EngineDisable() { SpriteTicker::Leave(this, registered_); }
void SpriteCharacterAnimation::Tick(const TimeState& t) { Advance(t.deltaTime); }

// A one-shot that has ended is still the current one, so asking for it again leaves it on its last
// frame.
void SpriteCharacterAnimation::PlayAnimation(int number) {
  if (number == current_) return;
  RestartAnimation(number);
}

void SpriteCharacterAnimation::RestartAnimation(int number) {
  if (number < 0 || number >= static_cast<int>(animations.size())) {
    Debug::LogWarning("SpriteCharacterAnimation on " + name() + ": no animation " + std::to_string(number));
    return;
  }
  current_ = number;
  frame_ = 0;
  time_ = 0;
  Show();
}

bool SpriteCharacterAnimation::isPlaying() const {
  if (current_ < 0) return false;
  const SpriteAnimation& a = animations[current_];
  return a.loop || frame_ + 1 < static_cast<int>(a.frames.size());
}

void SpriteCharacterAnimation::Advance(float dt) {
  if (current_ < 0 || current_ >= static_cast<int>(animations.size())) return;
  const SpriteAnimation& a = animations[current_];
  int n = static_cast<int>(a.frames.size());
  if (n == 0 || a.framesPerSecond <= 0) return;
  time_ += dt * speed;
  // Derived from total time, so a slow game frame skips sprites instead of falling behind. At 12
  // frames per second, 0.5 s gives 6: with 4 frames a loop shows 6 % 4 = 2 and a one-shot holds 3.
  int f = static_cast<int>(std::floor(time_ * a.framesPerSecond));
  f = a.loop ? f % n : std::min(f, n - 1);
  if (f != frame_) {
    frame_ = f;
    Show();
  }
}

SpriteRenderer* SpriteCharacterAnimation::Renderer() {
  if (!renderer_) {
    if (GameObject* g = gameObject()) renderer_ = g->GetComponentInChildren<SpriteRenderer>(true);
  }
  return renderer_.Get();
}

void SpriteCharacterAnimation::Show() {
  const SpriteAnimation& a = animations[current_];
  if (a.frames.empty()) return;
  if (SpriteRenderer* r = Renderer()) r->SetSprite(a.frames[std::clamp(frame_, 0, static_cast<int>(a.frames.size()) - 1)].Get());
}

// Template form of one animation: {"name", "frames": [sprite refs], "framesPerSecond", "loop"}.
template <>
struct FieldCodec<SpriteAnimation> {
  static nlohmann::json Save(const SpriteAnimation& a, TemplateWriter& w) {
    return {{"name", a.name},
            {"frames", FieldCodec<std::vector<Ref<Sprite>>>::Save(a.frames, w)},
            {"framesPerSecond", a.framesPerSecond},
            {"loop", a.loop}};
  }
  // An absent key keeps the value already in the struct.
  static void Load(SpriteAnimation& a, const nlohmann::json& j, TemplateReader& r) {
    if (!j.is_object()) return;
    if (auto it = j.find("name"); it != j.end()) FieldCodec<std::string>::Load(a.name, *it, r);
    if (auto it = j.find("frames"); it != j.end()) FieldCodec<std::vector<Ref<Sprite>>>::Load(a.frames, *it, r);
    if (auto it = j.find("framesPerSecond"); it != j.end()) FieldCodec<float>::Load(a.framesPerSecond, *it, r);
    if (auto it = j.find("loop"); it != j.end()) FieldCodec<bool>::Load(a.loop, *it, r);
  }
};

// Has to stay below the codec: a template specialisation must be declared before the first use
// that would instantiate it.
VESK_REGISTER_TYPE_WITH(SpriteCharacterAnimation, Behaviour, [](auto& b) {
  SerializeField(b, "animations", &SpriteCharacterAnimation::animations);
  SerializeField(b, "speed", &SpriteCharacterAnimation::speed);
});

}  // namespace engine
