/*
 * Talks to the game server over signed JSON posts and keeps the login session. Each request builds
 * a body, and PostAnswer signs it, sends it and starts a routine that waits for the reply. A
 * worker thread checks, decrypts and parses the reply; the main thread then runs the continuation.
 * A login stores the user id and token, which later user requests and the session key are made
 * from. One instance lives between Init and Shutdown, and a shared alive flag stops late answers
 * from touching a freed client.
 */
#include "platform/server/orvik_service.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/script.h"
#include "engine/crypto/crypto.h"
#include "engine/net/web_request.h"
#include "engine/text/format.h"
#include "framework/json/bounded_json.h"
#include "platform/settings/platform_setting.h"

namespace platform {
namespace {

// The single owner of the client. A local static is built on first use, so it doesn't depend on
// the order in which globals are initialised.
std::unique_ptr<OrvikService>& Slot() {
  static std::unique_ptr<OrvikService> s;
  return s;
}

// An answer member as text: strings as they are, anything else in its JSON form.
std::string MemberText(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// Gives a value the form it has inside the signature: strings without quotes, and booleans as True
// or False where JSON would write true or false. A change here changes every signature that holds
// such a value.
std::string ValueText(const nlohmann::ordered_json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  return v.dump();
}

// The "code" member as a decimal integer; nothing when absent or not a number.
std::optional<int64_t> AnswerCode(const nlohmann::json& j) {
  if (!j.is_object() || !j.contains("code")) return std::nullopt;
  const auto& c = j["code"];
  // Has to come before the next test: the library counts unsigned numbers as integers too, and
  // reading one above the signed maximum as int64_t would wrap it.
  if (c.is_number_unsigned() && c.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  if (c.is_number_integer()) return c.get<int64_t>();
  if (c.is_string()) {
    const std::string& s = c.get_ref<const std::string&>();
    if (s.empty()) return std::nullopt;
    // Digits with an optional minus are accepted, so "-2" gives -2 and a lone "-" gives nothing.
    // The check is stricter than stoll, which would also take " 200", "+200" or "200abc".
    std::size_t i = (s[0] == '-') ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    for (std::size_t k = i; k < s.size(); ++k) {
      if (s[k] < '0' || s[k] > '9') return std::nullopt;
    }
    // The text is all digits by now, so what can still fail is a number too long for 64 bits,
    // which stoll reports by throwing.
    try {
      return std::stoll(s);
    } catch (...) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// One answer's work off the main thread: the check, the decryption and the parsing,
// which take long for a long answer. The thread is joined before the job goes.
struct AnswerJob {
  std::function<void()> work;
  std::atomic<bool> done{false};
  std::thread thread;

  void Start() {
    thread = std::thread([this] {
      work();
      // Stored after the work has ended. The main thread reads the results only once it sees true,
      // and this order makes the worker's writes visible to it without a lock.
      done.store(true);
    });
  }
  // Destroying a thread that is still joinable ends the program. If the routine is dropped early,
  // this waits for the work to finish.
  ~AnswerJob() {
    if (thread.joinable()) thread.join();
  }
};

// `prepare` (main thread) gives the work for the finished request, or nothing to drop
// it; `finish` runs on the main thread once the work is done.
engine::Routine PostRoutine(std::shared_ptr<engine::WebRequest> req,
                            std::function<std::function<void()>(const engine::WebRequest&)> prepare,
                            std::function<void()> finish) {
  req->SendWebRequest();
  // Named awaiters: this compiler destroys temporaries of a co_await operand twice.
  engine::WaitUntil finished([req] { return req->isDone(); });
  co_await finished;
  auto job = std::make_shared<AnswerJob>();
  // The routine has resumed on the main thread here, so prepare may read the client's session
  // before the worker starts.
  job->work = prepare(*req);
  if (!job->work) co_return;
  req.reset();
  job->Start();
  // Checks the flag and yields between checks, so a long decryption doesn't hold up the frame.
  engine::WaitUntil prepared([job] { return job->done.load(); });
  co_await prepared;
  finish();
}

}  // namespace

// Null before Init and after Shutdown, so callers must test it.
OrvikService* OrvikService::Instance() { return Slot().get(); }

void OrvikService::Init(engine::Script* holder, bool isChina, const std::string& gameId, const std::string& gameKey,
                        const std::string& channel) {
  // A second call keeps the first client and ignores the new arguments, so several callers can
  // each make sure that a client exists.
  if (Slot()) return;
  Slot().reset(new OrvikService(holder, isChina, gameId, gameKey, channel));
}

void OrvikService::Shutdown() { Slot().reset(); }

// The flag is cleared first. Closures of pending requests share it, so one that runs during or
// after the aborts sees false and stops before it uses the client.
OrvikService::~OrvikService() {
  *_alive = false;
  for (const auto& weak : _inFlight) {
    if (auto req = weak.lock()) req->Abort();
  }
}

OrvikService::OrvikService(engine::Script* holder, bool isChina, std::string gameId, std::string gameKey,
                           std::string channel)
    : _holder(holder), _gameId(std::move(gameId)), _gameKey(std::move(gameKey)), _channel(std::move(channel)) {
  const PlatformSetting& s = PlatformSetting::Current();
  // The region is settled once, here; every later request and the ranking link use this address.
  _apiUrl = isChina ? s.serverDomestic : s.serverOverseas;
}

// The key for answers that need no session: the first eight characters of the game key, so
// "abcdefghij" gives "abcdefgh".
std::string OrvikService::CommonKey() const { return _gameKey.substr(0, 8); }

// Joins the first four characters of the token, without dashes, to the first four of the game key:
// token "1f3c-77" and game key "KEYS1234" give "1f3cKEYS". The result changes with every new
// token, so it has to be read when the answer is handled and not kept.
std::string OrvikService::SessionKey() const {
  std::string t = _tokenId.substr(0, 4);
  t.erase(std::remove(t.begin(), t.end(), '-'), t.end());
  return t + _gameKey.substr(0, 4);
}

// The fields every request carries. The nonce goes out as text but the timestamp as a number, in
// seconds rounded to the nearest: 1500 milliseconds become 2. Both also enter the signature, so
// the signature varies between otherwise equal requests.
nlohmann::ordered_json OrvikService::GetBaseJsonData() const {
  nlohmann::ordered_json j;
  j["gameid"] = _gameId;
  j["nonce"] = std::to_string(engine::Random::Range(0, 100000000));
  j["timestamp"] = static_cast<int32_t>(std::llround(engine::UnixMillisNow() / 1000.0));
  return j;
}

// Adds the session that the last successful login stored. Requests built on it are meant to follow
// a login.
nlohmann::ordered_json OrvikService::GetUserJsonData() const {
  nlohmann::ordered_json j = GetBaseJsonData();
  j["userid"] = _userId;
  j["token"] = _tokenId;
  return j;
}

// Signs the values and not the member names. With gameid "g1", nonce "42", timestamp 7 and key
// "k", the sorted list gives "42&7&g1&k", and its MD5 is the signature. Sorting makes the order of
// the members irrelevant, and equal values are each kept.
std::string OrvikService::GetSign(const nlohmann::ordered_json& body, const std::string& gameKey) {
  std::vector<std::string> values;
  for (auto it = body.begin(); it != body.end(); ++it) {
    // A signature already in the body is left out, so signing twice gives the same result.
    if (it.key() == "sign") continue;
    values.push_back(ValueText(it.value()));
  }
  values.push_back(gameKey);
  // Sorts as text, byte by byte, and not by number: "10" comes before "9".
  std::sort(values.begin(), values.end());
  std::string joined;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) joined += "&";
    joined += values[i];
  }
  return engine::crypto::Md5Hex(joined, true);
}

// Returns empty text for an accepted answer and an error message otherwise. The first matching
// case decides: a transport failure is -1, an empty answer 0, an answer without a readable code
// -2, and after that the server's own code counts. The transport comes first because a failed
// request may leave no usable body.
std::string OrvikService::CheckError(bool transportFailed, const std::string& transportError,
                                     const std::string& answer) {
  int64_t code;
  if (transportFailed) {
    code = -1;
  } else if (answer.empty()) {
    code = 0;
  } else {
    nlohmann::json j = framework::ParseBoundedJson<nlohmann::json>(answer);
    std::optional<int64_t> c = j.is_discarded() ? std::nullopt : AnswerCode(j);
    if (!c) {
      // Not the server's form at all: still one failure for the caller.
      return engine::Format("code = {0},\r\nmsg={1}", -2, "bad answer");
    }
    code = *c;
    if (code == 200 || code == 2000 || code == 2100 || code == 2200) return {};
    static const std::pair<int, const char*> known[] = {
        {4001, "code = {0},错误的随机数"},       {4002, "code = {0},错误的时间"},
        {4003, "code = {0},错误的签名"},         {4004, "code = {0},错误的游戏"},
        {4005, "code = {0},错误的授权"},         {4006, "code = {0},错误的订单"},
        {4007, "code = {0},错误的标识"},         {4008, "code = {0},用户登录异常"},
        {4009, "code = {0},服务器维护中"},       {4010, "code = {0},验证码错误或者已过期"},
        {4011, "code = {0},实名制验证失败"},     {4012, "code = {0},登陆奖励领取失败"},
        {5001, "code = {0},vip每日奖励领取失败"}};
    // Code 4003 gives "code = 4003,错误的签名". A code outside the table falls through to the general
    // form with the transport's text.
    for (auto& [k, text] : known) {
      if (k == code) return engine::Format(text, code);
    }
  }
  return engine::Format("code = {0},\r\nmsg={1}", code, transportError);
}

namespace {
// With why set, the reason goes back to the caller, which can log it later on the main thread;
// without it the reason is logged here. Returning nullopt lets a caller refuse in a single return
// statement.
std::nullopt_t Refuse(const char* reason, std::string* why) {
  if (why) {
    *why = reason;
  } else {
    engine::Debug::LogError(std::string("DES解密字符串错误 : ") + reason);
  }
  return std::nullopt;
}
}  // namespace

// Undoes Base64 first, then DES in CBC mode. Each step names its own reason, so a damaged answer
// can be told from a wrong key in the log.
std::optional<std::string> OrvikService::DecryptDES(const std::string& text, const std::string& key,
                                                    const std::string& iv, std::string* why) {
  auto raw = engine::crypto::Base64Decode(text);
  if (!raw) return Refuse("the data is not Base64", why);
  auto plain = engine::crypto::DesCbcDecrypt(*raw, key, iv);
  if (!plain) return Refuse("the data does not decrypt with the key", why);
  return plain;
}

// Runs on the worker thread and works on its arguments alone, not on the client. The order
// matters: redact for the log, check the server's code, decrypt, parse. Each failure returns early
// with its message in text.
void OrvikService::ReadAnswer(AnswerResult& result, const std::string& answer, bool failed,
                              const std::string& transportError, const AnswerWork& work, const std::string& key,
                              const std::string& iv) {
  Answer& out = result.answer;
  // Done before the check, so that a refused answer can be logged as well.
  if (work.redact) out.redacted = RedactForLog(answer);
  result.error = CheckError(failed, transportError, answer);
  if (!result.error.empty()) {
    out.text = result.error;
    return;
  }
  if (work.decrypt) {
    // The reason goes to decryptWhy and not to error, so the caller sees the short text below
    // while the log gets the detail.
    std::optional<std::string> plain = DecryptAnswer(answer, key, iv, work.wantObject, &result.decryptWhy);
    // The cipher text, or what a wrong key made of it, is never handed on as the answer.
    if (!plain) {
      out.text = "DES解密字符串错误";
      return;
    }
    out.text = std::move(*plain);
  } else {
    out.text = answer;
  }
  // Parsed from the decrypted text when there was one. Text that doesn't parse leaves a discarded
  // doc while code still becomes 1, so continuations have to check doc before they use it.
  if (work.parse) out.doc = framework::ParseBoundedJson<nlohmann::json>(out.text);
  // Set last, so code 1 means that the check and any decryption both passed.
  out.code = 1;
}

// The one way out to the server. The two closures split the job by thread: prepare and finish run
// on the main thread and may look at the client, while the function that prepare returns runs on
// the worker with copies of its own.
void OrvikService::PostAnswer(const std::string& path, nlohmann::ordered_json body, AnswerWork work,
                              AnswerDone done) {
  // The body must be complete by now: a field added after this line would be sent unsigned.
  body["sign"] = GetSign(body, _gameKey);
  std::string text = body.dump();
  std::string url = _apiUrl + path;
  engine::Debug::Log("发起请求:Url=" + url + "\r\ndata=" + RedactForLog(text));
  auto req = engine::WebRequest::Post(url, std::vector<uint8_t>(text.begin(), text.end()),
                                      "application/json;charset=utf-8");
  req->SetRequestHeader("av", AppVersionName());
  req->timeout = PlatformSetting::Current().requestTimeout;  // every request ends, even on a silent server
  req->maxBodyBytes = kMaxAnswerBytes;
  // Forgets requests that are gone or done, so the list stays as short as the number still
  // running. It holds weak pointers: it lets the destructor abort requests without keeping them
  // alive.
  std::erase_if(_inFlight, [](const std::weak_ptr<engine::WebRequest>& w) {
    auto r = w.lock();
    return !r || r->isDone();
  });
  _inFlight.push_back(req);
  const bool editorRun = PlatformSetting::Current().facade == "editor";
  auto result = std::make_shared<AnswerResult>();
  // On the main thread when the request has finished: the keys are read now, since a
  // login may have changed the session meanwhile.
  work.redact = work.redact || editorRun;
  auto prepare = [this, alive = _alive, work, result](const engine::WebRequest& r) -> std::function<void()> {
    // An empty function tells PostRoutine to end without an answer.
    if (!*alive) return nullptr;
    const bool failed = r.result() != engine::WebRequestResult::Success;
    std::string key;
    if (work.decrypt) key = work.sessionKey ? SessionKey() : CommonKey();
    // Captures copies and the shared result but not this, so the client can be freed while the
    // worker is busy.
    return [result, answer = r.text(), failed, transportError = r.error(), work, key,
            iv = PlatformSetting::Current().IvBytes()] {
      // An exception that left the worker's function would end the whole program.
      try {
        ReadAnswer(*result, answer, failed, transportError, work, key, iv);
      } catch (const std::exception& e) {
        // Every request still ends in one answer.
        result->error = engine::Format("code = {0},\r\nmsg={1}", -2, e.what());
        // Reset to drop whatever was filled in before the throw; a half-read answer must not reach
        // the continuation.
        result->answer = Answer();
        result->answer.text = result->error;
      }
    };
  };
  auto finish = [path, done = std::move(done), editorRun, alive = _alive, result] {
    // The client was freed meanwhile: its continuations would write to it.
    if (!*alive) return;
    if (editorRun) engine::Debug::Log("请求返回原始数据:" + result->answer.redacted);
    // Logging waits until here, back on the main thread, and comes before the continuation, so an
    // error is in the log even if the callback starts something new.
    if (!result->error.empty()) engine::Debug::LogError("请求-" + path + "\r\n错误-" + result->error);
    if (!result->decryptWhy.empty()) engine::Debug::LogError("DES解密字符串错误 : " + result->decryptWhy);
    if (done) done(result->answer);
  };
  if (!_holder) {
    // Never sent: a transport failure, answered at once.
    if (auto work = prepare(*req)) {
      work();
      finish();
    }
    return;
  }
  _holder->StartRoutine(PostRoutine(req, std::move(prepare), std::move(finish)));
}

// Narrows the answer to the code and text that a ResultCallback takes. An empty callback is
// allowed.
void OrvikService::PostJson(const std::string& path, nlohmann::ordered_json body, ResultCallback done) {
  PostAnswer(path, std::move(body), AnswerWork{}, [done = std::move(done)](Answer& a) {
    if (done) done(a.code, a.text);
  });
}

// Takes the encrypted text from the "data" member and returns the plain text, not the parsed
// document.
std::optional<std::string> OrvikService::DecryptAnswer(const std::string& answer, const std::string& key,
                                                       const std::string& iv, bool wantObject, std::string* why) {
  nlohmann::json j = framework::ParseBoundedJson<nlohmann::json>(answer);
  std::string data = (!j.is_discarded() && j.contains("data") && j["data"].is_string()) ? j["data"].get<std::string>() : "";
  std::optional<std::string> plain = DecryptDES(data, key, iv, why);
  if (!plain) return std::nullopt;
  nlohmann::json doc = framework::ParseBoundedJson<nlohmann::json>(*plain);
  // A wrong key can still produce bytes, so the result counts as decrypted only if it reads as
  // JSON. wantObject is stricter and also refuses lists, numbers and plain strings.
  if (doc.is_discarded() || (wantObject && !doc.is_object())) {
    return Refuse("the data does not decrypt to the answer's JSON", why);
  }
  return plain;
}

// sessionKey chooses between SessionKey and CommonKey; the key itself is built when the reply
// arrives.
void OrvikService::PostDecrypted(const std::string& path, nlohmann::ordered_json body, bool sessionKey,
                                 bool wantObject, ResultCallback done) {
  AnswerWork work{.decrypt = true, .sessionKey = sessionKey, .wantObject = wantObject};
  PostAnswer(path, std::move(body), work, [done = std::move(done)](Answer& a) {
    if (done) done(a.code, a.text);
  });
}

// Uses the common key and no user fields, so it works before any login. An object is required
// because ApplyRemoteSettings looks for a member in it.
void OrvikService::Config(ResultCallback callback) {
  nlohmann::ordered_json j = GetBaseJsonData();
  j["appVer"] = "0";
  j["lastVer"] = 0;
  PostDecrypted("/api/Config/Sync", std::move(j), false, true, std::move(callback));
}

// Expects a plain answer with the session under "data", unlike Login, which decrypts. On success
// the callback's text is the user id and not the server's answer.
void OrvikService::OldLogin(const std::string& uid, const std::string& uname, const std::string& icon,
                            ResultCallback callback) {
  nlohmann::ordered_json j = GetBaseJsonData();
  j["markid"] = uid;
  j["name"] = uname;
  j["type"] = 0;
  j["icon"] = icon;
  AnswerWork work{.parse = true, .redact = true};
  PostAnswer("/api/User/Login", std::move(j), work, [this, callback = std::move(callback)](Answer& answer) {
    // An error message isn't JSON, so for a failure this writes only its length; the message
    // itself is logged by PostAnswer.
    engine::Debug::Log("OldLogin: " + (answer.code == 1 ? answer.redacted : RedactForLog(answer.text)));
    if (answer.code != 1) {
      if (callback) callback(answer.code, answer.text);
      return;
    }
    const nlohmann::json& a = answer.doc;
    const nlohmann::json* data = (!a.is_discarded() && a.contains("data") && a["data"].is_object()) ? &a["data"] : nullptr;
    // Both members have to be there before either is stored, so an incomplete answer leaves the
    // previous session whole.
    if (!data || !(*data).contains("tokenid") || !(*data).contains("userid")) {
      if (callback) callback(2, "code = -2,\r\nmsg=login answer without a session");
      return;
    }
    // MemberText takes ids sent as numbers too: 42 is stored as "42".
    _tokenId = MemberText((*data)["tokenid"]);
    _userId = MemberText((*data)["userid"]);
    if (callback) callback(1, _userId);
  });
}

// Serves saving and loading alike, as both get an archive and its version back. It needs a session
// twice over, for the user fields and for the key.
void OrvikService::ArchiveRequest(const std::string& path, const std::string& archiveStr, int32_t archiveVersion,
                                  ResultCallback callback) {
  nlohmann::ordered_json j = GetUserJsonData();
  j["archive"] = archiveStr;
  j["archiveVersion"] = archiveVersion;
  AnswerWork work{.decrypt = true, .sessionKey = true, .wantObject = true, .parse = true};
  PostAnswer(path, std::move(j), work, [this, callback = std::move(callback)](Answer& answer) {
    if (answer.code != 1) {
      if (callback) callback(answer.code, answer.text);
      return;
    }
    nlohmann::json& a = answer.doc;
    if (a.is_discarded() || !a.is_object()) {
      if (callback) callback(2, "code = -2,\r\nmsg=archive answer is not an object");
      return;
    }
    int32_t version = 0;
    if (a.contains("Archiveversion")) {
      std::string v = MemberText(a["Archiveversion"]);
      try {
        std::size_t used = 0;
        // used tells how much was read: "12" gives 12, but "12x" stops after two of three
        // characters and gives 0. Numbers outside 32 bits, such as 3000000000, and text without a
        // number give 0 as well.
        long long n = std::stoll(v, &used);
        version = (used == v.size() && n >= INT32_MIN && n <= INT32_MAX) ? static_cast<int32_t>(n) : 0;
      } catch (...) {
        version = 0;
      }
    }
    // Kept for the next save, which sends this number plus one.
    _gameServerArchiveVersion = version;
    std::string archive;
    // Moved out of the document, not copied, since an archive can be long. An answer without one
    // still succeeds, with empty text.
    if (a.contains("Archive") && a["Archive"].is_string()) archive = std::move(a["Archive"].get_ref<std::string&>());
    if (callback) callback(1, archive);
  });
}

void OrvikService::OldCommitArchive(const std::string& archiveStr, int32_t archiveVersion, ResultCallback callback) {
  ArchiveRequest("/api/User/Sync", archiveStr, archiveVersion, std::move(callback));
}

// Same body and same handling as OldCommitArchive, on another path. The stored version is shared
// between them.
void OrvikService::CommitArchive(const std::string& archiveStr, int32_t archiveVersion, ResultCallback callback) {
  ArchiveRequest("/api/Login/Sync", archiveStr, archiveVersion, std::move(callback));
}

// After an answer with version 7 this sends 8. A failed save leaves the stored version alone, so a
// retry sends 8 again.
void OrvikService::SaveToCloud(const std::string& data, ResultCallback callback) {
  OldCommitArchive(data, _gameServerArchiveVersion + 1, std::move(callback));
}

// The same request as a save, told apart by the empty archive and version 0. It also refreshes the
// version that the next save builds on.
void OrvikService::LoadFromCloud(ResultCallback callback) { OldCommitArchive("", 0, std::move(callback)); }

void OrvikService::SubmitScore(const std::string& rankId, int32_t score, const std::string& info,
                               ResultCallback callback) {
  nlohmann::ordered_json j = GetUserJsonData();
  j["rankingid"] = rankId;
  j["score"] = score;
  j["info"] = info;
  PostJson("/api/User/UploadScore", std::move(j), std::move(callback));
}

// Put together from the present session, so build it when the page is opened: a link made before a
// login lacks the new user id.
std::string OrvikService::LeaderboardLink(const std::string& rankId) const {
  return _apiUrl + "/ranking/index?gameid=" + _gameId + "&userid=" + _userId + "&rankid=" + rankId;
}

// Needs no session. The answer may be any JSON value, not just an object.
void OrvikService::Version(ResultCallback callback) {
  nlohmann::ordered_json j = GetBaseJsonData();
  j["channel"] = _channel;
  PostDecrypted("/api/Channelpay/GetAppVersion", std::move(j), false, false, std::move(callback));
}

void OrvikService::Announcement(const std::string& version, const std::string& language, ResultCallback callback) {
  nlohmann::ordered_json j = GetBaseJsonData();
  j["channel"] = _channel;
  j["version"] = version;
  j["language"] = language;
  PostDecrypted("/api/Anoncement/GameAnoncementsWithChannel", std::move(j), false, false, std::move(callback));
}

void OrvikService::Activity(const std::string& language, ResultCallback callback) {
  nlohmann::ordered_json j = GetBaseJsonData();
  j["channel"] = _channel;
  j["language"] = language;
  PostDecrypted("/api/Activity/GetActivitiesWithChannel", std::move(j), false, false, std::move(callback));
}

// Sends no user id or token, so the redeem code and the channel are all that set this body apart.
void OrvikService::RedeemCode(const std::string& code, ResultCallback callback) {
  nlohmann::ordered_json j = GetBaseJsonData();
  j["redeemcode"] = code;
  j["channel"] = _channel;
  PostDecrypted("/api/Redeem/Consume", std::move(j), false, false, std::move(callback));
}

void OrvikService::Products(ResultCallback callback) {
  PostDecrypted("/api/Goods/List", GetBaseJsonData(), false, false, std::move(callback));
}

// Stores each id only if the answer has it, so one may change without the other. The callback gets
// the whole decrypted text, where OldLogin hands on just the user id.
void OrvikService::Login(const std::string& uid, const std::string& uname, const std::string& icon,
                         ResultCallback callback) {
  nlohmann::ordered_json j = GetBaseJsonData();
  j["os"] = 0;
  j["markid"] = uid;
  j["name"] = uname;
  j["icon"] = icon;
  j["channel"] = _channel;
  AnswerWork work{.decrypt = true, .wantObject = true, .parse = true};
  PostAnswer("/api/Login/Login", std::move(j), work, [this, callback = std::move(callback)](Answer& answer) {
    const nlohmann::json& a = answer.doc;
    // is_object is false for a document that didn't parse, so this test also covers that case.
    if (answer.code == 1 && a.is_object()) {
      if (a.contains("userid")) _userId = MemberText(a["userid"]);
      if (a.contains("tokenid")) _tokenId = MemberText(a["tokenid"]);
    }
    if (callback) callback(answer.code, answer.text);
  });
}

// Posts a body the caller wrote as JSON text and decrypts the answer with the session key, so it
// needs a login first. Text that isn't an object is answered at once, without a request.
void OrvikService::DecryptDESUser(const std::string& path, const std::string& body, ResultCallback callback) {
  nlohmann::ordered_json j = framework::ParseBoundedJson<nlohmann::ordered_json>(body);
  if (j.is_discarded() || !j.is_object()) {
    if (callback) callback(2, "code = -2,\r\nmsg=body is not a JSON object");
    return;
  }
  // An old signature is taken out, and PostAnswer adds a new one at the end of the body.
  j.erase("sign");
  PostDecrypted(path, std::move(j), true, false, std::move(callback));
}

std::string OrvikService::HMACSHA256(const std::string& message, const std::string& secret) {
  return engine::crypto::HmacSha256Hex(message, secret);
}

// Looks up a setting in two steps, keyRoot and then key, and returns JSON null when either is
// missing. With keyRoot "gameSetting" and key "enableLog", an entry {"default": true} gives true,
// and a plain entry is returned as it is.
nlohmann::json OrvikService::GetMapChildNodeBy(const nlohmann::json& map, const std::string& keyRoot,
                                               const std::string& key) {
  if (!map.is_object() || !map.contains(keyRoot)) {
    engine::Debug::Log("map not found this key = " + keyRoot);
    return nullptr;
  }
  const nlohmann::json& rootValue = map[keyRoot];
  // The inner settings may come as an object or as JSON text, so text is parsed first and both go
  // on the same way.
  nlohmann::json node = rootValue.is_string() ? framework::ParseBoundedJson<nlohmann::json>(rootValue.get_ref<const std::string&>())
                                              : rootValue;
  if (node.is_discarded() || !node.is_object() || !node.contains(key)) {
    engine::Debug::Log("map[" + keyRoot + "] not found this key = " + key);
    return nullptr;
  }
  const nlohmann::json& entry = node[key];
  if (entry.is_object()) {
    // A value for this app version wins over "default". An entry object with neither gives null,
    // not the object itself.
    if (entry.contains(AppVersionName())) return entry[AppVersionName()];
    if (entry.contains("default")) return entry["default"];
    return nullptr;
  }
  return entry;
}

// A failed request leaves logging as it was, while a successful answer without the setting turns
// it off.
void OrvikService::ApplyRemoteSettings(int code, const std::string& text) {
  if (code != 1) return;
  nlohmann::json j = framework::ParseBoundedJson<nlohmann::json>(text);
  nlohmann::json map = (!j.is_discarded() && j.is_object() && j.contains("Map")) ? j["Map"] : nlohmann::json();
  // The map, too, may arrive as JSON text inside the JSON.
  if (map.is_string()) map = framework::ParseBoundedJson<nlohmann::json>(map.get_ref<const std::string&>());
  nlohmann::json v = GetMapChildNodeBy(map, "gameSetting", "enableLog");
  bool on = false;
  if (v.is_boolean()) {
    on = v.get<bool>();
  } else if (v.is_string()) {
    std::string s = v.get<std::string>();
    // Makes "TRUE" and "True" count as on. Any other text is off, even "1", although the number 1
    // is on. The unsigned char parameter matters: tolower is undefined for negative values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    on = s == "true";
  } else if (v.is_number()) {
    on = v.get<double>() != 0;
  }
  // Written before the switch, so the line that says logging goes off can still appear.
  engine::Debug::Log(engine::Format("日志状态={0}", on ? "True" : "False"));
  engine::Debug::SetLogEnabled(on);
}

// Returns JSON text with the values of the listed members replaced by ***. Text that doesn't parse
// is reduced to its length, so none of its content reaches the log.
std::string RedactForLog(const std::string& jsonText) {
  nlohmann::ordered_json j = framework::ParseBoundedJson<nlohmann::ordered_json>(jsonText);
  if (j.is_discarded()) return "<" + std::to_string(jsonText.size()) + " bytes>";
  static const char* secret[] = {"token", "tokenid", "markid", "archive", "Archive", "sign", "data"};
  // A walk with its own stack: the depth of the answer never reaches the call stack.
  std::vector<nlohmann::ordered_json*> pending{&j};
  while (!pending.empty()) {
    nlohmann::ordered_json& v = *pending.back();
    pending.pop_back();
    if (!v.is_object()) continue;
    for (auto it = v.begin(); it != v.end(); ++it) {
      bool hide = std::any_of(std::begin(secret), std::end(secret), [&](const char* k) { return it.key() == k; });
      // A listed member that holds an object is walked and not hidden: {"data": {"tokenid": "x",
      // "userid": "7"}} keeps data and userid and masks tokenid, while a "data" that holds text is
      // masked whole.
      if (hide && !it.value().is_object()) {
        it.value() = "***";
      } else {
        // The stored pointers stay valid because the walk replaces values but adds or removes no
        // members.
        pending.push_back(&it.value());
      }
    }
  }
  return j.dump();
}

}  // namespace platform
