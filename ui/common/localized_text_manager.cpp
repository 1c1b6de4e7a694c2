/*
 * Turns table keys and bracketed templates into the text a label shows, and colours labels by
 * quality. The Translation overloads that return a string take a bare key through GetText, while
 * TranslationKey and the label setters take a template through ReplacementKey; FillArguments then
 * puts in the arguments, so placeholders may come from the translated text itself. AllLocalTexts
 * keeps the recipe of a lasting label, not its result, which lets RefreshAllLastingText build the
 * text again after the language preference changed.
 */
#include "ui/common/localized_text_manager.h"

#include <exception>

#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/device/player_prefs.h"
#include "framework/assets/assets_manager.h"
#include "ui/common/tool_controler.h"

namespace ui {

std::map<engine::Text*, LocalizedTextManager::TextClass> LocalizedTextManager::AllLocalTexts;
std::mutex LocalizedTextManager::builder;

namespace {

// Goes on behind the inserted text, so a replacement that contains the search text is not replaced
// again. An empty search text would match at every position and never finish, hence the early
// return.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

}  // namespace

std::string LocalizedTextManager::GetText(const std::string& Key, int language) {
  if (Key.empty()) return "";
  // 42 is resolved here and not in GetLanguageByString, which would take it for English.
  if (language == 42) language = engine::PlayerPrefs::GetInt("语言", 10);
  std::string text = GetLanguageByString(Key, language);
  ReplaceAll(text, "\\n", "\n");
  ReplaceAll(text, "[换行]", "\n");
  return text;
}

std::string LocalizedTextManager::GetLanguageByString(const std::string& id, int language) {
  const auto& config = data::ConfigHandle::Config();
  const data::Table::LanguagesDefine* row = config ? config->GetLanguagesByid(id) : nullptr;
  if (!row) {
    std::string error = "Language Error:" + id;
    engine::Debug::LogError(error);
    // The error text is returned as well, so a missing key shows up on the label instead of
    // leaving it blank.
    return error;
  }
  const std::string* column = nullptr;
  switch (language) {
    case 6:
    case 40: column = &row->chinese; break;
    case 22: column = &row->japanese; break;
    case 23: column = &row->korean; break;
    case 41: column = &row->chineseTraditional; break;
    // Returns at once, so English keeps its ordinary spaces and can wrap at them.
    default: return row->english;
  }
  // CJK sentences must not break lines at their spaces.
  std::string text = *column;
  ReplaceAll(text, " ", ToolControler::no_breaking_space);
  return text;
}

std::string LocalizedTextManager::ReplacementKey(const std::string& str, int language) {
  // The mutex is not recursive: GetText runs under this lock and must not call back into
  // ReplacementKey.
  std::lock_guard lock(builder);
  std::string out;
  std::string key;
  bool inKey = false;
  for (char c : str) {
    if (c == '[') {
      inKey = true;  // a second "[" keeps the key collected so far
    } else if (c == ']' && inKey) {
      out += GetText(key, language);
      key.clear();
      inKey = false;
    } else if (inKey) {
      key += c;
    } else {
      out += c;
    }
  }
  return out;  // a key still open at the end is dropped
}

// Placeholders are numbered from 0, and one that occurs twice is filled twice; one without an
// argument stays in the text as it is.
std::string LocalizedTextManager::FillArguments(std::string text, const FormatList& formatList, int language) {
  if (!formatList) return text;
  for (std::size_t i = 0; i < formatList->size(); ++i) {
    std::string arg = (*formatList)[i];
    // An argument such as "[gold]" is a key itself: the brackets are cut off and "gold" is looked
    // up. arg is a copy, so the shared list keeps the key and a later refresh can translate it
    // again.
    if (arg.size() >= 2 && arg.front() == '[' && arg.back() == ']') arg = GetText(arg.substr(1, arg.size() - 2), language);
    ReplaceAll(text, "{" + std::to_string(i) + "}", arg);
  }
  return text;
}

std::string LocalizedTextManager::Translation(const std::string& str, int language) { return GetText(str, language); }

std::string LocalizedTextManager::Translation(const std::string& str, const FormatList& formatList, int language) {
  return FillArguments(GetText(str, language), formatList, language);
}

std::string LocalizedTextManager::Translation(const std::string& str, const std::string& formatStr, int language) {
  return FillArguments(GetText(str, language), std::vector<std::string>{formatStr}, language);
}

std::string LocalizedTextManager::TranslationKey(const std::string& str, const FormatList& formatList, int language) {
  return FillArguments(ReplacementKey(str, language), formatList, language);
}

std::string LocalizedTextManager::TranslationKey(const std::string& str, const std::string& formatStr, int language) {
  return FillArguments(ReplacementKey(str, language), std::vector<std::string>{formatStr}, language);
}

void LocalizedTextManager::Translation(engine::Text* text, const std::string& str, const FormatList& formatList,
                                       int language) {
  if (engine::IsNull(text)) return;
  text->SetText(TranslationKey(str, formatList, language));
}

void LocalizedTextManager::TranslationLasting(engine::Text* text, const std::string& str, const FormatList& formatList,
                                              int language) {
  if (engine::IsNull(text)) return;
  Translation(text, str, formatList, language);
  TextClass& entry = AllLocalTexts[text];
  entry.text = text;
  entry.keyStr = str;
  entry.formatList = formatList;
  // Kept as given: a stored 42 is resolved again at each refresh and so follows the player's
  // choice, while a fixed number stays in its language.
  entry.language = language;
}

void LocalizedTextManager::RefreshAllLastingText() {
  // Destroyed labels leave; every other one is set again from its own record.
  std::erase_if(AllLocalTexts, [](const auto& e) { return !e.second.text; });
  // Destroyed labels must be gone by now, since the raw key pointer is used. The plain setter
  // leaves the map unchanged while it is walked.
  for (const auto& [label, entry] : AllLocalTexts) Translation(label, entry.keyStr, entry.formatList, entry.language);
}

engine::Color LocalizedTextManager::GetQualityColor(data::Table::Quality quality) {
  // Bytes become fractions of 1, for example 0x62 = 98 gives about 0.384; alpha is full.
  auto rgb = [](int r, int g, int b) { return engine::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1}; };
  switch (quality) {
    case data::Table::Quality::Green: return rgb(0x62, 0xFF, 0x90);
    case data::Table::Quality::Blue: return rgb(0x62, 0xCD, 0xFF);
    case data::Table::Quality::Purple: return rgb(0xD8, 0x62, 0xFF);
    case data::Table::Quality::Gold: return rgb(0xFF, 0xEB, 0x62);
    default: return rgb(0xE5, 0xE5, 0xE5);
  }
}

