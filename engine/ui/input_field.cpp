/*
 * Keeps the edited string of a text field and mirrors it into a label. While the field is focused,
 * Update passes the frame's typing through Filter and on to Set, the one place that changes text_;
 * Set trims, stores, refreshes the visuals through Show and then notifies. Focus begins in
 * ActivateInputField and ends in DeactivateInputField, which reports the final text. Lengths and
 * deletions go by UTF-8 code point, not byte.
 */
#include "engine/ui/input_field.h"

#include <cctype>

#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(InputField, Selectable, [](auto& b) {
  SerializeField(b, "contentType", &InputField::contentType);
  SerializeField(b, "characterLimit", &InputField::characterLimit);
  VESK_REF(Text, textComponent, SetTextComponent);
  VESK_REF(Graphic, placeholder, SetPlaceholder);
  ::engine::FieldProperty<std::string>(b, "text", [](const InputField& f) { return f.text(); },
                                       [](InputField& f, const std::string& v) { f.SetTextWithoutNotify(v); });
});

namespace {
// Continuation bytes have the top bits 10 and are not counted, so a two-byte letter counts once.
int CodePoints(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
void PopCodePoint(std::string& s) {
  while (!s.empty()) {
    unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}
}  // namespace

void InputField::SetTextComponent(Text* t) {
  textComponent_ = t;
  Show();
}

void InputField::SetPlaceholder(Graphic* g) {
  placeholder_ = g;
  Show();
}

void InputField::Show() {
  if (Text* t = textComponent_.Get()) {
    if (contentType == ContentType::Password) {
      t->SetText(std::string(static_cast<std::size_t>(CodePoints(text_)), '*'));
    } else {
      t->SetText(text_);
    }
    // Off, so that typed markup shows as it was typed.
    t->SetRichText(false);
  }
  if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty());
}

std::string InputField::Filter(const std::string& typed) const {
  std::string out;
  for (std::size_t i = 0; i < typed.size();) {
    unsigned char c = static_cast<unsigned char>(typed[i]);
    // The lead byte tells the character's length, so multi-byte ones are kept or dropped whole.
    std::size_t n = c < 0x80 ? 1 : ((c >> 5) == 0x6 ? 2 : ((c >> 4) == 0xE ? 3 : 4));
    std::string ch = typed.substr(i, n);
    i += n;
    if (c < 0x20) continue;
    bool ok = true;
    // The rules look at the stored text plus what was accepted so far: after 1.5 a second point is
    // refused, and a minus passes only at the very start.
    std::string current = text_ + out;
    switch (contentType) {
      case ContentType::IntegerNumber: ok = std::isdigit(c) || (c == '-' && current.empty()); break;
      case ContentType::DecimalNumber:
        ok = std::isdigit(c) || (c == '-' && current.empty()) || (c == '.' && current.find('.') == std::string::npos);
        break;
      case ContentType::Alphanumeric: ok = n == 1 && std::isalnum(c); break;
      default: break;
    }
    if (!ok) continue;
    if (characterLimit > 0 && CodePoints(current) >= characterLimit) break;
    out += ch;
  }
  return out;
}

void InputField::Set(std::string t, bool notify) {
  if (characterLimit > 0) {
    while (CodePoints(t) > characterLimit) PopCodePoint(t);
  }
  // Compared after trimming, so text cut back to the same value raises no event.
  if (t == text_) return;
  text_ = std::move(t);
  Show();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (!IsActive() || !IsInteractable() || focused_) return;
  focused_ = true;
  focusedThisFrame_ = true;
  Select();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a handler that deactivates the field again does not raise it
  // twice.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }
void InputField::OnSubmit(BaseEventData&) {
  if (!focused_) ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

void InputField::Update() {
  if (!focused_) return;
  if (focusedThisFrame_) {
    // What was typed before the click is not this field's.
    focusedThisFrame_ = false;
    // Leaving here also keeps a Return that submitted into the field from ending the edit at once.
    return;
  }
  std::string typed = Input::inputString();
  if (!typed.empty()) SetText(text_ + Filter(typed));
  if (Input::GetKeyDown(KeyCode::Backspace) && !text_.empty()) {
    std::string t = text_;
    PopCodePoint(t);
    SetText(t);
  }
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape)) DeactivateInputField();
}

}  // namespace engine
