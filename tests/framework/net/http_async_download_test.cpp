/*
 * Runs downloads against a local HTTP server and checks what the caller sees: the order of the
 * progress, byte and error callbacks, the awaited result and the cleanup. Requests advance while
 * the tests step frames, so the waits are step loops, not blocking calls. The hold_ gate lets a
 * test stop the server in the middle of a body and look at the half-finished state.
 */
#include "framework/net/http_async_download.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/net/http_request.h"
#include "framework/net/net_fixture.h"

using framework::DownloadResult;
using framework::HttpRequest;

namespace {

class HttpDownloadTest : public vesk_test::NetTest {
 protected:
  void SetUp() override {
    // The pattern runs through all byte values, zero included, so a body cut at a zero byte or
    // altered as text would not compare equal.
    for (size_t i = 0; i < body_.size(); ++i) body_[i] = static_cast<char>(i * 13 + 1);
    auto& s = server_.server();
    s.Get("/file", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(body_.size(), "application/octet-stream",
                               [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // The equality works because chunks of 8192 bytes divide the half
                                 // exactly: 524288 is 64 chunks. With a chunk size that stepped
                                 // over the half, the server would not pause and the test could
                                 // miss the halfway state.
                                 if (offset == body_.size() / 2) hold_.Wait();
                                 sink.write(body_.data() + offset, std::min<size_t>(length, 8192));
                                 return true;
                               });
    });
    s.Get("/small", [](const httplib::Request&, httplib::Response& res) { res.set_content("tiny", "text/plain"); });
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    s.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      hold_.Wait();
      res.set_content("late", "text/plain");
    });
    ASSERT_TRUE(server_.Start());
  }

  // Collects the callbacks both by kind and in one common order, which is what the tests on
  // ordering read. The callbacks hold it by reference, so it must outlive the download.
  struct Record {
    std::vector<std::string> events;
    uint64_t bytes = 0;
    std::vector<float> progress;
    std::vector<std::string> errors;
  };
  framework::AsyncResult<DownloadResult> Download(const std::string& path, Record& rec, int timeout = 15) {
    return HttpRequest::Download(
        server_.Url(path), timeout,
        [&rec](float p) {
          rec.progress.push_back(p);
          rec.events.push_back("progress " + std::to_string(p));
        },
        [&rec](uint64_t n) {
          rec.bytes += n;
          // Empty deltas are left out of the event list, so a frame without new data cannot
          // disturb the checks on the last events.
          if (n) rec.events.push_back("bytes " + std::to_string(n));
        },
        [&rec](const std::string& e) {
          rec.errors.push_back(e);
          rec.events.push_back("error");
        });
  }

  std::string body_ = std::string(1 << 20, '\0');
};

// A routine awaiting the download, as the bundle check does.
framework::AsyncResult<bool> AwaitInto(framework::AsyncResult<DownloadResult> download, DownloadResult& out,
                                       bool& resumed) {
  // out and resumed are references kept in the suspended coroutine, so the caller's variables must
  // live until it has finished.
  out = co_await download;
  resumed = true;
  co_return true;
}

TEST_F(HttpDownloadTest, BodyArrivesWithByteDeltasAndEndsWithProgressOne) {
  const std::size_t before = kernel_->Count();
  Record rec;
  DownloadResult got;
  bool resumed = false;
  auto routine = AwaitInto(Download("/file", rec), got, resumed);
  EXPECT_EQ(kernel_->Count(), before + 1);
  // The server is waiting at the half, so the download cannot finish yet and progress is exactly
  // 524288 / 1048576 = 0.5. The gate must be opened before waiting for the end.
  ASSERT_TRUE(StepUntil([&] { return rec.bytes >= body_.size() / 2; }));
  EXPECT_FALSE(resumed);
  EXPECT_FLOAT_EQ(rec.progress.back(), 0.5f);
  hold_.Open();
  ASSERT_TRUE(StepUntil([&] { return resumed; }));
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(std::string(got->begin(), got->end()), body_);
  EXPECT_EQ(rec.bytes, body_.size());
  EXPECT_FLOAT_EQ(rec.progress.back(), 1.0f);
  EXPECT_TRUE(rec.errors.empty());
  EXPECT_TRUE(routine.IsCompleted());
  Step();  // the disposed download leaves the Kernel at its next pass
  EXPECT_EQ(kernel_->Count(), before);
}

