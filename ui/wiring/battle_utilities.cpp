// The battle's sounds, its on-screen test, its headings and the stop of the
// background music are the shared utilities of this layer.
#include "battle/level/battle_screens.h"
#include "ui/common/tool_controler.h"

namespace ui {
namespace {

const bool kInstalled = [] {
  battle::BattleScreens::PlayClip = [](const std::string& name, float pitch, bool isLoop, bool repeatCheck) {
    return ToolControler::PlayClip(name, pitch, isLoop, repeatCheck);
  };
  battle::BattleScreens::BoundaryDetection = [](engine::Vector3 point) { return ToolControler::BoundaryDetection(point); };
  battle::BattleScreens::ComputingAngle = [](engine::Vector3 from, engine::Vector3 to) {
    return ToolControler::ComputingAngle(from, to, false);
  };
  battle::BattleScreens::StopBGM = [] { ToolControler::StopBGM(); };
  return true;
}();

}  // namespace
}  // namespace ui
