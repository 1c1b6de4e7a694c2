/*
 * Tests three parts of the game clock: the pause and speed state, local day and week boundaries,
 * and time read over the network. State set through Time is static, so table rows reset it before
 * running and the fixtures put it back at the end. The boundary tests set the manual clock to a
 * UTC instant, pick a zone and compare the results in Unix seconds. The network tests start a
 * one-shot UDP server on the loopback address, point Time at its port and check the decoded
 * milliseconds or the failure value -1.
 */
#include "framework/time/time.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <thread>

#include "engine/text/date_time.h"
#include "engine/core/time.h"
#include "framework/time/framework_fixture.h"

using framework::OffsetTimeZone;
using framework::Time;

namespace {

class TimeTest : public vesk_test::FrameworkTest {
 protected:
  // Goes through whole seconds, so the clock lands exactly on a second and boundary results can be
  // compared for equality.
  void SetNow(const engine::DateTime& utc) { clock().SetUnixMillis(utc.ToUnixSeconds() * 1000); }
  // Also used with local wall-clock numbers: reading them as UTC and subtracting the zone offset
  // gives the real instant.
  static int64_t Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return engine::DateTime(y, mo, d, h, mi, s).ToUnixSeconds();
  }
};

TEST_F(TimeTest, PauseContinueAndSpeedTable) {
  struct Row {
    const char* name;
    std::function<void()> steps;
    // The speed the engine really runs at, 0 during a pause; the next field is the speed Time
    // remembers meanwhile.
    float engineScale;
    float timeScale;
    bool paused;
  };
  // In "continue restores", speed 2 is set, the pause drops the engine to 0, the 3 is ignored, and
  // Continue brings back 2. Continue does not simply copy timeScale to the engine: without a pause
  // before it, the engine goes to 1 while timeScale stays 2.
  const std::vector<Row> rows = {
      {"speed 2", [] { Time::SetTimeScale(2); }, 2, 2, false},
      {"pause keeps the speed", [] { Time::SetTimeScale(2); Time::Pause(); }, 0, 2, true},
      {"speed ignored while paused", [] { Time::Pause(); Time::SetTimeScale(2); }, 0, 1, true},
      {"continue restores", [] { Time::SetTimeScale(2); Time::Pause(); Time::SetTimeScale(3); Time::Continue(); }, 2, 2, false},
      {"pauses do not nest", [] { Time::Pause(); Time::Pause(); Time::Continue(); }, 1, 1, false},
      {"continue without pause", [] { Time::SetTimeScale(2); Time::Continue(); }, 1, 2, false},
      {"speed 0 pauses", [] { Time::SetTimeScale(2); Time::SetTimeScale(0); }, 0, 2, true},
      {"reset", [] { Time::SetTimeScale(2); Time::Pause(); Time::ResetTimeScale(); }, 1, 1, false},
  };
  for (const Row& row : rows) {
    Time::ResetTimeScale();
    row.steps();
    EXPECT_EQ(engine::Time::timeScale(), row.engineScale) << row.name;
    EXPECT_EQ(Time::timeScale, row.timeScale) << row.name;
    EXPECT_EQ(Time::paused, row.paused) << row.name;
  }
  // The last row ended with a reset, so this pause starts from speed 1. A paused frame has no
  // scaled length but keeps its real one.
  Time::Pause();
  Step(1, 0.02);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.02f);
}

TEST_F(TimeTest, DayAndWeekBoundaries) {
  const int64_t east8 = 8 * 3600;
  Time::SetTimeZone(std::make_shared<OffsetTimeZone>(east8));
  // 2026-01-05 is a Monday. 10:00 local there is 02:00 UTC.
  SetNow(engine::DateTime(2026, 1, 5, 2, 0, 0));
  // Midnight of 5 January at +8 is 16:00 UTC on the 4th, hence the subtraction.
  EXPECT_EQ(Time::GetTimestampDawn(), Utc(2026, 1, 5) - east8);
  EXPECT_EQ(Time::GetTimestampTomorrow(), Utc(2026, 1, 6) - east8);
  EXPECT_EQ(Time::GetTimestampNextWeek(), Utc(2026, 1, 12) - east8);  // Monday: a full week ahead
  // Sunday 2026-01-11, 23:59:58 local: tomorrow and next week are two seconds away.
  SetNow(engine::DateTime(2026, 1, 11, 15, 59, 58));
  EXPECT_EQ(Time::GetTimestampTomorrow() - Time::GetTimestampNow(), 2);
  EXPECT_EQ(Time::GetTimestampNextWeek(), Time::GetTimestampTomorrow());
  // Saturday: two days.
  SetNow(engine::DateTime(2026, 1, 10, 4, 0, 0));
  // 04:00 UTC is noon local, so Monday's midnight is 36 hours away.
  EXPECT_EQ(Time::GetTimestampNextWeek(), Utc(2026, 1, 12) - east8);
  // The zone moves only the day boundaries; the current timestamp stays in UTC.
  EXPECT_EQ(Time::GetTimestampNow(), Utc(2026, 1, 10, 4));
  EXPECT_EQ(Time::GetTimestampNowms(), Utc(2026, 1, 10, 4) * 1000);
}

