/*
 * Keeps one current WebSocket connection, with its own io thread, behind static calls. Connect
 * replaces the current connection and starts the thread, on which the open, fail, close and
 * message handlers run; a lost connection starts a delayed thread that calls Connect again.
 * Connections are shared handles whose deleter decides where they are freed, since an io thread
 * cannot join itself. The state's mutex is not recursive, so handles are released, threads joined
 * and user handlers called outside it.
 */
#include "framework/websocket/websocket_client.h"

#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/log.h"

namespace framework {
namespace {

using Client = websocketpp::client<websocketpp::config::asio_client>;

// One connection: its own endpoint and io thread, so releasing it never waits on
// another connection's work.
struct Connection {
  Client client;
  websocketpp::connection_hdl hdl;
  std::thread io;
  std::atomic<std::thread::id> ioId{};  // set by the io thread itself before any handler
  std::atomic<WebSocketState> state{WebSocketState::Connecting};
  // Set before a connection is given up, so its late fail or close event does not start a
  // reconnection.
  std::atomic<bool> released{false};
  void StopLoop() {
    client.stop_perpetual();
    client.stop();
  }
  // The loop must be stopped before the join, or run() might not return. Must not run on the io
  // thread, which would be joining itself; Release sees to that.
  ~Connection() {
    StopLoop();
    if (io.joinable()) io.join();
  }
};

template <class H>
struct Handlers {
  std::mutex mutex;
  std::map<int, H> list;
  // Ids count up from 1 and are not given out again after a Remove.
  int next = 1;
  int Add(H h) {
    std::lock_guard l(mutex);
    list.emplace(next, std::move(h));
    return next++;
  }
  void Remove(int id) {
    std::lock_guard l(mutex);
    list.erase(id);
  }
  // Copies the handlers in order of registration, so they run without the lock and may add or
  // remove handlers themselves. One removed during a round is still called in that round.
  std::vector<H> Snapshot() {
    std::lock_guard l(mutex);
    std::vector<H> out;
    for (auto& [id, h] : list) out.push_back(h);
    return out;
  }
};

struct State {
  std::mutex mutex;  // guards current, uri and the reconnection thread
  std::shared_ptr<Connection> current;
  std::string uri;
  std::atomic<bool> autoReconnect{false};
  std::atomic<int32_t> reconnectDefaultTime{5000};
  Handlers<WebSocketClient::MessageHandler> received;
  Handlers<WebSocketClient::ConnectHandler> connected;
  std::thread reconnect;
  std::vector<std::thread> finished;  // earlier reconnection threads, joined at stop
  std::condition_variable wake;
  bool stopping = false;
  // Every connection not yet freed; Stop waits for them so no io thread outlives it.
  std::vector<Connection*> live;
  // Connections whose last handle went inside one of their own handlers: the rest of
  // that handler still uses the endpoint, so they are freed later from another thread.
  std::vector<Connection*> dropped;
  std::condition_variable changed;  // a connection was dropped or freed
  int freeing = 0;                  // connections being freed right now
  ~State() { Stop(); }
  // A handle on the connection in use, taken under the lock.
  std::shared_ptr<Connection> Current() {
    std::lock_guard l(mutex);
    return current;
  }
  // Ends reconnection first, then the current connection, then waits for the rest. Once stopping
  // is set under the lock, StartAutoReconnect makes no new thread, so the list of threads taken
  // here is complete.
  void Stop() {
    std::shared_ptr<Connection> c;
    std::vector<std::thread> threads;
    {
      std::lock_guard l(mutex);
      stopping = true;
      autoReconnect = false;
      c = std::move(current);
      threads = std::move(finished);
      finished.clear();
      if (reconnect.joinable()) threads.push_back(std::move(reconnect));
    }
    // Wakes a reconnection thread out of its delay, so the join below need not wait for the full
    // interval.
    wake.notify_all();
    for (auto& t : threads) {
      // Stop may be running on one of these threads, which cannot join itself and is detached
      // instead.
      if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
      if (t.joinable()) t.detach();
    }
    // Marked before the handle goes, so the closing connection is not taken for a lost one.
    if (c) c->released = true;
    c.reset();
    WaitForConnections();
    std::lock_guard l(mutex);
    // Cleared again so that a later Connect can reconnect as usual.
    stopping = false;
  }
  // Frees the dropped connections until none is left but the calling io thread's own.
  // A handler that never returns would hold this forever, hence the bound.
  void WaitForConnections() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const auto self = std::this_thread::get_id();
    // A connection whose io thread never started has the default id, which matches no running
    // thread, so it counts as another's and is waited for.
    auto other = [self](Connection* c) { return c->ioId.load() != self; };
    for (;;) {
      FreeDropped();
      std::unique_lock l(mutex);
      auto done = [&] { return freeing == 0 && std::none_of(live.begin(), live.end(), other); };
      // A connection may have been dropped since FreeDropped let go of the lock: its
      // notification is already gone, so it counts as a wake-up here.
      auto freeable = [&] { return std::any_of(dropped.begin(), dropped.end(), other); };
      if (!changed.wait_until(l, until, [&] { return done() || freeable(); })) {
        l.unlock();
        engine::Debug::LogWarning("WebSocket: a connection's handler is still running at shutdown");
        return;
      }
      // Woken only because something can be freed, the loop goes round again and frees it.
      if (done()) return;
    }
  }
  void Free(Connection* c) {
    {
      std::lock_guard l(mutex);
      live.erase(std::remove(live.begin(), live.end(), c), live.end());
      // Counted under the same lock that takes it off the live list; otherwise the waiter could
      // see an empty list while the delete is still running.
      ++freeing;
    }
    delete c;  // joins its io thread, so no lock is held here
    std::lock_guard l(mutex);
    --freeing;
    changed.notify_all();
  }
  void FreeDropped() {
    std::vector<Connection*> now;
    {
      std::lock_guard l(mutex);
      for (auto it = dropped.begin(); it != dropped.end();) {
        // The calling thread's own connection stays queued until a call from another thread.
        if ((*it)->ioId.load() == std::this_thread::get_id()) {
          ++it;
        } else {
          now.push_back(*it);
          it = dropped.erase(it);
        }
      }
    }
    for (Connection* c : now) Free(c);
  }
};

State& S() {
  static State s;
  return s;
}

// Deleter of a connection: never joins its io thread from that thread itself.
void Release(Connection* c) {
  // The last handle can go inside a handler or posted task on the io thread. Then the loop is only
  // told to stop, and the connection waits in dropped for the next Connect or Stop.
  if (c->ioId.load() == std::this_thread::get_id()) {
    c->StopLoop();
    std::lock_guard l(S().mutex);
    S().dropped.push_back(c);
    S().changed.notify_all();
    return;
  }
  S().Free(c);
}

// An already completed result, for calls that have nothing to wait for.
std::shared_future<void> Done() {
  std::promise<void> p;
  p.set_value();
  return p.get_future().share();
}

void StartAutoReconnect();

void OnLost(const std::shared_ptr<Connection>& c) {
  if (c->released) return;  // replaced or dropped on purpose
  if (S().autoReconnect) StartAutoReconnect();
}

void StartAutoReconnect() {
  State& s = S();
  std::lock_guard l(s.mutex);
  if (s.stopping) return;
  // Assigning to a joinable std::thread ends the program, so the earlier one is moved aside. It
  // cannot be joined here, because a failed Connect may have made this call from that very thread.
  if (s.reconnect.joinable()) s.finished.push_back(std::move(s.reconnect));
  s.reconnect = std::thread([] {
    State& st = S();
    engine::Debug::Log("在正在重连");
    {
      std::unique_lock lk(st.mutex);
      // True means stopping was set, so the thread leaves without connecting. False means the
      // delay ran out: with 5000, the new attempt starts five seconds after the loss.
      if (st.wake.wait_for(lk, std::chrono::milliseconds(st.reconnectDefaultTime.load()), [&] { return st.stopping; }))
        return;
    }
    WebSocketClient::Connect();
  });
}

}  // namespace

