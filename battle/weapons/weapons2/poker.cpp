/*
 * Throws a volley of cards and runs their flight. CreatAmmo pops and arms the cards, and from then
 * on each card's Update works alone: Fly bounces and moves it, Age counts its life time down and
 * sends it back to the pool. Contacts go through the view to HitBounce, with no callback to return
 * the card, since a hit doesn't end it. The evolved logic does its collecting between Fly and Age.
 */
#include "battle/weapons/weapons2/poker.h"

#include "battle/entity/entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_tools.h"
#include "battle/pickups/drop_out_item.h"
#include "battle/weapons/weapons2/weapon_spawn.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider2d.h"
#include "engine/templates/serialized_field.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"

namespace battle {

namespace {

// The bounce off the edges and the flight; the card lives its full time whatever
// it meets.
void Fly(EquipAmmoBaseLogic* card) {
  // Named with its class to bypass virtual dispatch: a plain Update() would come back into the
  // card's own Update, which calls Fly again without end.
  card->EquipAmmoBaseLogic::Update();
  card->EdgeEjection();
  card->MoveForward();
}

// Runs last in both Updates because it may push the card; the steps before it then still work on a
// card in play.
void Age(EquipAmmoBaseLogic* card) {
  card->lifeTime -= framework::Time::deltaTime();
  if (card->lifeTime > 0) return;
  card->isPush = true;
  if (EquipAmmoBaseRef* view = card->baseViewRef.Get()) framework::ObjectPool::TryPush(view->gameObject());
}

}  // namespace

void EquipmentPoker::Attack() { CreatAmmo(); }

void EquipmentPoker::CreatAmmo() {
  EquipmentManager* loadout = EquipmentManager::instance;
  EntityUI* hero = player();
  if (loadout && hero && !resourcesData->prefabs.empty()) {
    const auto& towards = resourcesData->towards;
    // The heading (clockwise from up) that matches the aiming rotation.
    float heading = -GetRotationClosest(towards.size() > 0 ? towards[0] : 0, towards.size() > 1 ? towards[1] : 0);
    for (int i = 0; static_cast<float>(i) < GetProjectileNum(); ++i) {
      engine::GameObject* g = PopPooled(resourcesData->prefabs[0], hero->transform()->position(), loadout->ammoObj());
      // A card that can't be popped or armed ends the volley, but the sound and the cooldown still
      // follow.
      if (!g || !ArmAmmo(g, this, GetOffsetRotation(heading, i, 10))) break;
      if (Evolved()) {
        float r = GetAttackRange();
        g->transform()->SetLocalScale({r, r, r});
      }
    }
    PlayClip("飞斧");
  }
  AttackOver();
}

void PokerAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void PokerAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) { HitBounce(other, logic.Get()); }

void PokerAmmoLogic::Update() {
  Fly(this);
  Age(this);
}

void PokerAdvancedAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void PokerAdvancedAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) { HitBounce(other, logic.Get()); }

void PokerAdvancedAmmoLogic::Update() {
  Fly(this);
  ActiveSkillBase* weapon = data.Get();
  PokerAdvancedAmmoRef* view = viewRef.Get();
  RoleEntity* hero = weapon ? weapon->hero() : nullptr;
  if (hero && view && view->sphereCollider) {
    // A collider radius of 0.5 with an attack range of 2 collects within 1 unit.
    float radius = view->sphereCollider->radius() * weapon->GetAttackRange();
    for (DropOutItemEntity* item :
         Entity::GetTargetClosestDropOutItmes(view->transform()->position(), radius, "DropOutItem")) {
      // Other kinds of drop within reach are passed over.
      if (item->dropOutItemType == data::Table::LevelPropType::Exp) item->GetDropItem(hero);
    }
  }
  Age(this);
}

VESK_REGISTER_TYPE(EquipmentPoker, ActiveSkillBase);
VESK_REGISTER_TYPE(EquipmentPokerAdvanced, EquipmentPoker);
VESK_REGISTER_TYPE(PokerAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(PokerAmmoLogic, EquipAmmoBaseLogic);
VESK_REGISTER_TYPE_WITH(PokerAdvancedAmmoRef, EquipAmmoBaseRef, [](auto& b) {
  engine::SerializeField(b, "sphereCollider", &PokerAdvancedAmmoRef::sphereCollider);
});
VESK_REGISTER_TYPE(PokerAdvancedAmmoLogic, EquipAmmoBaseLogic);
AMMO_LOGIC_UPDATE(PokerAmmoLogic);
AMMO_LOGIC_UPDATE(PokerAdvancedAmmoLogic);

}  // namespace battle
