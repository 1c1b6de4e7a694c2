#pragma once
// Built-in resources: the folder "Resources" shipped next to the program. A resource
// is named by its path below that folder without the extension ("Template/BundleLoad").
// Loaded resources are kept until UnloadUnusedAssets() or a change of the folder.
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/assets.h"
#include "engine/core/type_registry.h"
#include "engine/templates/template.h"

namespace engine {

class Resources {
 public:
  // The folder: "Resources" beside the running program unless set (tests set it;
  // an empty folder goes back to the one beside the program).
  static std::string root();
  static void SetRoot(std::string folder);

  // The file's bytes, trying the extensions ".bytes", ".txt", ".json", ".png", ".wav",
  // ".ogg" and the bare path; nothing when no such file exists.
  static std::optional<std::string> LoadBytes(const std::string& path);
  static TextAsset* LoadTextAsset(const std::string& path);
  // A template: the file "<path>.json".
  static Template* LoadTemplate(const std::string& path);
  static Sprite* LoadSprite(const std::string& path);
  static Texture2D* LoadTexture(const std::string& path);
  static AudioClip* LoadAudioClip(const std::string& path);

  // The resource at `path` if it is a T, else null.
  template <class T>
  static T* Load(const std::string& path) {
    return dynamic_cast<T*>(Load(path, TypeOf<T>()));
  }
  static Object* Load(const std::string& path, Type type);

  static void UnloadUnusedAssets();
};

}  // namespace engine
