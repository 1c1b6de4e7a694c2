/*
 * Answers the game's POST requests from a few JSON files. Each route leads to Impl::Handle, which
 * waits while answers are held, checks the body, signature and game id, and then serves settings
 * or a login, or checks the session for the user requests. A login stores the token that later
 * requests must carry, and the archive answer is encrypted with a key made from that token.
 * Handlers run on the HTTP server's threads, so the flags and log are under one mutex and the
 * files under another.
 */
#include "tools/game_server/game_server.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/crypto/crypto.h"
#include "engine/device/file_replace.h"
#include "tools/file_host/local_http_server.h"

namespace vesk_tools {
namespace fs = std::filesystem;
using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// When both locks are needed, fileMutex is taken first and mutex second, as Answer does inside
// Handle. Keep that order, or two requests could block each other for good.
struct GameServer::Impl {
  GameServerConfig config;
  LocalHttpServer http;
  mutable std::mutex mutex;
  std::vector<std::string> log;
  // Used only by NewToken, which runs under fileMutex, as the generator can't be shared between
  // threads unlocked.
  std::mt19937_64 rng{std::random_device{}()};
  // Atomic because Handle reads it without taking the mutex.
  std::atomic<bool> answerGarbage{false};
  std::condition_variable holdChanged;
  bool holding = false;  // under mutex
  // Also under mutex. It lets held requests go when the server stops, and Start clears it again.
  bool stopping = false;

  // Blocks while answers are held (until released or the server stops).
  void WaitWhileHeld() {
    std::unique_lock lock(mutex);
    holdChanged.wait(lock, [this] { return !holding || stopping; });
  }

  std::string Iv() const {
    std::string out;
    // Turns pairs of hex digits into bytes, "1f20" into 0x1f and 0x20, and ends at 8 bytes, the
    // DES block size. An odd last digit is ignored, and stoi throws on text that isn't hex.
    for (std::size_t i = 0; i + 1 < config.desIv.size() && out.size() < 8; i += 2) {
      out.push_back(static_cast<char>(std::stoi(config.desIv.substr(i, 2), nullptr, 16)));
    }
    return out;
  }

  static std::string ValueText(const ojson& v) {
    // Taken without the quotes that dump would add, so "7" and 7 give the same text to sign and
    // compare.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
    return v.dump();
  }

  // Signs the values alone, without their names. The game key joins them as one more value, all
  // are sorted as text and joined with "&": values 9 and "10" with the key "k" give "10&9&k". The
  // order of fields in the body therefore doesn't matter.
  bool SignOk(const ojson& body) const {
    if (!body.contains("sign") || !body["sign"].is_string()) return false;
    std::vector<std::string> values;
    for (auto it = body.begin(); it != body.end(); ++it) {
      if (it.key() != "sign") values.push_back(ValueText(it.value()));
    }
    values.push_back(config.gameKey);
    std::sort(values.begin(), values.end());
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i) joined += (i ? "&" : "") + values[i];
    return engine::crypto::Md5Hex(joined, true) == body["sign"].get<std::string>();
  }

  std::string Encrypt(const std::string& plain, const std::string& key) const {
    // A failed encryption ends up as an empty string in the answer.
    return engine::crypto::Base64Encode(engine::crypto::DesCbcEncrypt(plain, key, Iv()).value_or(""));
  }

  // Four characters from the token and four from the game key make the 8 bytes of a DES key.
  // NewToken puts its first dash after eight characters, so for its tokens the erase removes
  // nothing.
  std::string SessionKey(const std::string& token) const {
    std::string t = token.substr(0, 4);
    t.erase(std::remove(t.begin(), t.end(), '-'), t.end());
    return t + config.gameKey.substr(0, 4);
  }

  // A missing or unreadable file counts as an empty object, so the first request needs no files
  // prepared.
  json ReadJson(const fs::path& p) const {
    std::ifstream in(p);
    if (!in) return json::object();
    json j = json::parse(in, nullptr, false);
    return j.is_discarded() ? json::object() : j;
  }
  void WriteJson(const fs::path& p, const json& j) const {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    engine::ReplaceFile(p.string(), j.dump());
  }
  fs::path UsersFile() const { return fs::path(config.dataDir) / "users.json"; }
  fs::path ArchiveFile(const std::string& userId) const { return fs::path(config.dataDir) / ("archive_" + userId + ".json"); }

  std::string NewToken() {
    static const char* hex = "0123456789abcdef";
    std::string t;
    for (int i = 0; i < 32; ++i) {
      // Dashes after 8, 12, 16 and 20 digits give the usual 8-4-4-4-12 form of a GUID.
      if (i == 8 || i == 12 || i == 16 || i == 20) t.push_back('-');
      t.push_back(hex[rng() & 15]);
    }
    return t;
  }

  // Answers {"code": code} (plus "data"); logs the request.
  void Answer(httplib::Response& res, const std::string& path, int code, const json* data = nullptr) {
    {
      std::lock_guard lock(mutex);
      log.push_back(path + " " + std::to_string(code));
    }
    json a = {{"code", code}};
    if (data) a["data"] = *data;
    res.set_content(a.dump(), "application/json");
  }

