#pragma once
// The session store: integers, floats and texts under string keys, in memory only
// (lost when the framework host goes). `Session` forwards to the host's service.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "framework/core/component.h"

namespace framework {

class SessionBehaviour : public WorkBehaviour {
 public:
  // One key carries an integer, a float and a text side by side.
  struct SessionStruct {
    int32_t intValue = 0;
    float floatValue = 0;
    std::optional<std::string> stringValue;
  };

  std::unordered_map<std::string, SessionStruct> sessionData;

  int32_t GetInt(const std::string& key) const;
  float GetFloat(const std::string& key) const;
  // "" for an unknown key; no text (nullopt) for a key that only holds numbers.
  std::optional<std::string> GetString(const std::string& key) const;
  void SetInt(const std::string& key, int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, std::string value);
  bool ContainsKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
};

class Session {
 public:
  static int32_t GetInt(const std::string& key);
  static float GetFloat(const std::string& key);
  static std::optional<std::string> GetString(const std::string& key);
  static void SetInt(const std::string& key, int32_t value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, std::string value);
};

}  // namespace framework
