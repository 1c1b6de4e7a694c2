#pragma once
// Reader and writer of save files. A save file is a signed 32-bit little-endian byte
// count n followed by n bytes of compact UTF-8 JSON (no byte-order mark). Records are
// serialised with nlohmann's ordered_json, so their members keep their order; a record
// type provides to_json(nlohmann::ordered_json&, const T&).
//
// SaveAsync makes the JSON on the calling thread and hands the write to the one
// background save thread; SaveMainThread writes before returning. Every write
// replaces the file through a temporary file in the same folder, so a crash or a full
// disk leaves the old content, never a truncated file. Main thread only, except where
// noted.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "framework/save/async_task_queue.h"

namespace framework {

class FileHelper {
 public:
  template <class T>
  static void SaveAsync(const T& data, const std::string& savePath) {
    std::string text;
    if (TrySerialize(data, savePath, text)) QueueWrite(std::move(text), savePath, {});
  }
  // After the write, the save thread copies the written file over backupPath.
  template <class T>
  static void SaveAsync(const T& data, const std::string& savePath, const std::string& backupPath) {
    std::string text;
    if (TrySerialize(data, savePath, text)) QueueWrite(std::move(text), savePath, backupPath);
  }

  // Failures (serialisation, a missing folder, an I/O error) throw.
  template <class T>
  static void SaveMainThread(const T& data, const std::string& savePath) {
    WriteNow(Serialize(data), savePath, {});
  }
  template <class T>
  static void SaveMainThread(const T& data, const std::string& savePath, const std::string& backupPath) {
    WriteNow(Serialize(data), savePath, backupPath);
  }
  // Nothing is written when bytes is empty.
  static void SaveMainThread(const std::vector<uint8_t>& bytes, const std::string& savePath);
  static void SaveMainThread(const std::vector<uint8_t>& bytes, const std::string& savePath,
                             const std::string& backupPath);

  // Writes one save file of the first byteLength bytes. Throws on failure; the folder
  // is not created here.
  static void WriteBinary(int32_t byteLength, const std::vector<uint8_t>& bytes, const std::string& savePath);

  // The text of a save file, or "" when its folder, the file or its content is
  // missing (the folder is created when asked). A count beyond the file's end yields
  // the bytes present, with a warning. Throws std::runtime_error for a file shorter
  // than 4 bytes, a negative count or an I/O error.
  static std::string LoadText(const std::string& path, bool createDirectory);
  // The same, but a count beyond the file's end also throws: the record loaders take
  // a file that lost its tail for damaged.
  static std::string LoadWholeText(const std::string& path, bool createDirectory);
  // The same as LoadText, falling back to `backup` when the folder is missing or the file empty.
  static std::string LoadText(const std::string& path, const std::string& backup, bool createDirectory);

  // The save thread's queue, made on first use.
  static AsyncTaskQueue& Queue();
  // Writes what is queued and joins the save thread; the next save starts a new one.
  static void Shutdown();

  // The JSON text of a record, as written to its file. Throws when it cannot be made.
  template <class T>
  static std::string Serialize(const T& data) {
    nlohmann::ordered_json j = data;
    return j.dump();
  }

 private:
  template <class T>
  static bool TrySerialize(const T& data, const std::string& savePath, std::string& text) {
    try {
      text = Serialize(data);
    } catch (const std::exception& e) {
      engine::Debug::LogError("FileHelper: the save of " + savePath + " cannot be serialised: " + e.what());
      return false;
    }
    return !text.empty();
  }
  static void QueueWrite(std::string text, const std::string& savePath, const std::string& backupPath);
  static void WriteNow(std::string_view text, const std::string& savePath, const std::string& backupPath);
};

}  // namespace framework
