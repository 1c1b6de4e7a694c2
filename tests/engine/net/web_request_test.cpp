/*
 * Runs web requests against a local HTTP server on its own threads while the test steps engine
 * frames, which is where progress and results show up. Gates hold chosen handlers back, so a
 * request can be examined while it is surely unfinished. The cases cover a streamed download, a
 * post, failures, a timeout on engine time and the engine's end during a request.
 */
#include "engine/net/web_request.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/net/gate.h"
#include "support/engine_fixture.h"
#include "tools/file_host/local_http_server.h"

using engine::WebRequest;
using engine::WebRequestResult;
using vesk_test::Gate;

namespace {

class WebRequestTest : public vesk_test::EngineTest {
 protected:
  void SetUp() override {
    auto& s = server_.server();
    s.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(big_.size(), "application/octet-stream",
                               [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // The chunks below are 4096 bytes and half the body is 524288, or
                                 // 128 chunks, so an offset lands exactly on the half.
                                 if (offset == big_.size() / 2) secondHalf_.Wait();
                                 sink.write(big_.data() + offset, std::min<size_t>(length, 4096));
                                 return true;
                               });
    });
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      // Echoes type, token and body in one line, so a single comparison checks all three.
      res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("X-Token") + "|" + req.body,
                      "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such thing", "text/plain");
    });
    s.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      gate_.Wait();
      res.set_content("late", "text/plain");
    });
    // Filled before the server starts, so no handler reads it while it changes. The pattern runs
    // through all 256 byte values, zero included, which catches text handling that stops at a
    // zero.
    for (size_t i = 0; i < big_.size(); ++i) big_[i] = static_cast<char>(i * 31 + 7);
    ASSERT_TRUE(server_.Start());
  }

  // Steps frames, letting the server answer between them, until the request ends.
  void StepUntilDone(const WebRequest& r, int maxFrames = 2000) {
    // The frame limit turns a request that does not end into a failed check in the caller instead
    // of a hang.
    for (int i = 0; i < maxFrames && !r.isDone(); ++i) {
      WebRequest::WaitForActivity(20);
      Step();
    }
  }

  // Members die in reverse order: the gates open first, which frees waiting handlers, then the
  // server goes, and the body its handlers read goes last.
  std::string big_ = std::string(1 << 20, '\0');
  vesk_tools::LocalHttpServer server_;
  Gate gate_;
  Gate secondHalf_;
};

TEST_F(WebRequestTest, GetReceivesTheWholeBodyWithProgress) {
  auto r = WebRequest::Get(server_.Url("/big"));
  r->SendWebRequest();
  EXPECT_FALSE(r->isDone());
  // The server holds the second half back until the first has been seen.
  for (int i = 0; i < 2000 && r->downloadedBytes() < big_.size() / 2; ++i) {
    WebRequest::WaitForActivity(20);
    Step();
  }
  // Exactly half, as the server cannot pass the gate: 524288 of 1048576 bytes, hence the progress
  // of 0.5.
  EXPECT_EQ(r->downloadedBytes(), big_.size() / 2);
  EXPECT_FALSE(r->isDone());
  EXPECT_FLOAT_EQ(r->downloadProgress(), 0.5f);
  secondHalf_.Open();
  StepUntilDone(*r);
  ASSERT_EQ(r->result(), WebRequestResult::Success) << r->error();
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_TRUE(r->error().empty());
  EXPECT_EQ(r->downloadedBytes(), big_.size());
  EXPECT_EQ(r->text(), big_);
  EXPECT_FLOAT_EQ(r->downloadProgress(), 1.0f);
  EXPECT_EQ(WebRequest::runningCount(), 0u);
}

TEST_F(WebRequestTest, PostSendsRawBodyAndHeaders) {
  auto r = WebRequest::Post(server_.Url("/echo"), {'a', '\0', 'b'}, "application/json");
  r->SetRequestHeader("X-Token", "old");
  // Setting a header again replaces its value, so the server sees t1 alone.
  r->SetRequestHeader("X-Token", "t1");
  r->SendWebRequest();
  StepUntilDone(*r);
  ASSERT_EQ(r->result(), WebRequestResult::Success) << r->error();
  // The length is given because of the zero byte: 16 for the type, 1, 2 for the token, 1, and 3
  // for the body make 23.
  EXPECT_EQ(r->text(), std::string("application/json|t1|a\0b", 23));
}

TEST_F(WebRequestTest, FailuresCarryCodeAndText) {
  struct Case {
    std::string url;
    WebRequestResult result;
    long code;
    std::string error;
  };
  int closedPort = 0;
  {
    // Starts and stops a server to learn a port where nothing listens any more.
    vesk_tools::LocalHttpServer gone;
    ASSERT_TRUE(gone.Start());
    closedPort = gone.port();
  }
  // An answer with an error status keeps its code, here 404; where no HTTP answer came, the code
  // is 0.
  const Case cases[] = {
      {server_.Url("/missing"), WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found"},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/x", WebRequestResult::ConnectionError, 0, "Failed to connect"},
      // Only web addresses are fetched.
      {"file:///etc/hostname", WebRequestResult::ConnectionError, 0, "file"},
      {"not a url", WebRequestResult::ConnectionError, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = WebRequest::Get(c.url);
    r->SendWebRequest();
    StepUntilDone(*r);
    EXPECT_EQ(r->result(), c.result);
    EXPECT_EQ(r->responseCode(), c.code);
    EXPECT_FALSE(r->error().empty());
    EXPECT_NE(r->error().find(c.error), std::string::npos) << r->error();
  }
}

TEST_F(WebRequestTest, TimeOutCountsTheEngineClock) {
  auto r = WebRequest::Get(server_.Url("/hang"));
  r->timeout = 15;
  r->SendWebRequest();
  // Fourteen frames of one second stay below the limit of 15 and the next one reaches it. Hardly
  // any real time passes, so a wall clock could not end the request here.
  Step(14, 1.0);
  EXPECT_FALSE(r->isDone());
  Step(1, 1.0);
  ASSERT_TRUE(r->isDone());
  EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(r->responseCode(), 0);
  EXPECT_EQ(r->error(), "Timeout was reached");
  EXPECT_EQ(WebRequest::runningCount(), 0u);
}

TEST_F(WebRequestTest, EngineGoingAwayAbortsItsRequests) {
  auto r = WebRequest::Get(server_.Url("/hang"));
  r->SendWebRequest();
  Step();
  // The test still holds the request, so its result can be read after the engine is gone.
  engine_.reset();
  EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(r->error(), "Request aborted");
  EXPECT_EQ(WebRequest::runningCount(), 0u);
}

}  // namespace
