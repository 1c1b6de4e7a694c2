/*
 * Implements the game-center calls in C++, taking login and ad results from a JSON settings file.
 * Login and OpenRewardVideoAd read the settings on the calling thread, build a code and a text,
 * and post the callback to a single worker thread that delivers answers in posting order.
 * BridgeState holds the settings path, its mutex and that worker, shared by all instances. Drain
 * blocks until every posted answer has been delivered.
 */
#include "engine/android/java_bridge.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/device/application.h"

namespace engine::android {
namespace {

// One "Java" thread delivers the answers in order, after the configured delay.
class AnswerThread {
 public:
  // Run returns only once the queue is empty, so answers still queued are delivered, delays
  // included, before join returns.
  ~AnswerThread() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  void Post(int delayMs, std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    // The thread starts with the first post, so a program that asks for nothing has no worker to
    // join.
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    queue_.push_back({delayMs, std::move(fn)});
    ++pending_;
    cv_.notify_all();
  }
  void Drain() {
    std::unique_lock lock(mutex_);
    // pending_ also counts the job being run, so an empty queue is not enough to wake this. A
    // callback must not call Drain, as it would wait for itself.
    idle_.wait(lock, [this] { return pending_ == 0; });
  }

 private:
  struct Job {
    int delayMs;
    std::function<void()> fn;
  };
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty() && stop_) return;
      Job job = std::move(queue_.front());
      queue_.pop_front();
      // The lock is released for the delay and the callback, so a callback can post again without
      // deadlock.
      lock.unlock();
      // Delays add up, since jobs run one after another: two posted together with 10 ms each
      // arrive after about 10 and 20 ms.
      if (job.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(job.delayMs));
      try {
        job.fn();
      } catch (const std::exception& e) {
        Debug::LogException(e);
      }
      lock.lock();
      if (--pending_ == 0) idle_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable cv_, idle_;
  std::deque<Job> queue_;
  int pending_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

struct BridgeState {
  std::mutex mutex;
  std::string settingsFile;
  // Declared last and so destroyed first: the remaining answers finish while mutex and
  // settingsFile still exist.
  AnswerThread answers;
};

BridgeState& State() {
  static BridgeState s;
  return s;
}

// Reads the file anew on each call, so an edit takes effect with the next request. The path is
// copied under the lock and the file read without it. No path, an unreadable file or a non-object
// gives an empty object, which leaves callers with their defaults.
nlohmann::json Settings() {
  std::string path;
  {
    std::lock_guard lock(State().mutex);
    path = State().settingsFile;
  }
  if (path.empty()) return nlohmann::json::object();
  std::ifstream in(path);
  if (!in) return nlohmann::json::object();
  // The false turns parse exceptions off; bad text comes back as a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Debug::LogError("android stand-in: settings file is not a JSON object: " + path);
    return nlohmann::json::object();
  }
  return j;
}

int Delay(const nlohmann::json& s) { return s.value("delayMs", 10); }

}  // namespace

std::shared_ptr<Activity> CurrentActivity() {
  static auto activity = std::make_shared<Activity>();
  return activity;
}

std::shared_ptr<GameCenterJava> GameCenterJava::GetInstance() {
  static auto instance = std::make_shared<GameCenterJava>();
  return instance;
}

void GameCenterJava::SetSettingsFile(std::string path) {
  std::lock_guard lock(State().mutex);
  State().settingsFile = std::move(path);
}

void GameCenterJava::Drain() { State().answers.Drain(); }

void GameCenterJava::Init(const Activity&, const std::string&, const std::string&, const std::string&, bool) {
  initialized_ = true;
}

void GameCenterJava::Login(const Activity&, std::shared_ptr<JavaCallback> callback) {
  nlohmann::json s = Settings();
  nlohmann::json login = s.value("login", nlohmann::json::object());
  int code = login.value("code", 1);
  std::string value;
  if (code == 1) {
    // Each install is its own platform user, as each device is: one shared id would
    // give every desktop install the same cloud archive.
    nlohmann::json user = {{"uuid", login.value("uuid", Application::deviceUniqueIdentifier())},
                           {"nickName", login.value("nickName", "Player")},
                           {"avatar", login.value("avatar", "")}};
    value = user.dump();
  } else {
    value = login.value("text", "login failed");
  }
  // Captures by value, because the answer runs after Login has returned and its locals are gone.
  State().answers.Post(Delay(s), [callback, code, value] {
    if (callback) callback->onReceiveValue(code, value);
  });
}

void GameCenterJava::OpenRewardVideoAd(const Activity&, const std::string& adId,
                                       std::shared_ptr<JavaCallback> callback) {
  nlohmann::json s = Settings();
  nlohmann::json ad = s.value("ad", nlohmann::json::object());
  int code = ad.value("code", 1);
  // Without a configured text, code 1 with adId "a7" answers "reward:a7"; any other code answers
  // "ad not finished".
  std::string value = ad.value("text", code == 1 ? "reward:" + adId : "ad not finished");
  State().answers.Post(Delay(s), [callback, code, value] {
    if (callback) callback->onReceiveValue(code, value);
  });
}

void GameCenterJava::TrackEvent(const Activity&, const std::string&, const std::string&) { ++trackedEvents_; }
void GameCenterJava::StartLevel(const std::string&) {}
void GameCenterJava::OutLevel(const std::string&, bool) {}

void GameCenterJava::OpenHtml(const Activity&, const std::string& url) {
  lastUrl_ = url;  // not logged: the address carries the player's ids
}

void GameCenterJava::ExitGame(const Activity&) { initialized_ = false; }
int GameCenterJava::GetRemainingTime() { return -1; }
int GameCenterJava::GetAgeRange() { return 0; }

}  // namespace engine::android
