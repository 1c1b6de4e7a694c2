/*
 * Moves a pooled hero model in and out of a preview camera's view. The caller owns the texture and
 * the model reference and passes both in, so this code keeps no state of its own. Bind comes
 * first, as Show only places the model.
 */
#include "lobby/role/role_preview.h"

#include "battle/level/battle_tools.h"
#include "engine/core/transform.h"
#include "framework/pool/object_pool.h"

namespace lobby {

namespace {

// Children do not inherit a layer from their parent, so the whole hierarchy is walked.
void SetLayer(engine::Transform* t, int layer) {
  t->gameObject()->SetLayer(layer);
  for (int i = 0; i < t->childCount(); ++i) SetLayer(t->GetChild(i), layer);
}

}  // namespace

void RolePreview::Bind(std::shared_ptr<engine::RenderTexture>& texture, engine::Camera* camera, engine::RawImage* image) {
  if (!texture) texture = std::make_shared<engine::RenderTexture>(kSize, kSize, kDepth);
  if (camera) camera->SetTargetTexture(texture.get());
  if (image) image->SetTexture(texture.get());
}

void RolePreview::Show(engine::Ref<engine::GameObject>& roleObj, engine::Camera* camera, const std::string& uiModel) {
  // The old model leaves even when no new one can be shown, so an empty uiModel clears the
  // preview.
  Release(roleObj);
  if (!camera || uiModel.empty()) return;
  engine::Transform* holder = camera->transform();
  engine::GameObject* model = battle::PopPooled(uiModel, {0, 0, 0}, holder);
  if (!model) return;
  engine::Transform* t = model->transform();
  t->SetLocalRotation(engine::QuaternionIdentity());
  t->SetLocalPosition({0, -50, 3});
  t->SetLocalScale({50, 50, 0});
  SetLayer(t, camera->gameObject()->layer());
  roleObj = model;
}

void RolePreview::Release(engine::Ref<engine::GameObject>& roleObj) {
  if (engine::GameObject* old = roleObj.Get()) framework::ObjectPool::TryPush(old);
  roleObj = nullptr;
}

}  // namespace lobby
