/*
 * Tells where the application keeps its data, which version it is and which platform it was
 * compiled for. The data path is held in Cached after the first request, and BundleFolder builds
 * on it. The platform is fixed by the preprocessor, so it cannot change at run time.
 */
#include "framework/net/runtime.h"

#include <optional>
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "engine/device/application.h"

namespace framework {
namespace {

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
  if (!cached) cached = engine::Application::persistentDataPath();
  return *cached;
}

std::string Runtime::BundleFolder() { return framerworkPersistentDataPath() + "/Bundles"; }

std::string Runtime::GetVersion() { return engine::Application::version(); }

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

// Destroys the cached string, so a reference obtained earlier from framerworkPersistentDataPath
// must not be used after this call.
void Runtime::Refresh() { Cached().reset(); }

}  // namespace framework
