#pragma once
// Key-value preferences kept in a file under the persistent data folder. A key holds
// one value of one kind; setting another kind replaces it, and reading a key as a
// kind it does not hold gives the default. Every change replaces the file safely, so
// a preference survives a kill right after it was set. Safe to call from any thread.
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the file again if the last write failed.
  static void Save();

  // The file: "prefs.json" in the persistent data folder. Read again whenever that
  // folder changes.
  static std::string FilePath();
};

}  // namespace engine
