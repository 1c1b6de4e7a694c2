#pragma once
// Every text shown to the player comes from the design table `Languages`, looked up
// by key in a language. Language numbers are the engine's system-language numbers:
// 6 and 40 Chinese, 41 traditional Chinese, 22 Japanese, 23 Korean, any other
// English; 42 stands for the player's choice, the preference "语言" (default 10).
// Templates hold keys in square brackets ("x[key]y"), arguments fill "{0}", "{1}".
// Labels set with TranslationLasting follow a language change. Items show their
// quality by a colour and by a font material with its outline. Main thread.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/tables/enums.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace framework {
class WorkBehaviour;
}

namespace ui {

// The arguments of a template: none, or a list. Copies share the list, so a live
// label keeps the very list it was given: an owner that holds the list as a
// shared pointer and changes it sees the change at the next refresh.
class FormatList {
 public:
  using List = std::vector<std::string>;
  FormatList() = default;
  FormatList(std::nullopt_t) {}                                               // NOLINT
  FormatList(List list) : list_(std::make_shared<List>(std::move(list))) {}  // NOLINT
  FormatList(std::shared_ptr<List> shared) : list_(std::move(shared)) {}     // NOLINT
  FormatList(const std::optional<List>& list) {                              // NOLINT
    if (list) list_ = std::make_shared<List>(*list);
  }
  explicit operator bool() const { return list_ != nullptr; }
  const List& operator*() const { return *list_; }
  const List* operator->() const { return list_.get(); }
  const std::shared_ptr<List>& shared() const { return list_; }

 private:
  std::shared_ptr<List> list_;
};

class LocalizedTextManager {
 public:
  // A label and the template it is set from: a view's fixed label, and the record
  // of a live label.
  struct TextClass {
    engine::Ref<engine::Text> text;
    std::string keyStr = "[]";
    FormatList formatList;
    int language = 42;
  };

  // Labels set with TranslationLasting, translated again by RefreshAllLastingText.
  // An entry holds its label by a handle, so a destroyed label reads null there.
  static std::map<engine::Text*, TextClass> AllLocalTexts;

  // "" for an empty key; else the row's text with "\n" and "[换行]" as line breaks.
  static std::string GetText(const std::string& Key, int language);
  // The raw column; CJK columns get no-break spaces; a missing row gives (and logs)
  // "Language Error:" + id.
  static std::string GetLanguageByString(const std::string& id, int language);
  // The template with every bracketed key translated: a second "[" keeps the key
  // collected so far, a stray "]" stays, a key left open at the end is dropped.
  static std::string ReplacementKey(const std::string& str, int language);

  static std::string Translation(const std::string& str, int language);
  static std::string Translation(const std::string& str, const FormatList& formatList, int language);
  static std::string Translation(const std::string& str, const std::string& formatStr, int language);
  static std::string TranslationKey(const std::string& str, const FormatList& formatList, int language);
  static std::string TranslationKey(const std::string& str, const std::string& formatStr, int language);
  // Sets the label from the template (nothing for an absent label).
  static void Translation(engine::Text* text, const std::string& str, const FormatList& formatList, int language);
  // The same, and registers the label to follow a language change.
  static void TranslationLasting(engine::Text* text, const std::string& str, const FormatList& formatList,
                                 int language);
  // Sets every live label again from its record; destroyed ones leave the registry.
  static void RefreshAllLastingText();

  // #62FF90 Green, #62CDFF Blue, #D862FF Purple, #FFEB62 Gold, #E5E5E5 any other.
  static engine::Color GetQualityColor(data::Table::Quality quality);
  static void ChangeQualityTextColor(engine::Text* text, data::Table::Quality quality);
  // The font material "MainFont_<quality>" (loaded for `workBehaviour`) for the
  // qualities White to Gold, the font's default material for any other.
  static void ChangeQualityOutlineColor(engine::Text* text, framework::WorkBehaviour* workBehaviour,
                                        data::Table::Quality quality);
  static void ChangeQualityColor(engine::Text* text, framework::WorkBehaviour* workBehaviour,
                                 data::Table::Quality quality);

 private:
  static std::string FillArguments(std::string text, const FormatList& formatList, int language);
  static std::mutex builder;
};

}  // namespace ui
