#pragma once
// The developer overlay: performance figures with a frame-rate graph, bundle
// reference counts, live logic objects by class and a log console. The first scene
// carries it (the built-in template "Template/FrameworkMonitor"). A development tool:
// it starts only when FrameworkMonitorUIRef::enabled is set, which a development build
// takes from the environment (VESK_DEBUG_MONITOR=1); otherwise its object hides itself.
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/script.h"
#include "engine/ui/event_system.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "framework/tasks/task.h"

namespace engine {
class Button;
class CanvasScaler;
class GameObject;
class Image;
class InputField;
class RawImage;
class RectTransform;
class Text;
class Toggle;
class Transform;
}  // namespace engine

namespace framework {

class Kernel;
class FrameworkMonitor;
class FrameworkMonitorGraph;

enum class MonitorView { None = 0, Performance = 1, Bundle = 2, Components = 3, Debug = 4 };

// The panel's view script; its fields are set in the panel's template.
class FrameworkMonitorUIRef : public UIBehaviour {
 public:
  // Off unless a development build is started with VESK_DEBUG_MONITOR=1; a release
  // build never turns it on.
  static bool enabled;

  engine::Ref<engine::GameObject> text;  // row of the bundle and class lists
  engine::Ref<engine::GameObject> view;
  engine::Ref<engine::GameObject> v_performance, v_component, v_bundle, v_debug;
  engine::Ref<engine::InputField> i_bundle, i_component, i_debug;
  engine::Ref<engine::Transform> viewContent, componentViewContent, viewDebugContent;
  engine::Ref<engine::Toggle> performance, component, bundle, debugToggle;
  engine::Ref<engine::Button> viewButton;
  engine::Ref<engine::RawImage> rawImage;
  engine::Ref<engine::Toggle> graphToggle;
  engine::Ref<engine::Text> fps, avgfps, minfps, maxfps, memory, m_allocated, m_reserved, m_unusedReserverd;
  engine::Ref<engine::GameObject> debugItem;  // row of the console
  engine::Ref<engine::Button> debug_ClearButton;
  engine::Ref<engine::Toggle> debug_CollapseToggle, debug_LogToggle, debug_WarningToggle, debug_ErrorToggle;
  engine::Ref<engine::Text> debug_LogLable, debug_WarningLable, debug_ErrorLable;
  FrameworkMonitor* frameworkMonitor = nullptr;

  void Start() override;
  Task<void> StartAfterDelay();
  // Creates the monitor now (Start does it after 1 s of real time).
  void Launch();
};

// One console row.
class FrameworkMonitorDebugItem : public UIBehaviour {
 public:
  engine::Ref<engine::RectTransform> parent, self;
  engine::Ref<engine::Text> title, content;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Toggle> toggle;

  void OnCreate() override;
  void SetData(const std::string& condition, const std::string& stackTrace, engine::LogType type);
  void ToggleDetail(bool value);

 private:
  void Rebuild();
};

class FrameworkMonitor : public WorkBehaviour {
 public:
  struct Log {
    std::string condition;
    std::string stackTrace;
    engine::LogType type;
  };
  struct FrameworkMonitorBehaviour {
    std::string name;
    int32_t totalCount = 0, activeCount = 0, disableCount = 0;
  };
  // The console keeps the latest lines only.
  static constexpr std::size_t kMaxLogs = 1000;

  ~FrameworkMonitor() override;

  FrameworkMonitorUIRef* frameworkMonitorUI = nullptr;
  Kernel* kernel = nullptr;
  std::vector<engine::Ref<engine::Text>> texts;
  MonitorView monitorView = MonitorView::None;
  MonitorView closeView = MonitorView::Performance;
  FrameworkMonitorGraph* graph = nullptr;
  float minFPS = std::numeric_limits<float>::infinity();
  float maxFPS = 0;
  int32_t framesPassed = 0;
  float fpsTotal = 0;
  std::string stringBuilder;
  std::map<std::string, FrameworkMonitorBehaviour> behaviours;
  std::vector<engine::Ref<engine::Text>> behaviourTexts;
  std::deque<Log> logs;
  // The console rows, one per entry of logs (empty where the panel has no row template).
  std::deque<engine::Ref<FrameworkMonitorDebugItem>> debugItmes;
  std::map<engine::LogType, int32_t> logCount;

