#pragma once
// What the seven save records share: the path of the record's file, kept after
// first use; Save, which queues the write on the background save thread and then
// asks for a non-forced cloud upload; SaveMainThread, which writes at once; and the
// tolerant reader that turns a damaged file into a logged "no save".
#include <functional>
#include <string>

#include "data/save/save_json.h"
#include "engine/core/log.h"
#include "framework/net/runtime.h"
#include "framework/save/file_helper.h"

namespace data {

class SaveRecordHooks {
 public:
  // Installed by the save store: DataBase.UpCloud(isForced, isTip, call).
  static inline std::function<void(bool isForced, bool isTip, std::function<void(bool)> call)> UpCloud;
};

template <class T>
class SaveRecord {
 public:
  // The persistent data folder joined with the record's file name, made on first use.
  static const std::string& SavePath() {
    if (_savePath.empty()) _savePath = framework::Runtime::framerworkPersistentDataPath() + T::kFileName;
    return _savePath;
  }
  // Replaces the kept path; an empty one is made again on next use.
  static void SetSavePath(std::string path) { _savePath = std::move(path); }

  void Save() const {
    framework::FileHelper::SaveAsync(static_cast<const T&>(*this), SavePath());
    if (SaveRecordHooks::UpCloud) SaveRecordHooks::UpCloud(false, false, nullptr);
  }
  // Throws when the file cannot be written.
  void SaveMainThread() const { framework::FileHelper::SaveMainThread(static_cast<const T&>(*this), SavePath()); }

  bool operator==(const SaveRecord&) const = default;

 private:
  static inline std::string _savePath;
};

// Reads a record from its JSON text; false (and `out` untouched) when the text is not
// a record of that kind.
template <class T>
bool ReadSaveText(const std::string& text, T& out, std::string* error = nullptr) {
  try {
    SaveJson j = SaveJson::parse(text);
    T fresh;
    SaveCodec::Read(j, fresh);
    out = std::move(fresh);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

// Reads the record's file (its folder is created when missing). A missing or empty
// file leaves `out` at its defaults and answers false; a damaged one (short, a count
// beyond its end, bad JSON, values of the wrong kind) is logged and read the same way.
template <class T>
bool LoadSaveRecord(const std::string& path, T& out) {
  std::string text;
  try {
    text = framework::FileHelper::LoadWholeText(path, true);
  } catch (const std::exception& e) {
    engine::Debug::LogError("save file " + path + " is damaged and read as no save: " + e.what());
    return false;
  }
  if (text.empty()) return false;
  std::string error;
  if (!ReadSaveText(text, out, &error)) {
    engine::Debug::LogError("save file " + path + " is damaged and read as no save: " + error);
    return false;
  }
  return true;
}

}  // namespace data
