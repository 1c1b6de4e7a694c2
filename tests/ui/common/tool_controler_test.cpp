/*
 * Checks the shared helpers for headings, music and sounds, weighted drops, screen bounds, touch,
 * removal of children, random enum values, backpack order and the gold offer. ToolWorld loads
 * sound and drop tables, and SaveWorld builds on it with tables of its own and an opened save
 * store. Some helpers keep static state, such as the id of the current music and the list of
 * toasts. Random draws are seeded first so that the results repeat.
 */
#include "ui/common/tool_controler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/store/data_base.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "framework/audio/audio_manager.h"
#include "framework/save/file_helper.h"
#include "framework/time/time.h"
#include "ui/common/universal_tip.h"
#include "ui/ui_world.h"

namespace uitool {

using ui::ToolControler;
using framework::AudioManager;

// Up is 0, right is 90 and left is -90. The range includes -180 and excludes 180, so straight down
// has one value, -180.
TEST(ComputingAngle, HeadingFromUpGrowingClockwise) {
  struct Case {
    float x, y;
    float degrees;
  } cases[] = {{0, 1, 0},  {1, 0, 90},   {0, -1, -180},  {-1, 0, -90},
               {1, 1, 45}, {1, -1, 135}, {-1, -1, -135}, {-1, 1, -45}};
  for (const Case& c : cases) {
    // The start point lies away from the origin to show that only the difference of the two points
    // counts.
    float d = ToolControler::ComputingAngle(2, 3, 2 + c.x, 3 + c.y, false);
    EXPECT_NEAR(d, c.degrees, 1e-3) << c.x << "," << c.y;
    EXPECT_GE(d, -180.0f);
    EXPECT_LT(d, 180.0f);
  }
  // A hair to the right of straight down comes close to 180 from below, although straight down
  // itself gives -180. The value must not round up to 180 and leave the range.
  float nearlyDown = ToolControler::ComputingAngle(0, 0, 1e-6f, -1, false);
  EXPECT_NEAR(nearlyDown, 180, 1e-3);
  EXPECT_LT(nearlyDown, 180.0f);
  EXPECT_NEAR(ToolControler::ComputingAngle(0, 0, 1, 0, true), M_PI / 2, 1e-6);
  EXPECT_NEAR(ToolControler::ComputingAngle(0, 0, 0, -1, true), -M_PI, 1e-6);
  // The z values differ, 5 and 9, yet the heading is that of the x and y difference alone.
  EXPECT_NEAR(ToolControler::ComputingAngle(engine::Vector3(0, 0, 5), engine::Vector3(-1, 0, 9), false), -90, 1e-4);
  // A nearly vertical pair whose |dx| / distance rounds past 1.
  EXPECT_FALSE(std::isnan(ToolControler::ComputingAngle(1e-30f, 0, 3e-30f, 0, true)));
}

class ToolWorld : public vesk_test::UiWorld {
 protected:
  ToolWorld() {
    data::Table::Config config;
    // A sound row is its name, its volume and the clip to play; callers use the name.
    config.Sound = {{"主界面背景音乐", 0.5f, "bgm_lobby"}, {"战斗背景音乐", 0.7f, "bgm_battle"}, {"界面按钮", 0.9f, "click"}};
    using data::Table::Item;
    using data::Table::ItemType;
    // A row is a pool number, the items that drop together and a weight. In pool 1 the weights 1
    // and 3 give chances of 1/4 and 3/4; pool 3 has no weight at all, so nothing can be drawn from
    // it.
    config.ItemDropPool = {{1, {{ItemType::Special, 10, 1}}, 1},
                           {1, {{ItemType::Special, 20, 2}, {ItemType::Special, 21, 1}}, 3},
                           {2, {{ItemType::Special, 30, 5}}, 5},
                           {3, {{ItemType::Special, 40, 1}}, 0},
                           {3, {{ItemType::Special, 41, 1}}, 0}};
    UseTables(config);
  }
  // Gives the cached entry of a sound, or null once it has been stopped. The pointer leads into
  // the cache, so it must be fetched again after a stop instead of being kept.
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

  ToolControler::ChangeBGM("战斗背景音乐");  // the same sound, another clip at its row's volume
  EXPECT_EQ(ToolControler::bgmID, first);
  EXPECT_EQ(Sound(first)->clipName, "bgm_battle");
  // Read from the audio source itself, to show that the new row's volume reaches the sound already
  // playing.
  EXPECT_FLOAT_EQ(Sound(first)->audioSource->volume(), 0.7f);

