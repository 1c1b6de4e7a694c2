#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace {

TEST(ConsoleText, ColourTagsBecomeTerminalColoursOrAreDropped) {
  struct Case {
    const char* message;
    const char* onTerminal;
    const char* elsewhere;
  };
  const Case cases[] = {
      {"plain text", "plain text", "plain text"},
      {"<color=#ffa500>SDK</color> up", "\x1b[38;2;255;165;0mSDK\x1b[0m up", "SDK up"},
      // Nested: closing the inner tag goes back to the outer colour.
      {"a<color=red>b<color=#00F>c</color>d</color>e",
       "a\x1b[38;2;255;0;0mb\x1b[38;2;0;0;255mc\x1b[38;2;255;0;0md\x1b[0me", "abcde"},
      // A tag left open does not colour the lines after it.
      {"<color=\"green\">one\ntwo", "\x1b[38;2;0;255;0mone\ntwo\x1b[0m", "one\ntwo"},
      // Text that only looks like markup stays.
      {"vector<int> and a < b, <color=nope>x", "vector<int> and a < b, <color=nope>x",
       "vector<int> and a < b, <color=nope>x"},
      {"<b>bold</b> <color=", "<b>bold</b> <color=", "<b>bold</b> <color="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(engine::ConsoleText(c.message, true), c.onTerminal);
    EXPECT_EQ(engine::ConsoleText(c.message, false), c.elsewhere);
  }
}

TEST(CaptureStandardError, TakesWhatIsWrittenAndGivesTheStreamBack) {
  const std::string inner = engine::Debug::CaptureStandardError([] {
    std::fprintf(stderr, "through stdio\n");
    const char raw[] = "through the descriptor\n";
    ASSERT_EQ(::write(STDERR_FILENO, raw, sizeof(raw) - 1), static_cast<ssize_t>(sizeof(raw) - 1));
  });
  EXPECT_EQ(inner, "through stdio\nthrough the descriptor\n");
  // Restored: a second capture sees only its own text.
  EXPECT_EQ(engine::Debug::CaptureStandardError([] { std::fprintf(stderr, "again"); }), "again");
}

}  // namespace
