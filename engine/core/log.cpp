/*
 * Echoes each message to standard error and then hands it to the listeners, all on the calling
 * thread. The Log variants funnel into Write, which holds one process-wide recursive mutex across
 * both outputs; the same mutex guards the listener list and is held for a whole standard error
 * capture. Colour tags are translated or dropped for the console line only, so listeners receive
 * them untouched.
 */
#include "engine/core/log.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "engine/ui/rich_text.h"

namespace engine {
namespace {

// The mutex is recursive because a listener, or the function run by CaptureStandardError, may log
// again on the thread that already holds it.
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

// Asked once and kept for the life of the process; later changes to TERM or to the descriptor do
// not alter the answer.
bool StandardErrorIsTerminal() {
  static const bool terminal = [] {
    const char* term = std::getenv("TERM");
    return isatty(STDERR_FILENO) == 1 && term != nullptr && std::string_view(term) != "dumb";
  }();
  return terminal;
}

std::string AnsiColour(const Color& c) {
  // Adding 0.5 before the cast rounds to nearest: a channel of 0.5 becomes 127.5 + 0.5 = 128.
  auto byte = [](float v) { return std::to_string(static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f)); };
  return "\x1b[38;2;" + byte(c.r) + ";" + byte(c.g) + ";" + byte(c.b) + "m";
}

}  // namespace

std::string ConsoleText(std::string_view message, bool colour) {
  static constexpr std::string_view kOpen = "<color=";
  static constexpr std::string_view kClose = "</color>";
  static const std::string kReset = "\x1b[0m";
  std::string out;
  out.reserve(message.size());
  std::vector<Color> open;
  std::size_t i = 0;
  while (i < message.size()) {
    // A terminal has no colour stack, so closing an inner tag emits the enclosing colour again,
    // and a plain reset once none is left. A closing tag without an opening one is dropped as
    // well.
    if (message.compare(i, kClose.size(), kClose) == 0) {
      if (!open.empty()) open.pop_back();
      if (colour) out += open.empty() ? kReset : AnsiColour(open.back());
      i += kClose.size();
      continue;
    }
    if (message.compare(i, kOpen.size(), kOpen) == 0) {
      // With no closing bracket, or a colour that does not parse, control falls through and only
      // this one character is copied; the scan then resumes at the next.
      const std::size_t end = message.find('>', i + kOpen.size());
      if (end != std::string_view::npos) {
        if (auto c = ParseTagColor(message.substr(i + kOpen.size(), end - i - kOpen.size()))) {
          open.push_back(*c);
          if (colour) out += AnsiColour(*c);
          i = end + 1;
          continue;
        }
      }
    }
    out.push_back(message[i++]);
  }
  // A tag left open does not colour the next line.
  if (colour && !open.empty()) out += kReset;
  return out;
}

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
  // Checked before the copy and the lock, so a switched-off log neither allocates nor waits.
  if (!s.enabled.load()) return;
  std::string text(message);
  std::lock_guard lock(s.mutex);
  if (s.console.load()) {
    std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), ConsoleText(text, StandardErrorIsTerminal()).c_str());
  }
  // A listener may add or remove listeners: walk a copy.
  auto listeners = s.listeners;
  static const std::string kNoStack;
  // Because of the copy, a listener removed by an earlier one still gets this message, and one
  // added now first hears the next.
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
  // An unknown id, or one already removed, matches nothing and leaves the list as it was.
  std::erase_if(s.listeners, [id](const auto& p) { return p.first == id; });
}

void Debug::SetLogEnabled(bool enabled) { State().enabled = enabled; }
bool Debug::IsLogEnabled() { return State().enabled.load(); }
void Debug::SetConsoleOutput(bool enabled) { State().console = enabled; }

std::string Debug::CaptureStandardError(const std::function<void()>& fn) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Text already buffered belongs to the real standard error and must leave before the descriptor
  // is switched.
  std::fflush(stderr);
  // Standard error comes back even when fn throws.
  struct Redirect {
    std::FILE* sink = std::tmpfile();
    int saved = -1;
    bool on = false;
    Redirect() {
      if (!sink) return;
      saved = dup(STDERR_FILENO);
      on = saved >= 0 && dup2(fileno(sink), STDERR_FILENO) >= 0;
    }
    ~Redirect() {
      if (on) {
        // Flush before restoring the descriptor, or captured text still in the buffer would come
        // out on the real standard error.
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
      }
      if (saved >= 0) close(saved);
      if (sink) std::fclose(sink);
    }
  } redirect;
  fn();
  // When the redirect could not be set up, fn has still run with its output going to the usual
  // place, and the result is empty.
  if (!redirect.on) return {};
  std::fflush(stderr);
  std::string caught;
  // The duplicated descriptor shares its file offset with the sink, so after the writes the
  // position is at the end.
  std::rewind(redirect.sink);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof(buf), redirect.sink)) > 0;) caught.append(buf, n);
  return caught;
}

}  // namespace engine
