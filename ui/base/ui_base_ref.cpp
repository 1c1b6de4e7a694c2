/*
 * Connects the screen's view to its page template. The registration names the fields a template
 * can fill, OnCreate puts the loaded or reused view into a usable state, and the two codecs at the
 * end turn the nested list entries into JSON and back. Loading is lenient: an entry that is not an
 * object, or a key that is absent, leaves the value as it was.
 */
#include "ui/base/ui_base_ref.h"

#include "engine/core/log.h"
#include "ui/base/ui_button.h"

namespace ui {

// The strings are the names the fields carry in templates, odd spellings included, so renaming one
// here means changing the templates too.
VESK_REGISTER_TYPE_WITH(UIBaseRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "animType", &UIBaseRef::animType);
  engine::SerializeField(b, "root", &UIBaseRef::root);
  engine::SerializeField(b, "bg", &UIBaseRef::bg);
  engine::SerializeField(b, "returnButton", &UIBaseRef::returnButton);
  engine::SerializeField(b, "backHomeButton", &UIBaseRef::backHomeButton);
  engine::SerializeField(b, "offsetNodeList", &UIBaseRef::offsetNodeList);
  engine::SerializeField(b, "textStructsList", &UIBaseRef::textStructsList);
  engine::SerializeField(b, "islation", &UIBaseRef::islation);
  engine::SerializeField(b, "isCantClase", &UIBaseRef::isCantClase);
});

void UIBaseRef::OnCreate() {
  UIBehaviour::OnCreate();
  int kind = static_cast<int>(animType);
  // The kind comes from template data and may match no enumerator: 3 or -1, for instance, is
  // logged and becomes None, while 0 to 2 pass.
  if (kind < 0 || kind > static_cast<int>(AnimType::Scale)) {
    engine::Debug::LogWarning(uiName + ": unknown animation kind " + std::to_string(kind) + ", shown without animation");
    animType = AnimType::None;
  }
  // Closing turned this group off and a parked page keeps it, so a reused page would otherwise
  // open with dead buttons. On a first creation there is no group yet.
  if (engine::CanvasGroup* guard = closingGuard.Get()) guard->interactable = true;
}

void UIBaseRef::OffsetNode::JiSuan() {
  // With no node set, the stored position and size are kept.
  if (engine::RectTransform* rt = node.Get()) {
    offsetNodePos = rt->localPosition();
    offsetNodeSize = rt->sizeDelta();
  }
}

}  // namespace ui

namespace engine {

using OffsetNode = ui::UIBaseRef::OffsetNode;
using TextClass = ui::UIBaseRef::TextClass;

nlohmann::json FieldCodec<OffsetNode>::Save(const OffsetNode& v, TemplateWriter& w) {
  return {{"node", FieldCodec<Ref<RectTransform>>::Save(v.node, w)},
          {"type", v.type},
          {"offsetNodePos", FieldCodec<Vector3>::Save(v.offsetNodePos, w)},
          {"offsetNodeSize", FieldCodec<Vector2>::Save(v.offsetNodeSize, w)}};
}

// Each key is optional, so a partial object keeps the defaults of the fields it leaves out.
void FieldCodec<OffsetNode>::Load(OffsetNode& v, const nlohmann::json& j, TemplateReader& r) {
  if (!j.is_object()) return;
  if (auto it = j.find("node"); it != j.end()) FieldCodec<Ref<RectTransform>>::Load(v.node, *it, r);
  if (auto it = j.find("type"); it != j.end()) FieldCodec<int>::Load(v.type, *it, r);
  if (auto it = j.find("offsetNodePos"); it != j.end()) FieldCodec<Vector3>::Load(v.offsetNodePos, *it, r);
  if (auto it = j.find("offsetNodeSize"); it != j.end()) FieldCodec<Vector2>::Load(v.offsetNodeSize, *it, r);
}

nlohmann::json FieldCodec<TextClass>::Save(const TextClass& v, TemplateWriter& w) {
  nlohmann::json out = {{"text", FieldCodec<Ref<Text>>::Save(v.text, w)}, {"keyStr", v.keyStr}, {"language", v.language}};
  // An absent list is written as null, which keeps it distinct from an empty list, written as [].
  out["formatList"] = v.formatList ? nlohmann::json(*v.formatList) : nlohmann::json(nullptr);
  return out;
}

void FieldCodec<TextClass>::Load(TextClass& v, const nlohmann::json& j, TemplateReader& r) {
  if (!j.is_object()) return;
  if (auto it = j.find("text"); it != j.end()) FieldCodec<Ref<Text>>::Load(v.text, *it, r);
  if (auto it = j.find("keyStr"); it != j.end()) FieldCodec<std::string>::Load(v.keyStr, *it, r);
  if (auto it = j.find("language"); it != j.end()) FieldCodec<int>::Load(v.language, *it, r);
  // Null or a missing key leaves formatList untouched; an empty array still sets it, to an empty
  // list.
  if (auto it = j.find("formatList"); it != j.end() && it->is_array()) {
    std::vector<std::string> list;
    FieldCodec<std::vector<std::string>>::Load(list, *it, r);
    v.formatList = ui::FormatList(std::move(list));
  }
}

}  // namespace engine
