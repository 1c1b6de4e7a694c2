/*
 * Keeps one process-wide set of application values behind a mutex and answers from an override
 * when one is set, else from the environment, the program's location or a file. The data folder is
 * the base of the device id: the id is read from that folder, or made and stored there, and cached
 * together with the folder's name so that a change of folder brings another id. Helpers in the
 * unnamed namespace do the path and id work, and those that take the state expect the lock to be
 * held. Frame rate and quitting pass straight to the current engine.
 */
#include "engine/device/application.h"

#include "engine/core/engine.h"

#include <SDL.h>

#include <cctype>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/device/file_replace.h"

#ifndef VESK_VERSION
#define VESK_VERSION "0.1.0"
#endif

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kGameFolder = "vesk";
constexpr const char* kDeviceIdFile = ".device_id";

// An empty override string means "not set", so setting an empty path or id brings the default
// back. The language needs its own flag, because Unknown is a value that may be set on purpose.
struct AppState {
  std::mutex mutex;
  std::string persistentOverride;
  std::string persistentMade;  // the folder created last, so it is made once
  std::string streamingOverride;
  std::string deviceIdOverride;
  std::string deviceIdFolder;  // the folder the cached id came from
  std::string deviceId;
  bool languageSet = false;
  SystemLanguage language = SystemLanguage::Unknown;
  std::string version = VESK_VERSION;
  std::string identifier = "org.vesk.game";
};

// The state is built on the first call, which C++ makes thread-safe, so it can be used even while
// other static objects are being constructed.
AppState& State() {
  static AppState state;
  return state;
}

// An unset variable and an empty one both give "", so callers test only for empty.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// A relative XDG_DATA_HOME such as "data" is ignored, since the result would depend on the working
// folder. With HOME=/home/u the answer is then /home/u/.local/share/vesk; without HOME it starts
// at the working folder.
std::string DefaultPersistentPath() {
  std::string base = Env("XDG_DATA_HOME");
  if (base.empty() || base[0] != '/') {
    std::string home = Env("HOME");
    if (home.empty()) home = ".";
    base = home + "/.local/share";
  }
  return base + "/" + kGameFolder;
}

// Follows the Linux link to the running executable, so the answer does not depend on where the
// program was started from. Only when the link cannot be read does the working folder stand in.
std::string ProgramFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec).string();
  return exe.parent_path().string();
}

// The test is exact: upper-case digits fail, and so does a line that kept a trailing carriage
// return (33 characters). What fails here is replaced by a new id.
bool IsDeviceId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Four 32-bit draws of eight digits each give the 32 that IsDeviceId demands. The lowest four bits
// come out first, so a draw of 0x1234abcd is written "dcba4321".
std::string NewDeviceId() {
  std::random_device rd;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 4; ++i) {
    uint32_t v = rd();
    for (int k = 0; k < 4; ++k) {
      id.push_back(kHex[(v >> (k * 8)) & 0xF]);
      id.push_back(kHex[(v >> (k * 8 + 4)) & 0xF]);
    }
  }
  return id;
}

// The caller must hold s.mutex. It is not recursive, so code under the lock has to use this
// function and not persistentDataPath(). The path is returned even when the folder cannot be made.
std::string PersistentLocked(AppState& s) {
  std::string path = s.persistentOverride.empty() ? DefaultPersistentPath() : s.persistentOverride;
  // Only success is remembered: after a failure the next call tries, and logs, again.
  if (s.persistentMade != path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) {
      Debug::LogError("cannot create the data folder " + path + ": " + ec.message());
    } else {
      s.persistentMade = path;
    }
  }
  return path;
}

}  // namespace

