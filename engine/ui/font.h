#pragma once
// The label font (a CJK font, so Chinese, Japanese and Korean texts draw), opened
// through SDL_ttf at each size asked for. Text is rendered white and tinted when
// drawn; rendered strings are cached. Without a font file, measuring still works
// (half an em per character) and nothing is drawn.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/assets/assets.h"
#include "engine/core/math.h"

namespace engine {

class Font {
 public:
  // The process' label font, opened on first use from the first file found among
  // the override, $VESK_FONT and the installed CJK fonts.
  static Font& Default();
  static void SetDefaultPath(std::string path);

  bool available();
  const std::string& path() const { return path_; }
  Vector2 Measure(const std::string& utf8, int size, bool bold);
  float LineHeight(int size);
  float Ascent(int size);
  // Null when nothing can be drawn.
  const Texture2D* Render(const std::string& utf8, int size, bool bold);

  ~Font();

 private:
  Font() = default;
  void* Open(int size);  // TTF_Font*
  bool tried_ = false;
  std::string path_;
  std::map<int, void*> fonts_;
  std::map<std::tuple<std::string, int, bool>, Vector2> sizes_;
  std::map<std::tuple<std::string, int, bool>, std::unique_ptr<Texture2D>> rendered_;
  std::map<std::tuple<std::string, int, bool>, std::unique_ptr<Texture2D>> retired_;
};

}  // namespace engine
