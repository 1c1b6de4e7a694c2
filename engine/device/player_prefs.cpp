/*
 * Keeps the preferences in a map in memory and rewrites the whole JSON file when they change.
 * Readers and writers take the lock and go through Values, which loads the file on first use and
 * again when the data folder has changed. The file has one section per kind (int, float, string),
 * so a float of 1 comes back as a float and not as an int. A failed write leaves the state dirty,
 * and later changes or Save try again.
 */
#include "engine/device/player_prefs.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/core/log.h"
#include "engine/device/application.h"
#include "engine/device/file_replace.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

// loadedFrom is both the file the values came from and the one WriteFile replaces. dirty means
// that the last write failed, so memory is ahead of the disk.
struct PrefsState {
  std::recursive_mutex mutex;
  std::string loadedFrom;
  bool loaded = false;
  bool dirty = false;
  std::map<std::string, Value> values;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

// Clears first, so a missing or unreadable file means no preferences and nothing from a former
// folder carries over.
void ReadFile(PrefsState& s, const std::string& file) {
  s.values.clear();
  s.dirty = false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
  // catches.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogWarning("the preferences file " + file + " is unreadable; starting with none");
    return;
  }
  // Entries of the wrong type are skipped one by one and the rest still load. A key present in two
  // sections keeps the one read last, so a string wins over an int.
  auto take = [&](const char* section, auto accept) {
    auto it = doc.find(section);
    if (it == doc.end() || !it->is_object()) return;
    for (auto& [k, v] : it->items()) accept(k, v);
  };
  take("int", [&](const std::string& k, const nlohmann::json& v) {
    if (v.is_number_integer()) s.values[k] = v.get<int>();
  });
  take("float", [&](const std::string& k, const nlohmann::json& v) {
    // Whole numbers are accepted here, so a 2 in the float section loads as 2.0.
    if (v.is_number()) s.values[k] = v.get<float>();
  });
  take("string", [&](const std::string& k, const nlohmann::json& v) {
    if (v.is_string()) s.values[k] = v.get<std::string>();
  });
}

// The values of the current data folder (read again when it changed).
std::map<std::string, Value>& Values(PrefsState& s) {
  // This takes the Application's lock while the preferences lock is held, so code holding the
  // Application's lock must not call into PlayerPrefs.
  std::string file = PlayerPrefs::FilePath();
  if (!s.loaded || file != s.loadedFrom) {
    ReadFile(s, file);
    s.loadedFrom = file;
    s.loaded = true;
  }
  return s.values;
}

// The caller holds the lock and has been through Values, which sets loadedFrom.
void WriteFile(PrefsState& s) {
  nlohmann::json doc = {{"int", nlohmann::json::object()},
                        {"float", nlohmann::json::object()},
                        {"string", nlohmann::json::object()}};
  for (const auto& [k, v] : s.values) {
    if (auto* i = std::get_if<int>(&v)) doc["int"][k] = *i;
    else if (auto* f = std::get_if<float>(&v)) doc["float"][k] = *f;
    else doc["string"][k] = std::get<std::string>(v);
  }
  std::string text;
  try {
    text = doc.dump();
  } catch (const std::exception& e) {
    // A text that is not UTF-8 cannot be stored.
    Debug::LogError(std::string("the preferences cannot be written: ") + e.what());
    // The value stays readable in memory, and the next change tries the whole file again.
    s.dirty = true;
    return;
  }
  std::string err = ReplaceFile(s.loadedFrom, text);
  s.dirty = !err.empty();
  if (s.dirty) Debug::LogError("the preferences cannot be written: " + err);
}

template <class T>
T Get(const std::string& key, T def) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  auto& values = Values(s);
  auto it = values.find(key);
  if (it == values.end()) return def;
  // The kind must match exactly: a stored int 3 read as a float gives the default, not 3.0.
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return def;
}

void Set(const std::string& key, Value value) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  auto& values = Values(s);
  auto it = values.find(key);
  // Setting an equal value costs no disk write unless an earlier one failed. The comparison
  // includes the kind, so replacing int 1 with float 1 is a change.
  if (it != values.end() && it->second == value && !s.dirty) return;
  values[key] = std::move(value);
  WriteFile(s);
}

}  // namespace

std::string PlayerPrefs::FilePath() { return Application::persistentDataPath() + "/prefs.json"; }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Get<std::string>(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Set(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Set(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool PlayerPrefs::HasKey(const std::string& key) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  return Values(s).count(key) != 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  // Deleting an absent key writes only to make up for a failed write.
  if (Values(s).erase(key) != 0 || s.dirty) WriteFile(s);
}

void PlayerPrefs::DeleteAll() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  auto& values = Values(s);
  const bool had = !values.empty();
  values.clear();
  if (had || s.dirty) WriteFile(s);
}

void PlayerPrefs::Save() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  // Called for its effect: if the data folder has changed, it loads the new file and resets dirty,
  // so the test below speaks of the current folder.
  Values(s);
  if (s.dirty) WriteFile(s);
}

}  // namespace engine
