/*
 * Turns version documents into an application status, a latest version and asset download info,
 * and checks the results. The first test parses text straight into the static
 * RemoteAssets::_version; the second lets Init fetch it over HTTP from the fixture's local server
 * while frames are stepped. Doc builds the JSON for both. Since _version outlives a test, both
 * clear it when they are done.
 */
#include "framework/net/remote_assets.h"

#include <gtest/gtest.h>

#include "framework/net/net_fixture.h"
#include "framework/net/runtime.h"

using framework::ApplicationStatus;
using framework::RemoteAssets;
using framework::Runtime;
using framework::RuntimePlatformName;

namespace {

// The assets are filed under the running version, not under `latest`, so an asset can be looked up
// even when the document announces a newer version. An empty argument gives a list holding one
// empty string, not an empty list.
std::string Doc(const std::string& latest, const std::string& runnable, const std::string& obsolete,
                const std::string& platform = RuntimePlatformName(Runtime::GetPlatform())) {
  return R"({"platform":{")" + platform + R"(":{"latest":")" + latest + R"(","runnable":[")" + runnable +
         R"("],"obsolete":[")" + obsolete + R"("],"assets":{")" + Runtime::GetVersion() +
         R"(":{"tables":{"path":"t/x.bytes","hash":"ab"}}}}}})";
}

TEST(RemoteAssets, ApplicationStatusFromTheDocument) {
  const std::string me = Runtime::GetVersion();
  struct Case {
    std::string doc;
    ApplicationStatus status;
  };
  // The last row names the running version as latest, but for another platform, so nothing in it
  // applies here and the status stays Unknown.
  const Case cases[] = {
      {Doc(me, "x", me), ApplicationStatus::Latest},  // latest wins over obsolete
      {Doc("9.9", me, "x"), ApplicationStatus::Runnable},
      {Doc("9.9", "x", me), ApplicationStatus::Obsolete},
      {Doc("9.9", "x", "y"), ApplicationStatus::Unknown},
      {Doc(me, "", "", "NoSuchPlatform"), ApplicationStatus::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    RemoteAssets::_version = framework::Version::Parse(c.doc);
    ASSERT_TRUE(RemoteAssets::_version);
    EXPECT_EQ(RemoteAssets::GetApplicationStatus(), c.status);
  }
  RemoteAssets::_version.reset();
  EXPECT_EQ(RemoteAssets::GetApplicationStatus(), ApplicationStatus::Unknown);
  EXPECT_EQ(RemoteAssets::GetLatestVersion(), "");
}

class RemoteAssetsInit : public vesk_test::NetTest {
 protected:
  void SetUp() override {
    RemoteAssets::_version.reset();
    server_.server().Get("/good", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Doc("2.0", "", ""), "application/json");
    });
    server_.server().Get("/bad", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{not json", "application/json");
    });
    ASSERT_TRUE(server_.Start());
  }
  void TearDown() override {
    RemoteAssets::_version.reset();
    NetTest::TearDown();
  }
};

TEST_F(RemoteAssetsInit, ReadsTheDocumentOrLeavesTheOldOne) {
  int successes = 0;
  std::vector<std::string> errors;
  auto run = [&](const std::string& path) {
    // The callbacks hold references to locals of the test, so `run` steps until the result
    // completes before it returns.
    auto r = RemoteAssets::Init(server_.Url(path), [&] { ++successes; },
                                [&](const std::string& e) { errors.push_back(e); });
    EXPECT_TRUE(StepUntil([&] { return r.IsCompleted(); }));
    return r;
  };
  auto good = run("/good");
  EXPECT_TRUE(good.Result());
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(RemoteAssets::GetLatestVersion(), "2.0");
  framework::AssetDownloadInfo info;
  ASSERT_TRUE(RemoteAssets::GetAssetDownloadInfo("tables", info));
  EXPECT_EQ(info.path, "t/x.bytes");
  EXPECT_FALSE(RemoteAssets::GetAssetDownloadInfo("other", info));

  // The two failures differ: text that does not parse makes Result() throw and calls neither
  // callback, while an HTTP error gives false and one error text, "status|status line". Both leave
  // the document loaded before in place, so the latest version is still 2.0.
  auto bad = run("/bad");
  EXPECT_THROW(bad.Result(), std::runtime_error);
  auto missing = run("/missing");
  EXPECT_FALSE(missing.Result());
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(errors, std::vector<std::string>{"404|HTTP/1.1 404 Not Found"});
  EXPECT_EQ(RemoteAssets::GetLatestVersion(), "2.0");
}

}  // namespace
