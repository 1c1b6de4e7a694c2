/*
 * Runs an in-game debug panel with frame rates and heap figures, asset reference counts, logic
 * objects by class, and a log console. FrameworkMonitorUIRef holds the widgets and, if enabled,
 * makes a FrameworkMonitor about a second after Start. The monitor's late pass drains log lines
 * from other threads and refreshes the page named by monitorView. FrameworkMonitorRelocate handles
 * dragging and turns a tap into opening or closing the panel, while FrameworkMonitorResize sets
 * the view's height and the background's opacity. The console pairs logs and debugItmes by index,
 * so the two must change together.
 */
#include "framework/debug/framework_monitor.h"

#include <cxxabi.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/templates/serialized_field.h"
#include "engine/templates/template.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "framework/assets/assets_manager.h"
#include "framework/core/kernel.h"
#include "framework/core/systems.h"
#include "framework/debug/framework_monitor_graph.h"
#include "framework/pool/object_management.h"
#include "framework/tasks/async_task.h"

namespace framework {

VESK_REGISTER_TYPE_WITH(FrameworkMonitorUIRef, UIBehaviour, [](auto& b) {
  using U = FrameworkMonitorUIRef;
  engine::SerializeField(b, "text", &U::text);
  engine::SerializeField(b, "view", &U::view);
  engine::SerializeField(b, "v_performance", &U::v_performance);
  engine::SerializeField(b, "v_component", &U::v_component);
  engine::SerializeField(b, "v_bundle", &U::v_bundle);
  engine::SerializeField(b, "v_debug", &U::v_debug);
  engine::SerializeField(b, "i_bundle", &U::i_bundle);
  engine::SerializeField(b, "i_component", &U::i_component);
  engine::SerializeField(b, "i_debug", &U::i_debug);
  engine::SerializeField(b, "viewContent", &U::viewContent);
  engine::SerializeField(b, "componentViewContent", &U::componentViewContent);
  engine::SerializeField(b, "viewDebugContent", &U::viewDebugContent);
  engine::SerializeField(b, "performance", &U::performance);
  engine::SerializeField(b, "component", &U::component);
  engine::SerializeField(b, "bundle", &U::bundle);
  engine::SerializeField(b, "debugToggle", &U::debugToggle);
  engine::SerializeField(b, "viewButton", &U::viewButton);
  engine::SerializeField(b, "rawImage", &U::rawImage);
  engine::SerializeField(b, "graphToggle", &U::graphToggle);
  engine::SerializeField(b, "fps", &U::fps);
  engine::SerializeField(b, "avgfps", &U::avgfps);
  engine::SerializeField(b, "minfps", &U::minfps);
  engine::SerializeField(b, "maxfps", &U::maxfps);
  engine::SerializeField(b, "memory", &U::memory);
  engine::SerializeField(b, "m_allocated", &U::m_allocated);
  engine::SerializeField(b, "m_reserved", &U::m_reserved);
  engine::SerializeField(b, "m_unusedReserverd", &U::m_unusedReserverd);
  engine::SerializeField(b, "debugItem", &U::debugItem);
  engine::SerializeField(b, "debug_ClearButton", &U::debug_ClearButton);
  engine::SerializeField(b, "debug_CollapseToggle", &U::debug_CollapseToggle);
  engine::SerializeField(b, "debug_LogToggle", &U::debug_LogToggle);
  engine::SerializeField(b, "debug_WarningToggle", &U::debug_WarningToggle);
  engine::SerializeField(b, "debug_ErrorToggle", &U::debug_ErrorToggle);
  engine::SerializeField(b, "debug_LogLable", &U::debug_LogLable);
  engine::SerializeField(b, "debug_WarningLable", &U::debug_WarningLable);
  engine::SerializeField(b, "debug_ErrorLable", &U::debug_ErrorLable);
});
VESK_REGISTER_TYPE_WITH(FrameworkMonitorDebugItem, UIBehaviour, [](auto& b) {
  using D = FrameworkMonitorDebugItem;
  engine::SerializeField(b, "parent", &D::parent);
  engine::SerializeField(b, "self", &D::self);
  engine::SerializeField(b, "title", &D::title);
  engine::SerializeField(b, "content", &D::content);
  engine::SerializeField(b, "image", &D::image);
  engine::SerializeField(b, "toggle", &D::toggle);
});
VESK_REGISTER_TYPE(FrameworkMonitor, WorkBehaviour);
VESK_REGISTER_TYPE_WITH(FrameworkMonitorRelocate, engine::Script, [](auto& b) {
  engine::SerializeField(b, "rectTransform", &FrameworkMonitorRelocate::rectTransform);
});
VESK_REGISTER_TYPE_WITH(FrameworkMonitorResize, engine::Script, [](auto& b) {
  engine::SerializeField(b, "view", &FrameworkMonitorResize::view);
  engine::SerializeField(b, "background", &FrameworkMonitorResize::background);
});

// The hook is public, so MakeSystem can bind a direct thunk to it. It runs inside AddComponent,
// before Launch has set frameworkMonitorUI, so Awake must not need the widgets.
class FrameworkMonitorAwakeSystem : public AwakeSystem<FrameworkMonitor> {
 public:
  void Awake(FrameworkMonitor* self) override { self->Awake(); }
};
KERNEL_SYSTEM(FrameworkMonitorAwakeSystem);
// Listeners are bound in the start phase because only then has Launch filled in
// frameworkMonitorUI. They go on before the graph is made, which works because SetGraphActive
// accepts a missing graph.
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

VESK_REGISTER_TYPE(FrameworkMonitorGraphic, WorkBehaviour);

namespace {
// The build switch wins over the environment. Without it the variable must be exactly 1: unset,
// empty or "true" all leave the monitor off. The null test has to come first, since a std::string
// cannot be built from null.
bool MonitorWanted() {
#ifdef VESK_NO_DEBUG_MONITOR
  return false;
#else
  const char* v = std::getenv("VESK_DEBUG_MONITOR");
  return v && std::string(v) == "1";
#endif
}
}  // namespace

// Evaluated once during static initialisation, so changing the environment variable later has no
// effect; code can still set the flag before Start reads it.
bool FrameworkMonitorUIRef::enabled = MonitorWanted();

namespace {

// Adds one or two fields of a fresh glibc heap snapshot, chosen by member pointer; a null second
// pointer adds nothing. The fields of mallinfo2 are size_t, so heaps above 2 GB do not wrap as
// they would in the int fields of mallinfo.
int64_t HeapFigure(std::size_t mallinfo2::*part, std::size_t mallinfo2::*more = nullptr) {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<int64_t>(m.*part + (more ? m.*more : 0));
}

}  // namespace

std::function<int64_t()> FrameworkMonitor::systemMemoryMB = [] {
  // sysconf answers -1 when it cannot tell, which ends as 0 MB here. The product is taken in 64
  // bits: 1,048,576 pages of 4,096 bytes give 4,096 MB.
  const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? static_cast<int64_t>(pages) * size / 1048576 : int64_t{0};
};
// In use: small blocks handed out plus blocks mapped on their own; held: the heap
// arenas plus those mapped blocks; free: what the arenas hold unused.
std::function<int64_t()> FrameworkMonitor::allocatedBytes = [] {
  return HeapFigure(&mallinfo2::uordblks, &mallinfo2::hblkhd);
};
std::function<int64_t()> FrameworkMonitor::reservedBytes = [] {
  return HeapFigure(&mallinfo2::arena, &mallinfo2::hblkhd);
};
std::function<int64_t()> FrameworkMonitor::unusedReservedBytes = [] { return HeapFigure(&mallinfo2::fordblks); };

namespace {

// Rounds to two decimals, so 59.999 reads 60.00. The largest float has 39 digits before the point,
// so 64 bytes hold every value.
std::string Fixed2(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}
template <class T>
void SetLabel(const engine::Ref<T>& label, const std::string& text) {
  // A label that was never assigned or has been destroyed is skipped, so a panel may lack some of
  // its widgets.
  if (T* t = label.Get()) t->SetText(text);
}
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
// The console's three kinds of line; the number is also the icon of its counter.
enum class Group { Log = 0, Warning = 1, Error = 2 };
// Folds asserts and exceptions into Error; a type without a case of its own counts as a plain Log
// line.
Group GroupOf(engine::LogType t) {
  switch (t) {
    case engine::LogType::Error:
    case engine::LogType::Assert:
    case engine::LogType::Exception: return Group::Error;
    case engine::LogType::Warning: return Group::Warning;
    default: return Group::Log;
  }
}
// A missing toggle counts as on, so a panel without that switch still shows the lines it would
// have filtered.
bool ToggleOn(const engine::Toggle* t) { return t == nullptr || t->isOn(); }
void ShowCount(FrameworkMonitorUIRef& ui, Group g, int32_t n) {
  const engine::Ref<engine::Text>& label = g == Group::Error     ? ui.debug_ErrorLable
                                           : g == Group::Warning ? ui.debug_WarningLable
                                                                 : ui.debug_LogLable;
  // The group number goes into the sprite tag and the count follows it: twelve warnings give
  // sprite 1 and then 12.
  SetLabel(label, "<sprite=" + std::to_string(static_cast<int>(g)) + ">" + std::to_string(n));
}
std::string FilterOf(const engine::Ref<engine::InputField>& f) { return f ? f->text() : std::string(); }

}  // namespace

void FrameworkMonitorUIRef::Start() {
  if (!enabled) {
    // Switched off, the overlay neither shows its button nor takes taps.
    if (!frameworkMonitor) gameObject()->SetActive(false);
    return;
  }
  StartAfterDelay();
}

// Waits across frames through a Ref instead of this, because the overlay may be destroyed in the
// meantime. The reference is tested after every Yield, and a dead one ends the task before any
// member is touched.
Task<void> FrameworkMonitorUIRef::StartAfterDelay() {
  engine::Ref<FrameworkMonitorUIRef> self(this);
  // One second of real time, whatever the game speed.
  const double until = engine::Time::realtimeSinceStartup() + 1.0;
  while (engine::Time::realtimeSinceStartup() < until) {
    co_await AsyncTask::Yield();
    if (!self) co_return;
  }
  if (FrameworkMonitorUIRef* ui = self.Get()) ui->Launch();
}

// Does nothing once a monitor exists, so a direct call and the delayed one cannot make two.
// OnCreate comes first because it resets the disposed flags and switches on the child components
// already there; the new monitor is added after that.
void FrameworkMonitorUIRef::Launch() {
  if (frameworkMonitor) return;
  UIBehaviour::OnCreate();
  frameworkMonitor = AddComponent<FrameworkMonitor>();
  frameworkMonitor->frameworkMonitorUI = this;
}

void FrameworkMonitorDebugItem::OnCreate() {
  UIBehaviour::OnCreate();
  if (engine::Toggle* t = toggle.Get()) {
    // OnCreate may run again on the same row, and a listener left from the first time would handle
    // each change twice.
    t->onValueChanged.RemoveAllListeners();
    // The toggle keeps the lambda, so it holds a Ref and a change after the row is destroyed does
    // nothing.
    engine::Ref<FrameworkMonitorDebugItem> me(this);
    t->onValueChanged.AddListener([me](bool v) {
      if (FrameworkMonitorDebugItem* d = me.Get()) d->ToggleDetail(v);
    });
  }
}

void FrameworkMonitorDebugItem::SetData(const std::string& condition, const std::string& stackTrace,
                                        engine::LogType type) {
  SetLabel(title, condition);
  SetLabel(content, stackTrace);
  if (engine::Image* i = image.Get()) {
    const Group g = GroupOf(type);
    // The warning yellow is red 255, green 235 and blue 4 out of 255: 235 / 255 = 0.9216 and 4 /
    // 255 = 0.0157.
    i->SetColor(g == Group::Error     ? engine::Color{1, 0, 0, 1}
                : g == Group::Warning ? engine::Color{1, 0.92156863f, 0.015686275f, 1}
                                      : engine::Color{1, 1, 1, 1});
  }
  // Comes last, so the layout is measured with the new texts in place.
  Rebuild();
}

void FrameworkMonitorDebugItem::ToggleDetail(bool value) {
  if (engine::Text* c = content.Get()) Show(c->gameObject(), value);
  Rebuild();
}

// The row is laid out before its parent, so that the parent stacks its children by the row's new
// height.
void FrameworkMonitorDebugItem::Rebuild() {
  if (engine::RectTransform* r = self.Get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(r);
  if (engine::RectTransform* r = parent.Get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(r);
}

FrameworkMonitor::~FrameworkMonitor() {
  // Covers a monitor destroyed without OnDispose; after OnDispose the id is 0 and nothing is
  // removed twice.
  if (listener_) engine::Debug::RemoveLogListener(listener_);
}

void FrameworkMonitor::Awake() {
  // Without an object named Canvas the member is left untouched, and UpdateComponents tests it
  // before use.
  if (engine::GameObject* canvas = engine::GameObject::Find("Canvas")) kernel = canvas->GetComponent<Kernel>();
  mainThread_ = std::this_thread::get_id();
  // A repeated Awake replaces its listener instead of adding a second one, which would record
  // every line twice.
  if (listener_) engine::Debug::RemoveLogListener(listener_);
  engine::Ref<FrameworkMonitor> self(this);
  // The lambda shares ownership of the queue, so a thread that logs while the monitor goes away
  // still writes to live memory.
  std::shared_ptr<Pending> pending = pending_;
  const std::thread::id mainThread = mainThread_;
  listener_ = engine::Debug::AddLogListener(
      [self, pending, mainThread](const std::string& message, const std::string& stack, engine::LogType type) {
        // The thread that ran Awake counts as the main thread. Only there is the Ref resolved and
        // the UI touched; other threads reach nothing but the locked queue.
        if (std::this_thread::get_id() == mainThread) {
          if (FrameworkMonitor* m = self.Get()) m->LogCallBack(message, stack, type);
          return;
        }
        // Lines from other threads wait for the main thread's late pass.
        std::lock_guard<std::mutex> lock(pending->mutex);
        // Keeps the backlog at kMaxLogs lines when no late pass drains it, giving up the oldest
        // line first.
        if (pending->lines.size() >= kMaxLogs) pending->lines.pop_front();
        pending->lines.push_back({message, stack, type});
      });
}

void FrameworkMonitor::RegisterListener() {
  FrameworkMonitorUIRef* ui = frameworkMonitorUI;
  if (!ui) return;
  engine::Ref<FrameworkMonitor> self(this);
  // Ties one toggle to one member function. Earlier listeners are removed first, so binding again
  // does not double the calls, and a missing toggle is passed over.
  auto bind = [self](const engine::Ref<engine::Toggle>& toggle, void (FrameworkMonitor::*fn)(bool)) {
    engine::Toggle* t = toggle.Get();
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
  bind(ui->debug_LogToggle, &FrameworkMonitor::DebugViewToggleCallBack);
  bind(ui->debug_WarningToggle, &FrameworkMonitor::DebugViewToggleCallBack);
  bind(ui->debug_ErrorToggle, &FrameworkMonitor::DebugViewToggleCallBack);
  if (engine::InputField* f = ui->i_debug.Get()) {
    f->onEndEdit.RemoveAllListeners();
    f->onEndEdit.AddListener([self](const std::string& v) {
      if (FrameworkMonitor* m = self.Get()) m->DebugViewInputCallBack(v);
    });
  }
  if (engine::Button* b = ui->debug_ClearButton.Get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([self] {
      if (FrameworkMonitor* m = self.Get()) m->DebugViewClearCallBack();
    });
  }
  if (engine::Toggle* t = ui->debug_CollapseToggle.Get()) t->onValueChanged.RemoveAllListeners();
  // Opening and closing the panel comes from FrameworkMonitorRelocate::OnPointerClick, which calls
  // ChangeViewStatus.
  if (engine::Button* b = ui->viewButton.Get()) b->onClick.RemoveAllListeners();
}

void FrameworkMonitor::Start() {
  graph = AddComponent<FrameworkMonitorGraph>();
  graph->Init(frameworkMonitorUI ? frameworkMonitorUI->rawImage.Get() : nullptr);
  // The graph stays off until SetGraphActive turns it on with the performance page or the graph
  // toggle.
  graph->isActive = false;
}

void FrameworkMonitor::SetGraphActive(bool on) {
  if (graph) graph->isActive = on;
}

// Flips the panel and remembers its page. Closing on Performance stores it in closeView and sets
// monitorView to None, so the late pass does no page work; reopening restores Performance and
// restarts the graph.
void FrameworkMonitor::ChangeViewStatus() {
  engine::GameObject* view = frameworkMonitorUI ? frameworkMonitorUI->view.Get() : nullptr;
  if (!view) return;
  const bool shown = !view->activeSelf();
  view->SetActive(shown);
  if (shown) {
    monitorView = closeView;
    SetGraphActive(monitorView == MonitorView::Performance);
  } else {
    closeView = monitorView;
    monitorView = MonitorView::None;
    SetGraphActive(false);
  }
}

void FrameworkMonitor::ShowPage(MonitorView page, bool on) {
  if (FrameworkMonitorUIRef* ui = frameworkMonitorUI) {
    const engine::Ref<engine::GameObject>& go = page == MonitorView::Performance ? ui->v_performance
                                                : page == MonitorView::Bundle    ? ui->v_bundle
                                                : page == MonitorView::Components ? ui->v_component
                                                                                  : ui->v_debug;
    Show(go.Get(), on);
  }
  // Switching a page off only hides it. The page switched on sets monitorView, so changing tabs
  // ends the same whether the off or the on event arrives first.
  if (!on) return;
  monitorView = page;
  SetGraphActive(page == MonitorView::Performance);
}

void FrameworkMonitor::ChangePerformanceViewStatus(bool v) { ShowPage(MonitorView::Performance, v); }
void FrameworkMonitor::ChangeBundleViewStatus(bool v) { ShowPage(MonitorView::Bundle, v); }
void FrameworkMonitor::ChangeComponentsViewStatus(bool v) { ShowPage(MonitorView::Components, v); }
void FrameworkMonitor::ChangeDebugViewStatus(bool v) { ShowPage(MonitorView::Debug, v); }

void FrameworkMonitor::ChangeGraphViewStatus(bool v) {
  // Hiding the image also stops the graph, while monitorView and the page's figures carry on.
  if (frameworkMonitorUI && frameworkMonitorUI->rawImage) Show(frameworkMonitorUI->rawImage->gameObject(), v);
  SetGraphActive(v);
}

void FrameworkMonitor::LateUpdate() {
  std::deque<Log> arrived;
  {
    std::lock_guard<std::mutex> lock(pending_->mutex);
    // The swap keeps the lock short: rows are built after it is released, so other threads can log
    // meanwhile. Lines from those threads therefore appear after the lines the main thread logged
    // earlier in the frame.
    arrived.swap(pending_->lines);
  }
  for (Log& l : arrived) LogCallBack(l.condition, l.stackTrace, l.type);
  switch (monitorView) {
    case MonitorView::Performance: UpdatePerformance(engine::Time::unscaledDeltaTime()); break;
    case MonitorView::Bundle: UpdateBundle(); break;
    case MonitorView::Components: UpdateComponents(); break;
    // The debug page needs no work per frame, since LogCallBack refilters it as lines arrive; None
    // means the panel is closed.
    default: break;
  }
}

void FrameworkMonitor::UpdatePerformance(float dt) {
  // A frame without time would make the rate infinite and stick in the maximum.
  if (!(dt > 0)) return;
  FrameworkMonitorUIRef* ui = frameworkMonitorUI;
  const float f = 1 / dt;
  fpsTotal += f;
  framesPassed += 1;
  // This is the mean of the frame rates, not frames over time: frames of 0.01 s and 0.1 s give 100
  // and 10, so 55, although two frames in 0.11 s are about 18 per second.
  const float avg = fpsTotal / static_cast<float>(framesPassed);
  if (ui) {
    SetLabel(ui->fps, Fixed2(f));
    SetLabel(ui->avgfps, Fixed2(avg));
  }
  if (graph) {
    graph->fpsInfos.push_back({f, avg});
    // With the graph off, the history would grow with every frame; the entry that makes it 1,001
    // empties it.
    if (!graph->isActive && graph->fpsInfos.size() > 1000) graph->fpsInfos.clear();
  }
  // framesPassed already includes this frame, so the first ten frames never set an extreme and the
  // eleventh is the first that can.
  if (f > maxFPS && framesPassed >= 11) {
    maxFPS = f;
    if (ui) SetLabel(ui->maxfps, Fixed2(f));
  }
  if (f < minFPS && framesPassed >= 11) {
    minFPS = f;
    if (ui) SetLabel(ui->minfps, Fixed2(f));
  }
  if (framesPassed >= 36000) {
    framesPassed = 10;
    fpsTotal = 0;
  }
  if (!ui) return;
  SetLabel(ui->memory, std::to_string(systemMemoryMB()) + " MB");
  // Bytes are divided as integers and round down: 5,000,000 bytes read 4MB. Each figure takes its
  // own heap snapshot, so allocations between the calls may keep the three from adding up exactly.
  SetLabel(ui->m_allocated, std::to_string(allocatedBytes() / 1048576) + "MB");
  SetLabel(ui->m_reserved, std::to_string(reservedBytes() / 1048576) + "MB");
  SetLabel(ui->m_unusedReserverd, std::to_string(unusedReservedBytes() / 1048576) + "MB");
}

// Reuses row k, or makes it when k is one past the end. Callers must count k up from 0 without
// gaps, as a larger k would index outside the vector.
void FrameworkMonitor::ShowRow(std::vector<engine::Ref<engine::Text>>& rows, std::size_t k, engine::Transform* parent,
                               const std::string& line) {
  if (k == rows.size()) {
    engine::GameObject* original = frameworkMonitorUI ? frameworkMonitorUI->text.Get() : nullptr;
    engine::GameObject* g = original ? engine::Instantiate(original, parent, false) : nullptr;
    // A failed copy still adds an entry, a null one, so rows[k] below exists and later rows keep
    // their index. That row is not tried again.
    rows.emplace_back(g ? g->GetComponentInChildren<engine::Text>(true) : nullptr);
  }
  if (engine::Text* t = rows[k].Get()) {
    t->SetText(line);
    Show(t->gameObject(), true);
  }
}

namespace {
// Rows from k on are hidden.
void HideRows(std::vector<engine::Ref<engine::Text>>& rows, std::size_t k) {
  // Surplus rows are hidden and not destroyed, so a list that grows again reuses them.
  for (; k < rows.size(); ++k) {
    if (engine::Text* t = rows[k].Get()) Show(t->gameObject(), false);
  }
}
}  // namespace

// Rebuilds the list on each late pass while the bundle page is chosen. The filter is a
// case-sensitive substring, and an empty one lets every name through.
void FrameworkMonitor::UpdateBundle() {
  FrameworkMonitorUIRef* ui = frameworkMonitorUI;
  const std::string filter = ui ? FilterOf(ui->i_bundle) : std::string();
  std::size_t k = 0;
  for (const auto& [name, count] : AssetsManager::refCount) {
    if (!filter.empty() && name.find(filter) == std::string::npos) continue;
    stringBuilder.clear();
    stringBuilder.append(name).append(" 引用数").append(std::to_string(count));
    // k moves on only for a match, so the rows stay packed: with two matches among five names,
    // rows 0 and 1 are filled and HideRows hides the rest.
    ShowRow(texts, k++, ui ? ui->viewContent.Get() : nullptr, stringBuilder);
  }
  HideRows(texts, k);
}

namespace {
// With a null buffer __cxa_demangle allocates its result with malloc, so free must release it. On
// failure it returns null, which free accepts, and the mangled name is used instead.
std::string FullName(const std::type_info& t) {
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && d ? d : t.name();
  std::free(d);
  return out;
}
}  // namespace

bool FrameworkMonitor::IsGameClass(const std::string& fullName) {
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test: framework::Kernel is left out, while game::framework::Item is kept.
  return fullName.rfind("framework::", 0) != 0 && fullName.rfind("engine::", 0) != 0 &&
         fullName.rfind("std::", 0) != 0;
}

// Counts from scratch each time, so objects removed from the Kernel drop out by themselves.
// Without a Kernel the map stays empty and all rows are hidden.
void FrameworkMonitor::UpdateComponents() {
  behaviours.clear();
  if (kernel) {
    kernel->ForEachBehaviour([this](Behaviour* b) {
      if (!b) return;
      // typeid on the object gives its runtime class, so objects held through the same base
      // pointer are counted apart.
      std::string name = FullName(typeid(*b));
      if (!IsGameClass(name)) return;
      FrameworkMonitorBehaviour& e = behaviours[name];
      e.name = name;
      // Each object adds to the total and to one of the two states: three objects with one paused
      // give 3, 2 and 1.
      e.totalCount += 1;
      (b->isActive ? e.activeCount : e.disableCount) += 1;
    });
  }
  FrameworkMonitorUIRef* ui = frameworkMonitorUI;
  const std::string filter = ui ? FilterOf(ui->i_component) : std::string();
  std::size_t k = 0;
  for (const auto& [name, e] : behaviours) {
    if (!filter.empty() && name.find(filter) == std::string::npos) continue;
    stringBuilder.clear();
    stringBuilder.append(name)
        .append(" 数量:")
        .append(std::to_string(e.totalCount))
        .append(" 运行中:")
        .append(std::to_string(e.activeCount))
        .append(" 暂停中:")
        .append(std::to_string(e.disableCount));
    ShowRow(behaviourTexts, k++, ui ? ui->componentViewContent.Get() : nullptr, stringBuilder);
  }
  HideRows(behaviourTexts, k);
}

std::string FrameworkMonitor::Redact(const std::string& line) {
  // Request logs carry whole bodies (the cloud archive among them): keep the head only.
  std::string out = line;
  auto data = out.find("data=");
  // The 5 is the length of "data=", so the key stays and everything after its first occurrence
  // goes.
  if (data != std::string::npos) out = out.substr(0, data + 5) + "<omitted>";
  // Static, so the pattern is compiled once and not for each line. The first group holds the key
  // with its separator and is put back; the value runs up to a quote, comma, brace, ampersand or
  // space. In uid=42&level=3 the 42 is replaced and level=3 stays.
  static const std::regex secret(
      R"re(("?(?:token|access_token|accessToken|uuid|openid|openId|platformId|userId|uid)"?\s*[:=]\s*)"?[^",}&\s]*"?)re");
  return std::regex_replace(out, secret, "$1<omitted>");
}

void FrameworkMonitor::Take(Log log) {
  logs.push_back(std::move(log));
  // Pushing to a deque's end and popping its front leave other elements in place, so the reference
  // holds while the row is built.
  const Log& l = logs.back();
  FrameworkMonitorUIRef* ui = frameworkMonitorUI;
  engine::GameObject* original = ui ? ui->debugItem.Get() : nullptr;
  FrameworkMonitorDebugItem* row = nullptr;
  if (original) {
    if (engine::GameObject* g = ObjectManagement::Instantiate(original, ui->viewDebugContent.Get())) {
      row = g->GetComponent<FrameworkMonitorDebugItem>();
    }
  }
  // Rows made while the panel is closed sit in a hidden list, which the creation walk skips.
  if (row && !row->initialized) row->OnCreate();
  if (row) row->SetData(l.condition, l.stackTrace, l.type);
  // Pushed even when null: DebugView pairs logs[i] with debugItmes[i], and one entry left out
  // would shift all later rows.
  debugItmes.emplace_back(row);
  // Past kMaxLogs the oldest line and its row leave together, which keeps the two deques the same
  // length.
  if (logs.size() > kMaxLogs) {
    logs.pop_front();
    if (FrameworkMonitorDebugItem* old = debugItmes.front().Get()) ObjectManagement::Destroy(old->gameObject());
    debugItmes.pop_front();
  }
}

// Runs on the main thread, either straight from the listener or from the late pass. Redaction
// comes before storing, so the filter also searches the shortened text.
void FrameworkMonitor::LogCallBack(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
  // Stack traces name code, not data; the message is where archives and ids show.
  Take({Redact(condition), Redact(stackTrace), type});
  const Group g = GroupOf(type);
  const engine::LogType key = g == Group::Error     ? engine::LogType::Error
                              : g == Group::Warning ? engine::LogType::Warning
                                                    : engine::LogType::Log;
  // Counts lines since the last clear, not rows: a line dropped by Take stays in the count, so the
  // number can exceed the length of the list.
  const int32_t n = ++logCount[key];
  if (FrameworkMonitorUIRef* ui = frameworkMonitorUI) ShowCount(*ui, g, n);
  if (monitorView == MonitorView::Debug) DebugView();
}

// Decides anew for every stored line whether its row shows. The message must contain the filter
// and the toggle of its group must be on; the stack trace is not searched.
void FrameworkMonitor::DebugView() {
  FrameworkMonitorUIRef* ui = frameworkMonitorUI;
  const std::string filter = ui ? FilterOf(ui->i_debug) : std::string();
  for (std::size_t i = 0; i < logs.size(); ++i) {
    FrameworkMonitorDebugItem* row = debugItmes[i].Get();
    // Lines without a row keep their index but have nothing to show or hide.
    if (!row) continue;
    const Group g = GroupOf(logs[i].type);
    const engine::Toggle* t = !ui                  ? nullptr
                              : g == Group::Error   ? ui->debug_ErrorToggle.Get()
                              : g == Group::Warning ? ui->debug_WarningToggle.Get()
                                                    : ui->debug_LogToggle.Get();
    Show(row->gameObject(), (filter.empty() || logs[i].condition.find(filter) != std::string::npos) && ToggleOn(t));
  }
}

void FrameworkMonitor::DebugViewInputCallBack(const std::string&) { DebugView(); }
void FrameworkMonitor::DebugViewToggleCallBack(bool) { DebugView(); }
void FrameworkMonitor::DebugViewCollapseToggleCallBack(bool) {}

void FrameworkMonitor::DebugViewClearCallBack() {
  // The rows are handed back first, as debugItmes holds the references needed to find them. Both
  // deques are then emptied together to keep their indices paired.
  for (auto& r : debugItmes) {
    if (FrameworkMonitorDebugItem* row = r.Get()) ObjectManagement::Destroy(row->gameObject());
  }
  debugItmes.clear();
  logs.clear();
  ClaerLogCount();
}

void FrameworkMonitor::ClaerLogCount() {
  logCount.clear();
  if (FrameworkMonitorUIRef* ui = frameworkMonitorUI) {
    // The map is empty now, so the labels are set to 0 by hand for all three groups; otherwise the
    // old numbers would stand until the next line of each kind.
    for (Group g : {Group::Log, Group::Warning, Group::Error}) ShowCount(*ui, g, 0);
  }
}

void FrameworkMonitor::OnDispose() {
  if (listener_) engine::Debug::RemoveLogListener(listener_);
  // Zero stands for no listener, so the destructor does not remove it a second time.
  listener_ = 0;
}

// Gives the pixels per canvas unit that the scaler's settings lead to, or 1 without a scaler or in
// another mode. For 1080 x 2400 pixels and a reference of 1080 x 1920 the ratios are 1 and 1.25:
// Expand gives 1, Shrink 1.25, and an even match of 0.5 about 1.118.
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

namespace {
// A scale that cannot divide: a broken scaler setting reads as no scaling.
float UsableScale(float s) { return std::isfinite(s) && s > 0 ? s : 1; }
}  // namespace

void FrameworkMonitorRelocate::Start() {
  scaler = gameObject()->GetComponentInParent<engine::CanvasScaler>();
  uiRef = gameObject()->GetComponentInParent<FrameworkMonitorUIRef>();
  // An unassigned field falls back to the script's own transform. The cast gives null for one that
  // is not a RectTransform, and the drag code then moves nothing.
  if (!rectTransform) rectTransform = dynamic_cast<engine::RectTransform*>(transform());
  Layout(engine::Screen::width(), engine::Screen::height());
  if (rectTransform) vector2 = rectTransform->anchoredPosition();
}

void FrameworkMonitorRelocate::LateUpdate() {
  // Recomputes the limits only when the screen size changes. The position itself is left alone
  // until the next drag or release.
  if (engine::Screen::width() != screenWidth || engine::Screen::height() != screenHeight) {
    Layout(engine::Screen::width(), engine::Screen::height());
  }
}

void FrameworkMonitorRelocate::Layout(int width, int height) {
  screenWidth = width;
  screenHeight = height;
  scale = UsableScale(GetScale(static_cast<float>(width), static_cast<float>(height), scaler.Get()));
  const float W = static_cast<float>(width) / scale, H = static_cast<float>(height) / scale;
  // Holds, in canvas units, the left x, the highest y, the lowest y and the right x. At 1080 x
  // 1920 and scale 1 this is 0, 896, -896 and 952, with halfScreen at 540 and 960.
  vector4 = {0, H / 2 - 64, 64 - H / 2, W - 128};
  halfScreen = {W / 2, H / 2};
}

void FrameworkMonitorRelocate::Place() {
  if (engine::RectTransform* r = rectTransform.Get()) r->SetAnchoredPosition(vector2);
}

// A new press starts clean: the press that ended a drag is no tap, but the next one is.
void FrameworkMonitorRelocate::OnPointerDown(engine::PointerEventData&) { isDrag = false; }

// Stores the distance between pointer and position, so the element does not jump to the pointer.
// At scale 2, a pointer at x 300 and a position of 100 give 50; moving the pointer to 340 then
// gives 120.
void FrameworkMonitorRelocate::OnBeginDrag(engine::PointerEventData& e) {
  if (engine::RectTransform* r = rectTransform.Get()) vector2 = r->anchoredPosition();
  fixedPos = {e.position.x / scale - vector2.x, e.position.y / scale - vector2.y - halfScreen.y};
}

void FrameworkMonitorRelocate::OnDrag(engine::PointerEventData& e) {
  // Must mirror OnBeginDrag: halfScreen.y is subtracted in both places and cancels out, so only
  // the pointer's movement counts.
  vector2 = {e.position.x / scale - fixedPos.x, e.position.y / scale - fixedPos.y - halfScreen.y};
  Place();
  isDrag = true;
}

// Docks at the nearer side and keeps y inside its limits: at 1080 x 1920 and scale 1, x 500 goes
// to 0, x 540 to 952, and y 1000 to 896. The clamp needs its lower limit below the upper one,
// which holds for canvas heights above 128.
void FrameworkMonitorRelocate::OnPointerUp(engine::PointerEventData&) {
  vector2.x = vector2.x < halfScreen.x ? vector4.x : vector4.w;
  vector2.y = std::clamp(vector2.y, vector4.z, vector4.y);
  Place();
}

void FrameworkMonitorRelocate::OnPointerClick(engine::PointerEventData&) {
  // A release that ends a drag may also arrive as a click, and isDrag keeps it from toggling the
  // panel. Before Launch there is no monitor, and a tap does nothing.
  if (!isDrag) {
    FrameworkMonitorUIRef* ui = uiRef.Get();
    if (FrameworkMonitor* m = ui ? ui->frameworkMonitor : nullptr; m && !m->isDisposed) m->ChangeViewStatus();
  }
  isDrag = false;
}

void FrameworkMonitorResize::Start() {
  scaler = gameObject()->GetComponentInParent<engine::CanvasScaler>();
  Layout(engine::Screen::width(), engine::Screen::height());
}

void FrameworkMonitorResize::LateUpdate() {
  if (engine::Screen::width() != screenWidth || engine::Screen::height() != screenHeight) {
    screenWidth = engine::Screen::width();
    screenHeight = engine::Screen::height();
    scale = UsableScale(GetScale(static_cast<float>(screenWidth), static_cast<float>(screenHeight), scaler.Get()));
  }
}

void FrameworkMonitorResize::Layout(int width, int height) {
  screenWidth = width;
  screenHeight = height;
  minY = 800;
  maxY = 0.9f * static_cast<float>(height);
  // Alpha rises by 170 of 255 between the height limits. On a screen 2,000 pixels high maxY is
  // 1,800 and the slope 0.17, so a height of 800 gives 64 / 255 and 1,800 gives 234 / 255.
  preValue = 170 / (0.9f * static_cast<float>(height) - 800);
  scale = UsableScale(GetScale(static_cast<float>(width), static_cast<float>(height), scaler.Get()));
}

void FrameworkMonitorResize::OnDrag(engine::PointerEventData& e) {
  vector2 = e.position;
  // The limited height feeds both the opacity and the size, so the two stay in step when the
  // pointer leaves the range.
  const float h = Height(e.position.y);
  if (engine::Image* bg = background.Get()) {
    engine::Color c = bg->color();
    c.a = Alpha(h);
    bg->SetColor(c);
  }
  if (engine::RectTransform* v = view.Get()) v->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, h);
}

// Measures from the top of the screen down to the pointer, in canvas units. With a height of 2,000
// and scale 1, a pointer at 500 gives 1,500, while one at 1,500 gives 500 and is raised to 800.
float FrameworkMonitorResize::Height(float pointerY) const {
  float h = (static_cast<float>(engine::Screen::height()) - pointerY) / scale;
  h = std::max(h, minY);
  // Applied last, so maxY wins on screens under 889 pixels, where it lies below minY; std::clamp
  // does not allow limits in that order.
  return std::min(h, maxY);
}

float FrameworkMonitorResize::Alpha(float height) const {
  // A screen of exactly 800 / 0.9 pixels leaves no slope: the least alpha then.
  float a = ((height - 800) * preValue + 64) / 255;
  // The clamp keeps the result a valid alpha whatever height comes in; on the 2,000-pixel screen a
  // height of 1,300 gives 149 / 255, about 0.58.
  return std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 64.0f / 255;
}

}  // namespace framework
