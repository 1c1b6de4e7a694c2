/*
 * Checks how text is looked up by key and language number, how bracketed keys and numbered
 * arguments are filled in, how registered labels are set again after a language change, and which
 * colour and font material a quality gives. The first fixture loads a small language table, and
 * its tests switch language through the player preference "语言", which language number 42 reads.
 * Labels registered with TranslationLasting are kept in the static AllLocalTexts, so the tests
 * that register labels clear it before and after. The second fixture publishes one font material,
 * which makes both a found and a missing material testable.
 */
#include "ui/common/localized_text_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/core/component.h"
#include "ui/ui_world.h"

namespace uitext {

using ui::LocalizedTextManager;

class LocalizedTextTest : public vesk_test::UiWorld {
 protected:
  LocalizedTextTest() {
    data::Table::Config config;
    // A row is the key followed by five texts, for language numbers 6 and 40, 10, 41, 22 and 23 in
    // that order. The "lines" row spells its breaks in two ways, a backslash with an n and the
    // marker [换行], and both must come out as a newline.
    config.Languages = {{"hi", "你 好", "hello there", "妳 好", "こんにちは 世界", "안녕 하세요"},
                        {"lines", "一\\n二[换行]三", "one\\ntwo", "", "", ""},
                        {"a", "甲", "1", "", "", ""},
                        {"b", "乙", "2", "", "", ""},
                        {"name", "名字", "Ann", "", "", ""},
                        {"greet", "你好{0}", "Hi {0}, {1}", "", "", ""}};
    UseTables(config);
  }
};

TEST_F(LocalizedTextTest, LanguageNumberChoosesTheColumn) {
  const std::string nbsp = "\u00A0";
  // The plain spaces in the table become no-break spaces in the Chinese, Japanese and Korean
  // texts, while the English text keeps its ordinary space. A number without a column, such as 99,
  // falls back to English.
  struct Case {
    int language;
    std::string text;
  } cases[] = {{6, "你" + nbsp + "好"},  {40, "你" + nbsp + "好"},  {22, "こんにちは" + nbsp + "世界"},
               {23, "안녕" + nbsp + "하세요"}, {41, "妳" + nbsp + "好"}, {10, "hello there"},
               {99, "hello there"}};
  for (const Case& c : cases) EXPECT_EQ(LocalizedTextManager::Translation("hi", c.language), c.text) << c.language;
}

TEST_F(LocalizedTextTest, LanguageFortyTwoFollowsThePreference) {
  EXPECT_EQ(LocalizedTextManager::Translation("hi", 42), "hello there");  // absent: English
  // The preference holds the same numbers that callers pass directly, so 6 selects the first text
  // column.
  engine::PlayerPrefs::SetInt("语言", 6);
  EXPECT_EQ(LocalizedTextManager::Translation("hi", 42), "你\u00A0好");
  engine::PlayerPrefs::SetInt("语言", 22);
  EXPECT_EQ(LocalizedTextManager::Translation("hi", 42), "こんにちは\u00A0世界");
}

TEST_F(LocalizedTextTest, MissingKeyShowsAndLogsTheErrorText) {
  // A missing key gives a visible text instead of an empty one, whatever the language.
  EXPECT_EQ(LocalizedTextManager::Translation("nope", 10), "Language Error:nope");
  EXPECT_EQ(LocalizedTextManager::Translation("nope", 6), "Language Error:nope");
  EXPECT_TRUE(log_.Contains("Language Error:nope"));
  // Clearing first makes the count below speak for the empty key alone, which gives an empty text
  // and no error.
  log_.Clear();
  EXPECT_EQ(LocalizedTextManager::Translation("", 10), "");
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0);
}

TEST_F(LocalizedTextTest, TemplatesLineBreaksAndArguments) {
  EXPECT_EQ(LocalizedTextManager::Translation("lines", 6), "一\n二\n三");
  // Each bracketed part is replaced by the translation of the key inside it: a gives "1" and b
  // gives "2", so the result is "x1y2".
  EXPECT_EQ(LocalizedTextManager::ReplacementKey("x[a]y[b]", 10), "x1y2");
  // Unbalanced brackets have fixed results. A closing bracket with no opening one is kept as text,
  // and an opening one that is never closed drops everything from it onwards.
  EXPECT_EQ(LocalizedTextManager::ReplacementKey("a]b", 10), "a]b");
  EXPECT_EQ(LocalizedTextManager::ReplacementKey("x[abc", 10), "x");
  // A second opening bracket does not start a new key. The letters on both sides of it are
  // gathered into "ab", which the table does not have.
  EXPECT_EQ(LocalizedTextManager::ReplacementKey("[a[b]", 10), "Language Error:ab");
  // An argument is translated when the whole of it is one bracketed key; "x[name]" has text before
  // the bracket and goes in unchanged.
  EXPECT_EQ(LocalizedTextManager::Translation("greet", std::vector<std::string>{"[name]", "x[name]"}, 10),
            "Hi Ann, x[name]");
  // Arguments are put in one after the other, so inserted text is searched again: "Hi {0}, {1}"
  // becomes "Hi {1}, {1}" and then "Hi z, z".
  EXPECT_EQ(LocalizedTextManager::Translation("greet", std::vector<std::string>{"{1}", "z"}, 10), "Hi z, z");
}

