#pragma once
// The developer overlay: performance figures with a frame-rate graph, bundle
// reference counts, live logic objects by class and a log console. A development
// tool: it starts only when FrameworkMonitorUIRef::enabled is set.
#include <cstdint>
#include <deque>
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
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "framework/tasks/task.h"

namespace engine {
class Text;
class Toggle;
class InputField;
class RawImage;
class GameObject;
class CanvasScaler;
}  // namespace engine

namespace framework {

class Kernel;
class FrameworkMonitor;
class FrameworkMonitorGraph;

enum class MonitorView { None = 0, Performance = 1, Bundle = 2, Components = 3, Debug = 4 };

class FrameworkMonitorUIRef : public UIBehaviour {
 public:
  // Off unless a development build turns it on.
  static bool enabled;

  engine::GameObject* view = nullptr;
  engine::GameObject *v_performance = nullptr, *v_component = nullptr, *v_bundle = nullptr, *v_debug = nullptr;
  engine::InputField *i_bundle = nullptr, *i_component = nullptr, *i_debug = nullptr;
  engine::Toggle *performance = nullptr, *component = nullptr, *bundle = nullptr, *debugToggle = nullptr;
  engine::RawImage* rawImage = nullptr;
  engine::Toggle* graphToggle = nullptr;
  engine::Text *fps = nullptr, *avgfps = nullptr, *minfps = nullptr, *maxfps = nullptr, *memory = nullptr,
               *m_allocated = nullptr, *m_reserved = nullptr, *m_unusedReserverd = nullptr;
  engine::Toggle *debug_LogToggle = nullptr, *debug_WarningToggle = nullptr, *debug_ErrorToggle = nullptr;
  engine::Text *debug_LogLable = nullptr, *debug_WarningLable = nullptr, *debug_ErrorLable = nullptr;
  FrameworkMonitor* frameworkMonitor = nullptr;

  void Start() override;
  Task<void> StartAfterDelay();
  // Creates the monitor now (Start does it after 1 s of real time).
  void Launch();
};

class FrameworkMonitor : public WorkBehaviour {
 public:
  struct Log {
    std::string condition;
    std::string stackTrace;
    engine::LogType type;
  };
  struct Row {
    std::string text;
    bool shown = false;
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
  std::vector<Row> texts;
  MonitorView monitorView = MonitorView::None;
  MonitorView closeView = MonitorView::Performance;
  FrameworkMonitorGraph* graph = nullptr;
  float minFPS = std::numeric_limits<float>::infinity();
  float maxFPS = 0;
  int32_t framesPassed = 0;
  float fpsTotal = 0;
  std::map<std::string, FrameworkMonitorBehaviour> behaviours;
  std::vector<Row> behaviourTexts;
  std::deque<Log> logs;
  std::deque<Row> debugItmes;  // the console rows, one per entry of logs
  std::map<engine::LogType, int32_t> logCount;
  bool viewShown = false;

  // Readouts the performance page shows (the device layer may replace them).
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
  void DebugViewClearCallBack();
  void ClaerLogCount();
  void UpdatePerformance(float unscaledDeltaTime);
  void UpdateBundle();
  void UpdateComponents();
  // The game's own classes: those outside the engine's and the framework's namespaces.
  static bool IsGameClass(const std::string& fullName);
  void OnDispose() override;

  std::string fpsText, avgText, minText, maxText, memoryText, allocatedText, reservedText, unusedText;
  std::string logLabel = "<sprite=0>0", warningLabel = "<sprite=1>0", errorLabel = "<sprite=2>0";

  // Lines that may expose a save archive, a token or a platform id are cut.
  static std::string Redact(const std::string& line);

 private:
  void Take(Log log);
  void SetGraphActive(bool on);
  void ShowPage(MonitorView page, bool on);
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

// Canvas-scaler maths shared by the floating button and the panel resizer.
float GetScale(float width, float height, const engine::CanvasScaler* canvasScaler);

// The floating button's drag, snap and tap.
class FrameworkMonitorRelocate {
 public:
  engine::Vector2 position{0, 0};
  engine::Vector2 halfScreen{0, 0};
  engine::Vector4 vector4{0, 0, 0, 0};
  float scale = 1;
  bool isDrag = false;
  engine::Vector2 fixedPos{0, 0};
  FrameworkMonitor* monitor = nullptr;

  void Layout(float screenWidth, float screenHeight, float scale);
  void OnBeginDrag(engine::Vector2 pointer);
  void OnDrag(engine::Vector2 pointer);
  void OnPointerUp();
  void OnPointerClick();
};

// The panel height follows the pointer's distance from the top of the screen.
struct FrameworkMonitorResize {
  float minY = 800, maxY = 0, preValue = 0, scale = 1, screenHeight = 0;
  void Layout(float screenHeightPixels, float scale);
  // The panel height for a pointer at `pointerY`, and the background alpha (0..1).
  float Height(float pointerY) const;
  float Alpha(float height) const;
};

}  // namespace framework
