#pragma once
// A character drawn as sprite frames: numbered animations (the battle plays 0 idle,
// 1 move, 2 death and its attack numbers) that set the sprite of the SpriteRenderer on
// the object or below it, frame by frame on game time. A one-shot animation holds its
// last frame.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace engine {

class Sprite;
class SpriteRenderer;

struct SpriteAnimation {
  std::string name;
  std::vector<Ref<Sprite>> frames;
  float framesPerSecond = 12;
  bool loop = true;
};

class SpriteCharacterAnimation final : public Behaviour {
 public:
  ~SpriteCharacterAnimation() override;

  std::vector<SpriteAnimation> animations;

  // Plays animation `number` from its first frame; the one playing goes on when it
  // is asked again. An unknown number logs a warning and changes nothing.
  void PlayAnimation(int number);
  // Plays it from the start even when it is the one playing.
  void RestartAnimation(int number);
  int currentAnimation() const { return current_; }
  bool isPlaying() const;  // false once a one-shot animation has shown its last frame
  int currentFrame() const { return frame_; }
  float speed = 1;

  void Advance(float dt);
  void Tick(const TimeState& t);  // once a frame, from the engine

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  void Show();
  SpriteRenderer* Renderer();
  int current_ = -1;
  int frame_ = 0;
  float time_ = 0;
  Ref<SpriteRenderer> renderer_;
  bool registered_ = false;
};

}  // namespace engine
