/*
 * Sets up the state that hero and enemies share and answers overlap queries for targets and
 * pickups. A query goes through Overlap into one static collider buffer, then copies what passes
 * its filters into a result of its own, so the buffer may be overwritten once the query has
 * returned. Target results borrow their vector from a free list and give it back when destroyed.
 * Buffer and free list are plain statics, so queries have to stay on one thread.
 */
#include "battle/entity/entity.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>

#include "battle/entity/entity_ui.h"
#include "battle/pickups/drop_out_item.h"
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics2d.h"

namespace battle {
namespace {

using engine::Transform;

std::vector<std::unique_ptr<std::vector<Transform*>>>& FreeLists() {
  static std::vector<std::unique_ptr<std::vector<Transform*>>> lists;
  return lists;
}

// The one buffer of every query; a query fills and reads it without calling out to
// anything that queries again.
std::span<engine::Collider2D*> Colliders() {
  static std::array<engine::Collider2D*, Entity::kMaxColliders> buffer{};
  return buffer;
}

int Overlap(engine::Vector3 position, float radius, const std::string& layer) {
  return engine::Physics2D::OverlapCircle({position.x, position.y}, radius, engine::LayerMask::GetMask(layer),
                                          Colliders());
}

}  // namespace

TargetList::TargetList() {
  auto& free = FreeLists();
  if (free.empty()) {
    nodes_ = new std::vector<Transform*>();
  } else {
    // Takes over a spare vector, already emptied by the destructor that gave it back, so its
    // capacity is reused.
    nodes_ = free.back().release();
    free.pop_back();
  }
}

// Swaps instead of freeing: the old storage goes to `other`, whose destructor puts it on the free
// list.
TargetList& TargetList::operator=(TargetList&& other) noexcept {
  if (this != &other) {
    std::swap(nodes_, other.nodes_);
  }
  return *this;
}

TargetList::~TargetList() {
  // Null after a move construction, when the new list owns the storage.
  if (!nodes_) return;
  nodes_->clear();
  FreeLists().emplace_back(nodes_);
}

void Entity::Initial(std::any data, EntityUI* view, int32_t atkType, engine::Vector3 /*movingDirection*/) {
  _data = std::move(data);
  _thisBehaviour = view;
  _damageImmuneTime = 0;
  transform = view ? view->transform() : nullptr;
  _hp = 100;
  _atkType = atkType;
  _level = 1;
  _exp = 0;
}

void Entity::SwitchState(EntityState state) {
  // ExitState gets the state being entered, while _state still holds the one being left;
  // EnterState runs once _state has changed. Leaving Not skips the exit hook, and entering Not
  // skips the enter hook.
  if (_state != EntityState::Not) ExitState(state);
  _state = state;
  if (state != EntityState::Not) EnterState(state);
}

void Entity::SetDamageImmune(float seconds) { _damageImmuneTime = std::max(_damageImmuneTime, seconds); }

int32_t Entity::GetMaxExp() const {
  const auto& config = data::ConfigHandle::Config();
  // Without a table the requirement is the largest int32, which no experience count can exceed.
  if (!config || config->Upgrade.empty()) return std::numeric_limits<int32_t>::max();
  if (const auto* row = config->FindUpgradeByid(_level)) return row->EXP;
  return config->Upgrade.back().EXP;
}

TargetList Entity::GetTargetAround(engine::Vector3 position, float radius, const std::string& layer,
                                   const std::vector<Transform*>* exclude) {
  TargetList found;
  std::span<engine::Collider2D*> colliders = Colliders();
  int count = Overlap(position, radius, layer);
  for (int i = 0; i < count; ++i) {
    engine::Collider2D* c = colliders[i];
    EntityUI* view = c->gameObject()->GetComponentInChildren<EntityUI>();
    if (!view || !view->IsNormal()) continue;
    Transform* node = c->transform();
    // `exclude` is compared with the collider's own node, the same kind of node the results hold,
    // so nodes from an earlier result can be passed as they are.
    if (exclude && std::find(exclude->begin(), exclude->end(), node) != exclude->end()) continue;
    found.nodes_->push_back(node);
  }
  return found;
}

Transform* Entity::GetTargetClosest(engine::Vector3 position, float radius, const std::string& layer,
                                    const std::vector<Transform*>* exclude) {
  Transform* closest = nullptr;
  float best = 0;
  for (Transform* node : GetTargetAround(position, radius, layer, exclude)) {
    engine::Vector3 d = node->position() - position;
    // Squared distances sort like real ones and save the root: an offset of (3, 4, 0) gives 25 and
    // wins over (6, 0, 0) with 36.
    float distance = glm::dot(d, d);
    if (!closest || distance < best) {
      closest = node;
      best = distance;
    }
  }
  return closest;
}

std::vector<DropOutItemEntity*> Entity::GetTargetClosestDropOutItmes(engine::Vector3 position, float radius,
                                                                     const std::string& layer) {
  std::vector<DropOutItemEntity*> found;
  std::span<engine::Collider2D*> colliders = Colliders();
  int count = Overlap(position, radius, layer);
  for (int i = 0; i < count; ++i) {
    auto* view = colliders[i]->GetComponent<DropOutItem>();
    if (!view || view->isTrigger()) continue;
    if (DropOutItemEntity* item = view->GetEntity()) found.push_back(item);
  }
  return found;
}

VESK_REGISTER_TYPE(Entity, framework::WorkBehaviour);

}  // namespace battle
