#pragma once
// The build settings, read once from the built-in resource "ProjectSetting" (a JSON
// object of the fields below; a missing field keeps its default).
#include <string>

namespace framework {

struct ProjectSetting {
  bool EnableAB = true;
  bool LocalBundle = false;  // bundles ship with the program: no check, no download
  std::string RemoteUrl;     // base address of "bundlelist.json" and the bundles
  bool BundleEncryption = true;
  bool BundleLoadScene = false;  // scenes come from bundles
  bool UseAAB = false;
  bool OutSideAABPipeline = false;
  bool UsePAD = false;
  bool SplitApplicationBinary = true;

  // Nothing is logged here; a malformed text gives false and leaves `out` as it was.
  static bool Parse(const std::string& text, ProjectSetting& out);
};

class EditorHelper {
 public:
  // Loaded on first use, then the same object for the life of the process.
  static const ProjectSetting& GetBuildSetting();
  // Forgets the loaded settings, so the next use reads the resource again (tests).
  static void ResetBuildSetting();
};

}  // namespace framework
