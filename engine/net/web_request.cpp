/*
 * Carries a request from SendWebRequest to its final result. The current engine's driver gives
 * each request a curl easy handle and adds it to one multi handle. Transfers then advance only
 * when Poll runs, from the input hook, PollAll or WaitForActivity, and curl's callbacks write
 * body, status line and length into the request. Completion, time-out, abort and failed starts all
 * end in Finish, which sets the result once and frees the curl objects. Finish leaves running_
 * alone; DropFinished removes ended requests afterwards, so loops over the list stay valid.
 */
#include "engine/net/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "engine/core/engine.h"

namespace engine {

// One per engine: the multi handle, the running transfers and the poll installed in
// the engine's input phase. It goes with its engine, aborting what still runs.
class WebRequestDriver {
 public:
  explicit WebRequestDriver(Engine& engine) : engine_(engine) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    // The hook captures the engine and looks the driver up on each call instead of holding this,
    // so it does nothing when the engine has no driver module.
    Engine* eng = &engine;
    engine.AddHook(FramePhase::Input, [eng] {
      if (auto* d = eng->FindModule<WebRequestDriver>()) d->Poll();
    });
  }
  ~WebRequestDriver() {
    // Stop takes each easy handle out of the multi handle, which has to happen before
    // curl_multi_cleanup.
    for (const auto& r : running_) Stop(r.get(), "Request aborted", CURLE_ABORTED_BY_CALLBACK);
    running_.clear();
    curl_multi_cleanup(multi_);
  }
  WebRequestDriver(const WebRequestDriver&) = delete;
  WebRequestDriver& operator=(const WebRequestDriver&) = delete;

  // The current engine's driver; null without an engine.
  static WebRequestDriver* Current() {
    Engine* eng = Engine::Current();
    return eng ? &eng->Module<WebRequestDriver>() : nullptr;
  }

  void Start(const std::shared_ptr<WebRequest>& r);
  void Poll();
  void Wait(int milliseconds);
  std::size_t running() const { return running_.size(); }
  // Ends a transfer with a connection error whose text is `why`.
  void Stop(WebRequest* r, const char* why, CURLcode code);
  void DropFinished();

 private:
  double Now() const { return engine_.clock().Seconds(); }
  void Finish(WebRequest* r, CURLcode code);
  static void Release(WebRequest* r);

  static size_t OnBody(char* data, size_t size, size_t n, void* user);
  static size_t OnHeader(char* data, size_t size, size_t n, void* user);
  static int OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t);

  Engine& engine_;
  CURLM* multi_ = nullptr;
  std::vector<std::shared_ptr<WebRequest>> running_;
};

size_t WebRequestDriver::OnBody(char* data, size_t size, size_t n, void* user) {
  auto* r = static_cast<WebRequest*>(user);
  // The room left is the bound minus the bytes held; min keeps the unsigned subtraction from
  // wrapping if maxBodyBytes was lowered below the stored size. With a bound of 100 and 90 bytes
  // held, a chunk of 10 fits and one of 11 ends the transfer.
  if (r->maxBodyBytes > 0 && size * n > r->maxBodyBytes - std::min<uint64_t>(r->data_.size(), r->maxBodyBytes)) {
    r->tooLarge_ = true;
    return 0;  // curl ends the transfer with a write error
  }
  r->data_.insert(r->data_.end(), data, data + size * n);
  return size * n;
}

size_t WebRequestDriver::OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* r = static_cast<WebRequest*>(user);
  std::string line(data, size * n);
  // curl passes one header line per call, not null-terminated. After a 301 followed by a 200,
  // statusLine_ holds the line of the 200.
  if (line.rfind("HTTP/", 0) == 0) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    r->statusLine_ = line;
    r->announcedLength_ = -1;  // a new answer (after a redirect or a 100 Continue)
  }
  return size * n;
}

int WebRequestDriver::OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t) {
  auto* r = static_cast<WebRequest*>(user);
  if (dltotal > 0) r->announcedLength_ = dltotal;
  if (r->maxBodyBytes > 0 && dltotal > 0 && static_cast<uint64_t>(dltotal) > r->maxBodyBytes) {
    r->tooLarge_ = true;
    return 1;  // announced too long: ended before the body comes
  }
  return 0;
}

