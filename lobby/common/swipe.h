#pragma once
// Paged lists turned by a released horizontal drag: past the swipe distance the list
// goes one page back (a drag to the right) or on (to the left), else it snaps back
// to the page it left.
#include <cstdint>

namespace lobby {

inline int32_t SwipedPage(float changePos, float swipe, int32_t now) {
  if (changePos > swipe) return now - 1;
  if (changePos < -swipe) return now + 1;
  return now;
}

}  // namespace lobby
