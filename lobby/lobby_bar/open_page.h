#pragma once
// Opening a lobby page or popup: UIManager::Open<View>(type), then OpenPlane(true,
// true) on its logic; the caller goes on with the page's own SetData. A page that
// cannot be made (no template, a template of another class, no page host) is logged
// and answers null, so the caller skips it.
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "framework/ui/ui_manager.h"

namespace lobby {

template <class View>
auto OpenPage(framework::UIType type) -> decltype(std::declval<View&>().logic.Get()) {
  try {
    View* view = framework::UIManager::Open<View>(type);
    if (!view || !view->logic) return nullptr;
    view->logic->OpenPlane(true, true);
    return view->logic.Get();
  } catch (const std::exception& e) {
    engine::Debug::LogError("could not open the page " + framework::ToString(type) + ": " + e.what());
    return nullptr;
  }
}

}  // namespace lobby
