#pragma once
// The game's start and stop around the frame loop, shared by the program and the
// tests that run it whole: the first scene with its start-up script, the platform
// facade and the awaitables' points in the frame; at the end the quit notice, the
// frames that let the quit-time cloud upload answer, the facade's shutdown and the
// last queued saves.
namespace engine {
class Engine;
}

namespace lobby {

class GameProgram {
 public:
  // False (logged) when the first scene is missing.
  static bool Start(engine::Engine& engine);
  static void Stop(engine::Engine& engine);
  // Whether a page is up (the first one is the logo page, once the bundles are
  // checked): a screenshot taken after that frame shows it.
  static bool PageShown();

  // How long quitting waits, on the engine's clock, for the quit-time upload; the
  // request's own time-out is longer than a player waits for a closed window.
  static inline double quitUploadSeconds = 5;
};

}  // namespace lobby
