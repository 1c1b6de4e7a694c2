#pragma once
// The logic half of every screen: the list of open popups that the home button
// empties, the open and close animations (on unscaled time, so popups animate
// while the game is paused), the canvas-group fade of the Scale kind, and the base
// wiring of the background, return and home buttons.
//
// A screen opens with UIManager::Open<View>(type), then view->logic->OpenPlane(true,
// true), then its own SetData; it closes through CloseOnClick (or ClosePlane(true)),
// and its OnClose disposes the view. Main thread only.
//
// Once a screen starts closing its buttons take no more clicks, and OnClose runs
// once per opening, however the close was reached (its animation, CloseAllPlane).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "framework/core/component.h"
#include "ui/base/ui_base_ref.h"

namespace ui {

class UIBaseLogic : public framework::WorkBehaviour {
 public:
  // Opened popups, oldest first. A logic leaves the list when it is disposed (or
  // when CloseAllPlane takes it off), so the list never holds a disposed logic.
  static std::vector<UIBaseLogic*> popWindowList;

  engine::Ref<UIBaseRef> baseViewRef;
  bool is_time_scale = true;
  bool isMask = true;
  int64_t cutdown_timerid = 0;
  engine::Ref<engine::CanvasGroup> temp_group;
  bool is_add = false;

  // Run once by the logic's start system; overrides call this first.
  virtual void Start();
  virtual void OpenPlane(bool isMask, bool m_is_time_scale);
  virtual void OnOpen() {}
  virtual void ClosePlane(bool isMask);
  virtual void OnClose() {}
  virtual void CloseOnClick();
  virtual void HomeOnClick();

  // Closes every listed screen, oldest first: this one animated, the others at once.
  void CloseAllPlane();
  // Plays the open or close animation of the view's kind, then `action`.
  void PanelAnimtion(bool isOpen, std::function<void()> action);
  // The canvas group on the object, added when it has none.
  static engine::CanvasGroup* AddCompents(engine::GameObject* obj);
  void FadeValueAlpha(engine::CanvasGroup* group, bool m_is_add);
  void UpCutDown(double timer);
  void UpCutDownCom();

  void OnDispose() override;

  // Whether the screen is closing or closed since it was last opened.
  bool closing() const { return closing_; }

 private:
  // Runs OnClose once per opening; with stopAnimation, a close animation still
  // running is stopped first.
  void RunOnClose(bool stopAnimation);
  // Switches the view's buttons on or off (a canvas group on the view's object).
  void SetButtonsLive(bool live);
  void KillViewTweens();
  bool closing_ = false;
  bool closed_ = false;
};

}  // namespace ui
