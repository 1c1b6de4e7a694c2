#pragma once
// A development panel that drives the game-server client by hand and shows its
// answers. Players never see it: nothing in the game attaches it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/script.h"

namespace platform {

class TestGui : public engine::Script {
 public:
  static TestGui* Instance;
  static std::vector<std::pair<std::string, std::function<void()>>> BtnList;
  static std::string _sb;

  static void Attach();
  static void ShowLog(const std::string& msg);
  static void ShowCall(int code, const std::string& msg);
  engine::Rect ShowButtonMap(engine::Vector2& scrollPos, const std::vector<std::pair<std::string, std::function<void()>>>& map,
                             bool isRight, engine::Rect rect, float interval);

  void Awake() override;
  void Start() override;
  void OnGUI() override;
  void OnDestroy() override;

  std::string _parameText = "参数";
  engine::Vector2 _scrollPos{0, 0};
  // The "save" button overwrites the server's archive: it asks once before it does.
  bool saveArmed = false;
};

}  // namespace platform
