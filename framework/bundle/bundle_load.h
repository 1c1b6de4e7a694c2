#pragma once
// The loading page: its script BundleLoadUIRef (on the built-in template
// "Template/BundleLoad") adds a BundleLoad, whose start system runs the bundle check
// and repair across frames, then initialises the asset manager, runs the finish
// action and disposes the page. The page's update shows the progress and the speed.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"

namespace framework {

class BundleLoadUIRef;

class BundleLoad : public WorkBehaviour {
 public:
  std::function<void()> finish;
  engine::Ref<BundleLoadUIRef> uiRef;
  float value = 0;          // progress shown by the bar, 0 to 1 (main thread only)
  uint64_t downloaded = 0;  // bytes of the last measured second
};

class BundleLoadUIRef : public UIBehaviour {
 public:
  engine::Ref<engine::Slider> progressbar;
  engine::Ref<engine::Text> speed;
  BundleLoad* load = nullptr;

  void OnCreate() override;
  void FinishCallback(std::function<void()> action);
  // Shows the check's state; called by the BundleLoad's update each frame.
  void Show(float value, const std::string& speedText);
};

}  // namespace framework
