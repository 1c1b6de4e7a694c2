#pragma once
// Client of the game server: signed JSON requests sent by HTTP POST as per-frame
// routines on the scheduler component, answer checks, decryption of the answers'
// "data", and the user's session (user id, token) and cloud-archive version. Answers
// are bounded in size and read (checked, decrypted, parsed) off the main thread; the
// callbacks run on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Script;
class WebRequest;
}

namespace platform {

using ResultCallback = std::function<void(int code, const std::string& text)>;

class OrvikService {
 public:
  static OrvikService* Instance();
  // Makes Instance when there is none; a later call changes nothing.
  static void Init(engine::Script* holder, bool isChina, const std::string& gameId, const std::string& gameKey,
                   const std::string& channel);
  // Drops the client (tests, restart of the platform layer). Its requests in flight
  // are aborted and their answers dropped.
  static void Shutdown();
  ~OrvikService();
  OrvikService(const OrvikService&) = delete;
  OrvikService& operator=(const OrvikService&) = delete;

  // The longest answer body taken, far above the largest archive: a longer one fails
  // its request before it can take the memory or the frame.
  static constexpr uint64_t kMaxAnswerBytes = 4 * 1024 * 1024;

  void Config(ResultCallback callback);
  void OldLogin(const std::string& uid, const std::string& uname, const std::string& icon, ResultCallback callback);
  void OldCommitArchive(const std::string& archiveStr, int32_t archiveVersion, ResultCallback callback);
  void SaveToCloud(const std::string& data, ResultCallback callback);
  void LoadFromCloud(ResultCallback callback);
  void SubmitScore(const std::string& rankId, int32_t score, const std::string& info, ResultCallback callback);
  std::string LeaderboardLink(const std::string& rankId) const;
  void Version(ResultCallback callback);
  void Announcement(const std::string& version, const std::string& language, ResultCallback callback);
  void Activity(const std::string& language, ResultCallback callback);
  void RedeemCode(const std::string& code, ResultCallback callback);
  void Products(ResultCallback callback);
  void Login(const std::string& uid, const std::string& uname, const std::string& icon, ResultCallback callback);
  void CommitArchive(const std::string& archiveStr, int32_t archiveVersion, ResultCallback callback);
  void DecryptDESUser(const std::string& path, const std::string& body, ResultCallback callback);

  static std::string HMACSHA256(const std::string& message, const std::string& secret);
  // The remote-settings continuation: switches the application's log on or off.
  static void ApplyRemoteSettings(int code, const std::string& text);
  // The lookup of the remote settings: map["keyRoot"] parsed as JSON, then its
  // member `key`: the member named by the app's version when present, else "default".
  static nlohmann::json GetMapChildNodeBy(const nlohmann::json& map, const std::string& keyRoot,
                                          const std::string& key);

  // The signature over the members already in the body (exposed for the server and tests).
  static std::string GetSign(const nlohmann::ordered_json& body, const std::string& gameKey);
  // Empty for success, else the error text.
  static std::string CheckError(bool transportFailed, const std::string& transportError, const std::string& answer);
  // Nothing when the text cannot be decrypted. The reason is logged, or goes to `why`
  // when given (work off the main thread logs nothing itself).
  static std::optional<std::string> DecryptDES(const std::string& text, const std::string& key, const std::string& iv,
                                               std::string* why = nullptr);
  // The plain text of an answer's encrypted "data": nothing unless it decrypts to a
  // JSON document (an object when `wantObject`). A wrong key or IV can still leave
  // valid padding and garble a block, so the padding alone proves nothing.
  static std::optional<std::string> DecryptAnswer(const std::string& answer, const std::string& key,
                                                  const std::string& iv, bool wantObject, std::string* why = nullptr);

  const std::string& userId() const { return _userId; }
  const std::string& tokenId() const { return _tokenId; }
  int32_t archiveVersion() const { return _gameServerArchiveVersion; }
  const std::string& apiUrl() const { return _apiUrl; }
  std::string CommonKey() const;
  std::string SessionKey() const;

 private:
  // An answer as the work off the main thread left it: code 1 with its text (the raw
  // answer, or the decrypted data) and that text parsed when it is JSON, or code 2
  // with the error text.
  struct Answer {
    int code = 2;
    std::string text;
    nlohmann::json doc;
    std::string redacted;  // the raw answer for the log, when asked for
  };
  using AnswerDone = std::function<void(Answer& answer)>;
  // What the work off the main thread does with an answer beyond its check.
  struct AnswerWork {
    bool decrypt = false;     // hand on the decrypted "data" in place of the answer
    bool sessionKey = false;  // decrypt with the session key, else the common key
    bool wantObject = false;  // the data must decrypt to a JSON object
    bool parse = false;       // fill Answer::doc
    bool redact = false;      // fill Answer::redacted
  };

  // The work's result, with the lines the main thread logs for it.
  struct AnswerResult {
    Answer answer;
    std::string error;       // the answer check's error text
    std::string decryptWhy;  // why the data did not decrypt
  };
  // The work on one answer; off the main thread, so it logs nothing and reads no member.
  static void ReadAnswer(AnswerResult& result, const std::string& answer, bool failed,
                         const std::string& transportError, const AnswerWork& work, const std::string& key,
                         const std::string& iv);

  OrvikService(engine::Script* holder, bool isChina, std::string gameId, std::string gameKey, std::string channel);
  nlohmann::ordered_json GetBaseJsonData() const;
  nlohmann::ordered_json GetUserJsonData() const;
  // Signs and posts. The answer's check, decryption, parsing and redaction run off
  // the main thread; `done` then runs on it, unless the client is gone by then.
  void PostAnswer(const std::string& path, nlohmann::ordered_json body, AnswerWork work, AnswerDone done);
  // PostAnswer of a plain answer; `done` gets (1, raw answer) or (2, error text).
  void PostJson(const std::string& path, nlohmann::ordered_json body, ResultCallback done);
  // Posts and, on success, answers the decrypted "data" (see DecryptAnswer).
  void PostDecrypted(const std::string& path, nlohmann::ordered_json body, bool sessionKey, bool wantObject,
                     ResultCallback done);
  void ArchiveRequest(const std::string& path, const std::string& archiveStr, int32_t archiveVersion,
                      ResultCallback callback);

  engine::Script* _holder;
  std::string _apiUrl;
  std::string _gameId;
  std::string _gameKey;
  std::string _channel;
  std::string _userId;
  std::string _tokenId;
  int32_t _gameServerArchiveVersion = -1;
  // Read by the answers' continuations: false once the client is gone.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  std::vector<std::weak_ptr<engine::WebRequest>> _inFlight;
};

// A log-safe copy of a request or answer: tokens, platform ids and archives left out.
std::string RedactForLog(const std::string& jsonText);

}  // namespace platform
