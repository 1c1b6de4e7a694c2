// Built as C++17 with the client (websocketpp's headers need it): no engine
// headers beyond the log.
#include "framework/websocket/websocket_client.h"

#include <gtest/gtest.h>
#include <websocketpp/config/asio_no_tls.hpp>
#include <websocketpp/server.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <mutex>
#include <thread>

#include "engine/core/log.h"

using framework::WebSocketClient;
using framework::WebSocketState;

namespace {

using Server = websocketpp::server<websocketpp::config::asio>;

// An echo server on 127.0.0.1: "close" closes the connection, "drop" cuts it,
// "big" answers with one message a byte over the client's cap.
class EchoServer {
 public:
  EchoServer() {
    server_.clear_access_channels(websocketpp::log::alevel::all);
    server_.clear_error_channels(websocketpp::log::elevel::all);
    server_.init_asio();
    server_.set_reuse_addr(true);
    server_.set_message_handler([this](websocketpp::connection_hdl h, Server::message_ptr m) {
      opcodes_.push_back(m->get_opcode());
      if (m->get_payload() == "close") {
        server_.close(h, websocketpp::close::status::normal, "bye");
      } else if (m->get_payload() == "drop") {
        server_.get_con_from_hdl(h)->terminate(websocketpp::lib::error_code());
      } else if (m->get_payload() == "big") {
        server_.send(h, std::string(WebSocketClient::kMaxMessageBytes + 1, 'b'), websocketpp::frame::opcode::binary);
      } else {
        server_.send(h, m->get_payload(), m->get_opcode());
      }
    });
    server_.set_open_handler([this](websocketpp::connection_hdl) { ++opened_; });
    asio::ip::tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
    server_.listen(ep);
    websocketpp::lib::error_code ec;
    port_ = server_.get_local_endpoint(ec).port();
    server_.start_accept();
    thread_ = std::thread([this] { server_.run(); });
  }
  // The listener is closed on the server's own thread: closing it from here would race
  // with the accept handler that is starting the next accept.
  ~EchoServer() {
    server_.get_io_service().post([this] {
      websocketpp::lib::error_code ec;
      server_.stop_listening(ec);
      server_.stop();
    });
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }
  int opened() const { return opened_; }
  std::vector<websocketpp::frame::opcode::value> opcodes_;

