/*
 * Sets up a battle, ends it once and takes it apart again. Start makes the root nodes, rows,
 * managers, hero and HUD in that order, as later steps use the earlier ones; the row that was
 * found decides between level and endless mode. Complete and Fail both finish through End, whose
 * isCom flag makes the first result the only one. ClearLevel empties the root nodes into the
 * pools, and OnDispose destroys what is left. Screens are reached through hooks that are tested
 * before use, so a battle also runs without them.
 */
#include "battle/level/level_manager.h"

#include <utility>

#include "battle/camera/camera_control.h"
#include "battle/camera/dn_time.h"
#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/entity_manager/entity_manager.h"
#include "battle/equip/equipment_manager.h"
#include "battle/ground/ground.h"
#include "battle/input/joystick.h"
#include "battle/level/battle_screens.h"
#include "battle/level/battle_tools.h"
#include "battle/level/pool_list.h"
#include "data/rules/role_handle.h"
#include "data/startup/global.h"
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/templates/template.h"
#include "framework/assets/assets_manager.h"
#include "framework/core/systems.h"
#include "framework/pool/object_management.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"
#include "framework/core/ui_behaviour.h"
#include "platform/sdk/sdk_fuc.h"

namespace battle {

LevelManager* LevelManager::instance = nullptr;

LevelManager::LevelManager(int32_t levelID, std::string screenName)
    : levelID(levelID), screenName(std::move(screenName)) {
  instance = this;
  engine::Debug::Log("battle started: level " + std::to_string(levelID) + " in " + this->screenName);
}

void LevelManager::SetGoldNum(int32_t value) {
  _goldNum = value;
  // The value is stored before the hook is tested, so the count stays right without a HUD.
  if (BattleScreens::SetGold) BattleScreens::SetGold(value);
}

// Enemies, props and effects each get their own root, which lets ClearLevel and OnDispose handle
// them by walking three nodes.
void LevelManager::CreateNodes() {
  MonsterNode = engine::GameObject::Create("Monster")->transform();
  PropNode = engine::GameObject::Create("Props")->transform();
  EffectNode = engine::GameObject::Create("Effects")->transform();
}

void LevelManager::ReadRows() {
  const auto& config = data::ConfigHandle::Config();
  // Without tables both row pointers stay null, and Start then sets up neither mode's weather.
  if (!config) return;
  // An endless battle's id has no level row, which is no error.
  levelDefine = config->FindLevelByid(levelID);
  // Looked up only when the level row is missing, so at most one of the two rows is set.
  if (!levelDefine) endlessPatternDefine = config->FindendlessPatternByid(1);
  if (!levelDefine && !endlessPatternDefine) {
    engine::Debug::LogError("the battle has no level row for " + std::to_string(levelID) + " and no endless row 1");
  }
}

void LevelManager::Start() {
  CreateNodes();
  deathEnmeyNumber = deathEliteEnmeyNumber = deathBossEnmeyNumber = 0;
  ReadRows();
  // Before the hero, whose set-up gains its first weapon from the loadout.
  EquipmentManager* loadout = AddComponent<EquipmentManager>();
  loadout->Init();
  AddComponent<EntityManager>()->Initial();

  const auto& config = data::ConfigHandle::Config();
  // Missing tables, a missing role row or a missing template all end in a null `original`: the
  // error below is logged and the set-up goes on without a hero.
  const data::Table::RoleDefine* role = config ? config->GetRoleByid(data::RoleHandle::GetUseRole()) : nullptr;
  auto* original = role ? framework::AssetsManager::GetAsset<engine::Template>(this, role->path) : nullptr;
  RoleEntity* hero = nullptr;
  if (original) {
    engine::GameObject* body =
        framework::ObjectManagement::Instantiate(original, engine::Vector3(0, 0, 0), engine::QuaternionIdentity());
    EntityUI* view = body->GetComponentInChildren<EntityUI>();
    // Set before the entity is initialised, so code that asks for the hero's view during that step
    // finds it.
    player = view;
    if (view) {
      view->Initial({"RoleEntity", config->GetRoleBaseByid(1)}, {0, 0, 0});
      // Stays null if the view's entity is not a RoleEntity; the ground, HUD data and stick steps
      // are then skipped.
      hero = dynamic_cast<RoleEntity*>(view->GetEntity());
      InitialPositionConstraint(body->transform());
    }
  } else {
    engine::Debug::LogError("the battle has no hero: no template for the chosen hero");
  }
  // The ground is a pooled template rather than part of the scene.
  if (hero) {
    CheckPool("Ground");
    // Making the pool can fail, so its existence is tested before anything is popped from it.
    if (framework::ObjectPool::AlreadyOwnedPool("Ground")) {
      engine::GameObject* ground = framework::ObjectPool::Pop("Ground");
      auto* view = ground ? ground->GetComponent<GroundRef>() : nullptr;
      if (view && view->logic) view->logic->Follow(hero->transform.Get());
    }
  }

  // Opened before the next steps because the stick is searched for inside this panel.
  if (BattleScreens::OpenFightPanel) fightPanel = BattleScreens::OpenFightPanel();
  if (hero) {
    if (BattleScreens::SetFightPanelData) {
      BattleScreens::SetFightPanelData(hero->GetLevel(), 0, static_cast<float>(hero->GetCurrentExp()),
                                       static_cast<float>(hero->GetMaxExp()));
    }
    Joystick* stick = fightPanel ? fightPanel->gameObject()->GetComponentInChildren<Joystick>(true) : nullptr;
    if (stick) hero->InitialJoystick(stick);
  }
  isCom = false;
  // A table level starts in stage 0 without weather, while endless mode fills its weather queue.
  // With neither row, nothing is shown.
  if (levelDefine) {
    if (BattleScreens::SetWeater) BattleScreens::SetWeater(false);
    if (DNtime::instance) DNtime::instance->SetStage(0);
  } else if (endlessPatternDefine) {
    SetUpWeather();
  }
  // Init ran before the hero existed; the interface part waits until the hero and the HUD panel
  // have been made.
  loadout->InitUI();
  loadout->RefreshBonus();
}

void LevelManager::CheckPool(const std::string& poolName) { CheckPoolFor(this, poolName, poolList); }

bool LevelManager::IsInRegion(engine::Vector3 position, engine::Vector4 border) const {
  // Without a hero there is no centre to measure from, and every point counts as inside.
  engine::Transform* hero = player ? player->transform() : nullptr;
  if (!hero) return true;
  engine::Vector3 h = hero->position();
  // The border holds left, right, up, down in x, y, z, w. For a hero at (10, 5) and border (3, 4,
  // 2, 1), x may run from 7 to 14 and y from 4 to 7. The edges count as inside.
  return h.x - border.x <= position.x && position.x <= h.x + border.y && h.y - border.w <= position.y &&
         position.y <= h.y + border.z;
}

engine::Vector3 LevelManager::RandomVector(engine::Vector3 centre, const std::vector<float>& border) {
  // A missing border entry reads as 0, so a short list narrows the box instead of reading out of
  // range.
  auto at = [&](std::size_t i) { return i < border.size() ? border[i] : 0.0f; };
  engine::Vector3 candidate = centre;
  // The border box normally reaches past the screen; a box that lies wholly on
  // screen (a very wide display) must not hang the battle.
  for (int draw = 0; draw < 100; ++draw) {
    // Entries 0 and 1 reach left and right, 3 and 2 down and up: {10, 12, 8, 6} gives dx from -10
    // to 12 and dy from -6 to 8.
    float dx = engine::Random::Range(-at(0), at(1));
    float dy = engine::Random::Range(-at(3), at(2));
    candidate = engine::Vector3(centre.x + dx, centre.y + dy, centre.z);
    // True means off screen. Without the screens layer each point counts as on screen, so all 100
    // draws are made and the last is returned.
    if (BoundaryDetection(candidate)) break;
  }
  return candidate;
}

void LevelManager::InitialPositionConstraint(engine::Transform* target) {
  // The camera component is made on the first call and reused later, so a new target does not add
  // a second one.
  if (!_cameraControl) _cameraControl = AddComponent<CameraControl>();
  _cameraControl->Init(target);
}

void LevelManager::End(bool isWin) {
  // Set before the panel and the hooks are touched, so a Complete or Fail called from within them
  // returns at once.
  isCom = true;
  if (fightPanel) fightPanel->Dispose();
  fightPanel = nullptr;
  framework::Time::Pause();
  if (BattleScreens::OpenSettlement) BattleScreens::OpenSettlement(isWin);
}

void LevelManager::Complete() {
  // A defeat (or a victory) already ended the battle: one result per battle.
  if (isCom) return;
  // Endless mode has no level row: it unlocks nothing and records no passed level, but still ends
  // and logs the victory.
  if (levelDefine) {
    const auto& config = data::ConfigHandle::Config();
    for (int32_t id : levelDefine->unlock) {
      // An id that AddLockLevel answers with false is skipped and leaves the stored chapters
      // alone.
      if (!data::RoleHandle::AddLockLevel(id)) continue;
      const data::Table::LevelDefine* unlocked = config ? config->FindLevelByid(id) : nullptr;
      // The stored chapters move only when the unlocked level belongs to a different one; a
      // further level of the same chapter changes nothing.
      if (unlocked && unlocked->chapter != data::RoleHandle::GetLastChapter()) {
        data::RoleHandle::SetLastChapter(unlocked->chapter);
        data::RoleHandle::SetLastUnlockChapter(unlocked->chapter);
      }
    }
    data::RoleHandle::AddPassLevel(levelDefine->id);
  }
  // Comes after the unlocks and the passed level are recorded, so the results screen opens on
  // updated progress.
  End(true);
  if (platform::SdkFuc::Instance) {
    platform::SdkFuc::Instance->LogEvent("Level", "Level_" + std::to_string(levelID), "关卡胜利");
  }
}

void LevelManager::Fail() {
  if (isCom) return;
  End(false);
}

void LevelManager::ClearLevel() {
  engine::Transform* ammo = nullptr;
  // The ammo node belongs to the loadout, not to this class; without a loadout it stays null and
  // the loop passes over it.
  if (EquipmentManager* loadout = EquipmentManager::instance) {
    loadout->ResetSkill();
    ammo = loadout->ammoObj();
  }
  for (engine::Transform* node : {ammo, MonsterNode.Get(), PropNode.Get(), EffectNode.Get()}) {
    if (!node) continue;
    // A snapshot: an object no pool owns is destroyed instead, so the walk always ends.
    std::vector<engine::GameObject*> children;
    for (int i = 0; i < node->childCount(); ++i) children.push_back(node->GetChild(i)->gameObject());
    // Only the children are handed over; the root nodes stay, so more objects can be placed under
    // them.
    framework::ObjectPool::TryPush(children);
  }
  // The balls were under the props node.
  bonusBallList.clear();
}

void LevelManager::OnDispose() {
  data::LevelFlow::OnDispose();
  // The constructor of a newer battle may have taken over the pointer already; clearing it without
  // this test would cut that battle off.
  if (instance == this) instance = nullptr;
  RemovePools(poolList);
  // The hero was made from its template, outside any pool.
  if (player) engine::Object::Destroy(player->gameObject());
  // Unlike ClearLevel, this destroys the roots themselves. The null test covers a battle disposed
  // before its nodes were made.
  for (engine::Transform* node : {MonsterNode.Get(), EffectNode.Get(), PropNode.Get()}) {
    if (node) engine::Object::Destroy(node->gameObject());
  }
  if (BattleScreens::StopBGM) BattleScreens::StopBGM();
}

// Passes the framework's start call on to the controller; the class itself holds no state.
class LevelManagerStart : public framework::StartSystem<LevelManager> {
 public:
  void Start(LevelManager* self) override { self->Start(); }
};
KERNEL_SYSTEM(LevelManagerStart);

// The same bridge for the frame update.
class LevelManagerUpdate : public framework::UpdateSystem<LevelManager> {
 public:
  void Update(LevelManager* self) override { self->Update(); }
};
KERNEL_SYSTEM(LevelManagerUpdate);

VESK_REGISTER_TYPE(LevelManager, framework::WorkBehaviour);

// Start-up makes the battle controller through this.
const bool kInstalled = [] {
  // The data layer calls this function pointer and gets back its own base type, so it needs no
  // knowledge of the battle classes. The lambda around it runs while the constant is initialised,
  // which sets the pointer without an explicit call.
  data::LevelFlow::Create = [](data::Global& global, int32_t levelID, const std::string& sceneName) -> data::LevelFlow* {
    return global.AddComponent<LevelManager>(levelID, sceneName);
  };
  return true;
}();

}  // namespace battle
