#pragma once
// A process-wide client for one WebSocket connection with optional automatic
// reconnection. Whole messages are received on a background thread and handed to
// the ReceivedMessage subscribers there (not on the main thread); ConnectComplete is
// raised after each successful connection. Text is sent as text frames, bytes as
// binary frames; incoming messages are capped in size.
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <istream>
#include <string>
#include <vector>

namespace framework {

enum class WebSocketState { None = 0, Connecting = 1, Open = 2, CloseSent = 3, CloseReceived = 4, Closed = 5, Aborted = 6 };

class WebSocketClient {
 public:
  using MessageHandler = std::function<void(std::istream& message)>;
  using ConnectHandler = std::function<void()>;

  // Handlers may be added and removed from any thread; each call returns an id.
  static int AddReceivedMessage(MessageHandler handler);
  static void RemoveReceivedMessage(int id);
  static int AddConnectComplete(ConnectHandler handler);
  static void RemoveConnectComplete(int id);

  static void Init(const std::string& ip, int32_t port, bool autoReconnect, int32_t reconnectDefaultTime);
  static void Init(const std::string& uri, bool autoReconnect, int32_t reconnectDefaultTime);
  // Completes when the attempt is over (open, failed or refused); never throws.
  static std::shared_future<void> Connect();
  static void Disconnect();
  static WebSocketState GetClientState();
  static std::shared_future<void> Send(const std::string& message);
  static std::shared_future<void> Send(const std::vector<uint8_t>& bytes);

  static const std::string& uri();
  static bool autoReconnect();
  // The largest incoming message; longer ones close the connection.
  static constexpr std::size_t kMaxMessageBytes = 4 * 1024 * 1024;

  // Ends the connection, the pending reconnection and the background threads.
  static void Shutdown();
};

}  // namespace framework
