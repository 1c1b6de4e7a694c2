/*
 * Fires a fan of pooled shots and runs each of them until it hits something or its time runs out.
 * AddSampleGunRows fills the tables the gun reads, and MakeSampleAmmoPool makes the pool whose
 * name those rows carry in prefabs; both come before the first attack. The gun pops a shot and
 * hands it its heading, after which the shot's logic moves it frame by frame while its view
 * listens for collisions. Either end of a shot sets isPush before pushing it back.
 */
#include "tests/battle/equip/sample_weapon.h"

#include <string>

#include "battle/entity/entity_ui.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_tools.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"

namespace vesk_test {

const char* const kSampleAmmoTemplate = R"({
  "name": "SampleAmmo",
  "components": [
    {"type": "SampleAmmoRef", "fields": {"dicType": 1}},
    {"type": "CircleCollider2D", "fields": {"radius": 0.25, "isTrigger": true}}
  ]
})";

namespace {
// Writes over the row with the same key in place, so references to it stay good, or appends a new
// one, which may move the whole vector.
template <class Row>
void Put(std::vector<Row>& rows, const Row& row) {
  constexpr auto key = data::Table::TableTraits<Row>::keyMember;
  for (Row& r : rows) {
    if (r.*key == row.*key) {
      r = row;
      return;
    }
  }
  rows.push_back(row);
}
}  // namespace

void AddSampleGunRows(data::Table::Config& tables, std::initializer_list<int32_t> ids) {
  for (int32_t id : ids) {
    data::Table::SkillResourcesDefine gun;
    gun.ID = id;
    gun.maxLevel = 3;
    gun.name = "样品枪" + std::to_string(id);
    gun.icon = "Weapon_10001";
    gun.towards = {100, 1};
    gun.sprite = "SampleGun";
    gun.prefabs = {"SampleAmmo"};
    Put(tables.SkillResources, gun);
    for (int32_t level = 1; level <= 3; ++level) {
      data::Table::ActiveSkillDefine row;
      // Level 2 of gun 19001 gets ID 1900102 and attack 20.
      row.ID = id * 100 + level;
      row.level = level;
      row.resourceId = id;
      row.attack = 10.0f * static_cast<float>(level);
      row.cd = 1;
      row.duration = 2;
      row.projectileSpeed = 6;
      row.projectileNum = 1;
      row.distanceKnockback = 0.5f;
      Put(tables.ActiveSkill, row);
    }
  }
  tables.BuildIndexes();
}

std::shared_ptr<engine::Template> MakeSampleAmmoPool() {
  std::shared_ptr<engine::Template> shot = engine::Template::Parse("SampleAmmo", kSampleAmmoTemplate);
  framework::ObjectPool::CreatePool("SampleAmmo", shot.get(), 0);
  return shot;
}

void SampleGun::Attack() {
  CreatAmmo();
  AttackOver();
}

void SampleGun::CreatAmmo() {
  battle::EquipmentManager* loadout = battle::EquipmentManager::instance;
  battle::EntityUI* hero = player();
  if (!loadout || !hero || resourcesData->prefabs.empty()) return;
  const auto& towards = resourcesData->towards;
  float aim = GetRotationClosest(towards.size() > 0 ? towards[0] : 0, towards.size() > 1 ? towards[1] : 0);
  // The count is compared as a float, so a value of 2.5 would fire three shots, i = 0, 1 and 2.
  for (int i = 0; static_cast<float>(i) < GetProjectileNum(); ++i) {
    engine::GameObject* shot =
        battle::PopPooled(resourcesData->prefabs[0], hero->transform()->position(), loadout->ammoObj());
    // A failed pop ends the volley; the shots already fired keep flying.
    if (!shot) return;
    float rotation = GetOffsetRotation(aim, i, 10);
    // The heading is clockwise: the opposite of the counter-clockwise rotation.
    shot->GetComponent<SampleAmmoRef>()->logic->SetData(this, -rotation);
    shot->transform()->SetLocalEulerAngles({0, 0, rotation});
    float r = GetAttackRange();
    shot->transform()->SetLocalScale({r, r, r});
  }
  battle::PlayClip("SampleGun");
}

void SampleAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  // The gun goes through logic right after popping a shot, so it is bound here at creation.
  Bind(logic);
}

void SampleAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) {
  HitCheck(other, logic.Get(), [this](battle::EntityUI* target) { HitCall(target); });
}

void SampleAmmoRef::HitCall(battle::EntityUI* /*target*/) {
  logic->isPush = true;
  framework::ObjectPool::Push(gameObject());
}

void SampleAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  MoveForward();
  EdgeEjection();
  lifeTime -= framework::Time::deltaTime();
  // A shot whose time is exactly zero stays for one more frame.
  if (lifeTime < 0) {
    isPush = true;
    framework::ObjectPool::Push(viewRef->gameObject());
  }
}

VESK_REGISTER_TYPE(SampleGun, battle::ActiveSkillBase);
VESK_REGISTER_TYPE(SampleAmmoRef, battle::EquipAmmoBaseRef);
VESK_REGISTER_TYPE(SampleAmmoLogic, battle::EquipAmmoBaseLogic);
AMMO_LOGIC_UPDATE(SampleAmmoLogic);

}  // namespace vesk_test
