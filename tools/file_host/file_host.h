#pragma once
// The static file host: serves a bundle folder (the content build's StreamingAssets:
// the bundles and "bundlelist.json") the way the bundle check asks for it:
//   /bundlelist.json                  the list
//   /Android/StreamingAssets/<url>    a bundle
// It also keeps the path of every request it answered, for tests and for the log.
#include <mutex>
#include <string>
#include <vector>

#include "tools/file_host/local_http_server.h"

namespace vesk_tools {

class FileHost : public LocalHttpServer {
 public:
  // False when `root` is not a folder.
  bool Serve(const std::string& root) {
    auto& s = server();
    if (!s.set_mount_point("/Android/StreamingAssets", root)) return false;
    s.set_mount_point("/", root);
    // Recorded before the answer goes out, so a client that got it sees the entry.
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(req.path);
      return httplib::Server::HandlerResponse::Unhandled;
    });
    return true;
  }

  std::vector<std::string> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  void ClearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

}  // namespace vesk_tools
