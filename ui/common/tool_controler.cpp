/*
 * Holds helpers that screens share: sounds and music, item drops, backpack order, touch input,
 * clearing of containers and shortage toasts. Those that need a design table look the row up first
 * and fall back to an error value, an empty list or the bare id when it is missing. The music has
 * state between calls: bgmID holds the started sound, with 0 for none, and ChangeBGM chooses by it
 * between starting and switching.
 */
#include "ui/common/tool_controler.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "framework/audio/audio_manager.h"
#include "framework/pool/object_management.h"
#include "framework/scene/scene_manager.h"
#include "framework/time/time.h"
#include "ui/common/localized_text_manager.h"

namespace ui {

namespace {

const data::Table::SoundDefine* SoundRow(const std::string& name) {
  const auto& config = data::ConfigHandle::Config();
  return config ? config->GetSoundByid(name) : nullptr;
}

}  // namespace

// Returns the started sound's id, which StopClip takes, or -1 when the row is missing or the audio
// layer throws a standard exception.
int64_t ToolControler::PlayClip(const std::string& name, float pitch, bool isLoop, bool repeatCheck) {
  const data::Table::SoundDefine* row = SoundRow(name);
  if (!row) {
    engine::Debug::LogError(name + ":未找到该音效配置");
    return -1;
  }
  try {
    return framework::AudioManager::PlayClip(framework::AudioType::Sound, row->name, row->volume, pitch, isLoop,
                                             repeatCheck);
  } catch (const std::exception&) {
    engine::Debug::LogError(name + ":播放失败");
    return -1;
  }
}

void ToolControler::StopClip(int64_t uid) { framework::AudioManager::Stop(uid); }

void ToolControler::ChangeBGM(const std::string& name) {
  const data::Table::SoundDefine* row = SoundRow(name);
  if (!row) {
    engine::Debug::LogError(name + ":未找到该背景音乐配置");
    return;
  }
  try {
    // Both paths play the row at its own volume, so the music is as loud after a
    // switch as after a fresh start.
    if (bgmID == 0) {
      // If this throws, bgmID stays 0 and the next call starts afresh.
      bgmID = framework::AudioManager::PlayClip(framework::AudioType::Music, row->name, row->volume, 1, true, false);
    } else if (!framework::AudioManager::ModifyClip(bgmID, row->name, row->volume, 1)) {
      // The held sound is gone (stopped, or not looping): start the music anew.
      bgmID = 0;
      // One level deep only: with bgmID at 0 the call takes the first branch.
      ChangeBGM(name);
    }
  } catch (const std::exception&) {
    engine::Debug::LogError(name + ":播放失败");
  }
}

// bgmID is kept; the next ChangeBGM finds out through ModifyClip whether the sound can still be
// used.
void ToolControler::StopBGM() { framework::AudioManager::Stop(bgmID); }

// Makes dropNum separate draws, weighted by `expect`, among the rows of one reward level. A row
// can be drawn more than once, and equal items are not merged.
std::vector<data::Table::Item> ToolControler::GetDrop(int dropLevel, int dropNum) {
  std::vector<data::Table::Item> out;
  const auto& config = data::ConfigHandle::Config();
  if (!config || dropNum <= 0) return out;
  std::vector<const data::Table::ItemDropPoolDefine*> pool;
  int64_t total = 0;
  for (const auto& row : config->ItemDropPool) {
    if (row.rewardLevel != dropLevel) continue;
    pool.push_back(&row);
    total += row.expect;
  }
  if (total <= 0) return out;
  for (int n = 0; n < dropNum; ++n) {
    int64_t r = engine::Random::Range(0, static_cast<int>(total));
    for (const auto* row : pool) {
      // Walks the weights down: with weights 30 and 70 a draw of 45 leaves 15 after the first row
      // and -55 after the second, which wins; a draw of 29 gives -1 at once and takes the first.
      r -= row->expect;
      if (r < 0) {
        // A row may list several items and all of them drop together, so the result can be longer
        // than dropNum.
        out.insert(out.end(), row->propId.begin(), row->propId.end());
        break;
      }
    }
  }
  return out;
}

// Weights play no part here: each row of the level adds its items once.
std::vector<data::Table::Item> ToolControler::GetDropAll(int dropLevel) {
  std::vector<data::Table::Item> out;
  const auto& config = data::ConfigHandle::Config();
  if (!config) return out;
  for (const auto& row : config->ItemDropPool) {
    if (row.rewardLevel == dropLevel) out.insert(out.end(), row.propId.begin(), row.propId.end());
  }
  return out;
}

// True for a point outside the screen. The borders count as inside, so on a width of 1080 x = 1080
// is still in and 1081 is out; without a camera the answer is false.
bool ToolControler::BoundaryDetection(engine::Vector3 pos) {
  engine::Camera* camera = framework::SceneManager::BaseCamera();
  if (!camera) camera = engine::Camera::main();
  if (!camera) return false;
  engine::Vector3 p = camera->WorldToScreenPoint(pos);
  return p.x < 0 || p.y < 0 || p.x > engine::Screen::width() || p.y > engine::Screen::height();
}

// The type picks the rule, not the items: itemList is not filtered by it and should already hold
// items of that type. Materials go by falling id; types 2 to 6 go by worn state, quality, level
// and id; any other type gives an empty list.
std::vector<data::ItemInfo> ToolControler::BackPackSort(data::Table::ItemType type,
                                                        const std::vector<data::ItemInfo>& itemList,
                                                        const std::vector<data::ItemInfo>* excludeList) {
  using data::Table::ItemType;
  std::vector<data::ItemInfo> out;
  const auto& config = data::ConfigHandle::Config();
  auto excluded = [excludeList](const data::ItemInfo& e) {
    if (!excludeList) return false;
    // Both id and uuid must match, so a second piece of the same kind stays in the view.
    return std::any_of(excludeList->begin(), excludeList->end(),
                       [&e](const data::ItemInfo& x) { return x.id == e.id && x.uuid == e.uuid; });
  };
  if (type == ItemType::Material) {
    for (const data::ItemInfo& e : itemList) {
      if (excluded(e)) continue;
      const auto* prop = config ? config->FindPropByid(e.id) : nullptr;
      if (!prop) {
        // A table that lacks the row must not cost the player the item: it is only
        // left out of the view.
        engine::Debug::LogError("backpack material without a Prop row left out: " + std::to_string(e.id));
        continue;
      }
      if (prop->display != 0) continue;
      out.push_back(e);
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id > b.id; });
    return out;
  }
  if (static_cast<int>(type) < 2 || static_cast<int>(type) > 6) return out;
  // The keys are worked out once per item, so comparing needs no lookups. The pointer reaches into
  // itemList, which stays unchanged until the copies are made.
  struct Keyed {
    const data::ItemInfo* item;
    bool equipped;
    int quality;
    int level;
  };
  std::vector<Keyed> keyed;
  for (const data::ItemInfo& e : itemList) {
    if (excluded(e)) continue;
    const data::Table::EquipmentDefine* kind = data::BackpackHandle::GetEquipKind(e.id);
    bool equipped = kind && e.uuid == data::RoleHandle::GetRoleEquip(kind->type);
    // The last two digits of the id count as the level: id 2315 gives 15. An unknown kind gets
    // quality 0.
    keyed.push_back({&e, equipped, kind ? static_cast<int>(kind->quality) : 0, e.id % 100});
  }
  // Items equal in all four keys have no fixed order among them, as std::sort is not stable.
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.equipped != b.equipped) return a.equipped;
    if (a.quality != b.quality) return a.quality > b.quality;
    if (a.level != b.level) return a.level > b.level;
    return a.item->id < b.item->id;
  });
  for (const Keyed& k : keyed) out.push_back(*k.item);
  return out;
}