TEST_F(HttpDownloadTest, ADownloadDoneWithinOneFrameReportsBytesAndProgressFirst) {
  Record rec;
  auto result = Download("/small", rec);
  ASSERT_TRUE(StepUntil([&] { return engine::WebRequest::runningCount() == 0; }));
  // The running count can reach zero before the result is completed, so one more frame is allowed
  // for the download to notice.
  if (!result.IsCompleted()) Step();
  ASSERT_TRUE(result.IsCompleted());
  ASSERT_GE(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[rec.events.size() - 2], "bytes 4");
  EXPECT_EQ(rec.events.back(), "progress 1.000000");
  EXPECT_EQ(std::string(result.Result()->begin(), result.Result()->end()), "tiny");
}

TEST_F(HttpDownloadTest, PostSendsTheRawBytes) {
  // The zero byte in the middle shows that the length comes from the byte list and not from a
  // string terminator.
  auto result = HttpRequest::Download(server_.Url("/echo"), framework::Bytes{'x', 0, 'y'}, 15);
  ASSERT_TRUE(StepUntil([&] { return result.IsCompleted(); }));
  ASSERT_TRUE(result.Result().has_value());
  EXPECT_EQ(*result.Result(), (framework::Bytes{'x', 0, 'y'}));
}

TEST_F(HttpDownloadTest, FailuresGiveCodeAndTextThenProgressOneAndNothing) {
  struct Case {
    std::string path;
    int timeout;
    double stepSeconds;
    std::string error;
  };
  // The /hang row moves the clock by half a second per step, so its 2 second timeout passes in a
  // few steps. The /missing row needs real time for the reply, hence the wait for network activity
  // in the loop.
  const Case cases[] = {
      {"/missing", 15, 1.0 / 60, "404|HTTP/1.1 404 Not Found"},
      {"/hang", 2, 0.5, "0|Timeout was reached"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Record rec;
    auto result = Download(c.path, rec, c.timeout);
    for (int i = 0; i < 600 && !result.IsCompleted(); ++i) {
      if (c.path != "/hang") engine::WebRequest::WaitForActivity(10);
      Step(1, c.stepSeconds);
    }
    ASSERT_TRUE(result.IsCompleted());
    EXPECT_FALSE(result.Result().has_value());
    EXPECT_EQ(rec.errors, std::vector<std::string>{c.error});
    ASSERT_FALSE(rec.progress.empty());
    EXPECT_FLOAT_EQ(rec.progress.back(), 1.0f);
    // The error has to come just before the closing progress of 1, so a caller has the failure in
    // hand when progress ends.
    EXPECT_EQ(rec.events[rec.events.size() - 2], "error");
  }
}

TEST_F(HttpDownloadTest, DisposedBeforeTheEndCompletesWithNothing) {
  auto download = framework::Create<framework::HttpAsyncDownload>();
  auto result = download->DownloadAsync(server_.Url("/hang"), 15, nullptr, nullptr, nullptr);
  Step();
  // Dispose must complete the result itself, without another Step, or a routine awaiting it would
  // stay suspended. It also ends the request, which the server is still holding.
  download->Dispose();
  ASSERT_TRUE(result.IsCompleted());
  EXPECT_FALSE(result.Result().has_value());
  EXPECT_EQ(engine::WebRequest::runningCount(), 0u);
}

TEST(HttpRequestCovertSize, SpeedTexts) {
  // The unit is chosen before rounding: 1048575 is one byte short of a megabyte, so it stays in Kb
  // and 1023.999 prints as 1024.00.
  const std::pair<uint64_t, std::string> cases[] = {
      {0, "0B/s"},
      {1023, "1023B/s"},
      {1024, "1.00Kb/s"},
      {1536, "1.50Kb/s"},
      {1048575, "1024.00Kb/s"},
      {1048576, "1.00MB/s"},
      {1073741824ull, "1.00GB/s"},
      {5ull * 1073741824ull / 2, "2.50GB/s"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(HttpRequest::CovertSize(bytes), text) << bytes;
}

}  // namespace
