#pragma once
// SIGINT, SIGTERM and SIGHUP ask the engine to quit, the way closing the window
// does: the frame loop ends and the program quits through its ordinary stop (quit
// notice, last saves). Each signal is caught once; the same signal again ends the
// program at once, for a quit that hangs.
namespace engine {

class Engine;

// Installs the handlers and a hook in the engine's input phase that turns a caught
// signal into RequestQuit.
void InstallQuitSignals(Engine& engine);
// The last signal caught, 0 when none.
int QuitSignalCaught();
// Forgets the caught signal and restores the default actions (tests).
void ResetQuitSignals();

}  // namespace engine
