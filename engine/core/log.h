#pragma once
// The engine log: every message goes to the listeners and, unless turned off, to
// standard error, where rich-text colour tags become terminal colours on a terminal
// and are stripped elsewhere. Safe to call from any thread; listeners run on the
// calling thread.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

using LogListener = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogAssertion(std::string_view message);
  static void LogException(const std::exception& e);
  static void LogException(std::string_view message);
  static void Write(LogType type, std::string_view message);

  // Returns an id for RemoveLogListener.
  static int AddLogListener(LogListener listener);
  static void RemoveLogListener(int id);

  // The application's global switch: when off, messages reach nobody.
  static void SetLogEnabled(bool enabled);
  static bool IsLogEnabled();
  // Standard error echo (tests turn it off to keep their output readable).
  static void SetConsoleOutput(bool enabled);

  // Runs fn with standard error sent to a file and returns what was written there:
  // device libraries print pages of their own while they look for a device. The
  // log's console lines of other threads wait until it ends.
  static std::string CaptureStandardError(const std::function<void()>& fn);
};

// A message as the console shows it: <color=...> ... </color> (nested) become
// terminal colours when `colour`, and are dropped otherwise; other text, a colour
// that does not parse included, stays as it is.
std::string ConsoleText(std::string_view message, bool colour);

const char* LogTypeName(LogType type);

}  // namespace engine
