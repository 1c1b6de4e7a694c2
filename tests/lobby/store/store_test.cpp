#include "lobby/store/store.h"

#include <gtest/gtest.h>

#include "engine/render/display.h"
#include "lobby/lobby_bar/top_panel.h"
#include "tests/lobby/lobby_world.h"

namespace lobbystore {

using framework::UIManager;
using framework::UIType;

class StorePageTest : public vesk_test::LobbyWorld {
 protected:
  lobby::StoreRef* OpenStore() {
    auto* bar = UIManager::Open<lobby::TopPanelRef>(UIType::顶部界面);
    bar->logic->OpenPlane(true, true);
    bar->logic->SetData(4, false);
    Step(3);
    return Active<lobby::StoreRef>(UIType::商城界面);
  }
};

TEST_F(StorePageTest, Draws) {
  lobby::StoreRef* store = OpenStore();
  ASSERT_NE(store, nullptr);
  engine::Display& display = engine::Display::Get();
  display.SetBackend(engine::RenderBackend::Software);
  Step(2);
  const char* bin = std::getenv("VESK_BINARY_DIR");
  ASSERT_TRUE(display.SaveScreenshot((bin ? std::string(bin) : dir_.path()) + "/store_page.png"));
  display.SetBackend(engine::RenderBackend::None);
}

}  // namespace lobbystore
