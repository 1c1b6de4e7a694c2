#pragma once
// The lobby bar (UIType 37 "顶部界面"), the frame of the whole lobby. Until the
// lobby's pages are built it is the least the game flow needs: the lobby music, the
// page it shows, the gold and diamond counters following the backpack, and the
// first lobby tutorial step 0.1 s after it opens.
#include <cstdint>

#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class TopPanelLogic;

class TopPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<engine::Text> pageT;
  engine::Ref<engine::Text> goldT;
  engine::Ref<engine::Text> diamondT;
  engine::Ref<TopPanelLogic> logic;
  void OnCreate() override;
};

class TopPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<TopPanelRef> viewRef;
  int32_t nowPage = -1;
  // Whether the last SetData asked for the endless page over the lobby.
  bool endlessShown = false;

  void Start() override;
  // page: 0 talents, 1 heroes, 2 home, 3 backpack, 4 store.
  void SetData(int32_t page, bool isEndless);
  void ChangePage(int32_t page);
  void CoinChange(int32_t id);
  void OnClose() override;
  void OnDispose() override;

 private:
  void Subscribe();
  void Unsubscribe();
  int64_t coinToken_ = 0;
};

}  // namespace lobby