void WebRequestDriver::Start(const std::shared_ptr<WebRequest>& r) {
  r->sentAt_ = Now();
  // Release reaches the multi handle through driver_, so this must be set before any failure below
  // can end the request.
  r->driver_ = this;
  CURL* easy = curl_easy_init();
  if (!easy) {
    Stop(r.get(), "Cannot create the transfer", CURLE_FAILED_INIT);
    return;
  }
  r->easy_ = easy;
  curl_easy_setopt(easy, CURLOPT_URL, r->url_.c_str());
  // Poll gets the request back from a finished handle through this raw pointer; the entry in
  // running_ keeps the request alive behind it and behind the callbacks' user pointers.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, r.get());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r->errorBuffer_);
  // Only web addresses: a request never reads local files or other schemes.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestDriver::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequestDriver::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, r.get());
  // curl calls the progress callback only with NOPROGRESS off; otherwise no length would be
  // recorded and the early size check would not run.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebRequestDriver::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, r.get());

  curl_slist* headers = nullptr;
  if (r->method_ == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // A null field would make curl read the body from standard input.
    static const char kEmpty[] = "";
    const char* body = r->body_.empty() ? kEmpty : reinterpret_cast<const char*>(r->body_.data());
    // curl keeps this pointer without copying the bytes, so body_ must stay unchanged until the
    // handle is released. The explicit size lets the body contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body_.size()));
    headers = curl_slist_append(headers, ("Content-Type: " + r->contentType_).c_str());
    // A name without a value removes curl's own header, here the Expect: 100-continue that can
    // delay larger bodies while curl waits for the server's go-ahead.
    headers = curl_slist_append(headers, "Expect:");
  }
  for (const auto& [name, value] : r->headers_) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  r->headerList_ = headers;
  if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

  CURLMcode added = curl_multi_add_handle(multi_, easy);
  if (added != CURLM_OK) {
    Stop(r.get(), curl_multi_strerror(added), CURLE_FAILED_INIT);
    return;
  }
  running_.push_back(r);
}

void WebRequestDriver::Finish(WebRequest* r, CURLcode code) {
  if (r->isDone()) return;
  if (r->easy_) {
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(r->easy_), CURLINFO_RESPONSE_CODE, &status);
    r->responseCode_ = status;
  }
  if (code == CURLE_OK) {
    // curl reports an HTTP error status as a completed transfer, so a 404 arrives here as CURLE_OK
    // and its body is kept. Without a stored status line the error reads "HTTP/1.1 404".
    if (r->responseCode_ >= 400) {
      r->result_ = WebRequestResult::ProtocolError;
      r->error_ = r->statusLine_.empty() ? "HTTP/1.1 " + std::to_string(r->responseCode_) : r->statusLine_;
    } else {
      r->result_ = WebRequestResult::Success;
    }
  } else {
    r->result_ = WebRequestResult::ConnectionError;
    // The buffer holds curl's own detail or the text Stop wrote; only when it is empty does curl's
    // general text for the code serve.
    r->error_ = r->errorBuffer_[0] ? r->errorBuffer_ : curl_easy_strerror(code);
  }
  // Comes last to replace the write or abort error that the callbacks caused. Swapping with an
  // empty vector gives the memory back, which clear() need not do.
  if (r->tooLarge_) {
    r->result_ = WebRequestResult::ConnectionError;
    r->error_ = "Answer larger than " + std::to_string(r->maxBodyBytes) + " bytes";
    std::vector<uint8_t>().swap(r->data_);
  }
  Release(r);
}

void WebRequestDriver::Release(WebRequest* r) {
  if (r->easy_) {
    // The easy handle leaves the multi handle before its cleanup, and the header list, which curl
    // does not copy, is freed only after the handle using it.
    curl_multi_remove_handle(r->driver_->multi_, static_cast<CURL*>(r->easy_));
    curl_easy_cleanup(static_cast<CURL*>(r->easy_));
    r->easy_ = nullptr;
  }
  if (r->headerList_) {
    curl_slist_free_all(static_cast<curl_slist*>(r->headerList_));
    r->headerList_ = nullptr;
  }
  r->driver_ = nullptr;
}

