#pragma once
// What start-up and the switch between lobby and battle need of the layers above
// this one (the battle, the screens, the lobby). Each of those layers installs its
// part when its library loads; where nothing is installed, start-up logs and goes on
// without that screen.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/core/component.h"

namespace data {

class Global;

// The battle controller as start-up sees it; the battle's LevelManager is one.
class LevelFlow : public framework::WorkBehaviour {
 public:
  // Sends every pooled object of the battle back to its pool.
  virtual void ClearLevel() = 0;
  // Whether the battle plays a level row (false in endless mode).
  virtual bool HasLevelRow() const = 0;

  // Adds the battle controller as a child component of `global`.
  static inline std::function<LevelFlow*(Global& global, int32_t levelID, const std::string& sceneName)> Create;
};

// A dialog's own close (its animated CloseOnClick), handed to its actions.
using CloseDialog = std::function<void()>;

struct GameScreens {
  // The text of a key of the languages table; 42 is the player's language.
  static inline std::function<std::string(const std::string& key, int32_t language)> Translation;
  // Opens the lobby bar (page 37) with OpenPlane(true, true) and shows `page`,
  // with the endless page over it when `isEndless`.
  static inline std::function<void(int32_t page, bool isEndless)> OpenLobbyBar;
  // Opens the confirm dialog (page 30) with OpenPlane(true, true), no item list,
  // and the two actions; false when the dialog could not open.
  static inline std::function<bool(const std::string& text, std::function<void(CloseDialog)> sure,
                                   std::function<void(CloseDialog)> cls)>
      OpenConfirm;
};

}  // namespace data
