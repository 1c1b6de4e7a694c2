#pragma once
// A display for tests of the window: the one in $DISPLAY, else a virtual X server
// (Xvfb) started for the test process and stopped with it. When neither can be
// had, `reason()` says why, for the test's skip message.
#include <string>

namespace vesk_test {

class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool ok() const { return ok_; }
  const std::string& reason() const { return reason_; }

 private:
  int pid_ = -1;
  bool ok_ = false;
  std::string reason_;
};

}  // namespace vesk_test
