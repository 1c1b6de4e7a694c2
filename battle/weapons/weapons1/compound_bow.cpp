/*
 * Runs arrows through up to three generations that share one flight. The weapon's timers call
 * CreatAmmo, and Loose pops, turns, scales and starts each arrow; the arrow's Update then calls
 * Fly until its distance is used up, and Split calls Loose again for the next generation. Prefab
 * indices tie this together: 0, 1 and 2 are the arrows in order of generation, 3 and 4 the split
 * effects of the first two. An arrow leaves through Finish, except that a last-generation arrow
 * also leaves on its first hit.
 */
#include "battle/weapons/weapons1/compound_bow.h"

#include "battle/level/battle_tools.h"
#include "battle/weapons/weapons1/weapon_tools.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/templates/serialized_field.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"
#include "framework/time/timer.h"

namespace battle {

namespace {

// Seconds between two arrows of a volley.
constexpr float kShotGap = 0.1f;
constexpr int kSplitArrows = 5;
// Seconds the split effect stays out of its pool.
constexpr float kSplitEffectTime = 0.2f;

// Pops an arrow of the weapon's prefab `index` at `at`, turned `rotation` degrees and
// scaled to the weapon's range, and starts it.
void Loose(ActiveSkillBase& weapon, std::size_t index, engine::Vector3 at, float rotation) {
  engine::GameObject* g = PopPrefab(weapon, index, at);
  if (!g) return;
  // Asks for the shared base view, so one function serves all three generations.
  auto* view = g->GetComponent<CompoundBowArrowRef>();
  if (!view || !view->arrow()) {
    engine::Debug::LogError("the pool " + Prefab(weapon, index) + " holds no arrow");
    // The object has already been popped, so it must go back even though it cannot fly.
    framework::ObjectPool::TryPush(g);
    return;
  }
  g->transform()->SetLocalEulerAngles({0, 0, rotation});
  ScaleUniform(g, weapon.GetAttackRange());
  view->arrow()->SetData(&weapon, 0);
  PlayClip("复合弓");
}

}  // namespace

// ---- weapon -----------------------------------------------------------------------

void EquipmentCompoundBow::Attack() {
  const float n = GetProjectileNum();
  // Declared outside the loop because its final value times the end of the attack. Three arrows
  // leave at 0, 0.1 and 0.2 s and AttackOver runs at 0.3 s; with no arrows it is due at once.
  int shots = 0;
  for (; static_cast<float>(shots) < n; ++shots) {
    // Copied into the callback, since the loop has moved on by the time the timer fires.
    const bool first = shots == 0;
    timerIDList.push_back(framework::Timer::Add(static_cast<float>(shots) * kShotGap, framework::TimerType::Scaled, 1,
                                                nullptr, [this, first] { CreatAmmo(first); }, this));
  }
  timerIDList.push_back(framework::Timer::Add(static_cast<float>(shots) * kShotGap, framework::TimerType::Scaled, 1,
                                              nullptr, [this] { AttackOver(); }, this));
}

void EquipmentCompoundBow::Destroy() {
  // The volley's callbacks hold this weapon, so those still waiting must go with it.
  for (int64_t id : timerIDList) framework::Timer::Cancel(id);
}

void EquipmentCompoundBow::CreatAmmo(bool isF) {
  float angle;
  if (isF) {
    // The two settings are optional; a missing one counts as 0.
    const auto& towards = resourcesData->towards;
    angle = GetRotationClosest(towards.size() > 0 ? towards[0] : 0, towards.size() > 1 ? towards[1] : 0);
  } else {
    angle = engine::Random::Range(0.0f, 360.0f);
  }
  Loose(*this, FirstArrow(), HeroPosition(), angle);
}

// ---- arrows -----------------------------------------------------------------------

void CompoundBowArrowLogic::SetData(ActiveSkillBase* weapon, float rotationAngle) {
  EquipAmmoBaseLogic::SetData(weapon, rotationAngle);
  // Goes through the base's view because the typed viewRef exists only in the derived logics. The
  // distance is drawn anew at each start, so a pooled arrow does not carry on with a used-up one.
  auto* view = dynamic_cast<CompoundBowArrowRef*>(baseViewRef.Get());
  flightDistance = view ? engine::Random::Range(view->minFlightDistance, view->maxFlightDistance) : 0;
}

bool CompoundBowArrowLogic::Fly() {
  // Without its weapon an arrow has no speed and would never land.
  if (!data) return true;
  const float step = Speed() * framework::Time::deltaTime();
  // Moves along the arrow's own up axis, which Loose has already turned, so the angle alone sets
  // the course.
  baseViewRef->transform()->Translate({0, step, 0}, engine::Space::Self);
  flightDistance -= step;
  // Checked after the move, so an arrow may overshoot by less than one step: with 0.1 left and a
  // step of 0.25 it ends 0.15 too far.
  return flightDistance < 0;
}

void CompoundBowArrowLogic::Split(std::size_t effectIndex, std::size_t nextIndex) {
  ActiveSkillBase* weapon = data.Get();
  // Fly also reports the end when the weapon is gone; there is then nothing to pop from, and the
  // arrow just finishes.
  if (weapon) {
    const engine::Vector3 at = baseViewRef->transform()->position();
    if (engine::GameObject* effect = PopPrefab(*weapon, effectIndex, at)) {
      framework::ObjectPool::DelayPush(effect, kSplitEffectTime);
    }
    // Each split multiplies by five: a base arrow ends as 5 small ones, an evolved arrow as 5 and
    // then 25.
    for (int i = 0; i < kSplitArrows; ++i) {
      Loose(*weapon, nextIndex, at, static_cast<float>(engine::Random::Range(0, 360)));
    }
  }
  Finish();
}

void CompoundBowArrowLogic::Finish() {
  isPush = true;
  framework::ObjectPool::TryPush(baseViewRef->gameObject());
}

void CompoundBowAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  // Effect 3, then arrows of prefab 1, the same ones the base form shoots. Those split in turn
  // through their own Update.
  if (Fly()) Split(3, 1);
}

