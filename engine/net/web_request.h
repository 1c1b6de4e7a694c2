#pragma once
// Web requests: HTTP(S) GET and POST run by curl's multi interface, without a thread
// of their own. Sending the first request on an engine installs one network poll in
// that engine's input phase, which advances every running transfer once per frame;
// callers read the state (done, progress, bytes, result) from their own per-frame
// work. Main thread only.
//
// A request's time-out counts the engine clock from the moment it is sent, so it
// follows the frame loop's time (tests on a manual clock reach it by stepping). A
// request belongs to the engine it was sent on and is aborted when that engine goes.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class WebRequestDriver;

enum class WebRequestResult {
  InProgress,
  Success,
  ConnectionError,  // no answer: refused, unreachable, cut, timed out, aborted
  ProtocolError,    // the server answered with an HTTP error status (400 and above)
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  static std::shared_ptr<WebRequest> Get(std::string url);
  // POST of `body` as raw bytes.
  static std::shared_ptr<WebRequest> Post(std::string url, std::vector<uint8_t> body,
                                          std::string contentType = "application/octet-stream");
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  // Replaces an earlier value of the same header; only before sending.
  void SetRequestHeader(const std::string& name, const std::string& value);

  // Whole seconds; 0 or less waits for ever.
  int timeout = 0;
  // The most body bytes taken; a longer answer (announced or received) ends the
  // request as a connection error and frees what came. 0: no bound.
  uint64_t maxBodyBytes = 0;

  // Starts the transfer. A request is sent once; later calls are ignored.
  void SendWebRequest();
  // Ends a running transfer as a connection error "Request aborted".
  void Abort();

  bool isDone() const { return result_ != WebRequestResult::InProgress; }
  bool isSent() const { return sent_; }
  WebRequestResult result() const { return result_; }
  // The HTTP status of the last answer, 0 when none came.
  long responseCode() const { return responseCode_; }
  // Empty on success; the status line on a protocol error; curl's reason otherwise.
  const std::string& error() const { return error_; }
  uint64_t downloadedBytes() const { return data_.size(); }
  // Received / announced length; 0 while the length is unknown, 1 once done.
  float downloadProgress() const;
  // The body received so far (also on a protocol error).
  const std::vector<uint8_t>& data() const { return data_; }
  std::string text() const { return std::string(data_.begin(), data_.end()); }

  // The current engine's requests. PollAll advances them (the installed poll calls
  // it each frame). WaitForActivity blocks at most `milliseconds` until one has
  // network activity, then advances them: for tests that let a local server answer
  // between stepped frames.
  static void PollAll();
  static void WaitForActivity(int milliseconds);
  static std::size_t runningCount();

 private:
  WebRequest(std::string method, std::string url);
  friend class WebRequestDriver;

  std::string method_;
  std::string url_;
  std::string contentType_;
  std::vector<uint8_t> body_;
  std::vector<std::pair<std::string, std::string>> headers_;
  bool sent_ = false;
  WebRequestResult result_ = WebRequestResult::InProgress;
  long responseCode_ = 0;
  std::string error_;
  std::string statusLine_;
  std::vector<uint8_t> data_;
  int64_t announcedLength_ = -1;
  bool tooLarge_ = false;
  double sentAt_ = 0;
  // Transfer state owned by the driver.
  WebRequestDriver* driver_ = nullptr;  // while running
  void* easy_ = nullptr;
  void* headerList_ = nullptr;
  char errorBuffer_[256] = {};
};

}  // namespace engine