// Reads the leading letters as the language and the letters after '_' or '-' as the region.
// "zh_TW.UTF-8" gives "zh" and "TW", so Traditional Chinese; "pt-BR" gives Portuguese, as the
// region matters only for Chinese.
SystemLanguage LanguageFromLocale(const std::string& locale) {
  std::string lang, region, script;
  std::size_t i = 0;
  while (i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i]))) {
    lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i]))));
    ++i;
  }
  std::string rest = locale.substr(i);
  if (!rest.empty() && (rest[0] == '_' || rest[0] == '-')) {
    std::size_t j = 1;
    while (j < rest.size() && std::isalpha(static_cast<unsigned char>(rest[j]))) {
      region.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(rest[j]))));
      ++j;
    }
  }
  // In a name such as "zh-Hant-TW" the script stands where the region is read, and arrives here
  // upper-cased as "HANT".
  if (rest.find("@Hant") != std::string::npos || region == "HANT") script = "Hant";
  if (lang.empty()) return SystemLanguage::Unknown;
  // "C.UTF-8" also ends here, because the letters stop at the dot.
  if (lang == "c" || lang == "posix") return SystemLanguage::English;
  if (lang == "zh") {
    if (script == "Hant" || region == "TW" || region == "HK" || region == "MO") return SystemLanguage::ChineseTraditional;
    return SystemLanguage::ChineseSimplified;
  }
  // Some languages have two codes: "iw" and "in" are the older forms of "he" and "id". Chinese is
  // absent because it was decided above.
  static const std::unordered_map<std::string, SystemLanguage> kByCode = {
      {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
      {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
      {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},
      {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},   {"fo", SystemLanguage::Faroese},
      {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
      {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},     {"iw", SystemLanguage::Hebrew},
      {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian},
      {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian},
      {"no", SystemLanguage::Norwegian},  {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},
      {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
      {"ru", SystemLanguage::Russian},    {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
      {"hr", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak}, {"sl", SystemLanguage::Slovenian},
      {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},
      {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
  };
  auto it = kByCode.find(lang);
  return it == kByCode.end() ? SystemLanguage::Unknown : it->second;
}

std::string Application::persistentDataPath() {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  return PersistentLocked(s);
}

// Only stores the path. The folder is made at the next request for it, and the cached device id
// stops matching by itself because it is compared with the folder's name.
void Application::SetPersistentDataPath(const std::string& path) {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  s.persistentOverride = path;
}

std::string Application::defaultPersistentDataPath() { return DefaultPersistentPath(); }

std::string Application::persistentDataError() {
  std::string path;
  {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    path = s.persistentOverride.empty() ? DefaultPersistentPath() : s.persistentOverride;
  }
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return "cannot create the data folder " + path + ": " + ec.message();
  if (!fs::is_directory(path, ec)) return "the data folder " + path + " is not a folder";
  const std::string probe = path + "/.write-probe";
  // The probe takes the same route as ReplaceFile (temporary file, sync, rename), so a folder that
  // allows only part of it is reported too. The 5 is the length of "probe" without its terminator.
  const int err = ReplaceFileRaw(probe.c_str(), ReplaceTempPath(probe).c_str(), "probe", 5);
  // Whether the removal works does not affect the answer; only err decides it.
  fs::remove(probe, ec);
  if (err != 0) return "cannot write in the data folder " + path + ": " + std::strerror(err);
  return {};
}

std::string Application::streamingAssetsPath() {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.streamingOverride.empty()) return s.streamingOverride;
  return ProgramFolder() + "/StreamingAssets";
}

void Application::SetStreamingAssetsPath(const std::string& path) {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  s.streamingOverride = path;
}

// Tries the override, the cached id, the file and then a new id. The lock is held throughout, so
// two threads asking at once cannot make two different ids.
std::string Application::deviceUniqueIdentifier() {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.deviceIdOverride.empty()) return s.deviceIdOverride;
  const std::string folder = PersistentLocked(s);
  if (s.deviceIdFolder == folder && !s.deviceId.empty()) return s.deviceId;
  const std::string file = folder + "/" + kDeviceIdFile;
  std::string id;
  {
    std::ifstream in(file, std::ios::binary);
    if (in) std::getline(in, id);
  }
  // A missing or empty file leaves id empty, which fails the check just as damaged content does.
  if (!IsDeviceId(id)) {
    id = NewDeviceId();
    std::string err = ReplaceFile(file, id);
    if (!err.empty()) Debug::LogWarning("the device id is not kept: " + err);
  }
  // Cached even when the write failed, so the id stays the same for this run while the folder
  // does; the next start would then make another.
  s.deviceIdFolder = folder;
  s.deviceId = id;
  return id;
}

void Application::SetDeviceUniqueIdentifier(const std::string& id) {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  s.deviceIdOverride = id;
}

SystemLanguage Application::systemLanguage() {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.languageSet) return s.language;
  // The first variable that is not empty decides, even if its language is not recognised:
  // LC_ALL="xx_YY" gives Unknown and LANG is not consulted.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string v = Env(name);
    if (!v.empty()) return LanguageFromLocale(v);
  }
  return SystemLanguage::English;
}

void Application::SetSystemLanguage(SystemLanguage language) {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  s.languageSet = true;
  s.language = language;
}

void Application::ResetSystemLanguage() {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  // The stored language may stay, since it is read only while the flag is set.
  s.languageSet = false;
}

std::string Application::version() {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  return s.version;
}

void Application::SetVersion(const std::string& version) {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  s.version = version;
}

std::string Application::identifier() {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  return s.identifier;
}

void Application::SetIdentifier(const std::string& identifier) {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  s.identifier = identifier;
}

void Application::OpenURL(const std::string& url) {
  Debug::Log("OpenURL: " + url);
  const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!web) return;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  const char* driver = SDL_GetCurrentVideoDriver();
  // The dummy and offscreen drivers show no window, so headless runs do not start a browser.
  if (driver == nullptr || std::string(driver) == "dummy" || std::string(driver) == "offscreen") return;
  if (SDL_OpenURL(url.c_str()) != 0) Debug::LogWarning(std::string("OpenURL failed: ") + SDL_GetError());
}

int Application::targetFrameRate() { return Engine::Get().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Engine::Get().targetFrameRate = fps; }
void Application::Quit() { Engine::Get().RequestQuit(); }

}  // namespace engine