  // Readouts of the performance page: the machine's memory, and the C heap's bytes
  // in use, held from the system, and held but free.
  static std::function<int64_t()> systemMemoryMB;
  static std::function<int64_t()> allocatedBytes, reservedBytes, unusedReservedBytes;

  void Awake();
  void RegisterListener();
  void Start();
  void LateUpdate();
  void ChangeViewStatus();
  void ChangePerformanceViewStatus(bool value);
  void ChangeBundleViewStatus(bool value);
  void ChangeComponentsViewStatus(bool value);
  void ChangeDebugViewStatus(bool value);
  void ChangeGraphViewStatus(bool value);
  void LogCallBack(const std::string& condition, const std::string& stackTrace, engine::LogType type);
  void DebugView();
  void DebugViewInputCallBack(const std::string& value);
  void DebugViewToggleCallBack(bool value);
  void DebugViewCollapseToggleCallBack(bool value);
  void DebugViewClearCallBack();
  void ClaerLogCount();
  void UpdatePerformance(float unscaledDeltaTime);
  void UpdateBundle();
  void UpdateComponents();
  // The game's own classes: those outside the engine's and the framework's namespaces.
  static bool IsGameClass(const std::string& fullName);
  void OnDispose() override;

  // Lines that may expose a save archive, a token or a platform id are cut.
  static std::string Redact(const std::string& line);

 private:
  void Take(Log log);
  void SetGraphActive(bool on);
  void ShowPage(MonitorView page, bool on);
  // Row k of a list shows `line`, made from the row template when new.
  void ShowRow(std::vector<engine::Ref<engine::Text>>& rows, std::size_t k, engine::Transform* parent,
               const std::string& line);
  int listener_ = 0;
  std::thread::id mainThread_;
  // Shared with the log listener, so a line logged on another thread while the
  // monitor goes never reaches freed memory.
  struct Pending {
    std::mutex mutex;
    std::deque<Log> lines;
  };
  std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};

// A logic class without members; nothing makes one.
class FrameworkMonitorGraphic : public WorkBehaviour {};

// Canvas-scaler maths shared by the floating button and the panel resizer.
float GetScale(float width, float height, const engine::CanvasScaler* canvasScaler);

// The floating button: dragged to either screen edge, tapped to show or hide the panel.
class FrameworkMonitorRelocate : public engine::Script,
                                 public engine::IPointerDownHandler,
                                 public engine::IBeginDragHandler,
                                 public engine::IDragHandler,
                                 public engine::IPointerUpHandler,
                                 public engine::IPointerClickHandler {
 public:
  engine::Ref<FrameworkMonitorUIRef> uiRef;
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Vector2 vector2{0, 0};
  engine::Vector2 halfScreen{0, 0};
  engine::Vector4 vector4{0, 0, 0, 0};
  float scale = 1;
  bool isDrag = false;
  engine::Vector2 fixedPos{0, 0};
  engine::Ref<engine::CanvasScaler> scaler;
  int screenWidth = 0, screenHeight = 0;

  void Start() override;
  void LateUpdate() override;  // follows a change of screen size
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;

  // The snap positions for a screen of this many pixels.
  void Layout(int width, int height);

 private:
  void Place();
};

// The panel's resize handle: the panel height follows the pointer's distance from
// the top of the screen.
class FrameworkMonitorResize : public engine::Script, public engine::IDragHandler {
 public:
  engine::Ref<engine::RectTransform> view;
  engine::Ref<engine::Image> background;
  engine::Vector2 vector2{0, 0};
  float maxY = 0, minY = 800, preValue = 0, scale = 1;
  engine::Ref<engine::CanvasScaler> scaler;
  int screenWidth = 0, screenHeight = 0;

  void Start() override;
  void LateUpdate() override;  // follows a change of screen size
  void OnDrag(engine::PointerEventData& e) override;

  void Layout(int width, int height);
  // The panel height for a pointer at `pointerY`, and the background alpha (0..1).
  float Height(float pointerY) const;
  float Alpha(float height) const;
};

}  // namespace framework
