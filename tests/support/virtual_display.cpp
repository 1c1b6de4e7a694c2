/*
 * Uses the display named in the environment or starts Xvfb as a child process, reads its display
 * number from a pipe and publishes it in DISPLAY. The destructor stops and reaps only a server
 * started here.
 */
#include "support/virtual_display.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <cstdlib>
#include <string>

namespace vesk_test {

VirtualDisplay::VirtualDisplay() {
  if (const char* d = std::getenv("DISPLAY"); d && *d) {
    ok_ = true;
    return;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    reason_ = "no pipe for the virtual display";
    return;
  }
  pid_t pid = fork();
  if (pid == 0) {
    // The server writes its display number to the pipe once it accepts clients.
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent's copy of the write end must go, or a child that fails to start would never produce
  // an end of file.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    reason_ = "cannot start a virtual display";
    return;
  }
  pid_ = pid;
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // Each byte may take up to ten seconds. Reading "99" and a newline gives ":99".
  while (poll(&p, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    reason_ = "no virtual display: Xvfb is not installed or did not start (the setup script installs it)";
    return;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  ok_ = true;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  if (ok_) unsetenv("DISPLAY");
}

}  // namespace vesk_test
