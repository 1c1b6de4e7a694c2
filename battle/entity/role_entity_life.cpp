// The hero's experience and level-ups, its death with the revive ladder, and the
// first-death offer.
#include <cmath>
#include <memory>

#include "battle/entity/role_entity.h"
#include "battle/level/battle_screens.h"
#include "battle/level/battle_tools.h"
#include "battle/level/level_manager.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "data/startup/global.h"
#include "data/tables/config_handle.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_shortcuts.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"
#include "framework/time/timer.h"
#include "framework/ui/ui_manager.h"
#include "platform/sdk/sdk_fuc.h"

namespace battle {

using engine::Vector3;

namespace {

// Reads one float constant through a member pointer. Without a loaded config it gives 0, so the
// knockback distances asked for below become 0.
float Const(float data::Table::ConstsDefine::*field) {
  const auto& config = data::ConfigHandle::Config();
  return config ? config->GetConsts().*field : 0;
}

bool BoxRewardOpen() {
  return framework::UIManager::GetActiveUI<framework::UIBehaviour>(framework::UIType::宝箱获得界面) != nullptr;
}

}  // namespace

// _expAddition is the whole factor, not an extra on top: at 1.5, a gain of 5 gives 7.5, truncated
// to 7. The bar is drawn with the old maximum before any level-up, and UpCall draws it again
// afterwards.
void RoleEntity::UpdateExperience(int32_t exp) {
  if (!InBattle()) return;
  int32_t maxExp = GetMaxExp();
  _exp += static_cast<int32_t>(std::trunc(_expAddition * static_cast<float>(exp)));
  if (BattleScreens::SetExp) BattleScreens::SetExp(_exp, maxExp);
  if (_exp >= maxExp) LevelUp();
}

void RoleEntity::LevelUp() {
  // Takes one level at most per call. While a choice is waiting or the reward screen is open, the
  // experience just stays in _exp until a later call finds it.
  if (isUp || BoxRewardOpen() || _exp < GetMaxExp()) return;
  // Paid before the level rises, so the amount taken off is the one the check above compared with,
  // whatever GetMaxExp gives at the new level. The remainder counts towards the next level.
  _exp -= GetMaxExp();
  _level += 1;
  if (BattleScreens::SetLevel) BattleScreens::SetLevel(_level);
  // Set now rather than when the choice opens, so experience gained during the 0.3 s delay cannot
  // start a second level-up.
  isUp = true;
  AttachedEffect("升级特效", 0, 1);
  RepelAround(Const(&data::Table::ConstsDefine::UpgradeKnockbackDistance));
  SetDamageImmune(2);
  AttachedEffect("护身符", 1, 2);
  if (roleCombineData.levelUpLiferecovery > 0) Recover(roleCombineData.levelUpLiferecovery * _maxHp);
  engine::Ref<RoleEntity> self = this;
  framework::Timer::Add(
      0.3f, framework::TimerType::Scaled, 0, nullptr,
      [self] {
        LevelManager* level = LevelManager::instance;
        if (!self || !level || level->isCom) return;
        if (BattleScreens::OpenLevelUpSelect) {
          BattleScreens::OpenLevelUpSelect(
              [self] {
                if (self) self->UpCall();
              },
              false);
        } else {
          // With no choice screen installed the step is skipped, and isUp is still cleared so that
          // levelling goes on.
          self->UpCall();
        }
      },
      this);
}

// Runs once the choice is made. isUp must be cleared first, because LevelUp refuses while it is
// set. The last call spends any leftover, so one large gain gives several levels in turn, each
// with its own choice.
void RoleEntity::UpCall() {
  isUp = false;
  if (BattleScreens::SetExp) BattleScreens::SetExp(_exp, GetMaxExp());
  LevelUp();
}

// Plays out over about 4.35 s: 0.35 s standing, 1 s shrinking to nothing, 3 s with the death
// effect, then AfterDeath decides. Each callback checks the hero again, since it can be gone by
// then.
void RoleEntity::Death() {
  RepelAround(Const(&data::Table::ConstsDefine::ResurrectionKnockbackDistance));
  engine::Ref<RoleEntity> self = this;
  engine::Transform* hero = transform.Get();
  // On unscaled time: the hero lies down while the battle stands paused.
  engine::Tweens::MakeSequence()
      .SetUpdate(true)
      .SetTarget(hero->gameObject())
      .AppendInterval(0.35f)
      .AppendCallback([self] {
        if (!self) return;
        if (self->_bloodBar) self->_bloodBar->gameObject()->SetActive(false);
        framework::Time::Pause();
      })
      .Append(engine::DOScale(hero, 0.0f, 1))
      .AppendCallback([self] {
        LevelManager* level = LevelManager::instance;
        // Kept in deathTex so that Revive can hand the effect back to its pool.
        if (self && level) self->deathTex = PopPooled("死亡特效", self->transform->position(), level->EffectNode.Get());
      })
      .AppendInterval(3)
      .AppendCallback([self] {
        if (self) self->AfterDeath();
      });
}

void RoleEntity::AfterDeath() {
  // The tutorial battle never runs out of revives.
  if (TutorialBattle()) resurrectionNum = -1;
  // With resurrection at 1, the first death (count 0) revives for free, the second (count 1) opens
  // the offer, and after an accepted offer the third (count 2) is a defeat. If no offer screen is
  // installed, the offer step is a defeat too.
  if (resurrectionNum < roleCombineData.resurrection) {
    Revive();
  } else if (resurrectionNum < roleCombineData.resurrection + 1 && BattleScreens::OpenResurrection) {
    engine::Ref<RoleEntity> self = this;
    BattleScreens::OpenResurrection([self](bool revive) {
      if (!self) return;
      if (revive) {
        self->Revive();
      } else {
        self->Defeat();
      }
    });
  } else {
    Defeat();
  }
}

// The wait runs on unscaled time because Death has paused the battle. Time continues just before
// Resurrection restores the hero.
void RoleEntity::Revive() {
  if (LevelManager* level = LevelManager::instance) {
    ShowEffect("复活特效", transform->position(), level->EffectNode.Get(), 1.5f);
  }
  engine::Ref<RoleEntity> self = this;
  engine::Tweens::MakeSequence()
      .SetUpdate(true)
      .SetTarget(transform->gameObject())
      .AppendInterval(0.3f)
      .AppendCallback([self] {
        if (!self) return;
        if (self->deathTex) framework::ObjectPool::TryPush(self->deathTex.Get());
        // Cleared after the push so that a later revive cannot return the same object to the pool
        // again.
        self->deathTex = nullptr;
        framework::Time::Continue();
        self->Resurrection();
      });
}

void RoleEntity::Defeat() {
  LevelManager* level = LevelManager::instance;
  if (platform::SdkFuc::Instance && level) {
    platform::SdkFuc::Instance->LogEvent("Level", "Level_" + std::to_string(level->levelID), "关卡失败");
  }
  // Settled before Fail, because the offer reads the running level to tell endless from normal.
  FirstDeathOffer();
  if (level) level->Fail();
}

// Opens the offer on a repeated defeat, not on the first. Losing a normal level with hero 3 only
// stores 3; losing one again with hero 3 finds the match and opens it. A defeat with another hero
// in between replaces the stored one. Endless battles, those without a levelDefine, keep their own
// record.
void RoleEntity::FirstDeathOffer() {
  using data::StoreHandle;
  if (StoreHandle::GetGift2Type() == 0 || StoreHandle::GetGift1NextTime() != 0) return;
  int32_t hero = data::RoleHandle::GetUseRole();
  bool endless = LevelManager::instance && !LevelManager::instance->levelDefine;
  bool open = (endless ? StoreHandle::GetFirstEndlessRole() : StoreHandle::GetFirstDeathRole()) == hero;
  if (!open) {
    if (endless) {
      StoreHandle::SetFirstEndlessRole(hero);
    } else {
      StoreHandle::SetFirstDeathRole(hero);
    }
    return;
  }
  StoreHandle::SetGift1Open(true);
  if (endless) {
    StoreHandle::SetFirstDeathRole(0);
  } else {
    StoreHandle::SetFirstEndlessRole(0);
  }
  // The offer lasts 43200 s, twelve hours. The next time is set a day beyond tomorrow's timestamp,
  // and while it is non-zero the check at the top returns early.
  StoreHandle::SetGift1EndTime(framework::Time::GetTimestampNow() + 43200);
  StoreHandle::SetGift1NextTime(framework::Time::GetTimestampTomorrow() + 86400);
}

void RoleEntity::Resurrection() {
  // Counts free and offered revives alike, which is what moves AfterDeath along to its next step.
  resurrectionNum += 1;
  _hp = _maxHp;
  if (_bloodBar) _bloodBar->gameObject()->SetActive(true);
  UpdateBloodBar();
  // Undoes the shrink to zero from Death; without it the revived hero would stay invisible.
  transform->SetLocalScale(Vector3(1));
  SetDamageImmune(5);
  AttachedEffect("护身符", 1, 5);
  SwitchState(EntityState::Idle);
}

}  // namespace battle
