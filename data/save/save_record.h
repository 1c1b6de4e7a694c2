#pragma once
// What the seven save records share: the path of the record's file, kept after
// first use; Save, which queues the write on the background save thread and then
// asks for a non-forced cloud upload; SaveMainThread, which writes at once; the hold
// that keeps a damaged file which could not be set aside from being replaced; and the
// reader that tells a missing file from a damaged one.
#include <filesystem>
#include <functional>
#include <string>

#include "data/save/save_json.h"
#include "engine/core/log.h"
#include "framework/json/bounded_json.h"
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
    if (!_writesHeld) framework::FileHelper::SaveAsync(static_cast<const T&>(*this), SavePath());
    if (SaveRecordHooks::UpCloud) SaveRecordHooks::UpCloud(false, false, nullptr);
  }
  // Throws when the file cannot be written.
  void SaveMainThread() const {
    if (!_writesHeld) framework::FileHelper::SaveMainThread(static_cast<const T&>(*this), SavePath());
  }

  // While held, neither save form touches the file: the store holds a damaged file
  // whose copy failed, so that nothing replaces the only copy of what it holds.
  static void HoldWrites(bool held) { _writesHeld = held; }
  static bool writesHeld() { return _writesHeld; }

  bool operator==(const SaveRecord&) const = default;

 private:
  static inline std::string _savePath;
  static inline bool _writesHeld = false;
};

// Reads a record from its JSON text; false (and `out` untouched) when the text is not
// a record of that kind: no JSON object, nested deeper than any record, or values of
// the wrong kind.
template <class T>
bool ReadSaveText(const std::string& text, T& out, std::string* error = nullptr) {
  try {
    SaveJson j = framework::ParseBoundedJsonOrThrow<SaveJson>(text);
    if (!j.is_object()) throw SaveFormatError("the text is no record");
    T fresh;
    SaveCodec::Read(j, fresh);
    out = std::move(fresh);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

// What reading a record's file found.
enum class SaveFileState {
  Missing,  // nothing at the path: the record keeps its defaults
  Read,
  Damaged,  // something is there but holds no record: empty, cut, unreadable, not a file ...
};

// Reads the record's file (its folder is created when missing). `out` changes only
// when the answer is Read; for Damaged, `error` says why.
template <class T>
SaveFileState LoadSaveRecord(const std::string& path, T& out, std::string* error = nullptr) {
  auto damaged = [&](const std::string& why) {
    if (error) *error = why;
    return SaveFileState::Damaged;
  };
  std::string text;
  try {
    text = framework::FileHelper::LoadWholeText(path, true);
  } catch (const std::exception& e) {
    return damaged(e.what());
  }
  if (text.empty()) {
    std::error_code ec;
    const auto type = std::filesystem::symlink_status(path, ec).type();
    if (type == std::filesystem::file_type::not_found) return SaveFileState::Missing;
    return damaged(type == std::filesystem::file_type::regular ? "the file holds no record"
                                                                : "the path holds no regular file");
  }
  std::string why;
  if (!ReadSaveText(text, out, &why)) return damaged(why);
  return SaveFileState::Read;
}

}  // namespace data