 private:
  Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> opened_{0};
};

// A port on 127.0.0.1 that refuses connections: bound without listening and without
// address reuse, so no other server, in this process or another, can take it meanwhile.
class RefusingPort {
 public:
  RefusingPort() : socket_(io_) {
    socket_.open(asio::ip::tcp::v4());
    socket_.bind(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  }
  int port() const { return socket_.local_endpoint().port(); }

 private:
  asio::io_context io_;
  asio::ip::tcp::socket socket_;
};

template <class F>
bool WaitFor(F cond, int ms = 3000) {
  for (int i = 0; i < ms / 5; ++i) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return cond();
}

// The threads still alive. A joined thread can stay listed for a moment while the
// kernel finishes its exit; it is marked exiting by then, so it is not counted.
std::size_t ThreadCount() {
  constexpr unsigned long kExiting = 0x4;  // the kernel's PF_EXITING task flag
  std::size_t n = 0;
  for (auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream stat(task.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;  // gone meanwhile
    // Fields after the name: state ppid pgrp session tty_nr tpgid flags ...
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string field;
    for (int i = 0; i < 6; ++i) rest >> field;
    unsigned long flags = 0;
    rest >> flags;
    if (!(flags & kExiting)) ++n;
  }
  return n;
}

class WebSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetConsoleOutput(false);
    logId_ = engine::Debug::AddLogListener([this](const std::string& m, const std::string&, engine::LogType) {
      std::lock_guard l(mutex_);
      log_.push_back(m);
    });
    recvId_ = WebSocketClient::AddReceivedMessage([this](std::istream& in) {
      std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::lock_guard l(mutex_);
      received_.push_back(s);
    });
  }
  void TearDown() override {
    WebSocketClient::Shutdown();
    WebSocketClient::RemoveReceivedMessage(recvId_);
    engine::Debug::RemoveLogListener(logId_);
  }
  bool Logged(const std::string& s) {
    std::lock_guard l(mutex_);
    for (auto& m : log_) {
      if (m.find(s) != std::string::npos) return true;
    }
    return false;
  }
  std::size_t ReceivedCount() {
    std::lock_guard l(mutex_);
    return received_.size();
  }
  std::mutex mutex_;
  std::vector<std::string> log_, received_;
  int logId_ = 0, recvId_ = 0;
};

TEST_F(WebSocketTest, AddressAndStateBeforeAnyConnection) {
  WebSocketClient::Init("example.host", 8080, false, 5000);
  EXPECT_EQ(WebSocketClient::uri(), "ws://example.host:8080");
  EXPECT_EQ(WebSocketClient::GetClientState(), WebSocketState::None);
  // Sending while not connected does nothing and completes at once.
  auto f = WebSocketClient::Send("hello");
  EXPECT_EQ(f.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
}

TEST_F(WebSocketTest, EchoesWholeMessagesTextAndBinary) {
  EchoServer server;
  std::atomic<int> connects{0};
  int id = WebSocketClient::AddConnectComplete([&] { ++connects; });
  WebSocketClient::Init("127.0.0.1", server.port(), false, 100);
  WebSocketClient::Connect().wait();
  ASSERT_EQ(WebSocketClient::GetClientState(), WebSocketState::Open);
  EXPECT_EQ(connects, 1);
  std::string big(3000, 'x');
  WebSocketClient::Send(big).wait();
  WebSocketClient::Send(std::vector<uint8_t>{0, 1, 2, 255}).wait();
  ASSERT_TRUE(WaitFor([&] { return ReceivedCount() == 2; }));
  {
    std::lock_guard l(mutex_);
    EXPECT_EQ(received_[0], big);
    EXPECT_EQ(received_[1], std::string("\x00\x01\x02\xff", 4));
  }
  ASSERT_EQ(server.opcodes_.size(), 2u);
  EXPECT_EQ(server.opcodes_[0], websocketpp::frame::opcode::text);
  EXPECT_EQ(server.opcodes_[1], websocketpp::frame::opcode::binary);
  WebSocketClient::RemoveConnectComplete(id);
}

TEST_F(WebSocketTest, AMessageOverTheCapClosesTheConnectionUnread) {
  EchoServer server;
  WebSocketClient::Init("127.0.0.1", server.port(), false, 50);
  WebSocketClient::Connect().wait();
  ASSERT_EQ(WebSocketClient::GetClientState(), WebSocketState::Open);
  WebSocketClient::Send("big").wait();
  ASSERT_TRUE(WaitFor([&] { return WebSocketClient::GetClientState() != WebSocketState::Open; }));
  EXPECT_EQ(ReceivedCount(), 0u);
}

TEST_F(WebSocketTest, ReconnectsAfterACloseAndAfterADrop) {
  EchoServer server;
  WebSocketClient::Init("127.0.0.1", server.port(), true, 50);
  WebSocketClient::Connect().wait();
  ASSERT_TRUE(WaitFor([&] { return server.opened() == 1; }));
  WebSocketClient::Send("close").wait();
  ASSERT_TRUE(WaitFor([&] { return server.opened() == 2 && WebSocketClient::GetClientState() == WebSocketState::Open; }));
  EXPECT_TRUE(Logged("在正在重连"));
  WebSocketClient::Send("drop").wait();
  ASSERT_TRUE(WaitFor([&] { return server.opened() == 3 && WebSocketClient::GetClientState() == WebSocketState::Open; }));
  EXPECT_EQ(ReceivedCount(), 0u);  // a close is no message
  // Disconnect on an open connection turns reconnection off.
  WebSocketClient::Disconnect();
  EXPECT_FALSE(WebSocketClient::autoReconnect());
  ASSERT_TRUE(WaitFor([&] { return WebSocketClient::GetClientState() != WebSocketState::Open; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(server.opened(), 3);
}

TEST_F(WebSocketTest, AFailedConnectIsLoggedAndRetriedOnlyWithReconnection) {
  RefusingPort refusing;
  const std::size_t threads = ThreadCount();
  WebSocketClient::Init("127.0.0.1", refusing.port(), false, 50);
  WebSocketClient::Connect().wait();
  EXPECT_NE(WebSocketClient::GetClientState(), WebSocketState::Open);
  EXPECT_FALSE(Logged("在正在重连"));
  WebSocketClient::Init("not a uri", false, 50);
  WebSocketClient::Connect().wait();  // a bad address is logged, never thrown
  EXPECT_TRUE(Logged("failed"));
  WebSocketClient::Shutdown();
  EXPECT_EQ(ThreadCount(), threads) << "a connection's thread outlived Shutdown";
}

// A connection dropped from inside its own failure handler lives until that
// handler has finished with it.
TEST_F(WebSocketTest, AConnectFromInsideAFailedAttemptsHandlerIsSafe) {
  RefusingPort refusing;
  const std::size_t threads = ThreadCount();
  WebSocketClient::Init("127.0.0.1", refusing.port(), false, 50);
  std::atomic<int> again{0};
  int id = engine::Debug::AddLogListener([&](const std::string& m, const std::string&, engine::LogType) {
    if (m.find("WebSocket connection failed") != std::string::npos && again++ == 0) WebSocketClient::Connect();
  });
  WebSocketClient::Connect().wait();
  EXPECT_TRUE(WaitFor([&] { return again.load() >= 2; }));
  engine::Debug::RemoveLogListener(id);
  EXPECT_NE(WebSocketClient::GetClientState(), WebSocketState::Open);
  WebSocketClient::Shutdown();
  EXPECT_EQ(ThreadCount(), threads) << "a connection's thread outlived Shutdown";
}

}  // namespace
