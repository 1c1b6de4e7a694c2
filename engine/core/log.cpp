#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::recursive_mutex mutex;
  std::vector<std::pair<int, LogListener>> listeners;
  int nextId = 1;
  std::atomic<bool> enabled{true};
  std::atomic<bool> console{true};
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

void Debug::Write(LogType type, std::string_view message) {
  LogState& s = State();
  if (!s.enabled.load()) return;
  std::string text(message);
  std::lock_guard lock(s.mutex);
  if (s.console.load()) {
    std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), text.c_str());
  }
  // A listener may add or remove listeners: walk a copy.
  auto listeners = s.listeners;
  static const std::string kNoStack;
  for (auto& [id, fn] : listeners) {
    if (fn) fn(text, kNoStack, type);
  }
}

void Debug::Log(std::string_view m) { Write(LogType::Log, m); }
void Debug::LogWarning(std::string_view m) { Write(LogType::Warning, m); }
void Debug::LogError(std::string_view m) { Write(LogType::Error, m); }
void Debug::LogAssertion(std::string_view m) { Write(LogType::Assert, m); }
void Debug::LogException(const std::exception& e) { Write(LogType::Exception, e.what()); }
void Debug::LogException(std::string_view m) { Write(LogType::Exception, m); }

int Debug::AddLogListener(LogListener listener) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Debug::RemoveLogListener(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.listeners, [id](const auto& p) { return p.first == id; });
}

void Debug::SetLogEnabled(bool enabled) { State().enabled = enabled; }
bool Debug::IsLogEnabled() { return State().enabled.load(); }
void Debug::SetConsoleOutput(bool enabled) { State().console = enabled; }

}  // namespace engine