TEST_F(TimeTest, BoundariesAcrossAZoneChange) {
  // A zone at +1 that moves to +2 on 2026-03-29 01:00 UTC (02:00 local jumps to 03:00)
  // and back on 2026-10-25 01:00 UTC (03:00 local falls back to 02:00).
  const int64_t spring = Utc(2026, 3, 29, 1), autumn = Utc(2026, 10, 25, 1);
  Time::SetTimeZone(std::make_shared<OffsetTimeZone>(
      3600, std::vector<OffsetTimeZone::Change>{{spring, 7200}, {autumn, 3600}}));
  SetNow(engine::DateTime(2026, 3, 29, 12, 0, 0));
  EXPECT_EQ(Time::GetTimestampDawn(), Utc(2026, 3, 28, 23));      // midnight still at +1
  EXPECT_EQ(Time::GetTimestampTomorrow(), Utc(2026, 3, 29, 22));  // the next one at +2: a 23-hour day
  SetNow(engine::DateTime(2026, 10, 25, 12, 0, 0));
  // The day starts at +2, 22:00 UTC on the 24th, and ends at +1, 23:00 UTC on the 25th, which
  // makes 25 hours.
  EXPECT_EQ(Time::GetTimestampTomorrow() - Time::GetTimestampDawn(), 25 * 3600);

  // A change at midnight: the skipped midnight reads as the first instant of the day,
  // a repeated one as its first occurrence.
  const int64_t gap = Utc(2026, 4, 5, 3);  // 00:00 local at -3 becomes 01:00 at -2
  // 01:00 local at -2 falls back to 00:00 at -3, so midnight comes twice.
  OffsetTimeZone zone(-3 * 3600, {{gap, -2 * 3600}, {Utc(2026, 9, 6, 3), -3 * 3600}});
  // LocalToUtc takes local wall-clock time counted in seconds as if it were UTC.
  EXPECT_EQ(zone.LocalToUtc(Utc(2026, 4, 5)), gap);
  // Midnight at -2 is 02:00 UTC and at -3 it is 03:00 UTC; the earlier one wins.
  EXPECT_EQ(zone.LocalToUtc(Utc(2026, 9, 6)), Utc(2026, 9, 6, 2));
  EXPECT_EQ(zone.LocalToUtc(Utc(2026, 9, 5, 23, 30)), Utc(2026, 9, 6, 1, 30));
}

