/*
 * Turns an integer into a row of sprite tags and keeps it above a field point until its scaling
 * curve has run out. SetData is the way in: it prepares the glyph sets, writes the label, stores
 * the point and starts one timer. That timer feeds its remaining time to ScaleAnim and ends in
 * Complete, which hands the object to the pool. Meanwhile the update system calls SetPos with the
 * stored point. The timer id is the state that matters when an object is reused: 0 means no timer,
 * and pooling or disposal cancels a running one.
 */
#include "ui/battle/blood_font.h"

#include <charconv>
#include <exception>
#include <memory>

#include "engine/anim/curve_field.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_sprite_asset.h"
#include "framework/assets/assets_manager.h"
#include "framework/core/systems.h"
#include "framework/pool/object_pool.h"
#include "framework/scene/scene_manager.h"
#include "framework/time/timer.h"
#include "ui/widgets/reference_space.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(BloodFontRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "text", &BloodFontRef::text);
  engine::SerializeField(b, "curve", &BloodFontRef::curve);
});
VESK_REGISTER_TYPE(BloodFontLogic, framework::WorkBehaviour);

class BloodFontLogicUpdate : public framework::UpdateSystem<BloodFontLogic> {
 public:
  // The field point stays put while the camera may move, so its screen position is worked out
  // again on each update.
  void Update(BloodFontLogic* self) override { self->SetPos(self->monPos); }
};
KERNEL_SYSTEM(BloodFontLogicUpdate);

namespace {

const char* const kSets[3] = {"None", "CritHurt", "AddHp"};
constexpr const char* kGlyphs = "0123456789-";

// The three glyph sets of the current engine.
struct BloodFontGlyphs {
  explicit BloodFontGlyphs(engine::Engine&) {}
  std::unique_ptr<engine::TextSpriteAsset> sets[3];
};

// The minus sign is spelled out in the asset name, as in BloodFont_CritHurt_Minus, while the glyph
// inside the set keeps the name "-" that BuildText writes.
std::string GlyphSprite(const char* set, char c) {
  return std::string("BloodFont_") + set + "_" + (c == '-' ? std::string("Minus") : std::string(1, c));
}

// The first glyph stands for the whole set. A set with no glyphs counts as dead, so the next
// number tries to load it again.
bool Alive(const engine::TextSpriteAsset* set) {
  return set && !set->glyphs.empty() && set->glyphs.front().second;
}

}  // namespace

void BloodFontRef::OnCreate() {
  framework::UIBehaviour::OnCreate();
  if (!logic) logic = AddComponent<BloodFontLogic>();
  logic->viewRef = this;
}

void BloodFontLogic::BuildText(std::string& out, int32_t num, BloodFontColorType type) {
  out.clear();
  const int index = static_cast<int>(type);
  // A style outside the three sets leaves the text empty instead of indexing past kSets.
  if (index < 0 || index > 2) return;
  // The longest value, -2147483648, takes 11 characters, so 16 are enough.
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, num);
  if (ec != std::errc()) return;
  // For -25 this appends three tags, named "-", "2" and "5", all from the same set.
  for (const char* c = digits; c != end; ++c) {
    out += "<sprite=\"";
    out += kSets[index];
    out += "\" name=\"";
    out += *c;
    out += "\">";
  }
}

float BloodFontLogic::PositionFactor(float width, float height) {
  return ReferenceSpace::Factor({1242, 2688}, width, height);
}

void BloodFontLogic::EnsureGlyphs(framework::WorkBehaviour* owner) {
  BloodFontGlyphs& glyphs = engine::Engine::Get().Module<BloodFontGlyphs>();
  for (int s = 0; s < 3; ++s) {
    auto& set = glyphs.sets[s];
    if (Alive(set.get())) continue;
    set = std::make_unique<engine::TextSpriteAsset>();
    set->SetName(kSets[s]);
    for (const char* c = kGlyphs; *c; ++c) {
      engine::Sprite* sprite = nullptr;
      // A sprite that fails to load is logged and left out; the rest of the set is still built and
      // the number still shown.
      try {
        sprite = framework::AssetsManager::GetAsset<engine::Sprite>(owner, GlyphSprite(kSets[s], *c));
      } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("damage number glyph missing: ") + e.what());
      }
      if (sprite) set->Add(std::string(1, *c), sprite);
    }
    engine::TextSpriteAsset::Register(set.get());
  }
}

void BloodFontLogic::SetData(int32_t num, engine::Vector3 pos, BloodFontColorType type) {
  BloodFontRef* view = viewRef.Get();
  if (!view) return;
  EnsureGlyphs(this);
  BuildText(t, num, type);
  if (engine::Text* label = view->text.Get()) label->SetText(t);
  monPos = pos;
  SetPos(monPos);
  // A reused object may still have a timer from its previous number, which would send it to the
  // pool in the middle of this one.
  CancelTimer();
  // Sets the scale for the full remaining time at once, so the label doesn't keep its old scale
  // until the timer's first tick.
  ScaleAnim(view->curve.lastKeyTime());
  engine::Ref<BloodFontLogic> self(this);
  bloodTimerID = framework::Timer::Add(
      view->curve.lastKeyTime(), framework::TimerType::UnscaledGametime, kScaleInterval,
      [self](double left) {
        if (self) self->ScaleAnim(left);
      },
      [self] {
        if (self) self->Complete();
      },
      this);
}

void BloodFontLogic::SetPos(engine::Vector3 position) {
  BloodFontRef* view = viewRef.Get();
  engine::Camera* scene = framework::SceneManager::BaseCamera();
  engine::Text* label = view ? view->text.Get() : nullptr;
  auto* parent = label ? dynamic_cast<engine::RectTransform*>(label->transform()->parent()) : nullptr;
  if (!parent || !scene) return;
  engine::Vector3 s = scene->WorldToScreenPoint(position);
  // On a 1080 x 1920 screen the factor is max(1.15, 1.4) = 1.4, so a screen x of 540 becomes 756.
  const float f = PositionFactor(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  // The label's parent is moved and the label itself is scaled, so position and animation don't
  // disturb each other.
  parent->SetAnchoredPosition({s.x * f, s.y * f});
}

void BloodFontLogic::ScaleAnim(double time) {
  BloodFontRef* view = viewRef.Get();
  engine::Text* label = view ? view->text.Get() : nullptr;
  if (!label) return;
  const float s = view->curve.Evaluate(static_cast<float>(time));
  label->transform()->SetLocalScale({s, s, 1});
}

void BloodFontLogic::Complete() {
  // Cleared before the push, so a CancelTimer that follows finds no finished timer to cancel.
  bloodTimerID = 0;
  if (BloodFontRef* view = viewRef.Get()) framework::ObjectPool::TryPush(view->gameObject());
}

void BloodFontLogic::CancelTimer() {
  if (bloodTimerID > 0) framework::Timer::Cancel(bloodTimerID);
  bloodTimerID = 0;
}

void BloodFontLogic::OnPooled() {
  framework::WorkBehaviour::OnPooled();
  // Back in the pool early (a cleared battle): its old timer must not push it again.
  CancelTimer();
}

void BloodFontLogic::OnDispose() {
  framework::WorkBehaviour::OnDispose();
  CancelTimer();
}

}  // namespace ui
