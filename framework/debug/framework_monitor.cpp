#include "framework/debug/framework_monitor.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <typeinfo>
#include <cstdio>
#include <regex>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "framework/assets/assets_manager.h"
#include "framework/core/kernel.h"
#include "framework/core/systems.h"
#include "framework/debug/framework_monitor_graph.h"
#include "framework/tasks/async_task.h"

namespace framework {

VESK_REGISTER_TYPE(FrameworkMonitorUIRef, engine::Script);
VESK_REGISTER_TYPE(FrameworkMonitor, WorkBehaviour);

class FrameworkMonitorAwakeSystem : public AwakeSystem<FrameworkMonitor> {
 public:
  void Awake(FrameworkMonitor* self) override { self->Awake(); }
};
KERNEL_SYSTEM(FrameworkMonitorAwakeSystem);
class FrameworkMonitorStartSystem : public StartSystem<FrameworkMonitor> {
 public:
  void Start(FrameworkMonitor* self) override {
    self->RegisterListener();
    self->Start();
  }
};
KERNEL_SYSTEM(FrameworkMonitorStartSystem);
class FrameworkMonitorLateUpdateSystem : public LateUpdateSystem<FrameworkMonitor> {
 public:
  void LateUpdate(FrameworkMonitor* self) override { self->LateUpdate(); }
};
KERNEL_SYSTEM(FrameworkMonitorLateUpdateSystem);

bool FrameworkMonitorUIRef::enabled = false;

std::function<int64_t()> FrameworkMonitor::systemMemoryMB = [] { return int64_t{0}; };
std::function<int64_t()> FrameworkMonitor::allocatedBytes = [] { return int64_t{0}; };
std::function<int64_t()> FrameworkMonitor::reservedBytes = [] { return int64_t{0}; };
std::function<int64_t()> FrameworkMonitor::unusedReservedBytes = [] { return int64_t{0}; };

namespace {

std::string Fixed2(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}
void SetLabel(engine::Text* label, const std::string& text) {
  if (label) label->SetText(text);
}
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
enum class Group { Log, Warning, Error };
Group GroupOf(engine::LogType t) {
  switch (t) {
    case engine::LogType::Error:
    case engine::LogType::Assert:
    case engine::LogType::Exception: return Group::Error;
    case engine::LogType::Warning: return Group::Warning;
    default: return Group::Log;
  }
}
bool ToggleOn(const engine::Toggle* t) { return t == nullptr || t->isOn(); }

}  // namespace

void FrameworkMonitorUIRef::Start() {
  if (!enabled) return;
  StartAfterDelay();
}

Task<void> FrameworkMonitorUIRef::StartAfterDelay() {
  // One second of real time, whatever the game speed.
  const double until = engine::Time::realtimeSinceStartup() + 1.0;
  while (engine::Time::realtimeSinceStartup() < until) co_await AsyncTask::Yield();
  Launch();
}

void FrameworkMonitorUIRef::Launch() {
  if (frameworkMonitor) return;
  UIBehaviour::OnCreate();
  frameworkMonitor = AddComponent<FrameworkMonitor>();
  frameworkMonitor->frameworkMonitorUI = this;
}

FrameworkMonitor::~FrameworkMonitor() {
  if (listener_) engine::Debug::RemoveLogListener(listener_);
}

void FrameworkMonitor::Awake() {
  if (engine::GameObject* canvas = engine::GameObject::Find("Canvas")) kernel = canvas->GetComponent<Kernel>();
  mainThread_ = std::this_thread::get_id();
  if (listener_) engine::Debug::RemoveLogListener(listener_);
  engine::Ref<FrameworkMonitor> self(this);
  std::shared_ptr<Pending> pending = pending_;
  const std::thread::id mainThread = mainThread_;
  listener_ = engine::Debug::AddLogListener(
      [self, pending, mainThread](const std::string& message, const std::string& stack, engine::LogType type) {
        if (std::this_thread::get_id() == mainThread) {
          if (FrameworkMonitor* m = self.Get()) m->LogCallBack(message, stack, type);
          return;
        }
        // Lines from other threads wait for the main thread's late pass.
        std::lock_guard<std::mutex> lock(pending->mutex);
        if (pending->lines.size() >= kMaxLogs) pending->lines.pop_front();
        pending->lines.push_back({message, stack, type});
      });
}

void FrameworkMonitor::RegisterListener() {
  FrameworkMonitorUIRef* ui = frameworkMonitorUI;
  if (!ui) return;
  engine::Ref<FrameworkMonitor> self(this);
  auto bind = [self](engine::Toggle* t, void (FrameworkMonitor::*fn)(bool)) {
    if (!t) return;
    t->onValueChanged.RemoveAllListeners();
    t->onValueChanged.AddListener([self, fn](bool v) {
      if (FrameworkMonitor* m = self.Get()) (m->*fn)(v);
    });
  };
  bind(ui->component, &FrameworkMonitor::ChangeComponentsViewStatus);
  bind(ui->performance, &FrameworkMonitor::ChangePerformanceViewStatus);
  bind(ui->bundle, &FrameworkMonitor::ChangeBundleViewStatus);
  bind(ui->graphToggle, &FrameworkMonitor::ChangeGraphViewStatus);
  bind(ui->debugToggle, &FrameworkMonitor::ChangeDebugViewStatus);
  for (engine::Toggle* t : {ui->debug_LogToggle, ui->debug_WarningToggle, ui->debug_ErrorToggle}) {
    if (!t) continue;
    t->onValueChanged.RemoveAllListeners();
    t->onValueChanged.AddListener([self](bool) {
      if (FrameworkMonitor* m = self.Get()) m->DebugView();
    });
  }
  if (ui->i_debug) {
    ui->i_debug->onEndEdit.RemoveAllListeners();
    ui->i_debug->onEndEdit.AddListener([self](const std::string&) {
      if (FrameworkMonitor* m = self.Get()) m->DebugView();
    });
  }
}

void FrameworkMonitor::Start() {
  graph = AddComponent<FrameworkMonitorGraph>();
  graph->Init(frameworkMonitorUI ? frameworkMonitorUI->rawImage : nullptr);
  graph->isActive = false;
}

void FrameworkMonitor::SetGraphActive(bool on) {
  if (graph) graph->isActive = on;
}

void FrameworkMonitor::ChangeViewStatus() {
  viewShown = !viewShown;
  if (frameworkMonitorUI) Show(frameworkMonitorUI->view, viewShown);
  if (viewShown) {
    monitorView = closeView;
    SetGraphActive(monitorView == MonitorView::Performance);
  } else {
    closeView = monitorView;
    monitorView = MonitorView::None;
    SetGraphActive(false);
  }
}

void FrameworkMonitor::ShowPage(MonitorView page, bool on) {
  if (frameworkMonitorUI) {
    engine::GameObject* go = page == MonitorView::Performance ? frameworkMonitorUI->v_performance
                             : page == MonitorView::Bundle    ? frameworkMonitorUI->v_bundle
                             : page == MonitorView::Components ? frameworkMonitorUI->v_component
                                                               : frameworkMonitorUI->v_debug;
    Show(go, on);
  }
  if (!on) return;
  monitorView = page;
  SetGraphActive(page == MonitorView::Performance);
}

void FrameworkMonitor::ChangePerformanceViewStatus(bool v) { ShowPage(MonitorView::Performance, v); }
void FrameworkMonitor::ChangeBundleViewStatus(bool v) { ShowPage(MonitorView::Bundle, v); }
void FrameworkMonitor::ChangeComponentsViewStatus(bool v) { ShowPage(MonitorView::Components, v); }
void FrameworkMonitor::ChangeDebugViewStatus(bool v) { ShowPage(MonitorView::Debug, v); }

void FrameworkMonitor::ChangeGraphViewStatus(bool v) {
  if (frameworkMonitorUI && frameworkMonitorUI->rawImage) Show(frameworkMonitorUI->rawImage->gameObject(), v);
  SetGraphActive(v);
}

void FrameworkMonitor::LateUpdate() {
  std::deque<Log> arrived;
  {
    std::lock_guard<std::mutex> lock(pending_->mutex);
    arrived.swap(pending_->lines);
  }
  for (Log& l : arrived) LogCallBack(l.condition, l.stackTrace, l.type);
  switch (monitorView) {
    case MonitorView::Performance: UpdatePerformance(engine::Time::unscaledDeltaTime()); break;
    case MonitorView::Bundle: UpdateBundle(); break;
    case MonitorView::Components: UpdateComponents(); break;
    default: break;
  }
}

void FrameworkMonitor::UpdatePerformance(float dt) {
  // A frame without time would make the rate infinite and stick in the maximum.
  if (!(dt > 0)) return;
  const float f = 1 / dt;
  fpsTotal += f;
  framesPassed += 1;
  const float avg = fpsTotal / static_cast<float>(framesPassed);
  fpsText = Fixed2(f);
  avgText = Fixed2(avg);
  if (graph) {
    graph->fpsInfos.push_back({f, avg});
    if (!graph->isActive && graph->fpsInfos.size() > 1000) graph->fpsInfos.clear();
  }
  if (f > maxFPS && framesPassed >= 11) {
    maxFPS = f;
    maxText = Fixed2(f);
  }
  if (f < minFPS && framesPassed >= 11) {
    minFPS = f;
    minText = Fixed2(f);
  }
  if (framesPassed >= 36000) {
    framesPassed = 10;
    fpsTotal = 0;
  }
  memoryText = std::to_string(systemMemoryMB()) + " MB";
  allocatedText = std::to_string(allocatedBytes() / 1048576) + "MB";
  reservedText = std::to_string(reservedBytes() / 1048576) + "MB";
  unusedText = std::to_string(unusedReservedBytes() / 1048576) + "MB";
  if (FrameworkMonitorUIRef* ui = frameworkMonitorUI) {
    SetLabel(ui->fps, fpsText);
    SetLabel(ui->avgfps, avgText);
    if (!maxText.empty()) SetLabel(ui->maxfps, maxText);
    if (!minText.empty()) SetLabel(ui->minfps, minText);
    SetLabel(ui->memory, memoryText);
    SetLabel(ui->m_allocated, allocatedText);
    SetLabel(ui->m_reserved, reservedText);
    SetLabel(ui->m_unusedReserverd, unusedText);
  }
}

void FrameworkMonitor::UpdateBundle() {
  const std::string filter = frameworkMonitorUI && frameworkMonitorUI->i_bundle ? frameworkMonitorUI->i_bundle->text() : "";
  std::size_t k = 0;
  for (const auto& [name, count] : AssetsManager::refCount) {
    if (!filter.empty() && name.find(filter) == std::string::npos) continue;
    if (k == texts.size()) texts.emplace_back();
    texts[k].text = name + " 引用数" + std::to_string(count);
    texts[k].shown = true;
    ++k;
  }
  for (; k < texts.size(); ++k) texts[k].shown = false;
}

namespace {
std::string FullName(const std::type_info& t) {
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && d ? d : t.name();
  std::free(d);
  return out;
}
}  // namespace

bool FrameworkMonitor::IsGameClass(const std::string& fullName) {
  return fullName.rfind("framework::", 0) != 0 && fullName.rfind("engine::", 0) != 0 &&
         fullName.rfind("std::", 0) != 0;
}

void FrameworkMonitor::UpdateComponents() {
  behaviours.clear();
  if (kernel) {
    kernel->ForEachBehaviour([this](Behaviour* b) {
      if (!b) return;
      std::string name = FullName(typeid(*b));
      if (!IsGameClass(name)) return;
      FrameworkMonitorBehaviour& e = behaviours[name];
      e.name = name;
      e.totalCount += 1;
      (b->isActive ? e.activeCount : e.disableCount) += 1;
    });
  }
  const std::string filter =
      frameworkMonitorUI && frameworkMonitorUI->i_component ? frameworkMonitorUI->i_component->text() : "";
  std::size_t k = 0;
  for (const auto& [name, e] : behaviours) {
    if (!filter.empty() && name.find(filter) == std::string::npos) continue;
    if (k == behaviourTexts.size()) behaviourTexts.emplace_back();
    behaviourTexts[k].text = name + " 数量:" + std::to_string(e.totalCount) + " 运行中:" + std::to_string(e.activeCount) +
                             " 暂停中:" + std::to_string(e.disableCount);
    behaviourTexts[k].shown = true;
    ++k;
  }
  for (; k < behaviourTexts.size(); ++k) behaviourTexts[k].shown = false;
}

std::string FrameworkMonitor::Redact(const std::string& line) {
  // Request logs carry whole bodies (the cloud archive among them): keep the head only.
  std::string out = line;
  auto data = out.find("data=");
  if (data != std::string::npos) out = out.substr(0, data + 5) + "<omitted>";
  static const std::regex secret(
      R"re(("?(?:token|access_token|accessToken|uuid|openid|openId|platformId|userId|uid)"?\s*[:=]\s*)"?[^",}&\s]*"?)re");
  return std::regex_replace(out, secret, "$1<omitted>");
}

void FrameworkMonitor::Take(Log log) {
  logs.push_back(std::move(log));
  debugItmes.push_back({logs.back().condition, true});
  if (logs.size() > kMaxLogs) {
    logs.pop_front();
    debugItmes.pop_front();
  }
}

void FrameworkMonitor::LogCallBack(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
  Take({Redact(condition), stackTrace, type});
  const Group g = GroupOf(type);
  const engine::LogType key = g == Group::Error     ? engine::LogType::Error
                              : g == Group::Warning ? engine::LogType::Warning
                                                    : engine::LogType::Log;
  const int32_t n = ++logCount[key];
  FrameworkMonitorUIRef* ui = frameworkMonitorUI;
  switch (g) {
    case Group::Error:
      errorLabel = "<sprite=2>" + std::to_string(n);
      if (ui) SetLabel(ui->debug_ErrorLable, errorLabel);
      break;
    case Group::Warning:
      warningLabel = "<sprite=1>" + std::to_string(n);
      if (ui) SetLabel(ui->debug_WarningLable, warningLabel);
      break;
    case Group::Log:
      logLabel = "<sprite=0>" + std::to_string(n);
      if (ui) SetLabel(ui->debug_LogLable, logLabel);
      break;
  }
  if (monitorView == MonitorView::Debug) DebugView();
}

void FrameworkMonitor::DebugView() {
  FrameworkMonitorUIRef* ui = frameworkMonitorUI;
  const std::string filter = ui && ui->i_debug ? ui->i_debug->text() : "";
  for (std::size_t i = 0; i < logs.size(); ++i) {
    const Group g = GroupOf(logs[i].type);
    const engine::Toggle* t = !ui                  ? nullptr
                              : g == Group::Error   ? ui->debug_ErrorToggle
                              : g == Group::Warning ? ui->debug_WarningToggle
                                                    : ui->debug_LogToggle;
    debugItmes[i].shown = (filter.empty() || logs[i].condition.find(filter) != std::string::npos) && ToggleOn(t);
  }
}

void FrameworkMonitor::DebugViewClearCallBack() {
  debugItmes.clear();
  logs.clear();
  ClaerLogCount();
}

void FrameworkMonitor::ClaerLogCount() {
  logCount.clear();
  logLabel = "<sprite=0>0";
  warningLabel = "<sprite=1>0";
  errorLabel = "<sprite=2>0";
  if (FrameworkMonitorUIRef* ui = frameworkMonitorUI) {
    SetLabel(ui->debug_LogLable, logLabel);
    SetLabel(ui->debug_WarningLable, warningLabel);
    SetLabel(ui->debug_ErrorLable, errorLabel);
  }
}

void FrameworkMonitor::OnDispose() {
  if (listener_) engine::Debug::RemoveLogListener(listener_);
  listener_ = 0;
}

float GetScale(float width, float height, const engine::CanvasScaler* s) {
  using engine::CanvasScaler;
  if (!s || s->uiScaleMode != CanvasScaler::ScaleMode::ScaleWithScreenSize) return 1;
  const float rw = width / s->referenceResolution.x, rh = height / s->referenceResolution.y;
  switch (s->screenMatchMode) {
    case CanvasScaler::ScreenMatchMode::MatchWidthOrHeight: {
      const float m = s->matchWidthOrHeight;
      return std::pow(rw, 1 - m) * std::pow(rh, m);
    }
    case CanvasScaler::ScreenMatchMode::Expand: return std::min(rw, rh);
    case CanvasScaler::ScreenMatchMode::Shrink: return std::max(rw, rh);
  }
  throw std::out_of_range("screenMatchMode");
}

void FrameworkMonitorRelocate::Layout(float screenWidth, float screenHeight, float s) {
  scale = s > 0 ? s : 1;
  const float W = screenWidth / scale, H = screenHeight / scale;
  vector4 = {0, H / 2 - 64, 64 - H / 2, W - 128};
  halfScreen = {W / 2, H / 2};
}

void FrameworkMonitorRelocate::OnBeginDrag(engine::Vector2 pointer) {
  fixedPos = {pointer.x / scale - position.x, pointer.y / scale - position.y - halfScreen.y};
}

void FrameworkMonitorRelocate::OnDrag(engine::Vector2 pointer) {
  position = {pointer.x / scale - fixedPos.x, pointer.y / scale - fixedPos.y - halfScreen.y};
  isDrag = true;
}

void FrameworkMonitorRelocate::OnPointerUp() {
  position.x = position.x < halfScreen.x ? vector4.x : vector4.w;
  position.y = std::clamp(position.y, vector4.z, vector4.y);
}

void FrameworkMonitorRelocate::OnPointerClick() {
  if (!isDrag && monitor && !monitor->isDisposed) monitor->ChangeViewStatus();
  isDrag = false;
}

void FrameworkMonitorResize::Layout(float screenHeightPixels, float s) {
  screenHeight = screenHeightPixels;
  minY = 800;
  maxY = 0.9f * screenHeightPixels;
  preValue = 170 / (0.9f * screenHeightPixels - 800);
  scale = s > 0 ? s : 1;
}

float FrameworkMonitorResize::Height(float pointerY) const {
  float h = (screenHeight - pointerY) / scale;
  h = std::max(h, minY);
  return std::min(h, maxY);
}

float FrameworkMonitorResize::Alpha(float height) const {
  float a = ((height - 800) * preValue + 64) / 255;
  return std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 64.0f / 255;
}

}  // namespace framework