void LocalizedTextManager::ChangeQualityTextColor(engine::Text* text, data::Table::Quality quality) {
  if (!engine::IsNull(text)) text->SetColor(GetQualityColor(quality));
}

void LocalizedTextManager::ChangeQualityOutlineColor(engine::Text* text, framework::WorkBehaviour* workBehaviour,
                                                     data::Table::Quality quality) {
  if (engine::IsNull(text)) return;
  int q = static_cast<int>(quality);
  if (q < 1 || q > 5) {
    // Set explicitly, so a reused label loses the outline of its former quality.
    text->SetFontSharedMaterial(engine::Text::DefaultFontMaterial());
    return;
  }
  std::string name = "MainFont_" + std::string(data::Table::EnumName(quality));
  try {
    if (auto* material = framework::AssetsManager::GetAsset<engine::Material>(workBehaviour, name)) {
      text->SetFontSharedMaterial(material);
      return;
    }
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
  }
  // Reached both when the asset is null and after an exception; the label then keeps the material
  // it had.
  engine::Debug::LogError("font material missing: " + name);
}

void LocalizedTextManager::ChangeQualityColor(engine::Text* text, framework::WorkBehaviour* workBehaviour,
                                              data::Table::Quality quality) {
  ChangeQualityTextColor(text, quality);
  ChangeQualityOutlineColor(text, workBehaviour, quality);
}

}  // namespace ui
