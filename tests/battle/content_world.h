#pragma once
// The built content's bundles and tables with a Kernel, for tests of the battle's
// pooled objects and templates.
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"
#include "framework/assets/assets_manager.h"
#include "framework/core/kernel.h"
#include "framework/pool/object_pool.h"
#include "support/engine_fixture.h"

namespace vesk_test {

class ContentWorld : public EngineTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data::ConfigHandle::DeserializeData());
    framework::ObjectPool::defaultObj.clear();
    framework::AssetsManager::Shutdown();
    framework::AssetsManager::useLocalBundle = true;
    framework::AssetsManager::Init();
    host = engine::GameObject::Create("Canvas");
    host->AddComponent<framework::Kernel>();
  }
  void TearDown() override {
    framework::ObjectPool::defaultObj.clear();
    framework::AssetsManager::Shutdown();
    EngineTest::TearDown();
  }

  engine::GameObject* host = nullptr;
};

}  // namespace vesk_test
