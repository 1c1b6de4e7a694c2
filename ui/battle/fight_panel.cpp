/*
 * Shows the battle's figures and handles the pause button, the timed speed-up, the weather strip
 * and notices of new codex entries. SetData fills the panel at the start of a battle, and small
 * setters then write single values as they change. The speed-up depends on a stored end time:
 * Update compares it with the clock and falls back to normal speed once it has passed. Codex
 * notices come in through a global hook that the view's OnCreate sets and OnDispose clears.
 */
#include "ui/battle/fight_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "battle/input/joystick.h"
#include "battle/level/battle_tools.h"
#include "battle/level/level_manager.h"
#include "data/rules/store_handle.h"
#include "data/rules/talent_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/device/player_prefs.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_shortcuts.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"
#include "framework/ui/ui_manager.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/base/ui_pair.h"
#include "ui/battle/hud_items.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/prompt_pop.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(FightPanelRef, UIBaseRef, [](auto& b) {
  using R = FightPanelRef;
  engine::SerializeField(b, "levelT", &R::levelT);
  engine::SerializeField(b, "numT", &R::numT);
  engine::SerializeField(b, "goldT", &R::goldT);
  engine::SerializeField(b, "timeT", &R::timeT);
  engine::SerializeField(b, "expS", &R::expS);
  engine::SerializeField(b, "pauseButton", &R::pauseButton);
  engine::SerializeField(b, "joystick", &R::joystick);
  engine::SerializeField(b, "activeSkillPanel", &R::activeSkillPanel);
  engine::SerializeField(b, "activeSkillItem", &R::activeSkillItem);
  engine::SerializeField(b, "generalSkillPanel", &R::generalSkillPanel);
  engine::SerializeField(b, "generalSkillItem", &R::generalSkillItem);
  engine::SerializeField(b, "bai", &R::bai);
  engine::SerializeField(b, "hong", &R::hong);
  engine::SerializeField(b, "illPanel", &R::illPanel);
  engine::SerializeField(b, "weatherTimeCon", &R::weatherTimeCon);
  engine::SerializeField(b, "weatherTimeSlider", &R::weatherTimeSlider);
  engine::SerializeField(b, "weatherList", &R::weatherList);
  engine::SerializeField(b, "goldSoulNumT", &R::goldSoulNumT);
  engine::SerializeField(b, "soulNumT", &R::soulNumT);
  engine::SerializeField(b, "canvasGroup", &R::canvasGroup);
  engine::SerializeField(b, "weatherTitleT", &R::weatherTitleT);
  engine::SerializeField(b, "weatherInfoT", &R::weatherInfoT);
  engine::SerializeField(b, "speedButton", &R::speedButton);
  engine::SerializeField(b, "speedI", &R::speedI);
  engine::SerializeField(b, "speedList", &R::speedList);
  engine::SerializeField(b, "speedSuo", &R::speedSuo);
  engine::SerializeField(b, "speedT", &R::speedT);
});
VESK_REGISTER_TYPE(FightPanelLogic, UIBaseLogic);
UI_LOGIC_START(FightPanelLogic);
UI_LOGIC_UPDATE(FightPanelLogic);

namespace {

constexpr const char* kNoticePool = "图鉴解锁Item";

// The HUD whose codex notices the rules' hook reaches.
engine::Ref<FightPanelLogic>& CodexHud() {
  // Holds the HUD created last. Being a reference that can be tested, it turns the hook into a
  // no-op once that HUD is gone.
  static engine::Ref<FightPanelLogic> hud;
  return hud;
}

std::string Tr(const std::string& key) { return LocalizedTextManager::Translation(key, 42); }

void SetText(const engine::Ref<engine::Text>& label, const std::string& s) {
  if (engine::Text* t = label.Get()) t->SetText(s);
}

void SetShown(engine::Object* component, bool shown) {
  // Accepts any engine object, and does nothing for null or for something that isn't a component.
  if (auto* c = dynamic_cast<engine::Component*>(component)) c->gameObject()->SetActive(shown);
}

engine::Sprite* At(const std::vector<engine::Ref<engine::Sprite>>& list, int32_t i) {
  // An index outside the list gives a null sprite instead of reading past the end.
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)].Get() : nullptr;
}

}  // namespace

void FightPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  FightPanelLogic* l = BindLogic(this, logic);
  // The codex announces new entries here while this HUD is open.
  CodexHud() = l;
  // The hook looks the HUD up at each call instead of capturing it, so it follows a replacement
  // and never holds a dangling pointer.
  data::IllustrationHandle::ShowNewIll = [](int32_t id, int32_t kind) {
    if (FightPanelLogic* hud = CodexHud().Get()) hud->ShowNewIll(id, kind);
  };
}

void FightPanelLogic::Start() {
  UIBaseLogic::Start();
  FightPanelRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<FightPanelLogic> self(this);
  if (UIButton* b = view->pauseButton.Get()) b->AddOnClickListener([self] { if (self) self->PauseClick(); }, true);
  if (UIButton* b = view->speedButton.Get()) b->AddOnClickListener([self] { if (self) self->OnSpeedClick(); }, true);
}

// Whatever is stored other than 2 reads as 1, so a bad preference can't produce an odd time scale.
int32_t FightPanelLogic::ReadSpeed() { return engine::PlayerPrefs::GetInt("Speed", 1) == 2 ? 2 : 1; }

bool FightPanelLogic::SpeedRunning() {
  // Compares timestamps, not game time, so the speed-up runs down during a pause as well. The
  // second at which it ends still counts as running.
  return data::StoreHandle::GetYueKaTime() >= framework::Time::GetTimestampNow();
}

// Fractions are cut off, not rounded: 125.7 gives 02:05. Negative input gives 00:00, and from 100
// minutes on the first part simply grows wider, as in 100:00.
std::string FightPanelLogic::ClockText(float seconds) {
  const double t = std::max(0.0, static_cast<double>(seconds));
  const auto minutes = static_cast<long long>(std::trunc(t / 60));
  const auto secs = static_cast<long long>(std::trunc(std::fmod(t, 60.0)));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, secs);
  return buf;
}

void FightPanelLogic::SetData(int32_t level, int32_t num, float e, float maxExp) {
  ToolControler::ChangeBGM("战斗背景音乐");
  FightPanelRef* view = viewRef.Get();
  if (!view) return;
  SetText(view->levelT, "Lv." + std::to_string(level));
  SetText(view->numT, std::to_string(num));
  SetExp(e, maxExp);
  for (const auto* label : {&view->goldT, &view->goldSoulNumT, &view->soulNumT}) SetText(*label, "0");
  // When the speed-up isn't offered, its button is hidden and the battle runs at normal speed
  // whatever the stored preference says.
  const bool offered = data::StoreHandle::GetYKShow() != 0;
  SetShown(view->speedButton.Get(), offered);
  if (offered && SpeedRunning()) {
    const int32_t speed = ReadSpeed();
    // The time scale doesn't come from the preference by itself, so the player's last choice is
    // applied again for each battle.
    framework::Time::SetTimeScale(static_cast<float>(speed));
    ShowSpeed(speed);
    return;
  }
  if (offered) {
    if (engine::GameObject* lock = view->speedSuo.Get()) lock->SetActive(true);
    SetText(view->speedT, Tr("解锁倍速"));
  }
  framework::Time::SetTimeScale(1);
  if (engine::Image* icon = view->speedI.Get()) icon->SetSprite(At(view->speedList, 0));
}

void FightPanelLogic::ShowSpeed(int32_t speed) {
  FightPanelRef* view = viewRef.Get();
  if (!view) return;
  if (engine::GameObject* lock = view->speedSuo.Get()) lock->SetActive(false);
  // The sprite list is indexed by speed: entry 0 is the locked look, entries 1 and 2 the two
  // speeds.
  if (engine::Image* icon = view->speedI.Get()) icon->SetSprite(At(view->speedList, speed));
  SetText(view->speedT, "X" + std::to_string(speed));
}

void FightPanelLogic::ShowLocked() {
  FightPanelRef* view = viewRef.Get();
  if (!view) return;
  if (engine::GameObject* lock = view->speedSuo.Get()) lock->SetActive(true);
  SetText(view->speedT, Tr("解锁倍速"));
  // Needed because the speed-up can run out in the middle of a battle at double speed.
  framework::Time::SetTimeScale(1);
  if (engine::Image* icon = view->speedI.Get()) icon->SetSprite(At(view->speedList, 0));
}

