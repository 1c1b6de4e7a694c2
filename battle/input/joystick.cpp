/*
 * Turns touches, mouse, keys or an input component into a knob offset, a heading and three events.
 * Init comes first: it finds the child nodes, sets the scale and enables reading. Update or
 * FixedUpdate, as updateMethod says, then calls ReadInput, and each source ends in the same steps:
 * StartTouch, TouchingEvent, TouchUpEvent. Pointer sources go on to the later steps only while
 * joystickStatus is Using, so a press refused over a control has no effect when the stick is idle.
 */
#include "battle/input/joystick.h"

#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/templates/serialized_field.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace battle {

VESK_REGISTER_TYPE_WITH(Joystick, engine::Script, [](auto& b) {
  engine::SerializeField(b, "target", &Joystick::target);
  engine::SerializeField(b, "inputMode", &Joystick::inputMode);
  engine::SerializeField(b, "offsetCicle", &Joystick::offsetCicle);
  engine::SerializeField(b, "antiMissing", &Joystick::antiMissing);
  engine::SerializeField(b, "offsetValue", &Joystick::offsetValue);
  engine::SerializeField(b, "targetMoveSpeed", &Joystick::targetMoveSpeed);
  engine::SerializeField(b, "mode", &Joystick::mode);
  engine::SerializeField(b, "motion", &Joystick::motion);
  engine::SerializeField(b, "dataMethod", &Joystick::dataMethod);
  engine::SerializeField(b, "updateMethod", &Joystick::updateMethod);
});

namespace {

using engine::Input;
using engine::KeyCode;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

constexpr std::array<KeyCode, 4> kArrows = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow,
                                            KeyCode::RightArrow};

// The rotation that looks along a direction in the x/z plane (y up): a turn about
// the vertical axis, 0 along +z, clockwise seen from above. Zero gives identity.
Quaternion LookRotation(Vector3 direction) {
  if (glm::length(direction) <= 1e-5f) return engine::QuaternionIdentity();
  // With x as the first argument the angle starts at +z: (1, 0, 0) gives 90 degrees.
  float degrees = std::atan2(direction.x, direction.z) * engine::Mathf::Rad2Deg;
  return engine::QuaternionAngleAxis(degrees, Vector3(0, 1, 0));
}

Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped.
  float dot = std::fabs(glm::dot(from, to));
  // Within about 0.16 degrees the turn is finished at once, which also keeps the division below
  // away from a zero angle.
  if (dot > 0.999999f) return to;
  float angle = 2.0f * std::acos(std::min(dot, 1.0f)) * engine::Mathf::Rad2Deg;
  // With 26 degrees to go and a limit of 6.5, the fraction is 0.25.
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace

Joystick* Joystick::Init(engine::Camera* camera) {
  uiCamera = camera;
  enable = true;
  engine::GameObject* self = gameObject();
  if (inputMode == InputMode::InputSystem) {
    engine::Component* handle = nullptr;
    for (const auto& c : self->components()) {
      // InputSystemInfo is not a Component, so the cast goes across to another base of the same
      // object.
      if (dynamic_cast<InputSystemInfo*>(c.get())) handle = c.get();
    }
    if (!handle) handle = self->AddComponent(std::string(kInputSystemHandle));
    inputSystemInfo = handle;
  }
  canvas = dynamic_cast<engine::RectTransform*>(transform());
  engine::Canvas* nearest = self->GetComponentInParent<engine::Canvas>();
  // Mode 0 means that canvas positions are used directly as screen positions; a stick without a
  // canvas above it is handled that way too.
  renderMode = nearest ? static_cast<int>(nearest->EffectiveRenderMode()) : 0;
  scale = GetScale(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()),
                   self->GetComponentInParent<engine::CanvasScaler>());

  engine::Transform* bg = transform()->Find("Background");
  background = bg ? dynamic_cast<engine::RectTransform*>(bg) : nullptr;
  engine::Transform* knob = bg ? bg->Find("Center") : nullptr;
  joystickCircle = knob ? dynamic_cast<engine::RectTransform*>(knob) : nullptr;
  if (!background || !joystickCircle) engine::Debug::LogError("摇杆缺少 Background/Center: " + self->name());
  // The stick never hides other controls from touches.
  for (engine::Graphic* g : self->GetComponentsInChildren<engine::Graphic>(true)) g->SetRaycastTarget(false);

  if (background) bgSize = background->rect().width;
  if (joystickCircle) circleSize = joystickCircle->rect().width;
  isEditor = true;
  if (mode == Mode::ClickFllow || mode == Mode::Click) ShowBackground(false);
  // Needs `canvas` and both child nodes set by now. A missing child leaves its default size in
  // use.
  UpdateSize(bgSize, circleSize);
  return this;
}

