#include "ui/common/tool_controler.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "framework/audio/audio_manager.h"
#include "framework/scene/scene_manager.h"

namespace ui {

namespace {

const data::Table::SoundDefine* SoundRow(const std::string& name) {
  const auto& config = data::ConfigHandle::Config();
  return config ? config->GetSoundByid(name) : nullptr;
}

}  // namespace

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
    if (bgmID == 0) {
      bgmID = framework::AudioManager::PlayClip(framework::AudioType::Music, row->name, row->volume, 1, true, false);
    } else if (!framework::AudioManager::ModifyClip(bgmID, row->name, 1, 1)) {
      // The held sound is gone (stopped, or not looping): start the music anew.
      bgmID = 0;
      ChangeBGM(name);
    }
  } catch (const std::exception&) {
    engine::Debug::LogError(name + ":播放失败");
  }
}

void ToolControler::StopBGM() { framework::AudioManager::Stop(bgmID); }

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
      r -= row->expect;
      if (r < 0) {
        out.insert(out.end(), row->propId.begin(), row->propId.end());
        break;
      }
    }
  }
  return out;
}

std::vector<data::Table::Item> ToolControler::GetDropAll(int dropLevel) {
  std::vector<data::Table::Item> out;
  const auto& config = data::ConfigHandle::Config();
  if (!config) return out;
  for (const auto& row : config->ItemDropPool) {
    if (row.rewardLevel == dropLevel) out.insert(out.end(), row.propId.begin(), row.propId.end());
  }
  return out;
}

bool ToolControler::BoundaryDetection(engine::Vector3 pos) {
  engine::Camera* camera = framework::SceneManager::BaseCamera();
  if (!camera) camera = engine::Camera::main();
  if (!camera) return false;
  engine::Vector3 p = camera->WorldToScreenPoint(pos);
  return p.x < 0 || p.y < 0 || p.x > engine::Screen::width() || p.y > engine::Screen::height();
}

float ToolControler::ComputingAngle(float x1, float y1, float x2, float y2, bool isHu) {
  // atan2 is the heading the sine form describes, without its 0/0 at coincident
  // points and its NaN when rounding pushes |dx| / distance past 1.
  double angle = std::atan2(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
  if (angle >= M_PI) angle = -M_PI;
  if (isHu) return static_cast<float>(angle);
  double degrees = angle * 57.29578;
  if (degrees >= 180.0) degrees -= 360.0;
  return static_cast<float>(std::max(degrees, -180.0));
}

float ToolControler::ComputingAngle(engine::Vector2 point1, engine::Vector2 point2, bool isHu) {
  return ComputingAngle(point1.x, point1.y, point2.x, point2.y, isHu);
}

float ToolControler::ComputingAngle(engine::Vector3 point1, engine::Vector3 point2, bool isHu) {
  return ComputingAngle(point1.x, point1.y, point2.x, point2.y, isHu);
}

float ToolControler::ComputingAngleZ(engine::Vector3 point1, engine::Vector3 point2, bool isHu) {
  return ComputingAngle(point1.x, point1.z, point2.x, point2.z, isHu);
}

void ToolControler::FullScreenOffSetMove(engine::RectTransform* rect) {
  if (!rect) return;
  float unsafeTop = static_cast<float>(engine::Screen::height()) - engine::Screen::safeArea().yMax();
  engine::Vector2 offset = rect->offsetMax();
  rect->SetOffsetMax({offset.x, offset.y - unsafeTop});
}

}  // namespace ui
