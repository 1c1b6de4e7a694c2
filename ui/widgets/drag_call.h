#pragma once
// A script that designers may place on a template; it does nothing.
#include "engine/core/script.h"

namespace ui {

class DragCall : public engine::Script {};

}  // namespace ui
