#include "engine/audio/audio_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace {

// The sound libraries print a page for each backend that finds no device; the
// program says it in one line of its own instead.
TEST(AudioOutput, LookingForAMissingDeviceKeepsTheSoundLibrariesQuiet) {
  const char* level = std::getenv("ALSOFT_LOGLEVEL");
  const std::string saved = level ? level : "";
  unsetenv("ALSOFT_LOGLEVEL");
  std::unique_ptr<engine::AudioOutput> output;
  const std::string said = engine::Debug::CaptureStandardError([&] { output = engine::MakeOpenALAudioOutput(); });
  if (level) setenv("ALSOFT_LOGLEVEL", saved.c_str(), 1);
  if (output) GTEST_SKIP() << "this machine has a sound device";
  EXPECT_EQ(said, "");
}

}  // namespace
