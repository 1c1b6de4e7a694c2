#pragma once
// Every text shown to the player comes from the design table `Languages`, looked up
// by key in a language. Language numbers are the engine's system-language numbers:
// 6 and 40 Chinese, 41 traditional Chinese, 22 Japanese, 23 Korean, any other
// English; 42 stands for the player's choice, the preference "语言" (default 10).
// Templates hold keys in square brackets ("x[key]y"), arguments fill "{0}", "{1}".
// Main thread.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_ref.h"

namespace ui {

class LocalizedTextManager {
 public:
  using TextClass = UIBaseRef::TextClass;
  using FormatList = std::optional<std::vector<std::string>>;

  // Labels set with TranslationLasting, translated again by RefreshAllLastingText.
  static std::map<engine::Text*, TextClass> AllLocalTexts;

  // "" for an empty key; else the row's text with "\n" and "[换行]" as line breaks.
  static std::string GetText(const std::string& Key, int language);
  // The raw column; CJK columns get no-break spaces; a missing row gives (and logs)
  // "Language Error:" + id.
  static std::string GetLanguageByString(const std::string& id, int language);
  // The template with every bracketed key translated.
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
  static void RefreshAllLastingText();

 private:
  static std::string FillArguments(std::string text, const FormatList& formatList, int language);
  static std::mutex builder;
};

}  // namespace ui