  ToolControler::StopBGM();
  EXPECT_EQ(ToolControler::bgmID, first);  // kept: the next change finds it gone
  EXPECT_EQ(Sound(first), nullptr);

  ToolControler::ChangeBGM("主界面背景音乐");
  // The kept id no longer leads to a sound, so the change has to start a new one under a new id.
  EXPECT_NE(ToolControler::bgmID, first);
  ASSERT_NE(Sound(ToolControler::bgmID), nullptr);
  EXPECT_FLOAT_EQ(Sound(ToolControler::bgmID)->volume, 0.5f);
  // One entry in the cache means the stopped music left nothing behind.
  EXPECT_EQ(AudioManager::sourceCache.size(), 1u);

  // A wrong name must not silence the game: the id and the clip of the current music stay as they
  // were.
  int64_t held = ToolControler::bgmID;
  ToolControler::ChangeBGM("无此音乐");  // a missing row only logs
  EXPECT_TRUE(log_.Contains("无此音乐:未找到该背景音乐配置"));
  EXPECT_EQ(ToolControler::bgmID, held);
  EXPECT_EQ(Sound(held)->clipName, "bgm_lobby");
}

TEST_F(ToolWorld, SoundEffectsPlayTheirRowOrAnswerMinusOne) {
  // The pitch comes from the caller, 1.2, while volume and clip come from the row.
  int64_t uid = ToolControler::PlayClip("界面按钮", 1.2f, false, false);
  ASSERT_NE(Sound(uid), nullptr);
  EXPECT_EQ(Sound(uid)->type, framework::AudioType::Sound);
  EXPECT_EQ(Sound(uid)->clipName, "click");
  EXPECT_FLOAT_EQ(Sound(uid)->volume, 0.9f);
  EXPECT_FLOAT_EQ(Sound(uid)->pitch, 1.2f);
  ToolControler::StopClip(uid);
  EXPECT_EQ(Sound(uid), nullptr);
  // An unknown name gives -1 in place of an id, along with a log line.
  EXPECT_EQ(ToolControler::PlayClip("无此音效"), -1);
  EXPECT_TRUE(log_.Contains("无此音效:未找到该音效配置"));
}

TEST_F(ToolWorld, DropsAreWeightedDrawsOfWholeRows) {
  using data::Table::Item;
  engine::Random::InitState(7);
  // This makes 400 draws, not 400 items: a draw of the second row adds two items at once.
  std::vector<Item> drawn = ToolControler::GetDrop(1, 400);
  int light = 0, heavy = 0;
  for (const Item& i : drawn) {
    light += i.id == 10;
    heavy += i.id == 20;
  }
  // With 100 light and 300 heavy draws, for example, the list would have 100 + 2 * 300 = 700
  // items.
  EXPECT_EQ(light + 2 * heavy, static_cast<int>(drawn.size()));  // a row's items come together
  EXPECT_EQ(light + heavy, 400);
  // The expected share is 3 / (1 + 3). Over 400 draws the standard deviation is about 0.022, so
  // 0.07 allows a little more than three of them.
  EXPECT_NEAR(heavy / 400.0, 0.75, 0.07);
  engine::Random::InitState(7);
  EXPECT_EQ(ToolControler::GetDrop(1, 400), drawn);  // the seed decides

  EXPECT_TRUE(ToolControler::GetDrop(3, 5).empty());  // all weights 0
  // An unknown pool and a count of zero give an empty list, just as a pool without weight does.
  EXPECT_TRUE(ToolControler::GetDrop(9, 5).empty());
  EXPECT_TRUE(ToolControler::GetDrop(2, 0).empty());
  // Weights play no part here: the items of both rows of pool 1 come back in table order, 1 + 2 =
  // 3 of them.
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
  // The points lie just inside and just outside each edge, 2.7 and 2.9 around the half width of
  // 2.8125, 4.9 and 5.1 around the half height of 5.
  struct Case {
    engine::Vector3 p;
    bool off;
  } cases[] = {{{0, 0, 0}, false},    {{-2.7f, -4.9f, 0}, false}, {{0, 5.1f, 0}, true},
               {{0, -5.1f, 0}, true}, {{2.9f, 0, 0}, true},       {{-2.9f, 1, 0}, true}};
  for (const Case& c : cases) EXPECT_EQ(ToolControler::BoundaryDetection(c.p), c.off) << c.p.x << "," << c.p.y;
}

TEST_F(ToolWorld, TouchShortcutsReadTheFirstTouch) {
  // With no touch the three queries are false and the position is zero.
  EXPECT_FALSE(ToolControler::GetMouseButtonDown() || ToolControler::GetMouseButtonUp() ||
               ToolControler::GetMouseButtonPressed());
  EXPECT_EQ(ToolControler::GetMousePos(), engine::Vector2(0, 0));
  engine::Input::FeedPointerDown(0, {30, 40});
  // A fed pointer event becomes visible in the next frame. The press is reported as down for one
  // frame, then as pressed, and the release as up in the frame after it is fed.
  Step();
  EXPECT_TRUE(ToolControler::GetMouseButtonDown());
  EXPECT_EQ(ToolControler::GetMousePos(), engine::Vector2(30, 40));
  Step();
  EXPECT_TRUE(ToolControler::GetMouseButtonPressed());
  EXPECT_FALSE(ToolControler::GetMouseButtonDown());
  engine::Input::FeedPointerUp(0, {30, 40});
  Step();
  EXPECT_TRUE(ToolControler::GetMouseButtonUp());
}

TEST_F(ToolWorld, DestroyChildTakesMatchingDirectChildren) {
  auto* parent = engine::GameObject::Create("List");
  // Lists the direct children in order. It reads the parent anew at each call, so it shows the
  // state before and after a frame.
  auto names = [parent] {
    std::vector<std::string> out;
    for (int i = 0; i < parent->transform()->childCount(); ++i) out.push_back(parent->transform()->GetChild(i)->gameObject()->name());
    return out;
  };
  for (const char* n : {"cell", "title", "cell", "keep"}) engine::GameObject::Create(n, parent->transform());
  ToolControler::DestroyChild(parent, "cell");
  EXPECT_EQ(names().size(), 4u);  // at the end of the frame
  Step();
  EXPECT_EQ(names(), (std::vector<std::string>{"title", "keep"}));
  // An empty name matches every child, and the last argument names the one to spare, so "title"
  // goes and "keep" stays.
  ToolControler::DestroyChild(parent->transform(), "", "keep");
  Step();
  EXPECT_EQ(names(), (std::vector<std::string>{"keep"}));
  // Immediate removal shrinks the child list during the walk. Neighbours of the same name would
  // reveal a loop that skips the child moving into a freed place.
  for (const char* n : {"x", "x", "x"}) engine::GameObject::Create(n, parent->transform());
  ToolControler::DestroyChildImmediate(parent, "");  // every one, at once
  EXPECT_TRUE(names().empty());
  // A null parent is accepted and does nothing. The cast is needed because the function also takes
  // a Transform, and a bare nullptr would be ambiguous.
  ToolControler::DestroyChild(static_cast<engine::GameObject*>(nullptr), "cell");
}

TEST(RandomEnum, DrawsEveryMember) {
  engine::Random::InitState(5);
  std::set<data::Table::Quality> seen;
  // If the six members are equally likely, 200 draws miss one of them with a chance below one in
  // 10^14, so a missing value points to a wrong range.
  for (int i = 0; i < 200; ++i) seen.insert(ToolControler::RandomEnum<data::Table::Quality>());
  EXPECT_EQ(seen.size(), 6u);
}

// The screens' rules over a live save store.
class SaveWorld : public ToolWorld {
 protected:
  SaveWorld() {
    data::Table::Config config;
    config.Languages = {{"不足", "不足", " is short", "", "", ""}, {"gold", "金币", "Gold", "", "", ""}};
    // All props share the name key "gold", so the toast reads "Gold" for 1002 too. A display value
    // of 1 hides a prop from the backpack, as for 2001.
    auto prop = [](int32_t id, int display) {
      data::Table::PropDefine p;
      p.id = id;
      p.txt = "gold";
      p.display = display;
      return p;
    };
    config.Prop = {prop(1001, 0), prop(1002, 0), prop(1005, 0), prop(2001, 1)};
    auto kind = [](int32_t id, data::Table::ItemType type, data::Table::Quality q) {
      data::Table::EquipmentDefine e;
      e.id = id;
      e.type = type;
      e.quality = q;
      return e;
    };
    using data::Table::ItemType;
    using data::Table::Quality;
    config.Equipment = {kind(12, ItemType::Weapon, Quality::Blue), kind(30, ItemType::Weapon, Quality::Blue),
                        kind(40, ItemType::Weapon, Quality::Gold), kind(50, ItemType::Ring, Quality::Green)};
    // A gear id is built from its kind and level: kind 12 at level 2 is 12 * 100 + 2 = 1202. The
    // items in the sorting test use these ids.
    for (int32_t k : {12, 30, 40, 50}) {
      for (int32_t lv : {1, 2, 3}) {
        data::Table::EquipmentLevelDefine row;
        row.kind = k;
        row.id = k * 100 + lv;
        config.EquipmentLevel.push_back(row);
      }
    }
    UseTables(config);
    PublishPages();
    // The tables are in place before the store is created and its data path is set up.
    db_ = framework::Create<data::DataBase>();
    db_->InitDataPath();
  }
  // The destructor body runs before the members are destroyed, so the file helper is shut down
  // while the database object still exists.
  ~SaveWorld() override { framework::FileHelper::Shutdown(); }
  std::shared_ptr<data::DataBase> db_;
};

TEST_F(SaveWorld, BackpackOrderForMaterialsAndGear) {
  using data::ItemInfo;
  using data::Table::ItemType;
  auto item = [](int32_t id, int64_t uuid, int64_t num) {
    ItemInfo i;
    i.id = id;
    i.uuid = uuid;
    i.num = num;
    return i;
  };
  auto ids = [](const std::vector<ItemInfo>& list) {
    std::vector<int32_t> out;
    for (const ItemInfo& i : list) out.push_back(i.id);
    return out;
  };
  // Hidden ones and ones the tables do not know (7777) are left out; the unknown one stays saved.
  std::vector<ItemInfo> materials = {item(1001, 0, 5), item(1005, 0, 1), item(7777, 0, 9), item(2001, 0, 1), item(1002, 0, 3)};
  // GetItemsByType returns a reference, so this assignment fills the save store itself. The later
  // count of 7777 reads from there.
  data::BackpackHandle::GetItemsByType(ItemType::Material) = materials;
  // Materials are ordered by id from high to low.
  EXPECT_EQ(ids(ToolControler::BackPackSort(ItemType::Material, materials)), (std::vector<int32_t>{1005, 1002, 1001}));
  EXPECT_EQ(data::BackpackHandle::GetItemCountByType(ItemType::Material, 7777), 9);
  EXPECT_TRUE(log_.Contains("7777"));
  // The optional third list takes out the items it names, here 1005, and leaves the order of the
  // others unchanged.
  std::vector<ItemInfo> exclude = {item(1005, 0, 1)};
  EXPECT_EQ(ids(ToolControler::BackPackSort(ItemType::Material, materials, &exclude)), (std::vector<int32_t>{1002, 1001}));

  // Gear: the loadout first, then quality, level, and the lower id at equal level.
  std::vector<ItemInfo> gear = {item(3002, 1, 1), item(1202, 2, 1), item(4001, 3, 1), item(5001, 4, 1), item(3003, 5, 1)};
  // The uuid 4 belongs to 5001, a green ring. Being worn lifts it to the front although its
  // quality is the lowest in the list.
  data::RoleHandle::GetRoleEquip().ringEquip.uuid = 4;
  // After the worn ring comes the gold 4001, then the blue ones by level: 3003 at level 3, then
  // 1202 and 3002, both at level 2, with the lower id first.
  EXPECT_EQ(ids(ToolControler::BackPackSort(ItemType::Weapon, gear)),
            (std::vector<int32_t>{5001, 4001, 3003, 1202, 3002}));
  EXPECT_TRUE(ToolControler::BackPackSort(ItemType::Special, gear).empty());
}

TEST_F(SaveWorld, TheGoldShortageToastArmsTheGoldOfferOnce) {
  // The message is the prop's translated name followed by the text for "不足", which starts with its
  // own space in English.
  ToolControler::CreatInsufficientTips(1002);
  ASSERT_EQ(ToolControler::tipsList.size(), 1u);
  EXPECT_EQ(ToolControler::tipsList[0]->text->text(), "Gold is short");
  // Held by reference, so the later checks see what the toast writes into the save data.
  auto& gift = db_->GetData().storeInfo.giftBox;
  EXPECT_FALSE(gift.gift3Open);  // only gold arms it

  int64_t now = framework::Time::GetTimestampNow();
  ToolControler::CreatInsufficientTips(1001);
  EXPECT_TRUE(gift.gift3Open);
  // The offer runs for 7200 seconds, two hours, from the moment of the toast.
  EXPECT_EQ(gift.gift3EndTime, now + 7200);
  EXPECT_EQ(gift.gift3NextTime, framework::Time::GetTimestampTomorrow());
  // Ten seconds pass so that a restarted offer would show itself by ending at now + 7210.
  Run(10);
  ToolControler::CreatInsufficientTips(1001);  // running: not extended
  EXPECT_EQ(gift.gift3EndTime, now + 7200);
}

}  // namespace uitool
