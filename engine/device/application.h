#pragma once
// The device and the application as the game sees them: its folders, the device id,
// the system language, the version and identifier, and opening links. Every value
// can be replaced, so tests run in temporary folders and the program's --data-dir
// moves the saves, preferences and downloads. Safe to call from any thread.
#include <string>

namespace engine {

// The engine's language numbers.
enum class SystemLanguage {
  Afrikaans = 0,
  Arabic = 1,
  Basque = 2,
  Belarusian = 3,
  Bulgarian = 4,
  Catalan = 5,
  Chinese = 6,
  Czech = 7,
  Danish = 8,
  Dutch = 9,
  English = 10,
  Estonian = 11,
  Faroese = 12,
  Finnish = 13,
  French = 14,
  German = 15,
  Greek = 16,
  Hebrew = 17,
  Hungarian = 18,
  Icelandic = 19,
  Indonesian = 20,
  Italian = 21,
  Japanese = 22,
  Korean = 23,
  Latvian = 24,
  Lithuanian = 25,
  Norwegian = 26,
  Polish = 27,
  Portuguese = 28,
  Romanian = 29,
  Russian = 30,
  SerboCroatian = 31,
  Slovak = 32,
  Slovenian = 33,
  Spanish = 34,
  Swedish = 35,
  Thai = 36,
  Turkish = 37,
  Ukrainian = 38,
  Vietnamese = 39,
  ChineseSimplified = 40,
  ChineseTraditional = 41,
  Unknown = 42,
};

// The language of a POSIX locale name ("zh_CN.UTF-8", "ja_JP", "pt-BR", "C").
SystemLanguage LanguageFromLocale(const std::string& locale);

class Application {
 public:
  // The folder for saves, preferences and downloads, created when first asked for.
  // Default: $XDG_DATA_HOME/vesk, else ~/.local/share/vesk.
  static std::string persistentDataPath();
  // An empty path restores the default.
  static void SetPersistentDataPath(const std::string& path);
  // The default folder, not created.
  static std::string defaultPersistentDataPath();
  // Why the persistent data folder cannot hold files, or "" when it can: it is made
  // and a probe file is written and removed.
  static std::string persistentDataError();

  // The read-only folder of the bundles shipped with the program
  // (default: "StreamingAssets" beside the program).
  static std::string streamingAssetsPath();
  static void SetStreamingAssetsPath(const std::string& path);

  // A random id made once per data folder and kept in it.
  static std::string deviceUniqueIdentifier();
  static void SetDeviceUniqueIdentifier(const std::string& id);  // empty: back to the kept one

  // From the locale (LC_ALL, LC_MESSAGES, LANG), unless set.
  static SystemLanguage systemLanguage();
  static void SetSystemLanguage(SystemLanguage language);
  static void ResetSystemLanguage();

  static std::string version();
  static void SetVersion(const std::string& version);
  static std::string identifier();
  static void SetIdentifier(const std::string& identifier);

  // Opens a web link with the desktop's handler when a window is open; always logged.
  // Only http and https links leave the program.
  static void OpenURL(const std::string& url);

  // Of the current engine.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static void Quit();
};

}  // namespace engine