int WebSocketClient::AddReceivedMessage(MessageHandler h) { return S().received.Add(std::move(h)); }
void WebSocketClient::RemoveReceivedMessage(int id) { S().received.Remove(id); }
int WebSocketClient::AddConnectComplete(ConnectHandler h) { return S().connected.Add(std::move(h)); }
void WebSocketClient::RemoveConnectComplete(int id) { S().connected.Remove(id); }

void WebSocketClient::Init(const std::string& ip, int32_t port, bool autoReconnect, int32_t reconnectDefaultTime) {
  Init("ws://" + ip + ":" + std::to_string(port), autoReconnect, reconnectDefaultTime);
}

// Only stores the settings. A connection already open keeps its address, and the new one is used
// at the next Connect.
void WebSocketClient::Init(const std::string& uri, bool autoReconnect, int32_t reconnectDefaultTime) {
  State& s = S();
  std::lock_guard l(s.mutex);
  s.uri = uri;
  s.autoReconnect = autoReconnect;
  s.reconnectDefaultTime = reconnectDefaultTime;
}

const std::string& WebSocketClient::uri() { return S().uri; }
bool WebSocketClient::autoReconnect() { return S().autoReconnect; }

std::shared_future<void> WebSocketClient::Connect() {
  State& s = S();
  // Frees connections that were given up inside their own handlers, unless this call comes from
  // the same io thread.
  s.FreeDropped();
  std::shared_ptr<Connection> c(new Connection, Release);
  std::string uri;
  std::shared_ptr<Connection> old;
  {
    std::lock_guard l(s.mutex);
    uri = s.uri;
    s.live.push_back(c.get());
    // Moved out here and released after the lock is gone, because the deleter takes the same
    // mutex.
    old = std::move(s.current);
    s.current = c;
  }
  if (old) old->released = true;
  old.reset();  // the previous loop ends without a reconnection

  // The attempt's task: done when the connection opened or failed.
  auto attempt = std::make_shared<std::promise<void>>();
  std::shared_future<void> done = attempt->get_future().share();
  auto settled = std::make_shared<std::atomic<bool>>(false);
  // Lets the promise be set once only, since a second set_value would throw.
  auto settle = [attempt, settled] {
    if (!settled->exchange(true)) attempt->set_value();
  };
  // The connection owns the client and the client stores the handlers, so a shared handle in them
  // would form a cycle and the connection would never be freed.
  std::weak_ptr<Connection> weak = c;
  try {
    c->client.clear_access_channels(websocketpp::log::alevel::all);
    c->client.clear_error_channels(websocketpp::log::elevel::all);
    c->client.init_asio();
    c->client.set_max_message_size(kMaxMessageBytes);
    c->client.set_open_handler([weak, settle](websocketpp::connection_hdl) {
      // Set before the handlers run, so a connect handler can already call Send. The attempt's
      // future completes only after all of them, so a handler must not wait for it.
      if (auto self = weak.lock()) self->state = WebSocketState::Open;
      for (auto& h : S().connected.Snapshot()) {
        // A throwing handler is logged and the next one still runs, unlike in the message handler,
        // where the first exception ends the round for that message.
        try {
          h();
        } catch (const std::exception& e) {
          engine::Debug::LogException(e);
        }
      }
      settle();
    });
    c->client.set_fail_handler([weak, settle](websocketpp::connection_hdl) {
      auto self = weak.lock();
      engine::Debug::LogException("WebSocket connection failed");
      if (self) {
        self->state = WebSocketState::Aborted;
        OnLost(self);
      }
      settle();
    });
    c->client.set_close_handler([weak](websocketpp::connection_hdl) {
      auto self = weak.lock();
      if (!self) return;
      self->state = WebSocketState::Closed;
      OnLost(self);
    });
    c->client.set_message_handler([](websocketpp::connection_hdl, Client::message_ptr msg) {
      std::istringstream stream(msg->get_payload());
      for (auto& h : S().received.Snapshot()) {
        try {
          // All handlers share one stream. Clearing the end-of-file flag and going back to 0 lets
          // each one read the whole payload, whatever the one before it consumed.
          stream.clear();
          stream.seekg(0);
          h(stream);
        } catch (const std::exception& e) {
          engine::Debug::LogException(e);
          break;
        }
      }
    });
    websocketpp::lib::error_code ec;
    Client::connection_ptr con = c->client.get_connection(uri, ec);
    // Caught below, so the caller of Connect gets a completed future rather than an exception; the
    // failure shows in the log and in the Aborted state.
    if (ec) throw std::runtime_error("WebSocket connect to '" + uri + "' failed: " + ec.message());
    c->hdl = con->get_handle();
    c->client.connect(con);
    // Started last, when the handlers are set and the connect is queued. The raw pointer holds
    // because the destructor joins this thread; a shared handle would keep the connection alive
    // for as long as its loop runs.
    c->io = std::thread([c_raw = c.get()] {
      c_raw->ioId = std::this_thread::get_id();
      try {
        c_raw->client.run();
      } catch (const std::exception& e) {
        engine::Debug::LogException(e);
      }
    });
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
    c->state = WebSocketState::Aborted;
    if (s.autoReconnect) StartAutoReconnect();
    return Done();
  }
  return done;
}

