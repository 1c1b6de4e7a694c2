/*
 * Each update compares the nine cells around the hero with the places where the tiles stand, and
 * moves only tiles that stand in none of them. GroundRef holds the tiles and ties itself to
 * GroundLogic on creation; the logic does nothing until it also has a player and a LevelManager
 * exists. Both work lists are rebuilt on each pass, so nothing carries over.
 */
#include "battle/ground/ground.h"

#include <algorithm>
#include <cmath>

#include "battle/level/level_manager.h"
#include "engine/core/transform.h"
#include "engine/templates/serialized_field.h"
#include "framework/core/systems.h"

namespace battle {

VESK_REGISTER_TYPE_WITH(GroundRef, framework::UIBehaviour,
                        [](auto& b) { engine::SerializeField(b, "groundList", &GroundRef::groundList); });
VESK_REGISTER_TYPE(GroundLogic, framework::WorkBehaviour);

void GroundRef::OnCreate() {
  framework::UIBehaviour::OnCreate();
  if (!logic) logic = AddComponent<GroundLogic>();
  logic->viewRef = this;
}

float GroundLogic::CellCentre(float v) {
  // Truncation goes toward zero, so both signs need a correction: 170 gives 100, then 200; -170
  // gives -100, then -200.
  float c = std::trunc(v / kTileSize) * kTileSize;
  if (v > c + kTileSize / 2) c += kTileSize;
  if (v < c - kTileSize / 2) c -= kTileSize;
  return c;
}

void GroundLogic::Arrange() {
  GroundRef* view = viewRef.Get();
  engine::Transform* hero = player.Get();
  if (!LevelManager::instance || !hero || !view || view->groundList.empty()) return;
  engine::Vector3 at = hero->position();
  float cx = CellCentre(at.x), cy = CellCentre(at.y);

  tempGroundList.clear();
  for (const auto& tile : view->groundList) {
    if (tile) tempGroundList.push_back(tile);
  }
  posList.clear();
  // Column by column from the left, each column from the top.
  for (int i = -1; i <= 1; ++i) {
    for (int j = 1; j >= -1; --j) {
      engine::Vector3 cell(cx + kTileSize * static_cast<float>(i), cy + kTileSize * static_cast<float>(j), 0);
      auto standing = std::find_if(tempGroundList.begin(), tempGroundList.end(), [&](const auto& tile) {
        engine::Vector3 d = tile->position() - cell;
        return glm::dot(d, d) < 1e-10f;
      });
      if (standing != tempGroundList.end()) {
        // A matched tile leaves the list, so a second tile on the same cell counts as spare.
        tempGroundList.erase(standing);
      } else {
        posList.push_back(cell);
      }
    }
  }
  // With fewer than nine tiles the last free cells stay bare.
  std::size_t moves = std::min(tempGroundList.size(), posList.size());
  for (std::size_t k = 0; k < moves; ++k) tempGroundList[k]->SetPosition(posList[k]);
}

class GroundLogicUpdate : public framework::UpdateSystem<GroundLogic> {
 public:
  void Update(GroundLogic* self) override { self->Arrange(); }
};
KERNEL_SYSTEM(GroundLogicUpdate);

}  // namespace battle
