#pragma once
// The game's start and stop around the frame loop, shared by the program and the
// tests that run it whole: the first scene with its start-up script, the platform
// facade and the awaitables' points in the frame; at the end the quit notice, the
// facade's shutdown and the last queued saves.
namespace engine {
class Engine;
}

namespace lobby {

class GameProgram {
 public:
  // False (logged) when the first scene is missing.
  static bool Start(engine::Engine& engine);
  static void Stop(engine::Engine& engine);
};

}  // namespace lobby
