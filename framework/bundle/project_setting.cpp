/*
 * Reads the build settings from a JSON resource and keeps one copy for the process. The first
 * GetBuildSetting fills a static optional through ProjectSetting::Parse, and later calls return
 * the same object until ResetBuildSetting empties it.
 */
#include "framework/bundle/project_setting.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace framework {
namespace {

std::optional<ProjectSetting>& Loaded() {
  static std::optional<ProjectSetting> setting;
  return setting;
}

// A missing or null member leaves the field's default; a wrong kind makes get throw, which Parse
// turns into false.
template <class T>
void Read(const nlohmann::json& doc, const char* key, T& field) {
  auto it = doc.find(key);
  if (it != doc.end() && !it->is_null()) field = it->get<T>();
}

}  // namespace

bool ProjectSetting::Parse(const std::string& text, ProjectSetting& out) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return false;
  // Filled aside and moved out at the end, so a bad late field cannot leave `out` half changed.
  ProjectSetting s;
  try {
    Read(doc, "EnableAB", s.EnableAB);
    Read(doc, "LocalBundle", s.LocalBundle);
    Read(doc, "RemoteUrl", s.RemoteUrl);
    Read(doc, "BundleEncryption", s.BundleEncryption);
    Read(doc, "BundleLoadScene", s.BundleLoadScene);
    Read(doc, "UseAAB", s.UseAAB);
    Read(doc, "OutSideAABPipeline", s.OutSideAABPipeline);
    Read(doc, "UsePAD", s.UsePAD);
    Read(doc, "SplitApplicationBinary", s.SplitApplicationBinary);
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  out = std::move(s);
  return true;
}

const ProjectSetting& EditorHelper::GetBuildSetting() {
  auto& loaded = Loaded();
  if (!loaded) {
    // Emplaced before the read, so after a failure the defaults stay and the resource is not tried
    // again on each call.
    loaded.emplace();
    std::optional<std::string> text = engine::Resources::LoadBytes("ProjectSetting");
    if (!text) {
      engine::Debug::LogError("ProjectSetting: the built-in resource is missing; the defaults apply");
    } else if (!ProjectSetting::Parse(*text, *loaded)) {
      engine::Debug::LogError("ProjectSetting: the built-in resource is malformed; the defaults apply");
    }
  }
  return *loaded;
}

// References obtained from GetBuildSetting before this call must not be used afterwards.
void EditorHelper::ResetBuildSetting() { Loaded().reset(); }

}  // namespace framework
