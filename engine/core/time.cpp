/*
 * Forwards each query to the current engine's time and screen state, so nothing is stored here.
 * Setters write to that same state and take effect on the next read.
 */
#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace engine {

float Time::deltaTime() {
  TimeState& t = Engine::Get().time();
  // In a fixed step the time scale is applied here: a step of 0.02 at scale 0.5 gives 0.01.
  return t.inFixedStep ? t.fixedDeltaTime * t.timeScale : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::Get().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::Get().time().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float dt) { Engine::Get().time().fixedDeltaTime = dt; }
float Time::timeScale() { return Engine::Get().time().timeScale; }
// Negative scales become 0, so scaled time can pause but not run backwards.
void Time::SetTimeScale(float scale) { Engine::Get().time().timeScale = scale < 0 ? 0 : scale; }
double Time::time() { return Engine::Get().time().time; }
double Time::unscaledTime() { return Engine::Get().time().unscaledTime; }
double Time::realtimeSinceStartup() { return Engine::Get().time().realtimeSinceStartup; }
int64_t Time::frameCount() { return Engine::Get().time().frameCount; }

int Screen::width() { return Engine::Get().screen().width; }
int Screen::height() { return Engine::Get().screen().height; }
float Screen::dpi() { return Engine::Get().screen().dpi; }
Rect Screen::safeArea() { return Engine::Get().screen().safeArea; }


}  // namespace engine
