/*
 * Moves experience and gold drops between two forms: a live pooled object and a bare shared
 * record. The record carries the place, the table row and the absorb flag, so a drop can leave the
 * field and return without losing them. Update runs the exchange in both directions for both
 * kinds, and new and returning drops alike are made through Spawn. Absorbing collects the live
 * drops at once but only flags the records, which Update then carries towards the hero. Initial
 * has to run first, as it publishes the instance and reads the orb limit.
 */
#include "battle/entity_manager/entity_manager.h"

#include <algorithm>

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/level/battle_tools.h"
#include "battle/level/level_manager.h"
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween_shortcuts.h"
#include "framework/core/systems.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"

namespace battle {

EntityManager* EntityManager::instance = nullptr;

using data::Table::LevelPropType;
using engine::Ref;
using engine::Vector3;

namespace {

using DropList = std::vector<Ref<DropOutItemEntity>>;

// Null without a level, without a player view, or when the view's entity is not a RoleEntity, so
// callers test the result.
RoleEntity* Hero() {
  LevelManager* level = LevelManager::instance;
  EntityUI* view = level ? level->player.Get() : nullptr;
  return view ? dynamic_cast<RoleEntity*>(view->GetEntity()) : nullptr;
}

// Does nothing when the drop is not in the list; RemoveOther relies on this when it tries two
// lists.
void Erase(DropList& list, DropOutItemEntity* drop) {
  auto it = std::find_if(list.begin(), list.end(), [drop](const auto& d) { return d.Get() == drop; });
  if (it != list.end()) list.erase(it);
}

// The pointer form of any_cast gives null for another record type instead of throwing. The shared
// pointer is copied out, so the record outlives the drop that held it.
template <class Record>
std::shared_ptr<Record> RecordOf(DropOutItemEntity* drop) {
  const auto* held = drop ? std::any_cast<std::shared_ptr<Record>>(&drop->data) : nullptr;
  return held ? *held : nullptr;
}

// Live drops whose place went off screen become records; records whose place came
// back into view (absorbing ones travel towards the hero meanwhile) become live
// drops again, taken by the hero at once when absorbing.
template <class Record, class Make>
void KeepOffScreen(DropList& live, std::vector<std::shared_ptr<Record>>& old, Make make) {
  // Collected first and removed afterwards, because Erase would invalidate the iteration over
  // live.
  std::vector<DropOutItemEntity*> gone;
  for (const auto& d : live) {
    std::shared_ptr<Record> r = RecordOf<Record>(d.Get());
    // Tests the record's stored place, not the object's current position. A drop without a record
    // of this type stays live.
    if (r && BoundaryDetection(r->initialPoint)) gone.push_back(d.Get());
  }
  for (DropOutItemEntity* d : gone) {
    old.push_back(RecordOf<Record>(d));
    Erase(live, d);
    if (d->transform) framework::ObjectPool::TryPush(d->transform->gameObject());
  }

  RoleEntity* hero = Hero();
  float step = framework::Time::deltaTime();
  std::vector<std::shared_ptr<Record>> back;
  for (const auto& r : old) {
    if (r->isAbsorb && hero) {
      // Covers at most maxSpeed * step per pass and does not overshoot: at speed 10 and a 0.02 s
      // frame, 0.2 units. Records that are not absorbing keep their place.
      engine::Vector2 p = engine::Vector2MoveTowards(engine::Vector2(r->initialPoint),
                                                     engine::Vector2(hero->transform->position()), r->maxSpeed * step);
      r->initialPoint = Vector3(p, 0);
    }
    if (!BoundaryDetection(r->initialPoint)) back.push_back(r);
  }
  // Walks its own list because old shrinks inside the loop. Going backwards, the latest stored
  // records return first.
  for (auto it = back.rbegin(); it != back.rend(); ++it) {
    const std::shared_ptr<Record>& r = *it;
    DropOutItemEntity* drop = make(r);
    if (drop && r->isAbsorb && hero) drop->GetDropItem(hero);
    old.erase(std::find(old.begin(), old.end(), r));
  }
}

// Collects every live drop of the list for the hero; each collection takes the drop
// off the list, and one that does not is taken off here so the loop always ends.
void CollectAll(DropList& live, RoleEntity* hero) {
  if (!hero) return;
  while (!live.empty()) {
    DropOutItemEntity* first = live.front().Get();
    if (first) first->GetDropItem(hero);
    // If the collection already removed the drop, the front is now a different one and must stay.
    // An empty reference compares equal as null and is erased here.
    if (!live.empty() && live.front().Get() == first) live.erase(live.begin());
  }
}

// The names select the pickup logic that the view creates, so their spelling has to match the
// class names exactly. Experience and gold are absent because their create methods pass their
// names directly.
const char* ClassOf(LevelPropType type) {
  switch (type) {
    case LevelPropType::TimeGreeze:
      return "TimeGreezeItemEntity";
    case LevelPropType::ExperienceAbsorber:
      return "ExperienceAbsorberItemEntity";
    case LevelPropType::GoldCoinAbsorber:
      return "GoldCoinAbsorberItemEntity";
    case LevelPropType::BloodBag:
      return "BloodBagItemEntity";
    case LevelPropType::Power:
      return "PowerItemEntity";
    case LevelPropType::Box:
      return "BoxItemEntity";
    default:
      return nullptr;
  }
}

// Stores the address of the row, so the row must outlive the record; do not pass a temporary.
std::shared_ptr<OtherItemData> NewRecord(const data::Table::LevelPropsDefine& row, Vector3 at) {
  auto r = std::make_shared<OtherItemData>();
  r->config = &row;
  r->initialPoint = at;
  return r;
}

}  // namespace

void EntityManager::Initial() {
  instance = this;
  // Without a config the limit keeps its default from the header.
  if (const auto& config = data::ConfigHandle::Config()) maxExNumber = config->GetConsts().MaxExpNum;
}

void EntityManager::OnDispose() {
  // Cleared only when it still points here, so disposing an older manager does not unset a newer
  // one.
  if (instance == this) instance = nullptr;
  framework::WorkBehaviour::OnDispose();
}

// Null when the pool gives no object or the object has no DropOutItem. The record must arrive as a
// shared_ptr of its exact type, or RecordOf will not find it later.
DropOutItemEntity* EntityManager::Spawn(const std::string& pool, const std::string& className, std::any record,
                                        Vector3 point) {
  LevelManager* level = LevelManager::instance;
  engine::GameObject* g = PopPooled(pool, point, level ? level->PropNode.Get() : nullptr);
  DropOutItem* view = g ? g->GetComponent<DropOutItem>() : nullptr;
  if (!view) return nullptr;
  view->Initial({className, std::move(record)});
  return view->GetEntity();
}

// Callers pass the point where the drop was spawned, so it jumps on the spot. Drops returning from
// records skip this.
void EntityManager::Hop(DropOutItemEntity* drop, Vector3 point) {
  if (drop && drop->transform) engine::DOJump(drop->transform.Get(), point, 2, 1, 1);
}

DropOutItemEntity* EntityManager::CreateExp(const data::Table::LevelPropsDefine& row, Vector3 point) {
  Vector3 at = point + Vector3(0, 1, 0);
  auto r = std::make_shared<ExpItemData>();
  r->config = &row;
  r->initialPoint = at;
  r->exp = row.experience;
  std::string pool = row.icon;
  // With a limit of 10 and ten live orbs, the eleventh finds no merged orb and becomes one itself.
  // The twelfth adds its experience to that orb and returns null. A merged orb lying off screen is
  // not found, so another can be made.
  if (static_cast<int32_t>(_experiencePoint.size()) >= maxExNumber) {
    if (DropOutItemEntity* merged = GetSpecialEx()) {
      merged->UpdateDropItem(row.experience);
      return nullptr;
    }
    r->isMax = true;
    pool = kMergedOrb;
  }
  DropOutItemEntity* drop = Spawn(pool, "ExpItemEntity", r, at);
  if (drop) _experiencePoint.emplace_back(drop);
  return drop;
}

// Does not check the limit, so returning orbs can push the live count above it. isMax picks the
// pool, which brings a merged orb back as a merged orb.
DropOutItemEntity* EntityManager::CreateExp(const std::shared_ptr<ExpItemData>& record) {
  const std::string pool = record->isMax ? kMergedOrb : (record->config ? record->config->icon : "");
  DropOutItemEntity* drop = Spawn(pool, "ExpItemEntity", record, record->initialPoint);
  if (drop) _experiencePoint.emplace_back(drop);
  return drop;
}

DropOutItemEntity* EntityManager::CreateGold(const data::Table::LevelPropsDefine& row, Vector3 point) {
  Vector3 at = point + Vector3(0, 1, 0);
  DropOutItemEntity* drop = Spawn(row.icon, "GoldItemEntity", NewRecord(row, at), at);
  if (!drop) return nullptr;
  _goldDrop.emplace_back(drop);
  Hop(drop, at);
  return drop;
}

DropOutItemEntity* EntityManager::CreateGold(const std::shared_ptr<OtherItemData>& record) {
  const std::string pool = record->config ? record->config->icon : "";
  DropOutItemEntity* drop = Spawn(pool, "GoldItemEntity", record, record->initialPoint);
  if (drop) _goldDrop.emplace_back(drop);
  return drop;
}

DropOutItemEntity* EntityManager::CreatOther(const data::Table::LevelPropsDefine& row, Vector3 point) {
  // Checked before anything is popped, so an unsupported row takes no object out of the pool.
  const char* className = ClassOf(row.type);
  if (!className) {
    // No pickup logic for such a row: nothing is made.
    engine::Debug::LogError("no pickup of the type of LevelProps row " + std::to_string(row.id));
    return nullptr;
  }
  Vector3 at = point + Vector3(0, 1, 0);
  DropOutItemEntity* drop = Spawn(row.icon, className, NewRecord(row, at), at);
  if (!drop) return nullptr;
  Hop(drop, at);
  _otherDrop.emplace_back(drop);
  return drop;
}

DropOutItemEntity* EntityManager::GetSpecialEx() const {
  for (const auto& d : _experiencePoint) {
    std::shared_ptr<ExpItemData> r = RecordOf<ExpItemData>(d.Get());
    if (r && r->isMax) return d.Get();
  }
  return nullptr;
}

void EntityManager::RemoveEX(DropOutItemEntity* drop) { Erase(_experiencePoint, drop); }

// Tries both lists, so a pickup need not know which one holds it.
void EntityManager::RemoveOther(DropOutItemEntity* drop) {
  Erase(_otherDrop, drop);
  Erase(_goldDrop, drop);
}

void EntityManager::AbsorbExp() {
  CollectAll(_experiencePoint, Hero());
  // Flagged even when there is no hero to collect the live drops; the records start moving once
  // Update finds one.
  for (const auto& r : _oldExperiencePoint) r->isAbsorb = true;
}

void EntityManager::AbsorbGold() {
  CollectAll(_goldDrop, Hero());
  for (const auto& r : _oldGoldDrop) r->isAbsorb = true;
}

// _otherDrop is left out, so those pickups stay live off screen.
void EntityManager::Update() {
  KeepOffScreen<ExpItemData>(_experiencePoint, _oldExperiencePoint,
                             [this](const std::shared_ptr<ExpItemData>& r) { return CreateExp(r); });
  KeepOffScreen<OtherItemData>(_goldDrop, _oldGoldDrop,
                               [this](const std::shared_ptr<OtherItemData>& r) { return CreateGold(r); });
}

class EntityManagerUpdate : public framework::UpdateSystem<EntityManager> {
 public:
  void Update(EntityManager* self) override { self->Update(); }
};
KERNEL_SYSTEM(EntityManagerUpdate);

VESK_REGISTER_TYPE(EntityManager, framework::WorkBehaviour);

}  // namespace battle