void WebSocketClient::Disconnect() {
  State& s = S();
  std::shared_ptr<Connection> c = s.Current();
  if (!c || c->state != WebSocketState::Open) return;
  // Turned off before the close event can arrive, and it stays off until the next Init.
  s.autoReconnect = false;
  // Posted so that the connection is ended on its io thread. The captured handle keeps it alive
  // until the task has run.
  c->client.get_io_service().post([c] {
    websocketpp::lib::error_code ec;
    auto con = c->client.get_con_from_hdl(c->hdl, ec);
    if (!ec && con) con->terminate(websocketpp::lib::error_code());
  });
}

WebSocketState WebSocketClient::GetClientState() {
  State& s = S();
  std::lock_guard l(s.mutex);
  // None before the first Connect and again after Shutdown.
  return s.current ? s.current->state.load() : WebSocketState::None;
}

namespace {
std::shared_future<void> SendFrame(std::string payload, websocketpp::frame::opcode::value op) {
  std::shared_ptr<Connection> c = S().Current();
  // Without an open connection the message is dropped and the future completes without an error.
  if (!c || c->state != WebSocketState::Open) return Done();
  auto p = std::make_shared<std::promise<void>>();
  auto f = p->get_future().share();
  // The send runs on the io thread after the current handler returns, so a handler that waits for
  // this future would block the thread that has to complete it.
  c->client.get_io_service().post([c, payload = std::move(payload), op, p] {
    websocketpp::lib::error_code ec;
    c->client.send(c->hdl, payload, op, ec);
    if (ec) {
      // A failed send reaches the caller as an exception from the future's get(). Success means
      // the endpoint took the frame, not that the other side received it.
      p->set_exception(std::make_exception_ptr(std::runtime_error("WebSocket send failed: " + ec.message())));
    } else {
      p->set_value();
    }
  });
  return f;
}
}  // namespace

std::shared_future<void> WebSocketClient::Send(const std::string& message) {
  return SendFrame(message, websocketpp::frame::opcode::text);
}

std::shared_future<void> WebSocketClient::Send(const std::vector<uint8_t>& bytes) {
  // The string only carries the bytes, zeros included, because its length comes from the range.
  return SendFrame(std::string(bytes.begin(), bytes.end()), websocketpp::frame::opcode::binary);
}

void WebSocketClient::Shutdown() { S().Stop(); }

}  // namespace framework