// A UDP server on 127.0.0.1 that answers one request through `answer`.
class FakeTimeServer {
 public:
  // The port is left at 0, so the system picks a free one and getsockname reads it back. Binding
  // happens before the thread starts, so a request sent early waits in the socket.
  explicit FakeTimeServer(std::function<void(const unsigned char* request, unsigned char* reply, int& length)> answer) {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The callback is captured by copy because the constructor's parameter is gone before a
    // request arrives.
    thread_ = std::thread([this, answer] {
      unsigned char req[64] = {};
      sockaddr_in from{};
      socklen_t fromLen = sizeof from;
      if (recvfrom(fd_, req, sizeof req, 0, reinterpret_cast<sockaddr*>(&from), &fromLen) < 0) return;
      request0_ = req[0];
      unsigned char reply[48] = {};
      // A full NTP packet is 48 bytes; the callback may lower this to send a truncated one.
      int length = 48;
      answer(req, reply, length);
      sendto(fd_, reply, static_cast<std::size_t>(length), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
    });
  }
  // The thread of a server nobody queried still waits in recvfrom, so the socket is shut down
  // before the join. Destroying a thread that is still joinable would end the program.
  ~FakeTimeServer() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  int port() const { return port_; }
  unsigned char request0_ = 0;

 private:
  int fd_;
  int port_ = 0;
  std::thread thread_;
};

// Network byte order, highest byte first: 0x80000000 is stored as 80 00 00 00.
void PutBig32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// A valid server answer carrying the given transmit time stamp.
auto Answer(uint32_t seconds, uint32_t fraction) {
  // Copies the request's transmit stamp (bytes 40 to 47) into the originate field (from byte 24),
  // which is how a client matches an answer to its question.
  return [seconds, fraction](const unsigned char* req, unsigned char* reply, int&) {
    reply[0] = 0x1C;  // version 3, server mode
    reply[1] = 2;     // stratum
    std::memcpy(reply + 24, req + 40, 8);
    PutBig32(reply + 40, seconds);
    PutBig32(reply + 44, fraction);
  };
}

class OnlineTimeTest : public TimeTest {
 protected:
  OnlineTimeTest() {
    Time::TimeServer = "127.0.0.1";
    Time::TimeServerTimeoutMs = 3000;
  }
  ~OnlineTimeTest() override {
    Time::TimeServer = "pool.ntp.org";
    Time::TimeServerPort = 123;
  }
};

TEST_F(OnlineTimeTest, ReadsTheServersTransmitTime) {
  // 2026-01-01 00:00:00.5 UTC as NTP seconds since 1900.
  FakeTimeServer server(Answer(static_cast<uint32_t>(1767225600LL + 2208988800LL), 0x80000000u));
  // The port is known only once the server is bound, so this follows its construction.
  Time::TimeServerPort = server.port();
  EXPECT_EQ(Time::GetOnlineTime(), 1767225600500LL);
  // 0x1B is version 3 in client mode.
  EXPECT_EQ(server.request0_, 0x1B);
}

TEST_F(OnlineTimeTest, TimeStampsPast2036UseTheNextEra) {
  // Seconds 1000 in era 1 are 2036-02-07 06:28:16 + 1000 s.
  FakeTimeServer server(Answer(1000, 0));
  Time::TimeServerPort = server.port();
  // The 32-bit seconds field wraps after 4294967296; less the 2208988800 seconds from 1900 to
  // 1970, that leaves 2085978496 as the Unix time where era 1 begins.
  EXPECT_EQ(Time::GetOnlineTime(), (2085978496LL + 1000) * 1000);
}

TEST_F(OnlineTimeTest, BadAnswersGiveMinusOneAndTheLogLine) {
  using Answerer = std::function<void(const unsigned char*, unsigned char*, int&)>;
  // Each case builds a valid answer first and then spoils one thing, so only that check can reject
  // it.
  const std::vector<std::pair<const char*, Answerer>> cases = {
      {"short", [](const unsigned char* q, unsigned char* r, int& len) { Answer(3900000000u, 0)(q, r, len); len = 20; }},
      {"client mode", [](const unsigned char* q, unsigned char* r, int& len) { Answer(3900000000u, 0)(q, r, len); r[0] = 0x1B; }},
      {"stale originate", [](const unsigned char* q, unsigned char* r, int& len) { Answer(3900000000u, 0)(q, r, len); r[24] ^= 1; }},
  };
  for (const auto& [name, answer] : cases) {
    // Cleared per case so the line found below comes from this query.
    log_.Clear();
    FakeTimeServer server(answer);
    Time::TimeServerPort = server.port();
    EXPECT_EQ(Time::GetOnlineTime(), -1) << name;
    EXPECT_TRUE(log_.Contains("无法从127.0.0.1获取到时间=/\n")) << name;
  }
  // Nobody listening: the refusal comes back at once.
  int port;
  {
    // Used only to obtain a port that was just released; leaving the block closes the socket.
    FakeTimeServer closed([](const unsigned char*, unsigned char*, int&) {});
    port = closed.port();
  }
  Time::TimeServerPort = port;
  EXPECT_EQ(Time::GetOnlineTime(), -1);
  // The .invalid domain is reserved and never resolves, so this fails at the name lookup.
  Time::TimeServer = "no-such-host.invalid";
  EXPECT_EQ(Time::GetOnlineTime(), -1);
  EXPECT_TRUE(log_.Contains("无法从no-such-host.invalid获取到时间=/\n"));
}

}  // namespace
