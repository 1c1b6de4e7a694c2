#pragma once
// The one way screens load sprites by name: through the asset manager for an owner
// (which keeps the sprite's bundle loaded until the owner goes), falling back to
// "UI_Def" when a sprite is missing; and the names of quality frames, empty-slot
// placeholders and the transparent sprite.
#include <string>

#include "data/tables/enums.h"
#include "engine/assets/assets.h"

namespace framework {
class WorkBehaviour;
}

namespace ui {

class UIReadImage {
 public:
  // The sprite `_path`; when it is missing, the error line (naming `_out_error`'s
  // purpose when given) and "UI_Def" in its place; null when that is missing too.
  static engine::Sprite* ReadUISprite(framework::WorkBehaviour* workBehaviour, const std::string& _path,
                                      const std::string& _out_error = "");
  // "圆角稀有度<quality>"; `type` changes nothing.
  static engine::Sprite* ReadQualitIco(framework::WorkBehaviour* workBehaviour, data::Table::Quality quality,
                                       int type = 0, const std::string& _out_error = "");
  // "占位<type>" for the gear types 3 to 6, else the transparent sprite.
  static engine::Sprite* ReadEquipPlaceholderIcon(framework::WorkBehaviour* workBehaviour,
                                                  data::Table::ItemType itemType, const std::string& _out_error = "");
  static engine::Sprite* ReadNullIcon(framework::WorkBehaviour* workBehaviour, const std::string& _out_error = "");
};

}  // namespace ui