TEST_F(LocalizedTextTest, RefreshSetsLastingLabelsAgainAndDropsDestroyedOnes) {
  // The registry is static and outlives a test, so entries left by another one would upset the
  // sizes checked below.
  LocalizedTextManager::AllLocalTexts.clear();
  auto* kept = engine::GameObject::Create("Kept")->AddComponent<engine::Text>();
  auto* gone = engine::GameObject::Create("Gone")->AddComponent<engine::Text>();
  auto* once = engine::GameObject::Create("Once")->AddComponent<engine::Text>();
  LocalizedTextManager::TranslationLasting(kept, "[greet]", std::vector<std::string>{"[name]", "!"}, 42);
  LocalizedTextManager::TranslationLasting(gone, "[a]", std::nullopt, 42);
  LocalizedTextManager::Translation(once, "[a]", std::nullopt, 42);
  EXPECT_EQ(kept->text(), "Hi Ann, !");
  ASSERT_EQ(LocalizedTextManager::AllLocalTexts.size(), 2u);

  // The label is destroyed while still registered. The refresh has to notice this, skip the label
  // and remove its entry.
  engine::Object::DestroyImmediate(gone->gameObject());
  engine::PlayerPrefs::SetInt("语言", 6);
  LocalizedTextManager::RefreshAllLastingText();
  // The Chinese template has no {1}, so the second argument is left out without an error.
  EXPECT_EQ(kept->text(), "你好名字");
  EXPECT_EQ(once->text(), "1");  // not registered: stays as set
  ASSERT_EQ(LocalizedTextManager::AllLocalTexts.size(), 1u);
  EXPECT_EQ(LocalizedTextManager::AllLocalTexts.begin()->first, kept);
  LocalizedTextManager::AllLocalTexts.clear();
}

TEST_F(LocalizedTextTest, ALiveLabelFollowsTheListItWasGiven) {
  LocalizedTextManager::AllLocalTexts.clear();
  auto* label = engine::GameObject::Create("Live")->AddComponent<engine::Text>();
  // The list is passed as a shared pointer, so the registry reads the owner's current values at
  // every refresh, not those from the time of registration.
  auto args = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"[name]", "3"});
  LocalizedTextManager::TranslationLasting(label, "[greet]", args, 42);
  EXPECT_EQ(label->text(), "Hi Ann, 3");
  (*args)[1] = "4";  // the owner changes its list ...
  engine::PlayerPrefs::SetInt("语言", 6);
  LocalizedTextManager::RefreshAllLastingText();
  EXPECT_EQ(label->text(), "你好名字");  // ... and the template of the new language shows it
  // The changed argument fills {1}, which the Chinese template lacks, so "4" becomes visible after
  // the switch back to English.
  engine::PlayerPrefs::SetInt("语言", 10);
  LocalizedTextManager::RefreshAllLastingText();
  EXPECT_EQ(label->text(), "Hi Ann, 4");
  LocalizedTextManager::AllLocalTexts.clear();
}

class QualityTest : public vesk_test::UiWorld {
 protected:
  QualityTest() {
    // Gold is the one quality given a material here; the last part of the test relies on Blue
    // having none.
    AddMaterial("MainFont_Gold", {{"colors", {{"_OutlineColor", {1, 0.8, 0, 1}}}}});
    PublishPages();
  }
};

TEST_F(QualityTest, QualitiesGiveTheirColourAndFontMaterial) {
  using data::Table::Quality;
  // White, None and a number outside the enum share one grey, so an unknown quality still gives a
  // usable colour.
  struct Case {
    Quality quality;
    int r, g, b;
  } cases[] = {{Quality::Green, 0x62, 0xFF, 0x90}, {Quality::Blue, 0x62, 0xCD, 0xFF}, {Quality::Purple, 0xD8, 0x62, 0xFF},
               {Quality::Gold, 0xFF, 0xEB, 0x62},  {Quality::White, 0xE5, 0xE5, 0xE5}, {Quality::None, 0xE5, 0xE5, 0xE5},
               {static_cast<Quality>(9), 0xE5, 0xE5, 0xE5}};
  for (const Case& c : cases) {
    EXPECT_EQ(LocalizedTextManager::GetQualityColor(c.quality), (engine::Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1}))
        << int(c.quality);
  }

  auto owner = framework::Create<framework::WorkBehaviour>();
  auto* label = engine::GameObject::Create("Name")->AddComponent<engine::Text>();
  LocalizedTextManager::ChangeQualityColor(label, owner.get(), Quality::Gold);
  EXPECT_EQ(label->color(), LocalizedTextManager::GetQualityColor(Quality::Gold));
  // Asserted first, because a label still on the default material would make the name check below
  // meaningless.
  ASSERT_NE(label->fontSharedMaterial(), engine::Text::DefaultFontMaterial());
  EXPECT_EQ(label->fontSharedMaterial()->name(), "MainFont_Gold");
  // None puts the default material back, so a label used again does not keep the outline of its
  // earlier quality.
  LocalizedTextManager::ChangeQualityOutlineColor(label, owner.get(), Quality::None);
  EXPECT_EQ(label->fontSharedMaterial(), engine::Text::DefaultFontMaterial());
  // A material that is not there is logged and leaves the label as it was.
  LocalizedTextManager::ChangeQualityOutlineColor(label, owner.get(), Quality::Blue);
  EXPECT_EQ(label->fontSharedMaterial(), engine::Text::DefaultFontMaterial());
  EXPECT_TRUE(log_.Contains("MainFont_Blue"));
}

}  // namespace uitext
