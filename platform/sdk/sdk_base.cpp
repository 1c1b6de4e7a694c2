/*
 * Supplies the facade helpers that are the same on every implementation: delayed actions, label
 * and text conversion, logging and quitting. Delayed work becomes a routine started on the shared
 * holder, so holder has to be set first; without one the action is dropped. The text helpers keep
 * no state and work before that.
 */
#include "platform/sdk/sdk_base.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/script.h"
#include "engine/core/time.h"
#include "engine/device/application.h"
#include "platform/settings/platform_setting.h"

namespace platform {

engine::Script* SdkBase::holder = nullptr;

std::string SdkBase::Log(const std::string& msg) {
  engine::Debug::Log("<color=#ffa500>" + msg + "</color>");
  return msg;
}

namespace {
engine::Routine DelayFrameAction(std::function<void()> action) {
  co_await engine::NextFrame{};
  if (action) action();
}

// The wait adds up whole frame times, so it can end up to a frame late: 0.05 seconds at 0.02 a
// frame ends on the third frame, at 0.06. Zero or negative seconds skip the wait.
engine::Routine DelayAction(float seconds, std::function<void()> action) {
  float waited = 0;
  while (waited < seconds) {
    co_await engine::NextFrame{};
    waited += engine::Time::deltaTime();
  }
  if (action) action();
}
}  // namespace

void SdkBase::RunMainThread(std::function<void()> action) {
  if (holder) holder->StartRoutine(DelayFrameAction(std::move(action)));
}

engine::RoutineHandle SdkBase::DelayDoAction(float seconds, std::function<void()> action) {
  if (!holder) return {};
  return holder->StartRoutine(DelayAction(seconds, std::move(action)));
}

void SdkBase::AppraisalApp(const std::string&) {
  engine::Application::OpenURL("market://details?id=" + PlatformSetting::Current().appIdentifier);
}

std::string SdkBase::FromDictionaryToJson(const EventLabel* map) {
  if (!map || map->empty()) return "";
  // Written by the JSON library, so a quote, a backslash or a control character in a
  // label stays inside its text; plain labels come out byte for byte as before.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // A repeated key keeps its first place but takes the last value.
  for (const auto& [k, v] : *map) out[k] = v;
  // The replace handler swaps invalid UTF-8 for a replacement character, where the default handler
  // would throw.
  return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Reads flat text, not nested objects: outer braces, spaces and quotes are dropped, then commas
// split the pairs and a colon splits key from value. {"a": "1", "b": "2"} is cut down to a:1,b:2
// and gives two entries.
std::map<std::string, std::string> SdkBase::FromJsonToDictionary(const std::string& json) {
  std::string s = json;
  while (!s.empty() && (s.front() == '{' || s.front() == '}')) s.erase(s.begin());
  while (!s.empty() && (s.back() == '{' || s.back() == '}')) s.pop_back();
  std::string cleaned;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (s[i] == ' ' || s[i] == '"') continue;
    cleaned.push_back(s[i]);
  }
  std::map<std::string, std::string> out;
  std::size_t start = 0;
  while (start <= cleaned.size()) {
    std::size_t comma = cleaned.find(',', start);
    std::string piece = cleaned.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::size_t colon = piece.find(':');
    std::string key = piece.substr(0, colon);
    std::string value;
    if (colon != std::string::npos) {
      std::size_t next = piece.find(':', colon + 1);
      value = piece.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
    }
    // emplace refuses a key the map already holds, so a repeated key ends in an exception and not
    // in a silent overwrite.
    if (!out.emplace(key, value).second) throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// The match is case-sensitive. An empty candidate matches any text, and an empty list matches
// none.
bool SdkBase::ContainsOfStr(const std::string& text, const std::vector<std::string>& candidates) {
  for (const auto& c : candidates) {
    if (text.find(c) != std::string::npos) return true;
  }
  return false;
}

void SdkBase::Vibrate(const std::vector<int64_t>& durations) {
  // No vibrator on the desktop stand-in.
  (void)durations;
}

void SdkBase::ExitGame() {
  if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
}

}  // namespace platform
