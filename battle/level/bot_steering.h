#pragma once
// The heading a simple bot steers the hero by: away from the enemies close by, else
// towards an elite or boss out of reach, else towards the nearest pickup still lying
// on the field. Used by the play command's
// autoplay and by the battle scenarios.
namespace battle {

class LevelManager;
class RoleEntity;

// False when there is nothing to flee or fetch; else `heading` in degrees,
// clockwise from up, as the joystick gives it.
bool BotHeading(const LevelManager& level, const RoleEntity& hero, float& heading);

}  // namespace battle
