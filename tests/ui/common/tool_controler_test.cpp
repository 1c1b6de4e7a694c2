#include "ui/common/tool_controler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "framework/audio/audio_manager.h"
#include "ui/ui_world.h"

namespace uitool {

using ui::ToolControler;
using framework::AudioManager;

TEST(ComputingAngle, HeadingFromUpGrowingClockwise) {
  struct Case {
    float x, y;
    float degrees;
  } cases[] = {{0, 1, 0},  {1, 0, 90},   {0, -1, -180},  {-1, 0, -90},
               {1, 1, 45}, {1, -1, 135}, {-1, -1, -135}, {-1, 1, -45}};
  for (const Case& c : cases) {
    float d = ToolControler::ComputingAngle(2, 3, 2 + c.x, 3 + c.y, false);
    EXPECT_NEAR(d, c.degrees, 1e-3) << c.x << "," << c.y;
    EXPECT_GE(d, -180.0f);
    EXPECT_LT(d, 180.0f);
  }
  float nearlyDown = ToolControler::ComputingAngle(0, 0, 1e-6f, -1, false);
  EXPECT_NEAR(nearlyDown, 180, 1e-3);
  EXPECT_LT(nearlyDown, 180.0f);
  EXPECT_NEAR(ToolControler::ComputingAngle(0, 0, 1, 0, true), M_PI / 2, 1e-6);
  EXPECT_NEAR(ToolControler::ComputingAngle(0, 0, 0, -1, true), -M_PI, 1e-6);
  EXPECT_NEAR(ToolControler::ComputingAngle(engine::Vector3(0, 0, 5), engine::Vector3(-1, 0, 9), false), -90, 1e-4);
  // Coincident points, and a nearly vertical pair whose |dx| / distance rounds past 1.
  EXPECT_EQ(ToolControler::ComputingAngle(4, 4, 4, 4, false), 0);
  EXPECT_FALSE(std::isnan(ToolControler::ComputingAngle(1e-30f, 0, 3e-30f, 0, true)));
}

class ToolWorld : public vesk_test::UiWorld {
 protected:
  ToolWorld() {
    data::Table::Config config;
    config.Sound = {{"主界面背景音乐", 0.5f, "bgm_lobby"}, {"战斗背景音乐", 0.7f, "bgm_battle"}, {"界面按钮", 0.9f, "click"}};
    using data::Table::Item;
    using data::Table::ItemType;
    config.ItemDropPool = {{1, {{ItemType::Special, 10, 1}}, 1},
                           {1, {{ItemType::Special, 20, 2}, {ItemType::Special, 21, 1}}, 3},
                           {2, {{ItemType::Special, 30, 5}}, 5},
                           {3, {{ItemType::Special, 40, 1}}, 0},
                           {3, {{ItemType::Special, 41, 1}}, 0}};
    UseTables(config);
  }
  const framework::AudioInfo* Sound(int64_t uid) {
    auto it = AudioManager::sourceCache.find(uid);
    return it == AudioManager::sourceCache.end() ? nullptr : &it->second;
  }
};

TEST_F(ToolWorld, BackgroundMusicSwapsThenStartsAfreshAfterAStop) {
  ToolControler::ChangeBGM("主界面背景音乐");
  int64_t first = ToolControler::bgmID;
  ASSERT_NE(Sound(first), nullptr);
  EXPECT_EQ(Sound(first)->type, framework::AudioType::Music);
  EXPECT_EQ(Sound(first)->clipName, "bgm_lobby");
  EXPECT_FLOAT_EQ(Sound(first)->volume, 0.5f);

  ToolControler::ChangeBGM("战斗背景音乐");  // the same sound, another clip at volume 1
  EXPECT_EQ(ToolControler::bgmID, first);
  EXPECT_EQ(Sound(first)->clipName, "bgm_battle");
  EXPECT_FLOAT_EQ(Sound(first)->audioSource->volume(), 1.0f);

  ToolControler::StopBGM();
  EXPECT_EQ(ToolControler::bgmID, first);  // kept: the next change finds it gone
  EXPECT_EQ(Sound(first), nullptr);

  ToolControler::ChangeBGM("主界面背景音乐");
  EXPECT_NE(ToolControler::bgmID, first);
  ASSERT_NE(Sound(ToolControler::bgmID), nullptr);
  EXPECT_FLOAT_EQ(Sound(ToolControler::bgmID)->volume, 0.5f);
  EXPECT_EQ(AudioManager::sourceCache.size(), 1u);

  int64_t held = ToolControler::bgmID;
  ToolControler::ChangeBGM("无此音乐");  // a missing row only logs
  EXPECT_TRUE(log_.Contains("无此音乐:未找到该背景音乐配置"));
  EXPECT_EQ(ToolControler::bgmID, held);
  EXPECT_EQ(Sound(held)->clipName, "bgm_lobby");
}

TEST_F(ToolWorld, SoundEffectsPlayTheirRowOrAnswerMinusOne) {
  int64_t uid = ToolControler::PlayClip("界面按钮", 1.2f, false, false);
  ASSERT_NE(Sound(uid), nullptr);
  EXPECT_EQ(Sound(uid)->type, framework::AudioType::Sound);
  EXPECT_EQ(Sound(uid)->clipName, "click");
  EXPECT_FLOAT_EQ(Sound(uid)->volume, 0.9f);
  EXPECT_FLOAT_EQ(Sound(uid)->pitch, 1.2f);
  ToolControler::StopClip(uid);
  EXPECT_EQ(Sound(uid), nullptr);
  EXPECT_EQ(ToolControler::PlayClip("无此音效"), -1);
  EXPECT_TRUE(log_.Contains("无此音效:未找到该音效配置"));
}

TEST_F(ToolWorld, DropsAreWeightedDrawsOfWholeRows) {
  using data::Table::Item;
  engine::Random::InitState(7);
  std::vector<Item> drawn = ToolControler::GetDrop(1, 400);
  int light = 0, heavy = 0;
  for (const Item& i : drawn) {
    light += i.id == 10;
    heavy += i.id == 20;
  }
  EXPECT_EQ(light + 2 * heavy, static_cast<int>(drawn.size()));  // a row's items come together
  EXPECT_EQ(light + heavy, 400);
  EXPECT_NEAR(heavy / 400.0, 0.75, 0.07);
  engine::Random::InitState(7);
  EXPECT_EQ(ToolControler::GetDrop(1, 400), drawn);  // the seed decides

  EXPECT_TRUE(ToolControler::GetDrop(3, 5).empty());  // all weights 0
  EXPECT_TRUE(ToolControler::GetDrop(9, 5).empty());
  EXPECT_TRUE(ToolControler::GetDrop(2, 0).empty());
  auto all = ToolControler::GetDropAll(1);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].id, 10);
  EXPECT_EQ(all[2].id, 21);
}

TEST_F(ToolWorld, BoundaryDetectionIsTrueOffTheCamerasScreen) {
  auto* go = engine::GameObject::Create("Main Camera");
  go->SetTag("MainCamera");
  go->transform()->SetPosition({0, 0, -10});
  go->AddComponent<engine::Camera>()->SetOrthographicSize(5);  // 5 up and down, 2.8125 across
  struct Case {
    engine::Vector3 p;
    bool off;
  } cases[] = {{{0, 0, 0}, false},    {{-2.7f, -4.9f, 0}, false}, {{0, 5.1f, 0}, true},
               {{0, -5.1f, 0}, true}, {{2.9f, 0, 0}, true},       {{-2.9f, 1, 0}, true}};
  for (const Case& c : cases) EXPECT_EQ(ToolControler::BoundaryDetection(c.p), c.off) << c.p.x << "," << c.p.y;
}

}  // namespace uitool
