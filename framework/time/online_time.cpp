// The network time query (SNTP, RFC 4330) over a connected UDP socket. The request
// carries our transmit time, and only a server-mode answer that echoes it as its
// originate time is taken, so a stray or forged datagram is not read as the time.
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/text/format.h"
#include "framework/time/time.h"

namespace framework {
namespace {

constexpr int64_t kNtpToUnixSeconds = 2208988800LL;  // 1900-01-01 to 1970-01-01
constexpr std::size_t kPacketSize = 48;

// Each byte is widened before its shift; as a promoted int, a first byte of 0x80 or more would not
// fit when shifted by 24.
uint32_t ReadBigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void WriteBigEndian32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// Owns the descriptor, so each return from Query closes it. A negative one, from a failed
// socket(), is skipped, and copying is barred because two owners would close it twice.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Unix milliseconds from the server, or -1 with `error` set.
int64_t Query(const std::string& host, int port, int timeoutMs, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0 || !found) {
    error = std::string("No such host is known: ") + gai_strerror(rc);
    return -1;
  }
  addrinfo first = *found;
  Socket sock(socket(first.ai_family, first.ai_socktype, first.ai_protocol));
  // Connecting a datagram socket sends nothing; it fixes the peer, so the kernel discards
  // datagrams from other addresses. It has to come before freeaddrinfo, since first.ai_addr still
  // points into that list.
  int connected = sock.fd() >= 0 ? connect(sock.fd(), first.ai_addr, first.ai_addrlen) : -1;
  freeaddrinfo(found);
  if (connected != 0) {
    error = std::strerror(errno);
    return -1;
  }
  // 2500 ms becomes 2 s and 500000 us. The limit covers recv only, not the name lookup above.
  timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  setsockopt(sock.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);

  unsigned char packet[kPacketSize] = {};
  packet[0] = 0x1B;  // version 3, client mode
  int64_t nowMs = engine::UnixMillisNow();
  uint32_t sentSeconds = static_cast<uint32_t>(nowMs / 1000 + kNtpToUnixSeconds);
  // The fraction counts units of 1/2^32 second: 500 ms gives 0x80000000. Both sent words are kept
  // to compare with the echo.
  uint32_t sentFraction = static_cast<uint32_t>(((nowMs % 1000) << 32) / 1000);
  WriteBigEndian32(packet + 40, sentSeconds);
  WriteBigEndian32(packet + 44, sentFraction);
  if (send(sock.fd(), packet, kPacketSize, 0) != static_cast<ssize_t>(kPacketSize)) {
    error = std::strerror(errno);
    return -1;
  }
  unsigned char answer[kPacketSize] = {};
  ssize_t got = recv(sock.fd(), answer, kPacketSize, 0);
  if (got < 0) {
    error = (errno == EAGAIN || errno == EWOULDBLOCK) ? std::string("Timed out") : std::strerror(errno);
    return -1;
  }
  if (static_cast<std::size_t>(got) < kPacketSize) {
    error = "Short answer";
    return -1;
  }
  // The low three bits hold the mode, where 4 is a server. A stratum of 0 in the second byte marks
  // a reply that carries no usable time.
  if ((answer[0] & 0x7) != 4 || answer[1] == 0) {
    error = "Not a server answer";
    return -1;
  }
  if (ReadBigEndian32(answer + 24) != sentSeconds || ReadBigEndian32(answer + 28) != sentFraction) {
    error = "Answer does not match the request";
    return -1;
  }
  uint64_t seconds = ReadBigEndian32(answer + 40);
  uint64_t fraction = ReadBigEndian32(answer + 44);
  // Era rule: with the top bit clear the count has wrapped past 2036-02-07.
  if ((seconds & 0x80000000u) == 0) seconds += 0x100000000ull;
  // A fraction of 0x80000000 gives 500 ms, and the product fits in 64 bits. For the era rule, a
  // count of 0 becomes 4294967296, which is Unix second 2085978496. Travel time is not added.
  uint64_t ms = seconds * 1000 + fraction * 1000 / 0x100000000ull;
  return static_cast<int64_t>(ms) - kNtpToUnixSeconds * 1000;
}

}  // namespace

// Blocks the calling thread for the lookup and then for up to the receive timeout.
int64_t Time::GetOnlineTime() {
  std::string error;
  int64_t ms = Query(TimeServer, TimeServerPort, TimeServerTimeoutMs, error);
  if (ms < 0) {
    engine::Debug::Log(engine::Format("无法从{0}获取到时间=/\n{1}", TimeServer, error));
    return -1;
  }
  return ms;
}

}  // namespace framework
