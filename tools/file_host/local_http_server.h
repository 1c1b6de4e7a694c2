#pragma once
// A small HTTP server on 127.0.0.1 that runs its accept loop on a thread of its own:
// the base of the static file host and of the local servers that tests start.
#include <httplib.h>
#include <sys/socket.h>

#include <string>
#include <thread>

namespace vesk_tools {

class LocalHttpServer {
 public:
  // One request per connection: an idle kept-alive connection would hold Stop for
  // the server's whole keep-alive wait.
  LocalHttpServer() {
    server_.set_keep_alive_max_count(1);
    server_.set_socket_options(ExclusivePort);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;
  virtual ~LocalHttpServer() { Stop(); }

  // Add handlers here before Start.
  httplib::Server& server() { return server_; }

  // Listens on 127.0.0.1 only; port 0 takes a free port. False when the port is taken.
  bool Start(int port = 0) {
    if (running_) return true;
    if (port == 0) {
      port_ = server_.bind_to_any_port("127.0.0.1");
    } else {
      port_ = server_.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only reaches a loop that has begun; wait for it so Stop never hangs.
    while (!server_.is_running()) std::this_thread::yield();
    running_ = true;
    return true;
  }

  void Stop() {
    if (!running_) return;
    server_.stop();
    thread_.join();
    running_ = false;
  }

  int port() const { return port_; }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return baseUrl() + path; }

 private:
  // Without SO_REUSEPORT: a second server on a taken port fails to bind instead of
  // sharing the port and answering the other one's clients.
  static void ExclusivePort(socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  bool running_ = false;
};

}  // namespace vesk_tools
