#pragma once
// The on-screen movement stick of the battle HUD: a background disc with a knob.
// It reads the touch (on the desktop the mouse and the arrow keys, as one input),
// keeps the knob within a radius of its centre and the direction as a rotation
// about the vertical axis (0 = up, clockwise), and raises touch down, touching and
// touch up. Readers take `quaternion` and `joystickStatus` (or GetAxis); the stick
// knows nothing of who moves with it.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "engine/ui/ui_event.h"

namespace engine {
class Camera;
class CanvasScaler;
class RectTransform;
class Transform;
}  // namespace engine

namespace battle {

class Joystick : public engine::Script {
 public:
  enum class InputMode { InputSystem = 0, LegacyInputManager = 1 };
  enum class Mode { Always = 0, ClickFllow = 1, Click = 2 };
  enum class Motion { Static = 0, Dynamic = 1 };
  enum class DataMethod { Origin = 0, Custom = 1 };
  // 0 reads input in the per-frame callback, 1 in the physics-step callback.
  enum class UpdateMethod { Update = 0, FixedUpdate = 1 };
  enum class JoystickStatus { Unused = 0, Using = 1 };

  // The adapter of an optional input-system component on the stick's object.
  struct InputSystemInfo {
    virtual ~InputSystemInfo() = default;
    int touchId = 0;
    bool wasPressedThisFrame = false;
    bool isPressed = false;
    bool wasReleasedThisFrame = false;
    engine::Vector2 position{0, 0};
    virtual void UpdateData() = 0;
  };
  static constexpr const char* kInputSystemHandle = "JoystickInputSystemHandle";

  using TouchDown = engine::UIEvent<>;
  using Touching = engine::UIEvent<>;
  using TouchUp = engine::UIEvent<>;

  float joyRadius = 0;
  engine::Ref<engine::RectTransform> background;
  engine::Ref<engine::RectTransform> joystickCircle;
  engine::Ref<engine::Transform> target;
  bool enable = false;
  InputMode inputMode = InputMode::LegacyInputManager;
  float offsetCicle = 0;
  float antiMissing = 0;
  float offsetValue = 6.5f;
  float targetMoveSpeed = 1;
  Mode mode = Mode::Always;
  Motion motion = Motion::Static;
  DataMethod dataMethod = DataMethod::Origin;
  UpdateMethod updateMethod = UpdateMethod::Update;
  TouchDown JoystickTouchDown;
  Touching JoystickTouching;
  TouchUp JoystickTouchUp;
  float realtimeRadius = 0;
  float perRadius = 0;
  engine::Quaternion quaternion = engine::QuaternionIdentity();
  JoystickStatus joystickStatus = JoystickStatus::Unused;
  // True in this build (a desktop program): the mouse and the arrow keys drive the
  // stick. False reads touch 0 as on a phone.
  bool isEditor = false;
  engine::Ref<engine::Camera> uiCamera;
  engine::Ref<engine::RectTransform> canvas;
  float scale = 1;
  float bgSize = 150;
  float circleSize = 60;
  int renderMode = 0;
  engine::Ref<engine::Component> inputSystemInfo;
  int keyboardKeyCount = 0;
  engine::Vector3 cursorPos{0, 0, 0};
  engine::Vector3 dir{0, 0, 0};

  Joystick* Init(engine::Camera* camera);
  void UpdateSize(float backgroundSize, float controllerSize);
  void SetEnable(bool flag);
  float GetRealtimeRadius() const { return perRadius * realtimeRadius; }
  engine::Quaternion GetRotation() const { return quaternion; }
  engine::Vector2 GetAxis() const;
  JoystickStatus GetJoystickStatus() const { return joystickStatus; }
  void SetTragetMoveSpeed(float value) { targetMoveSpeed = value; }
  void TouchDownEvent(engine::Vector3 position);
  void TouchingEvent(engine::Vector3 position);
  void TouchUpEvent();

  // The UI scale of a screen of that size under the scaler (1 without one, or
  // unless it scales with the screen size).
  static float GetScale(float width, float height, const engine::CanvasScaler* scaler);

  void Update() override;
  void FixedUpdate() override;

 private:
  void ReadInput();
  void ReadTouch();
  void ReadKeys();
  void ReadMouse();
  void ReadInputSystem();
  // A touch start; `pointerId` < 0 for a start that no pointer made (the keys).
  void StartTouch(engine::Vector3 position, int pointerId);
  engine::Vector3 CentreOnScreen() const;
  void ResetKnob();
  void ShowBackground(bool show);
  void TurnTarget();
};

}  // namespace battle
