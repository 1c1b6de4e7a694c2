/*
 * Numbers the UI layers from 0 to 6; UIBehaviour starts on Gameobject.
 */
#pragma once

namespace framework {

enum class UILayer { Gameobject = 0, Hidden = 1, Bottom = 2, Middle = 3, Top = 4, Highest = 5, Popup = 6 };

}  // namespace framework
