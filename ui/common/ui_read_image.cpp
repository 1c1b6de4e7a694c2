#include "ui/common/ui_read_image.h"

#include <exception>

#include "engine/core/log.h"
#include "framework/assets/assets_manager.h"

namespace ui {

namespace {

// Turns a failed load, reported by exception, into null, which ReadUISprite takes as its cue to
// fall back.
engine::Sprite* Load(framework::WorkBehaviour* owner, const std::string& name) {
  try {
    return framework::AssetsManager::GetAsset<engine::Sprite>(owner, name);
  } catch (const std::exception& e) {
    engine::Debug::Log(e.what());
    return nullptr;
  }
}

}  // namespace

engine::Sprite* UIReadImage::ReadUISprite(framework::WorkBehaviour* workBehaviour, const std::string& _path,
                                          const std::string& _out_error) {
  if (engine::Sprite* sprite = Load(workBehaviour, _path)) return sprite;
  if (_out_error.empty()) {
    engine::Debug::LogError("读取错误,图片路劲:" + _path);
  } else {
    engine::Debug::LogError("读取错误:" + _out_error + ",图片路劲:" + _path);
  }
  // Ends the recursion: without this test a missing "UI_Def" would ask for itself forever.
  if (_path == "UI_Def") return nullptr;
  return ReadUISprite(workBehaviour, "UI_Def", "错误图片");
}

engine::Sprite* UIReadImage::ReadQualitIco(framework::WorkBehaviour* workBehaviour, data::Table::Quality quality, int,
                                           const std::string& _out_error) {
  return ReadUISprite(workBehaviour, "圆角稀有度" + std::string(data::Table::EnumName(quality)), _out_error);
}

engine::Sprite* UIReadImage::ReadEquipPlaceholderIcon(framework::WorkBehaviour* workBehaviour,
                                                      data::Table::ItemType itemType, const std::string& _out_error) {
  int t = static_cast<int>(itemType);
  // Types outside the range get the transparent sprite, so an empty slot shows nothing and no
  // error is logged.
  if (t < 3 || t > 6) return ReadNullIcon(workBehaviour, _out_error);
  return ReadUISprite(workBehaviour, "占位" + std::string(data::Table::EnumName(itemType)), _out_error);
}

engine::Sprite* UIReadImage::ReadNullIcon(framework::WorkBehaviour* workBehaviour, const std::string& _out_error) {
  return ReadUISprite(workBehaviour, "透明", _out_error);
}

}  // namespace ui
