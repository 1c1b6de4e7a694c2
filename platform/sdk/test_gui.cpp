/*
 * Drives the server client from on-screen buttons and shows the answers as rolling text. Start
 * creates the client if there is none, logs in and fills BtnList; OnGUI draws that list, and a
 * press runs the button's action, whose answer is shown through ShowLog. The text is static and
 * outlasts the panel, while OnDestroy of the registered panel empties the list.
 */
#include "platform/sdk/test_gui.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/device/application.h"
#include "engine/gui/immediate_gui.h"
#include "engine/text/format.h"
#include "platform/server/orvik_service.h"
#include "platform/settings/platform_setting.h"

namespace platform {

TestGui* TestGui::Instance = nullptr;
std::vector<std::pair<std::string, std::function<void()>>> TestGui::BtnList;
std::string TestGui::_sb;

void TestGui::Attach() {
  engine::GUI::Enable();
  engine::GameObject::Create("TestGui")->AddComponent<TestGui>();
}

void TestGui::ShowLog(const std::string& msg) {
  _sb.insert(0, msg + "\r\n");
  // The newest message is at the front, so the cut drops the oldest text. The limit counts bytes,
  // not characters.
  if (_sb.size() > 2048) _sb.resize(2048);
  engine::Debug::Log(msg);
}

void TestGui::ShowCall(int code, const std::string& msg) { ShowLog(engine::Format("回调结果: {0}, {1}", code, msg)); }

void TestGui::Awake() {
  // The first panel stays registered; a second one leaves Instance alone, and its OnDestroy then
  // leaves the list alone too.
  if (Instance) return;
  Instance = this;
  engine::Debug::Log("Awake");
}

void TestGui::OnDestroy() {
  if (Instance == this) {
    Instance = nullptr;
    // The save action captures the panel, so the list must not outlive it.
    BtnList.clear();
  }
}

void TestGui::Start() {
  engine::Debug::Log("Start");
  const PlatformSetting& s = PlatformSetting::Current();
  OrvikService::Init(this, true, s.gameId, s.gameKey, "0");
  OrvikService* o = OrvikService::Instance();
  // The device id stands for the player, with an empty name and icon. After Init the client
  // pointer can't be null.
  o->OldLogin(engine::Application::deviceUniqueIdentifier(), "", "", &TestGui::ShowCall);
  BtnList.clear();
  BtnList.emplace_back("submitscore", [] {
    // Each action looks the client up when pressed, since Shutdown may have freed it after the
    // list was built.
    if (auto* o = OrvikService::Instance()) o->SubmitScore(PlatformSetting::Current().rankingId, 1, "", &TestGui::ShowCall);
  });
  BtnList.emplace_back("showscore", [] {
    if (auto* o = OrvikService::Instance()) engine::Application::OpenURL(o->LeaderboardLink(PlatformSetting::Current().rankingId));
  });
  BtnList.emplace_back("load", [] {
    if (auto* o = OrvikService::Instance()) o->LoadFromCloud(&TestGui::ShowCall);
  });
  BtnList.emplace_back("save", [this] {
    // The first press arms, the second sends and disarms, so a third press only arms again.
    // Pressing other buttons in between leaves it armed.
    if (!saveArmed) {
      saveArmed = true;
      ShowLog("save replaces the archive on the server: press save again to confirm");
      return;
    }
    saveArmed = false;
    if (auto* o = OrvikService::Instance()) o->SaveToCloud("123456", &TestGui::ShowCall);
  });
  BtnList.emplace_back("config", [] {
    if (auto* o = OrvikService::Instance()) {
      o->Config([](int code, const std::string& text) {
        if (code != 1) return;
        ShowLog(text);
        // With the last argument false, bad text gives a discarded value instead of an exception.
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        nlohmann::json map = (!j.is_discarded() && j.is_object() && j.contains("Map")) ? j["Map"] : nlohmann::json();
        nlohmann::json v = OrvikService::GetMapChildNodeBy(map, "gameSetting", "enableLog1");
        ShowLog(v.is_boolean() && v.get<bool>() ? "True" : "False");
      });
    }
  });
}

void TestGui::OnGUI() {
  float w = static_cast<float>(engine::Screen::width());
  float h = static_cast<float>(engine::Screen::height());
  _parameText = engine::GUI::TextField({10, 10, 150, 100}, _parameText);
  ShowButtonMap(_scrollPos, BtnList, false, {10, 135, 100, 80}, 25);
  engine::GUI::TextArea({180, h - 700, w - 180, 700}, _sb);
}

// With rect {10, 135, 100, 80} and d 25 the first button is at x 35, y 160, and each next one is
// 105 lower. Five buttons return a rect at y 685, the next free place. The view is ten rows high.
engine::Rect TestGui::ShowButtonMap(engine::Vector2& scrollPos,
                                    const std::vector<std::pair<std::string, std::function<void()>>>& map,
                                    bool isRight, engine::Rect rect, float d) {
  float w = static_cast<float>(engine::Screen::width());
  float x = isRight ? w - rect.width - d - rect.x : rect.x + d;
  engine::Rect b{x, rect.y + d, rect.width, rect.height};
  engine::Rect view{b.x, b.y, b.width + d, (b.height + d) * 10};
  engine::Rect content{b.x, b.y, 0, (b.height + d) * static_cast<float>(map.size())};
  scrollPos = engine::GUI::BeginScrollView(view, scrollPos, content);
  // Copy: a click may change the list.
  auto buttons = map;
  for (auto& [name, action] : buttons) {
    if (engine::GUI::Button(b, name)) {
      engine::Debug::Log("按下:" + name);
      if (action) action();
    }
    b.y += b.height + d;
  }
  engine::GUI::EndScrollView();
  return b;
}

}  // namespace platform
