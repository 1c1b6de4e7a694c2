#pragma once
// The application as the framework sees it: the persistent data folder (root of the
// save files and of the downloaded bundles), the version text and the platform.
#include <string>

namespace framework {

enum class RuntimePlatform { None = 0, Android = 1, iOS = 2, MacOS = 3, Windows = 4 };

// The member's name ("Android", "None" ...), as the remote version document keys it.
const char* RuntimePlatformName(RuntimePlatform platform);

class Runtime {
 public:
  // Read from the device once, on first use, and kept.
  static const std::string& framerworkPersistentDataPath();
  // The folder of the downloaded bundles inside the persistent data folder. The
  // bundle list only ever writes below it, never beside the save files.
  static std::string BundleFolder();
  static std::string GetVersion();
  static RuntimePlatform GetPlatform();

  // Reads the device's folder again (tests that move it between cases).
  static void Refresh();
};

}  // namespace framework