float Joystick::GetScale(float width, float height, const engine::CanvasScaler* scaler) {
  if (!scaler || scaler->uiScaleMode != engine::CanvasScaler::ScaleMode::ScaleWithScreenSize) return 1;
  return scaler->ComputeScaleFactor(Vector2(width, height), 0);
}

void Joystick::UpdateSize(float backgroundSize, float controllerSize) {
  bgSize = backgroundSize;
  circleSize = controllerSize;
  if (background) background->SetSizeDelta(Vector2(backgroundSize, backgroundSize));
  if (joystickCircle) joystickCircle->SetSizeDelta(Vector2(controllerSize, controllerSize));
  float nodeScale = canvas ? canvas->localScale().x : 1.0f;
  // With sizes 150 and 60, no offset and a node scale of 1, the radius is 75 - 30 = 45, where the
  // knob's edge meets the disc's edge.
  joyRadius = offsetCicle + (backgroundSize / 2 - controllerSize / 2) * nodeScale;
  // The inverse radius turns realtimeRadius into a share of the full push. In Static motion with
  // Origin data it is left as it was, 0 by default.
  if (dataMethod == DataMethod::Custom || motion == Motion::Dynamic) perRadius = joyRadius != 0 ? 1 / joyRadius : 0;
}

void Joystick::SetEnable(bool flag) {
  // In the click modes, switching off runs a whole touch-up, so listeners hear JoystickTouchUp
  // even if no touch was under way.
  if (!flag && (mode == Mode::ClickFllow || mode == Mode::Click)) TouchUpEvent();
  enable = flag;
}

Vector2 Joystick::GetAxis() const {
  if (!joystickCircle) return Vector2(0);
  Vector3 p = joystickCircle->localPosition();
  // Gives direction only: a slight push and a full one have the same length. GetRealtimeRadius
  // carries the strength.
  return engine::Vector2Normalized(Vector2(p.x, p.y));
}

void Joystick::Update() {
  if (updateMethod == UpdateMethod::Update) ReadInput();
}

void Joystick::FixedUpdate() {
  if (updateMethod == UpdateMethod::FixedUpdate) ReadInput();
}

void Joystick::ReadInput() {
  if (!enable) return;
  if (inputMode == InputMode::InputSystem) {
    ReadInputSystem();
    return;
  }
  if (!isEditor) {
    ReadTouch();
    return;
  }
  ReadKeys();
  // Read after the keys, so when both are active the mouse sets the final knob position.
  ReadMouse();
}

void Joystick::ReadTouch() {
  if (Input::touchCount() <= 0) return;
  engine::Touch t = Input::GetTouch(0);
  Vector3 at(t.position, 0);
  if (t.phase == engine::TouchPhase::Began) StartTouch(at, t.fingerId);
  if (joystickStatus != JoystickStatus::Using) return;
  // A resting finger counts as well, so the events and the target's turn go on while it stays
  // still.
  if (t.phase == engine::TouchPhase::Moved || t.phase == engine::TouchPhase::Stationary) {
    TouchingEvent(at);
  } else if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) {
    TouchUpEvent();
  }
}

void Joystick::ReadKeys() {
  Vector3 centre = CentreOnScreen();
  bool released = false;
  for (KeyCode k : kArrows) {
    if (Input::GetKeyDown(k)) StartTouch(centre, -1);
    released = released || Input::GetKeyUp(k);
  }
  // Counted from the keys held now, so a key pressed or released while the stick
  // was off cannot leave the count, and the stick, stuck.
  keyboardKeyCount = 0;
  for (KeyCode k : kArrows) keyboardKeyCount += Input::GetKey(k) ? 1 : 0;
  if (keyboardKeyCount > 0) {
    // The arrows act as a pointer placed 100 pixels from the centre per unit of axis value;
    // TouchingEvent shortens the offset to the radius.
    TouchingEvent(centre + Vector3(100 * Input::GetAxis("Horizontal"), 100 * Input::GetAxis("Vertical"), 0));
  }
  // Letting go of one arrow while another is held does not end the touch.
  if (released && keyboardKeyCount == 0) TouchUpEvent();
}

void Joystick::ReadMouse() {
  Vector3 mouse = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) StartTouch(mouse, 0);
  if (joystickStatus != JoystickStatus::Using) return;
  if (Input::GetMouseButton(0)) {
    TouchingEvent(mouse);
  } else if (Input::GetMouseButtonUp(0)) {
    TouchUpEvent();
  }
}

