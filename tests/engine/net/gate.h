#pragma once
// Holds a local server's handler until the test lets it go; opened at the latest when
// it dies, so declare it after the server it holds.
#include <condition_variable>
#include <mutex>

namespace vesk_test {

class Gate {
 public:
  ~Gate() { Open(); }
  void Wait() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [this] { return open_; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

}  // namespace vesk_test
