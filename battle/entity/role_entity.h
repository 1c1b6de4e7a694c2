#pragma once
// The hero's logic in a battle: walks with the stick, takes its stats from the
// chosen hero's combined stats and the loadout's summed bonuses, collects pickups in
// its range, regenerates every 5 s, gains experience and levels up (each level opens
// the choice of weapons and skills), is hit (immunity, armour, slows) and on death
// revives or loses the battle.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/entity/entity.h"
#include "data/rules/role_combine_data.h"
#include "data/tables/lobby_rows.h"
#include "engine/anim/sprite_character_animation.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "framework/core/ui_behaviour.h"

namespace battle {

class Joystick;

class RoleEntity : public Entity {
 public:
  static constexpr float kRecoveryPeriod = 5;

  // The last stick heading as a counter-clockwise rotation of up, in degrees.
  float _lastRotation = 0;
  float _pickupRange = 0;
  float _expAddition = 0, _goldAddition = 0;
  float _liferecovery = 0;
  engine::Ref<engine::SpriteCharacterAnimation> characterAnimation;
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> _skinnedMeshRenderers;
  engine::Ref<Joystick> _joystick;
  engine::Ref<framework::UIBehaviour> _bloodBar;
  const data::Table::RoleDefine* _roleConfig = nullptr;
  data::RoleCombineData roleCombineData;
  engine::Ref<engine::GameObject> deathTex;
  int32_t resurrectionNum = 0;
  // A level-up choice is waiting.
  bool isUp = false;
  float recoveryCD = kRecoveryPeriod;
  // A new hero starts every battle slowed to 80 % for 5 s.
  float decelerationTime = 5;
  float decelerationFactor = 0.8f;

  void Initial(std::any data, EntityUI* view, int32_t atkType, engine::Vector3 movingDirection) override;
  void EnterState(EntityState state) override;
  void Hit(HitDeta hit) override;
  void Recover(float amount) override;
  void Death() override;
  bool IsNormal() override;
  void OnDispose() override;

  void Update();
  // The hero walks with this stick from now on (its mode from the preference).
  void InitialJoystick(Joystick* joystick);
  void JoystickTouchDown();
  // A step along the stick's heading; `heading` is in degrees clockwise from up.
  void JoystickTouching();
  void JoystickTouching(float heading);
  void JoystickTouchUp();
  void UpdateRoleBaseAttribute();
  void UpdateExperience(int32_t exp);
  void LevelUp();
  void UpCall();
  void RepelAround(float radius);
  void Resurrection();
  void GetExpItem();
  float GetLastTotation() const { return _lastRotation; }

  void ShowHitMaterial();
  void ShowHitEffect(const std::string& name, float pushTime);
  void ShowDamageText(float damage, engine::Vector3 point, int32_t type);
  void ShowRecoverEffect();
  void ShowPickUpEffect();
  // An effect popped at the hero's position + `rise`, moving with the hero.
  void AttachedEffect(const std::string& name, float rise, float pushTime, float scale = 1);

 private:
  void HealingStrike(float amount);
  void UpdateBloodBar();
  // After the hero has lain down: a free revive, the offered one, or the defeat.
  void AfterDeath();
  void Revive();
  void Defeat();
  void FirstDeathOffer();
  // The handlers' listener ids on _joystick, removed before attaching again.
  int stickListeners_[3] = {0, 0, 0};
};

}  // namespace battle