void Joystick::ReadInputSystem() {
  auto* info = dynamic_cast<InputSystemInfo*>(inputSystemInfo.Get());
  if (!info) return;
  // Must run before the fields are read, as it refreshes them for this pass.
  info->UpdateData();
  Vector3 at(info->position, 0);
  if (info->wasPressedThisFrame) StartTouch(at, info->touchId);
  if (joystickStatus != JoystickStatus::Using) return;
  if (info->isPressed) {
    TouchingEvent(at);
  } else if (info->wasReleasedThisFrame) {
    TouchUpEvent();
  }
}

void Joystick::TouchDownEvent(Vector3 position) { StartTouch(position, 0); }

void Joystick::StartTouch(Vector3 position, int pointerId) {
  // A touch that starts on a control belongs to the control. Keys point at nothing.
  engine::EventSystem* events = engine::EventSystem::current();
  if (pointerId >= 0 && events && events->IsPointerOverGameObject(pointerId)) return;
  joystickStatus = JoystickStatus::Using;
  ShowBackground(true);
  JoystickTouchDown.Invoke();
  // The touch has already begun here; what follows only moves the stick under the finger, and just
  // in ClickFllow mode. A failed conversion below leaves the stick where it was, with the touch
  // still active.
  if (mode != Mode::ClickFllow || !canvas) return;
  Vector3 world(position.x, position.y, canvas->position().z);
  if (renderMode != 0) {
    Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvas.Get(), Vector2(position), uiCamera.Get(),
                                                                          local)) {
      return;
    }
    world = canvas->TransformPoint(Vector3(local, 0));
  }
  canvas->SetPosition(world);
}

Vector3 Joystick::CentreOnScreen() const {
  if (!canvas) return Vector3(0);
  Vector3 p = canvas->position();
  if (renderMode == 0) return Vector3(p.x, p.y, 0);
  return Vector3(engine::RectTransformUtility::WorldToScreenPoint(uiCamera.Get(), p), 0);
}

void Joystick::TouchingEvent(Vector3 position) {
  cursorPos = position;
  Vector3 c0 = CentreOnScreen();
  // Screen pixels become UI units: at scale 2 a drag of 90 pixels counts as 45.
  Vector2 v = Vector2(position.x - c0.x, position.y - c0.y) / (scale != 0 ? scale : 1.0f);
  float d = glm::length(v);
  // Inside the dead zone the knob is centred, but the last heading stays and no touching event is
  // raised.
  if (d < antiMissing) {
    ResetKnob();
    return;
  }
  // Shortens the whole vector to keep its direction: (60, 80) with radius 45 becomes (27, 36).
  if (d > joyRadius) v = d > 0 ? v * (joyRadius / d) : v;
  if (joystickCircle) joystickCircle->SetLocalPosition(Vector3(v, 0));
  // Screen up becomes +z, so (27, 36) gives a heading of about 37 degrees.
  dir = Vector3(v.x, 0, v.y);
  quaternion = LookRotation(engine::Vector3Normalized(dir));
  realtimeRadius = glm::length(v);
  // Held keys and outside callers can arrive here without a StartTouch.
  joystickStatus = JoystickStatus::Using;
  JoystickTouching.Invoke();
  TurnTarget();
}

void Joystick::TurnTarget() {
  engine::Transform* t = target.Get();
  if (!t || dataMethod != DataMethod::Origin) return;
  // offsetValue is the most degrees turned in one call and is not scaled by time, so turning speed
  // depends on the call rate.
  t->SetRotation(RotateTowards(t->rotation(), quaternion, offsetValue));
  if (motion == Motion::Dynamic) {
    // Runs after the turn, so the step follows the new facing. A full push moves at
    // targetMoveSpeed units per second, a half push at half of it.
    t->SetPosition(t->position() + t->forward() * (perRadius * realtimeRadius * engine::Time::deltaTime() * targetMoveSpeed));
  }
}

void Joystick::TouchUpEvent() {
  // Raised before the reset, so listeners can still read the last heading and radius.
  JoystickTouchUp.Invoke();
  joystickStatus = JoystickStatus::Unused;
  ResetKnob();
  quaternion = engine::QuaternionIdentity();
  if (mode == Mode::ClickFllow || mode == Mode::Click) ShowBackground(false);
}

void Joystick::ResetKnob() {
  if (joystickCircle) joystickCircle->SetLocalPosition(Vector3(0));
  realtimeRadius = 0;
}

void Joystick::ShowBackground(bool show) {
  if (background) background->gameObject()->SetActive(show);
}

}  // namespace battle
