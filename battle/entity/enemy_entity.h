#pragma once
// The logic of every enemy: ordinary monsters, elites, bosses and destructible
// chests. Each frame it chases the hero or follows its scripted motion, strikes the
// hero on contact, glides when knocked back, stands while frozen, flashes when hit
// and keeps to the field around the hero; on death it counts the kill, rolls its
// drop and goes back to its pool, or, as the last elite or boss, wins the level.
#include <cstdint>
#include <string>

#include "battle/entity/entity.h"
#include "data/tables/battle_rows.h"
#include "engine/render/sprite_renderer.h"

namespace battle {

class EnemyEntity : public Entity {
 public:
  engine::Ref<engine::SpriteRenderer> _renderer;
  // The enemy's row: the table's own or the scaled copy held in _data.
  const data::Table::MonsterDefine* _monsterDefine = nullptr;
  bool _isRepel = false;
  bool isShowHit = false;
  float attackCd = 0;
  float frozenTime = 0;
  engine::Ref<engine::SpriteRenderer> outlineImg;
  // Zero: chase the hero; z > 0: walk to (x, y) at speed z; else a velocity.
  engine::Vector3 movingDirection{0, 0, 0};
  // The contact circle: the view collider's offset and its radius times the view's x scale.
  engine::Vector3 atkRank{0, 0, 0};
  engine::Vector3 repelPoint{0, 0, 0};
  float repelV = 0;
  const engine::Vector3 Revert{-1, 1, 1};
  float hitTime = 0;

  // `data` holds a MonsterDefine (a copy) or a pointer to a table row.
  void Initial(std::any data, EntityUI* view, int32_t atkType, engine::Vector3 movingDirection) override;
  void InitialAttribute() override;
  void EnterState(EntityState state) override;
  void Hit(HitDeta hit) override;
  void Repel(engine::Vector3 offset, float force) override;
  void Death() override;
  bool IsNormal() override;
  bool IsAllowAttract() override;
  bool Frozen(float seconds, bool isTime) override;
  void OnPooled() override;

  void Update();
  void Move();
  bool IsMove() const;
  // Rolls the drop and makes it; the row dropped, or null.
  const data::Table::LevelPropsDefine* Drop();
  void CreatDrop(const data::Table::LevelPropsDefine& row);
  void ShowHit(bool on);
  void ShowHitMaterial();
  void ShowHitEffect(const std::string& effectName, float pushTime);
  void ShowDamageText(float damage, engine::Vector3 point, int32_t type);
  void ChangeOutLine();
  void InitialObj();
  void InitialAnimator() {}
  void PlayAnimator(const std::string& /*clipName*/) {}
  void StopAnimator(bool /*isOpen*/) {}
  // The hero's view, or null.
  EntityUI* player() const;

 private:
  // The dying last elite or boss: the camera on it, then the level won.
  void Victory();
  // One life of the object: a pooled object popped again is a new life, and work
  // left over from an earlier one must not touch it.
  uint64_t life_ = 0;
  bool dead_ = false;
};

}  // namespace battle
