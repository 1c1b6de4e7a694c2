#pragma once
// The logic of a fighting unit (the hero or an enemy), made by its view EntityUI
// by class name and kept across pool reuse, and the battle's shared target queries:
// an overlap circle on one named physics layer into one buffer of 1000 colliders.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/entity/hit_deta.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "framework/core/component.h"

namespace battle {

class DropOutItemEntity;
class EntityUI;

enum class EntityState : int32_t { Not = 0, Birth = 1, Idle = 2, Move = 3, Attack = 4, Death = 5 };

// The result of a target query: the nodes found, in the query's order. Each live
// result keeps storage of its own, so a query made while another result is walked
// (directly or by what a hit sets off) never refills that result. Storage is reused
// once a result is gone, so queries allocate nothing in the long run.
class TargetList {
 public:
  TargetList();
  TargetList(TargetList&& other) noexcept : nodes_(other.nodes_) { other.nodes_ = nullptr; }
  TargetList& operator=(TargetList&& other) noexcept;
  TargetList(const TargetList&) = delete;
  TargetList& operator=(const TargetList&) = delete;
  ~TargetList();

  const std::vector<engine::Transform*>& nodes() const { return *nodes_; }
  auto begin() const { return nodes_->begin(); }
  auto end() const { return nodes_->end(); }
  std::size_t size() const { return nodes_->size(); }
  bool empty() const { return nodes_->empty(); }
  engine::Transform* operator[](std::size_t i) const { return (*nodes_)[i]; }

 private:
  friend class Entity;
  std::vector<engine::Transform*>* nodes_;
};

class Entity : public framework::WorkBehaviour {
 public:
  static constexpr int kMaxColliders = 1000;

  // The record the unit was made from (an enemy's MonsterDefine row, or a copy of
  // it; the hero's RoleBase row).
  std::any _data;
  float _hp = 0, _maxHp = 0;
  int32_t _level = 0, _exp = 0;
  float _damage = 0, _moveSpeed = 0, _armor = 0;
  float _damageImmuneTime = 0;
  EntityState _state = EntityState::Not;
  engine::Ref<EntityUI> _thisBehaviour;
  // The node the unit moves and measures from.
  engine::Ref<engine::Transform> transform;
  int32_t _atkType = 0;

  virtual void Initial(std::any data, EntityUI* view, int32_t atkType, engine::Vector3 movingDirection);
  virtual void InitialAttribute() {}
  // Runs both hooks also when the state does not change.
  virtual void SwitchState(EntityState state);
  virtual void EnterState(EntityState /*state*/) {}
  virtual void ExitState(EntityState /*state*/) {}
  // The unit's own copy of the record: a change it makes never reaches the caller's.
  virtual void Hit(HitDeta /*hit*/) {}
  virtual void Repel(engine::Vector3 /*offset*/, float /*force*/) {}
  virtual void Recover(float /*amount*/) {}
  virtual void Death() {}
  virtual bool IsNormal() { return false; }
  virtual bool IsAllowAttract() { return false; }
  // Keeps the longer of the immunity left and `seconds`.
  virtual void SetDamageImmune(float seconds);
  virtual bool Frozen(float /*seconds*/, bool /*isTime*/) { return false; }

  EntityUI* GetBehaviour() const { return _thisBehaviour.Get(); }
  EntityState GetEntityState() const { return _state; }
  int32_t GetLevel() const { return _level; }
  int32_t GetCurrentExp() const { return _exp; }
  // The Upgrade row's EXP at the current level; past the table's last row, that row's.
  int32_t GetMaxExp() const;
  float GetCurrenHp() const { return _hp; }
  float GetMaxHp() const { return _maxHp; }
  float GetDamage() const { return _damage; }
  float GetMoveSpeed() const { return _moveSpeed; }

  // The nodes of the normal units whose colliders on `layer` overlap the circle, in
  // the physics query's order (the first 1000 it reports), without `exclude`.
  static TargetList GetTargetAround(engine::Vector3 position, float radius, const std::string& layer,
                                    const std::vector<engine::Transform*>* exclude = nullptr);
  // The nearest of those by 3D distance (the first of equals), or null.
  static engine::Transform* GetTargetClosest(engine::Vector3 position, float radius, const std::string& layer,
                                             const std::vector<engine::Transform*>* exclude = nullptr);
  // The pickups overlapping the circle that are not being collected yet.
  static std::vector<DropOutItemEntity*> GetTargetClosestDropOutItmes(engine::Vector3 position, float radius,
                                                                      const std::string& layer);
};

}  // namespace battle
