#pragma once
// Hero previews: a screen's own camera draws the hero's model, taken from the pool
// its Role row's uiModel names, into a 512 x 512 render texture that a raw image
// shows. The model takes its camera's layer, and each preview camera draws only its
// own layer, so two previews on screen never show each other's models.
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/image.h"

namespace lobby {

class RolePreview {
 public:
  static constexpr int kSize = 512;
  static constexpr int kDepth = 8;

  // Makes the texture when there is none; the camera draws into it, the image shows it.
  static void Bind(std::shared_ptr<engine::RenderTexture>& texture, engine::Camera* camera, engine::RawImage* image);
  // The previous model goes back to its pool; the hero's model from the pool of
  // `uiModel` (made sure of by the running mode's pool keeper) stands under the
  // camera at (0, -50, 3), scaled (50, 50, 0). No model (logged) without the pool.
  static void Show(engine::Ref<engine::GameObject>& roleObj, engine::Camera* camera, const std::string& uiModel);
  // Gives the model back to its pool.
  static void Release(engine::Ref<engine::GameObject>& roleObj);
};

}  // namespace lobby