engine::Vector2 ToolControler::GetMousePos() {
  return engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position : engine::Vector2(0, 0);
}

bool ToolControler::GetMouseButtonDown() {
  return engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
}

bool ToolControler::GetMouseButtonUp() {
  if (engine::Input::touchCount() <= 0) return false;
  engine::TouchPhase p = engine::Input::GetTouch(0).phase;
  // A touch cancelled by the system counts as released too, so a drag ends in either case.
  return p == engine::TouchPhase::Ended || p == engine::TouchPhase::Canceled;
}

bool ToolControler::GetMouseButtonPressed() {
  if (engine::Input::touchCount() <= 0) return false;
  engine::TouchPhase p = engine::Input::GetTouch(0).phase;
  // The frame of Began is left out, so a touch is down, pressed or up in a frame, not two of
  // these.
  return p == engine::TouchPhase::Moved || p == engine::TouchPhase::Stationary;
}

namespace {

// Direct children of that name (all for an empty name) but `excludeName`, gathered
// first, so every match is reached while destroyed ones leave the list.
std::vector<engine::GameObject*> MatchingChildren(engine::Transform* parent, const std::string& childName,
                                                  const std::string* excludeName) {
  std::vector<engine::GameObject*> out;
  if (engine::IsNull(parent)) return out;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::GameObject* child = parent->GetChild(i)->gameObject();
    const std::string& name = child->name();
    if ((childName.empty() || name == childName) && !(excludeName && name == *excludeName)) out.push_back(child);
  }
  return out;
}

}  // namespace

void ToolControler::DestroyChild(engine::GameObject* parentObj, const std::string& childName,
                                 const std::string& excludeName) {
  if (!engine::IsNull(parentObj)) DestroyChild(parentObj->transform(), childName, excludeName);
}

void ToolControler::DestroyChild(engine::Transform* parent, const std::string& childName,
                                 const std::string& excludeName) {
  for (engine::GameObject* child : MatchingChildren(parent, childName, &excludeName)) {
    // Tweens may be bound to the transform or to the object, so both are stopped before the target
    // goes.
    engine::Tweens::Kill(child->transform());
    engine::Tweens::Kill(child);
    framework::ObjectManagement::Destroy(child);
  }
}

void ToolControler::DestroyChildImmediate(engine::GameObject* parentObj, const std::string& childName) {
  if (!engine::IsNull(parentObj)) DestroyChildImmediate(parentObj->transform(), childName);
}

void ToolControler::DestroyChildImmediate(engine::Transform* parent, const std::string& childName) {
  for (engine::GameObject* child : MatchingChildren(parent, childName, nullptr)) {
    framework::ObjectManagement::DestroyImmediate(child);
  }
}

void ToolControler::CreatInsufficientTips(int32_t id) {
  const auto& config = data::ConfigHandle::Config();
  const auto* prop = config ? config->GetPropByid(id) : nullptr;
  std::string name = prop ? LocalizedTextManager::Translation(prop->txt, 42) : std::to_string(id);
  CreatTips(name + LocalizedTextManager::Translation("不足", 42));
  if (id != static_cast<int32_t>(data::Table::MaterialType::Gold)) return;
  if (data::StoreHandle::GetGift2Type() != 0 && data::StoreHandle::GetGift3NextTime() == 0) {
    data::StoreHandle::SetGift3Open(true);
    data::StoreHandle::SetGift3EndTime(framework::Time::GetTimestampNow() + 7200);
    // A next time other than 0 fails the check above, so further gold shortages neither open the
    // gift again nor move its end time.
    data::StoreHandle::SetGift3NextTime(framework::Time::GetTimestampTomorrow());
  }
}

}  // namespace ui