void FightPanelLogic::Update() {
  FightPanelRef* view = viewRef.Get();
  if (!view) return;
  // Checked on every update, so the lock returns without a click as soon as the time is over.
  if (!SpeedRunning()) {
    ShowLocked();
    return;
  }
  if (engine::GameObject* lock = view->speedSuo.Get()) lock->SetActive(false);
  const int64_t left = data::StoreHandle::GetYueKaTime() - framework::Time::GetTimestampNow();
  SetText(view->speedT, ToolControler::SecondToTimeStr(left, 0, "天"));
}

void FightPanelLogic::OnSpeedClick() {
  if (!SpeedRunning()) {
    AskForSpeedAdvert();
    return;
  }
  // Flips between the two speeds: a stored 2 becomes 1 and anything else becomes 2. The choice is
  // saved so that SetData can restore it in the next battle.
  const int32_t speed = ReadSpeed() == 2 ? 1 : 2;
  framework::Time::SetTimeScale(static_cast<float>(speed));
  engine::PlayerPrefs::SetInt("Speed", speed);
  ShowSpeed(speed);
}

void FightPanelLogic::AskForSpeedAdvert() {
  // The battle stands still while the dialog is up. Cancelling continues it, and so does a watched
  // advert if the HUD still exists.
  framework::Time::Pause();
  auto* dialog = framework::UIManager::Open<PromptPopRef>(framework::UIType::通用提示弹窗);
  if (!dialog || !dialog->logic) return;
  dialog->logic->OpenPlane(true, true);
  engine::Ref<FightPanelLogic> self(this);
  // One advert at a time, even if the HUD goes while it plays.
  auto pending = std::make_shared<bool>(false);
  // The flag lives on the heap because this handler and the advert's callback share it and may
  // outlast this call. It is cleared on any result, so a failed advert can be tried again.
  auto sure = [self, pending](PromptPopRef* view, const PromptPopLogic::ItemList&) {
    if (*pending) return;
    platform::SdkBase* sdk = platform::SdkFuc::Instance;
    if (!sdk) {
      engine::Debug::LogError("speed advert: no platform facade");
      return;
    }
    *pending = true;
    // The dialog may be closed while the advert plays, so the callback keeps a reference it can
    // test.
    engine::Ref<PromptPopRef> dialogView(view);
    sdk->OpenAd(
        "加速广告",
        [self, pending, dialogView](int code, const std::string&) {
          *pending = false;
          // Any code but 1 counts as not watched: the player gets a tip, and the dialog and the
          // pause stay.
          if (code != 1) {
            ToolControler::CreatTips(Tr("广告播放失败"));
            return;
          }
          // Granted before the dialog or the HUD is looked at, so the player gets the time even if
          // both have gone.
          data::StoreHandle::SetYueKaTime();
          if (PromptPopRef* d = dialogView.Get(); d && d->logic) d->logic->CloseOnClick();
          // A battle that ended meanwhile keeps its own pause.
          if (!self) return;
          framework::Time::Continue();
          // This relies on SetYueKaTime having moved the end time past now; otherwise the click
          // would ask for another advert. Coming from normal speed, it switches to double.
          self->OnSpeedClick();
        },
        nullptr);
  };
  auto cls = [](PromptPopRef* view) {
    framework::Time::Continue();
    if (view && view->logic) view->logic->CloseOnClick();
  };
  dialog->logic->SetData(Tr("观看广告获取加速时间"), std::nullopt, sure, cls);
}

void FightPanelLogic::PauseClick() {
  // The pause panel is reached through a callback that may be unset, in which case the click is
  // only logged.
  if (OpenPausePanel) {
    OpenPausePanel();
  } else {
    engine::Debug::LogWarning("the pause panel is not there");
  }
}

