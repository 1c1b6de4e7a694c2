#include "framework/net/runtime.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace framework {
namespace {

// Stand-in for the device layer's folder until it is available: $VESK_DATA_DIR,
// else $XDG_DATA_HOME/vesk, else ~/.local/share/vesk.
std::string DevicePersistentDataPath() {
  if (const char* dir = std::getenv("VESK_DATA_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vesk";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/vesk";
  return (std::filesystem::current_path() / "vesk-data").string();
}

std::optional<std::string>& Cached() {
  static std::optional<std::string> path;
  return path;
}

}  // namespace

const char* RuntimePlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::iOS: return "iOS";
    case RuntimePlatform::MacOS: return "MacOS";
    case RuntimePlatform::Windows: return "Windows";
    case RuntimePlatform::None: break;
  }
  return "None";
}

const std::string& Runtime::framerworkPersistentDataPath() {
  auto& cached = Cached();
  if (!cached) cached = DevicePersistentDataPath();
  return *cached;
}

std::string Runtime::BundleFolder() { return framerworkPersistentDataPath() + "/Bundles"; }

std::string Runtime::GetVersion() { return "0.1.0"; }

RuntimePlatform Runtime::GetPlatform() {
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
  return RuntimePlatform::iOS;
#else
  return RuntimePlatform::MacOS;
#endif
#elif defined(_WIN32)
  return RuntimePlatform::Windows;
#else
  // Desktop Linux is none of the platforms the game was built for.
  return RuntimePlatform::None;
#endif
}

void Runtime::Refresh() { Cached().reset(); }

}  // namespace framework
