#pragma once
// The engine log: every message goes to the listeners and, unless turned off, to
// standard error. Safe to call from any thread; listeners run on the calling thread.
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
};

const char* LogTypeName(LogType type);

}  // namespace engine