void WebRequestDriver::DropFinished() {
  std::erase_if(running_, [](const std::shared_ptr<WebRequest>& r) { return r->isDone(); });
}

void WebRequestDriver::Stop(WebRequest* r, const char* why, CURLcode code) {
  if (r->isDone()) return;
  std::snprintf(r->errorBuffer_, sizeof r->errorBuffer_, "%s", why);
  Finish(r, code);
}

void WebRequestDriver::Poll() {
  if (running_.empty()) return;
  int stillRunning = 0;
  curl_multi_perform(multi_, &stillRunning);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    void* user = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &user);
    // Finish releases the handle, which the message points into: copy the code first.
    CURLcode code = msg->data.result;
    if (user) Finish(static_cast<WebRequest*>(user), code);
  }
  // Runs after the completion messages, so a transfer that finished in this poll is not timed out.
  // With a timeout of 5 and a start at 12.0, the first poll at 17.0 or later ends it. Emptying the
  // buffer makes the error read as curl's time-out text.
  for (const auto& r : running_) {
    if (r->isDone() || r->timeout <= 0) continue;
    if (Now() - r->sentAt_ >= r->timeout) {
      r->errorBuffer_[0] = '\0';
      Finish(r.get(), CURLE_OPERATION_TIMEDOUT);
    }
  }
  DropFinished();
}

void WebRequestDriver::Wait(int milliseconds) {
  if (running_.empty()) return;
  curl_multi_poll(multi_, nullptr, 0, std::max(0, milliseconds), nullptr);
  Poll();
}

WebRequest::WebRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}

// The driver holds a running request, so one that dies was never started or has ended.
WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<uint8_t> body, std::string contentType) {
  std::shared_ptr<WebRequest> r(new WebRequest("POST", std::move(url)));
  r->body_ = std::move(body);
  r->contentType_ = std::move(contentType);
  return r;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  if (sent_) return;
  for (auto& h : headers_) {
    if (h.first == name) {
      h.second = value;
      return;
    }
  }
  headers_.emplace_back(name, value);
}

void WebRequest::SendWebRequest() {
  if (sent_) return;
  sent_ = true;
  WebRequestDriver* driver = WebRequestDriver::Current();
  if (!driver) {
    result_ = WebRequestResult::ConnectionError;
    error_ = "No engine runs the request";
    return;
  }
  // The driver keeps the request alive while it runs; the caller's handle may go.
  driver->Start(shared_from_this());
}

void WebRequest::Abort() {
  if (isDone()) return;
  if (!driver_) {
    result_ = WebRequestResult::ConnectionError;
    error_ = "Request aborted";
    return;
  }
  // Release clears driver_, and DropFinished may drop the last reference to this request, so the
  // driver is kept in a local and no member is touched afterwards.
  WebRequestDriver* driver = driver_;
  driver->Stop(this, "Request aborted", CURLE_ABORTED_BY_CALLBACK);
  driver->DropFinished();
}

float WebRequest::downloadProgress() const {
  if (isDone()) return 1.0f;
  if (announcedLength_ <= 0) return 0.0f;
  // 250 of 1000 announced bytes give 0.25; min holds the value at 1 should more arrive than
  // announced.
  return std::min(1.0f, static_cast<float>(static_cast<double>(data_.size()) / static_cast<double>(announcedLength_)));
}

void WebRequest::PollAll() {
  if (auto* d = WebRequestDriver::Current()) d->Poll();
}

void WebRequest::WaitForActivity(int milliseconds) {
  if (auto* d = WebRequestDriver::Current()) d->Wait(milliseconds);
}

std::size_t WebRequest::runningCount() {
  auto* d = WebRequestDriver::Current();
  return d ? d->running() : 0;
}

}  // namespace engine
