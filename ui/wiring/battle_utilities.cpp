<<<<<<< HEAD
// The battle's sounds, its on-screen test and its headings are the shared utilities of this layer.
=======
// The battle's sounds, the stop of the background music and the on-screen test
// are the shared utilities of this layer.
>>>>>>> 38de506 (Battle run: LevelManager sets the battle up (nodes, loadout and pickup managers, hero with camera and ground, HUD and stick) and runs the level clock, waves, bosses, formations and chests; victory and defeat end a battle once; the pickup manager and the eight pickups with their flight and effects; pickup templates and sprites)
#include "battle/level/battle_screens.h"
#include "ui/common/tool_controler.h"

namespace ui {
namespace {

const bool kInstalled = [] {
  battle::BattleScreens::PlayClip = [](const std::string& name, float pitch, bool isLoop, bool repeatCheck) {
    return ToolControler::PlayClip(name, pitch, isLoop, repeatCheck);
  };
  battle::BattleScreens::BoundaryDetection = [](engine::Vector3 point) { return ToolControler::BoundaryDetection(point); };
<<<<<<< HEAD
  battle::BattleScreens::ComputingAngle = [](engine::Vector3 from, engine::Vector3 to) {
    return ToolControler::ComputingAngle(from, to, false);
  };
=======
  battle::BattleScreens::StopBGM = [] { ToolControler::StopBGM(); };
>>>>>>> 38de506 (Battle run: LevelManager sets the battle up (nodes, loadout and pickup managers, hero with camera and ground, HUD and stick) and runs the level clock, waves, bosses, formations and chests; victory and defeat end a battle once; the pickup manager and the eight pickups with their flight and effects; pickup templates and sprites)
  return true;
}();

}  // namespace
}  // namespace ui