void FightPanelLogic::SetLevel(int32_t level) {
  FightPanelRef* view = viewRef.Get();
  if (!view) return;
  SetText(view->levelT, "Lv." + std::to_string(level));
  // Writes the last known experience again, which is why SetExp stores it even when there is no
  // view.
  if (engine::Slider* s = view->expS.Get()) s->SetValue(exp);
}

void FightPanelLogic::SetExp(float e, float maxExp) {
  exp = e;
  FightPanelRef* view = viewRef.Get();
  if (!view) return;
  if (engine::Slider* s = view->expS.Get()) {
    // The maximum goes first. Going from 100 to 250 with a value of 180, a slider that clamps to
    // its range would otherwise stop at 100.
    s->SetMaxValue(maxExp);
    s->SetValue(e);
  }
}

void FightPanelLogic::SetNum(int32_t num) {
  FightPanelRef* view = viewRef.Get();
  if (!view) return;
  SetText(view->numT, std::to_string(num));
  engine::RectTransform* row = view->weatherTimeCon.Get();
  engine::Transform* strip = row ? row->parent() : nullptr;
  battle::LevelManager* level = battle::LevelManager::instance;
  // The soul counters belong to the weather strip, so they are left alone while it is hidden.
  if (!strip || !strip->gameObject()->activeInHierarchy() || !level) return;
  // Elites and bosses count ten each: 2 elites and 1 boss show 30.
  SetText(view->goldSoulNumT, std::to_string((level->deathEliteEnmeyNumber + level->deathBossEnmeyNumber) * 10));
  SetText(view->soulNumT, std::to_string(level->deathEnmeyNumber));
}

void FightPanelLogic::SetGold(int32_t num) {
  if (FightPanelRef* view = viewRef.Get()) SetText(view->goldT, std::to_string(num));
}

void FightPanelLogic::SetTime(float time, bool isZ) {
  FightPanelRef* view = viewRef.Get();
  if (!view) return;
  float t = time;
  // With isZ the time is shown as it is; otherwise it counts down from the level's limit, so 870
  // of 900 seconds shows 00:30. Without a level definition the limit is 0 and the clock stays at
  // 00:00.
  if (!isZ) {
    battle::LevelManager* level = battle::LevelManager::instance;
    const float maxTime = level && level->levelDefine ? level->levelDefine->maxTime : 0;
    t = maxTime - time;
  }
  SetText(view->timeT, ClockText(t));
}

void FightPanelLogic::InitWeater() {
  FightPanelRef* view = viewRef.Get();
  engine::RectTransform* row = view ? view->weatherTimeCon.Get() : nullptr;
  if (!row) return;
  if (engine::Transform* strip = row->parent()) strip->gameObject()->SetActive(true);
  battle::LevelManager* level = battle::LevelManager::instance;
  if (level) {
    // The level and the view may hold different numbers of entries, so the shorter list sets the
    // limit.
    const std::size_t n = std::min(level->weatherList.size(), view->weatherList.size());
    for (std::size_t i = 0; i < n; ++i) {
      engine::Image* icon = view->weatherList[i].Get();
      if (!icon) continue;
      icon->SetSprite(UIReadImage::ReadUISprite(this, "天气" + std::to_string(level->weatherList[i]), "weather"));
      // Entry 1 sits at the middle with x = 5, entry 0 one step to its left and entry 2 one step
      // to its right.
      icon->transform()->SetLocalPosition({(static_cast<float>(i) - 1) * kWeatherStep + 5, 0, 0});
    }
  }
  engine::Vector3 p = row->localPosition();
  // SetWeater's slide leaves the row a step further left. Putting it back as the icons are
  // refreshed gives every slide the same starting point.
  row->SetLocalPosition({kWeatherRowX, p.y, p.z});
}

