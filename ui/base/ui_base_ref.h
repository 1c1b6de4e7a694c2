#pragma once
// The view half of every screen: the page template's script, holding what the
// designer set on the template. Its logic half is a UIBaseLogic (ui_base_logic.h);
// ui_pair.h binds the two.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/templates/serialized_field.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/core/ui_behaviour.h"
#include "ui/common/localized_text_manager.h"

namespace ui {

class UIButton;

class UIBaseRef : public framework::UIBehaviour {
 public:
  enum class AnimType { None = 0, UpDown = 1, Scale = 2 };
  enum class SafeAreaType { 相对OffSetTop下移 = 0 };

  // A node placed by Start: its stored position and size, then the safe-area shift.
  struct OffsetNode {
    engine::Ref<engine::RectTransform> node;
    int type = 0;
    engine::Vector3 offsetNodePos{0, 0, 0};
    engine::Vector2 offsetNodeSize{0, 0};
    // Design-time: stores the node's current position and size.
    void JiSuan();
  };

  // A fixed label and the template it is translated from.
  using TextClass = LocalizedTextManager::TextClass;

  AnimType animType = AnimType::None;
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::Image> bg;
  engine::Ref<UIButton> returnButton;
  engine::Ref<UIButton> backHomeButton;
  std::vector<OffsetNode> offsetNodeList;
  std::vector<TextClass> textStructsList;
  bool islation = false;
  bool isCantClase = false;

  // Turns an animation kind the template got wrong into None (logged), so the
  // screen can still close, and lets a reused page's buttons take clicks again.
  void OnCreate() override;
  // Off while the screen closes (set by its logic; not a template field).
  engine::Ref<engine::CanvasGroup> closingGuard;
};

}  // namespace ui

namespace engine {

// Offset nodes and fixed labels as template objects:
//   {"node": {"path": "Top", "component": "RectTransform"}, "type": 0,
//    "offsetNodePos": [x, y, z], "offsetNodeSize": [w, h]}
//   {"text": {"path": "Title", "component": "Text"}, "keyStr": "[key]",
//    "formatList": ["a"], "language": 42}
template <>
struct FieldCodec<ui::UIBaseRef::OffsetNode> {
  static nlohmann::json Save(const ui::UIBaseRef::OffsetNode& v, TemplateWriter& w);
  static void Load(ui::UIBaseRef::OffsetNode& v, const nlohmann::json& j, TemplateReader& r);
};
template <>
struct FieldCodec<ui::UIBaseRef::TextClass> {
  static nlohmann::json Save(const ui::UIBaseRef::TextClass& v, TemplateWriter& w);
  static void Load(ui::UIBaseRef::TextClass& v, const nlohmann::json& j, TemplateReader& r);
};

}  // namespace engine
