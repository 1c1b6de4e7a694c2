#pragma once
// A local game server that speaks the game's protocol on 127.0.0.1: remote settings,
// login, cloud archive and score upload. Requests are checked against their
// signature and the user's session; encrypted answers use the same keys as the
// client. Users and archives are kept as JSON files in a folder.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vesk_tools {

struct GameServerConfig {
  std::string gameId;
  std::string gameKey;  // 32 hex characters
  std::string desIv;    // 16 hex digits
  std::string dataDir;  // users and archives
  // The remote settings handed out by /api/Config/Sync, as the JSON text of "Map".
  std::string settingsMap = R"({"gameSetting":"{\"enableLog\":{\"default\":true}}"})";
};

class GameServer {
 public:
  explicit GameServer(GameServerConfig config);
  ~GameServer();
  // Listens on 127.0.0.1 (port 0: any free port); returns the port, or -1 when the
  // port is taken (a taken port is never shared).
  int Start(int port = 0);
  void Stop();
  std::string BaseUrl() const;

  // What the server saw, for tests: "path code" per request.
  std::vector<std::string> RequestLog() const;
  // Answers garbage (not JSON) to every request while set.
  void SetAnswerGarbage(bool garbage);
  // Requests wait unanswered while set (until it is cleared or the server stops).
  void SetHoldAnswers(bool hold);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vesk_tools