// Switches between the kill count and the soul counters, which are never shown together. When
// showing, it also slides the icon row one step and fades the weather's title and description in
// and out.
void FightPanelLogic::SetWeater(bool isShow) {
  FightPanelRef* view = viewRef.Get();
  if (!view) return;
  engine::RectTransform* row = view->weatherTimeCon.Get();
  if (engine::Transform* strip = row ? row->parent() : nullptr) strip->gameObject()->SetActive(isShow);
  if (engine::Text* t = view->numT.Get()) t->gameObject()->SetActive(!isShow);
  for (const auto* label : {&view->goldSoulNumT, &view->soulNumT}) {
    if (engine::Text* t = label->Get()) t->gameObject()->SetActive(isShow);
  }
  engine::CanvasGroup* group = view->canvasGroup.Get();
  // Starts from invisible both ways, so hiding the strip takes a half-faded announcement with it.
  if (group) group->SetAlpha(0);
  if (!isShow) return;
  battle::LevelManager* level = battle::LevelManager::instance;
  // The announced weather is the second entry, the one the slide brings to the middle. A list with
  // fewer than two entries uses the texts for 0.
  const std::string id = level && level->weatherList.size() > 1 ? std::to_string(level->weatherList[1]) : "0";
  SetText(view->weatherTitleT, Tr("天气标题" + id));
  SetText(view->weatherInfoT, Tr("天气描述" + id));
  if (row) {
    engine::Ref<FightPanelLogic> self(this);
    // The icons are refreshed only after the one-second slide, so they don't change while still
    // moving.
    engine::DOLocalMoveX(row, row->localPosition().x - kWeatherStep, 1).OnComplete([self] {
      if (self) self->InitWeater();
    });
  }
  if (group) {
    // One second to fade in, one to hold and one to fade out. The canvas group is named as target
    // so that OnDispose can stop the whole sequence through it.
    engine::Tweens::MakeSequence()
        .SetTarget(group)
        .Append(engine::DOFade(group, 1, 1))
        .AppendInterval(1)
        .Append(engine::DOFade(group, 0, 1));
  }
}

void FightPanelLogic::UpWeaterTime(float time, float allTime) {
  FightPanelRef* view = viewRef.Get();
  engine::Image* fill = view ? view->weatherTimeSlider.Get() : nullptr;
  // A total of 0 empties the bar instead of dividing by zero.
  if (fill) fill->SetFillAmount(allTime > 0 ? time / allTime : 0);
}

// Type 0 looks the id up among skills and any other type among level props. A prop with no atlas
// text gets no notice.
void FightPanelLogic::ShowNewIll(int32_t id, int32_t type) {
  FightPanelRef* view = viewRef.Get();
  if (!view || !view->illPanel) return;
  if (!battle::CheckPool(kNoticePool)) return;
  const auto& config = data::ConfigHandle::Config();
  if (!config) return;
  std::string icon, name;
  if (type == 0) {
    const auto* row = config->FindSkillResourcesByID(id);
    if (!row) return;
    icon = row->icon;
    name = row->name;
  } else {
    const auto* row = config->FindLevelPropsByid(id);
    if (!row || row->atlasTxt.empty()) return;
    icon = row->atlasIcon;
    name = row->name;
  }
  // Taken from the pool only after the lookups have succeeded, so an unknown id doesn't leave an
  // empty notice on the panel.
  engine::GameObject* g = framework::ObjectPool::Pop(kNoticePool, view->illPanel.Get());
  auto* notice = g ? g->GetComponent<IllustrationLockItemRef>() : nullptr;
  if (!notice) return;
  if (engine::Image* i = notice->iconI.Get()) i->SetSprite(UIReadImage::ReadUISprite(this, icon, "codex notice"));
  SetText(notice->text, Tr("获得新图鉴") + "\n" + Tr(name));
  notice->Move();
}

void FightPanelLogic::OnClose() {
  if (FightPanelRef* view = viewRef.Get()) view->Dispose();
}

void FightPanelLogic::OnDispose() {
  UIBaseLogic::OnDispose();
  // The hook is cleared only if it is still this HUD's or its HUD has gone. A newer HUD that took
  // it over keeps receiving notices.
  if (CodexHud().Get() == this || !CodexHud()) {
    CodexHud() = nullptr;
    data::IllustrationHandle::ShowNewIll = nullptr;
  }
  if (FightPanelRef* view = viewRef.Get()) {
    // A slide or fade still running would otherwise go on working on objects that are being
    // disposed of.
    if (view->weatherTimeCon) engine::Tweens::Kill(view->weatherTimeCon.Get());
    if (view->canvasGroup) engine::Tweens::Kill(view->canvasGroup.Get());
  }
}

}  // namespace ui