void CompoundBow2AmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  // Effect 4, then arrows of prefab 2, which end the chain because their Update calls Finish
  // instead of Split.
  if (Fly()) Split(4, 2);
}

void CompoundBow3AmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  if (Fly()) Finish();
}

// ---- views ------------------------------------------------------------------------

void CompoundBowAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}
// No callback is passed, so a hit does not end the flight here; only the distance does.
void CompoundBowAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) { HitCheck(other, logic.Get()); }
CompoundBowArrowLogic* CompoundBowAmmoRef::arrow() const { return logic.Get(); }

void CompoundBow2AmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}
void CompoundBow2AmmoRef::OnTriggerEnter2D(engine::Collider2D* other) { HitCheck(other, logic.Get()); }
CompoundBowArrowLogic* CompoundBow2AmmoRef::arrow() const { return logic.Get(); }

void CompoundBow3AmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}
void CompoundBow3AmmoRef::OnTriggerEnter2D(engine::Collider2D* other) {
  // The callback is what makes this generation stop at a hit: HitCall returns the arrow to its
  // pool at once, whatever distance is left.
  HitCheck(other, logic.Get(), [this](EntityUI* target) { HitCall(target); });
}
CompoundBowArrowLogic* CompoundBow3AmmoRef::arrow() const { return logic.Get(); }

void CompoundBow3AmmoRef::HitCall(EntityUI* /*target*/) {
  logic->isPush = true;
  framework::ObjectPool::Push(gameObject());
}

VESK_REGISTER_TYPE(EquipmentCompoundBow, ActiveSkillBase);
VESK_REGISTER_TYPE(EquipmentCompoundBowAdvanced, EquipmentCompoundBow);
VESK_REGISTER_TYPE_WITH(CompoundBowArrowRef, EquipAmmoBaseRef, [](auto& b) {
  engine::SerializeField(b, "minFlightDistance", &CompoundBowArrowRef::minFlightDistance);
  engine::SerializeField(b, "maxFlightDistance", &CompoundBowArrowRef::maxFlightDistance);
});
VESK_REGISTER_TYPE(CompoundBowAmmoRef, CompoundBowArrowRef);
VESK_REGISTER_TYPE(CompoundBow2AmmoRef, CompoundBowArrowRef);
VESK_REGISTER_TYPE(CompoundBow3AmmoRef, CompoundBowArrowRef);
VESK_REGISTER_TYPE(CompoundBowArrowLogic, EquipAmmoBaseLogic);
VESK_REGISTER_TYPE(CompoundBowAmmoLogic, CompoundBowArrowLogic);
VESK_REGISTER_TYPE(CompoundBow2AmmoLogic, CompoundBowArrowLogic);
VESK_REGISTER_TYPE(CompoundBow3AmmoLogic, CompoundBowArrowLogic);
AMMO_LOGIC_UPDATE(CompoundBowAmmoLogic);
AMMO_LOGIC_UPDATE(CompoundBow2AmmoLogic);
AMMO_LOGIC_UPDATE(CompoundBow3AmmoLogic);

}  // namespace battle