  void Handle(const std::string& path, const httplib::Request& req, httplib::Response& res) {
    // Before fileMutex is taken, so a held request doesn't keep the lock while it waits.
    WaitWhileHeld();
    if (answerGarbage) {
      std::lock_guard lock(mutex);
      log.push_back(path + " garbage");
      res.set_content("<html>oops</html>", "text/html");
      return;
    }
    ojson body = ojson::parse(req.body, nullptr, false);
    // 4007 stands for a request that can't be understood: a bad body here, and further down a
    // login without markid or an unknown path.
    if (body.is_discarded() || !body.is_object()) return Answer(res, path, 4007);
    if (!SignOk(body)) return Answer(res, path, 4003);
    if (!body.contains("gameid") || ValueText(body["gameid"]) != config.gameId) return Answer(res, path, 4004);
    // Held to the end of the request: two handlers that read, change and write the same file at
    // once would lose one of the changes.
    std::lock_guard lock(fileMutex);
    if (path == "/api/Config/Sync") {
      json settings = {{"Map", json::parse(config.settingsMap, nullptr, false)}};
      // No session exists yet at this point, so the key comes from the game key alone.
      json data = Encrypt(settings.dump(), config.gameKey.substr(0, 8));
      return Answer(res, path, 200, &data);
    }
    if (path == "/api/User/Login") {
      std::string markid = body.contains("markid") ? ValueText(body["markid"]) : "";
      if (markid.empty()) return Answer(res, path, 4007);
      json users = ReadJson(UsersFile());
      json& u = users[markid];
      // The lookup above has already added the entry, so size() counts it and the first user gets
      // 100001.
      if (!u.contains("userid")) u["userid"] = std::to_string(100000 + users.size());
      // Each login replaces the token, and requests with the user's earlier one then fail with
      // 4005.
      u["token"] = NewToken();
      WriteJson(UsersFile(), users);
      json data = {{"tokenid", u["token"]}, {"userid", u["userid"]}};
      return Answer(res, path, 200, &data);
    }
    // User requests: the session must match a login.
    std::string userId = body.contains("userid") ? ValueText(body["userid"]) : "";
    std::string token = body.contains("token") ? ValueText(body["token"]) : "";
    bool sessionOk = false;
    json users = ReadJson(UsersFile());
    for (auto& [markid, u] : users.items()) {
      // The test for an empty token matters because a record without one reads as "" and would
      // match a request that sent none.
      if (u.value("userid", "") == userId && u.value("token", "") == token && !token.empty()) sessionOk = true;
    }
    if (!sessionOk) return Answer(res, path, 4005);
    if (path == "/api/User/Sync") {
      json stored = ReadJson(ArchiveFile(userId));
      std::string archive = body.contains("archive") ? ValueText(body["archive"]) : "";
      int version = body.contains("archiveVersion") && body["archiveVersion"].is_number_integer()
                        ? body["archiveVersion"].get<int>()
                        : 0;
      // A non-empty archive replaces the stored one and is sent back; an empty one only fetches
      // what is stored.
      if (!archive.empty()) {
        stored = {{"archive", archive}, {"version", version}};
        WriteJson(ArchiveFile(userId), stored);
      }
      // The version is kept as a number but sent as text. A user with nothing stored gets an empty
      // archive and "0".
      json plain = {{"Archive", stored.value("archive", "")}, {"Archiveversion", std::to_string(stored.value("version", 0))}};
      json data = Encrypt(plain.dump(), SessionKey(token));
      return Answer(res, path, 200, &data);
    }
    if (path == "/api/User/UploadScore") {
      json scores = ReadJson(fs::path(config.dataDir) / "scores.json");
      std::string rank = body.contains("rankingid") ? ValueText(body["rankingid"]) : "";
      int score = body.contains("score") && body["score"].is_number_integer() ? body["score"].get<int>() : 0;
      json& board = scores[rank];
      // A new ranking starts as null, and value() below throws on anything but an object.
      if (!board.is_object()) board = json::object();
      // Keeps the best score; a first score below 0 is stored as 0, the default.
      board[userId] = std::max(score, board.value(userId, 0));
      WriteJson(fs::path(config.dataDir) / "scores.json", scores);
      return Answer(res, path, 200);
    }
    Answer(res, path, 4007);
  }
  std::mutex fileMutex;
};

GameServer::GameServer(GameServerConfig config) : impl_(std::make_unique<Impl>()) {
  impl_->config = std::move(config);
  for (const char* path : {"/api/Config/Sync", "/api/User/Login", "/api/User/Sync", "/api/User/UploadScore"}) {
    std::string p = path;
    impl_->http.server().Post(
        p, [this, p](const httplib::Request& req, httplib::Response& res) { impl_->Handle(p, req, res); });
  }
  impl_->http.server().Get("/ranking/index", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><body>ranking</body></html>", "text/html");
  });
}

GameServer::~GameServer() { Stop(); }

int GameServer::Start(int port) {
  std::error_code ec;
  std::filesystem::create_directories(impl_->config.dataDir, ec);
  {
    std::lock_guard lock(impl_->mutex);
    // Without this a server started again after Stop would no longer hold answers.
    impl_->stopping = false;
  }
  return impl_->http.Start(port) ? impl_->http.port() : -1;
}

void GameServer::Stop() {
  if (!impl_) return;
  {
    std::lock_guard lock(impl_->mutex);
    // Set before the HTTP server stops, which waits for running handlers: one still held would
    // keep Stop from ever returning.
    impl_->stopping = true;
  }
  impl_->holdChanged.notify_all();
  impl_->http.Stop();
}

void GameServer::SetAnswerGarbage(bool garbage) { impl_->answerGarbage = garbage; }

void GameServer::SetHoldAnswers(bool hold) {
  {
    std::lock_guard lock(impl_->mutex);
    // Changed under the mutex so that a request about to wait can't miss the wake-up that follows.
    impl_->holding = hold;
  }
  impl_->holdChanged.notify_all();
}

std::string GameServer::BaseUrl() const { return impl_->http.baseUrl(); }

std::vector<std::string> GameServer::RequestLog() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->log;
}

}  // namespace vesk_tools
