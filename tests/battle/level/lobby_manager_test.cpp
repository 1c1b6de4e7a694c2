/*
 * Drives a lobby manager through pool creation, disposal and replacement by a second manager.
 * Pools live in the static ObjectPool registry, so the tests compare what that registry holds with
 * the manager's own poolList, which decides what Dispose removes. The static instance pointer is
 * read around each Dispose too.
 */
#include "battle/level/lobby_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/templates/template.h"
#include "framework/assets/assets_manager.h"
#include "framework/pool/object_pool.h"
#include "tests/battle/content_world.h"

namespace {

using battle::LobbyManager;
using framework::ObjectPool;

class LobbyManagerTest : public vesk_test::ContentWorld {};

TEST_F(LobbyManagerTest, MakesEachPoolOnceAndRemovesOnlyItsOwnWhenDisposed) {
  auto lobby = framework::Create<LobbyManager>();
  EXPECT_EQ(LobbyManager::instance, lobby.get());

  // A pool someone else made stays theirs.
  auto* stick = framework::AssetsManager::GetAsset<engine::Template>(lobby.get(), "Joystick");
  ASSERT_NE(stick, nullptr);
  ObjectPool::CreatePool("Joystick", stick, 0, -1, false);
  // ObjectPool already has this name, so CheckPool leaves it out of poolList, and the pool
  // therefore outlives Dispose.
  lobby->CheckPool("Joystick");
  lobby->CheckPool("Ground");
  lobby->CheckPool("Ground");
  // A name with no asset fails in the asset service, and no pool is recorded.
  EXPECT_ANY_THROW(lobby->CheckPool("NoSuchAsset"));
  EXPECT_EQ(lobby->poolList, std::vector<std::string>{"Ground"});
  EXPECT_TRUE(ObjectPool::AlreadyOwnedPool("Ground"));
  EXPECT_FALSE(ObjectPool::AlreadyOwnedPool("NoSuchAsset"));
  ASSERT_NE(ObjectPool::Pop("Ground"), nullptr);

  lobby->Dispose();
  EXPECT_EQ(LobbyManager::instance, nullptr);
  EXPECT_FALSE(ObjectPool::AlreadyOwnedPool("Ground"));
  EXPECT_TRUE(ObjectPool::AlreadyOwnedPool("Joystick"));
  EXPECT_TRUE(lobby->poolList.empty());
}

TEST_F(LobbyManagerTest, AnOlderKeeperGoingDoesNotClearTheNewOne) {
  auto first = framework::Create<LobbyManager>();
  auto second = framework::Create<LobbyManager>();
  // By now instance points to the second manager. Dispose has to compare before clearing, or this
  // call would null a pointer that is still in use.
  first->Dispose();
  EXPECT_EQ(LobbyManager::instance, second.get());
  second->Dispose();
  EXPECT_EQ(LobbyManager::instance, nullptr);
}

}  // namespace
