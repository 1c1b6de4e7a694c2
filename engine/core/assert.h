#pragma once
// Programmer errors: broken invariants stop the program in every build type,
// release-with-debug-info included. Bad data is logged, never asserted.
#include <cstdio>
#include <cstdlib>

#define VESK_ASSERT(cond, msg)                                                             \
  do {                                                                                     \
    if (!(cond)) {                                                                         \
      std::fprintf(stderr, "assertion failed: %s (%s) at %s:%d\n", #cond, msg, __FILE__, \
                   __LINE__);                                                              \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)
