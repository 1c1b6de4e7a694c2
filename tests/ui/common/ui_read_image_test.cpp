/*
 * Checks how sprites are loaded by name and what is shown when one is missing. A failed load is
 * logged and replaced by the sprite "UI_Def"; if that is absent too, the result is null. Frames
 * and placeholders build their sprite name from a quality or item type and go through the same
 * published sprites.
 */
#include "ui/common/ui_read_image.h"

#include <gtest/gtest.h>

#include "framework/core/component.h"
#include "ui/ui_world.h"

namespace uireadimage {

using data::Table::ItemType;
using data::Table::Quality;
using ui::UIReadImage;

class ReadImageTest : public vesk_test::UiWorld {
 protected:
  // Must run before the first read in a test, with the sprites added before the pages are
  // published. The flag decides whether the default sprite exists.
  void Publish(bool withFallback) {
    for (const char* n : {"剑", "透明", "圆角稀有度Gold", "圆角稀有度White", "占位Weapon", "占位Ring"}) AddSprite(n);
    if (withFallback) AddSprite("UI_Def");
    PublishPages();
  }
  std::shared_ptr<framework::WorkBehaviour> owner = framework::Create<framework::WorkBehaviour>();
};

TEST_F(ReadImageTest, AMissingSpriteFallsBackToTheDefault) {
  Publish(true);
  ASSERT_NE(UIReadImage::ReadUISprite(owner.get(), "剑"), nullptr);
  EXPECT_EQ(UIReadImage::ReadUISprite(owner.get(), "剑")->name(), "剑");
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0);

  // The third argument is a label for the log line; it has no part in finding the sprite.
  engine::Sprite* s = UIReadImage::ReadUISprite(owner.get(), "盾", "装备图标");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name(), "UI_Def");
  EXPECT_EQ(log_.Count(engine::LogType::Error), 1);
  EXPECT_TRUE(log_.Contains("读取错误:装备图标,图片路劲:盾"));
}

TEST_F(ReadImageTest, WithoutTheDefaultNothingAndTwoLines) {
  Publish(false);
  EXPECT_EQ(UIReadImage::ReadUISprite(owner.get(), "盾"), nullptr);
  // Two failures are logged, the wanted sprite and then the default one, so the log shows both
  // names.
  EXPECT_EQ(log_.Count(engine::LogType::Error), 2);
  EXPECT_TRUE(log_.Contains("读取错误,图片路劲:盾"));
  EXPECT_TRUE(log_.Contains("读取错误:错误图片,图片路劲:UI_Def"));
}

TEST_F(ReadImageTest, FramesAndPlaceholdersByName) {
  Publish(true);
  EXPECT_EQ(UIReadImage::ReadQualitIco(owner.get(), Quality::Gold)->name(), "圆角稀有度Gold");
  // The extra number leaves the name of the frame unchanged.
  EXPECT_EQ(UIReadImage::ReadQualitIco(owner.get(), Quality::White, 3)->name(), "圆角稀有度White");
  // Slot types have a placeholder of their own. The general types Equipment and Material, and a
  // number outside the enum, get the transparent sprite, so the caller still receives an image.
  struct Case {
    ItemType type;
    const char* name;
  } cases[] = {{ItemType::Weapon, "占位Weapon"}, {ItemType::Ring, "占位Ring"},    {ItemType::Equipment, "透明"},
               {ItemType::Material, "透明"},     {static_cast<ItemType>(7), "透明"}};
  for (const Case& c : cases) {
    EXPECT_EQ(UIReadImage::ReadEquipPlaceholderIcon(owner.get(), c.type)->name(), c.name) << int(c.type);
  }
  EXPECT_EQ(UIReadImage::ReadNullIcon(owner.get())->name(), "透明");
  // No errors means the transparent sprites were chosen by name and not reached through a failed
  // load.
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0);
}

}  // namespace uireadimage
