/*
 * Writes save text to disk and reads it back, with one shared queue for the background writes.
 * Both routes end in WriteFileOrThrow, which puts the length in front of the text; they differ in
 * how a failure shows: the queued task logs it, the direct call throws. Loads check the folder and
 * the file size first, then ReadSaveFile checks the stored count against the bytes present. A
 * direct write cancels queued work for the same path before it touches the file.
 */
#include "framework/save/file_helper.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/device/file_replace.h"

namespace framework {
namespace fs = std::filesystem;

namespace {

// The mutex guards the pointer, not the work done through it. Queue() hands out a reference after
// unlocking, so no caller may keep that reference across Shutdown().
struct QueueHolder {
  std::mutex mutex;
  std::unique_ptr<AsyncTaskQueue> queue;
};

// A function-local static is built on the first call, so a save made during static initialisation
// still finds it ready.
QueueHolder& Holder() {
  static QueueHolder holder;
  return holder;
}

// Shifting fixes the byte order whatever the host's own is: a text of 300 bytes (0x12C) starts
// with 2C 01 00 00.
std::string FileBytes(std::string_view text) {
  const auto n = static_cast<uint32_t>(text.size());
  std::string out;
  out.reserve(4 + text.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  out.append(text);
  return out;
}

void WriteFileOrThrow(std::string_view text, const std::string& savePath) {
  // The count is read back as a signed 32-bit value, so a longer text would return as a negative
  // length.
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("save too large: " + savePath);
  std::string err = engine::ReplaceFile(savePath, FileBytes(text));
  if (!err.empty()) throw std::runtime_error(err);
}

// Copies a written save file over its backup, when it holds something.
void CopyToBackup(const std::string& savePath, const std::string& backupPath) {
  std::error_code ec;
  // An empty or missing source leaves the backup as it was. A failed file_size does not return 0,
  // so ec has to be tested as well.
  if (!fs::exists(savePath, ec) || fs::file_size(savePath, ec) == 0 || ec) return;
  std::ifstream in(savePath, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A stream that failed to open has its fail bit set without end-of-file, so it throws here
  // before an empty backup can replace a good one.
  if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + savePath);
  // These bytes already start with the length field, so FileBytes must not add a second one.
  std::string err = engine::ReplaceFile(backupPath, bytes);
  if (!err.empty()) throw std::runtime_error(err);
}

// A file of 1 to 3 bytes passes this test and makes ReadSaveFile throw; only an empty, absent or
// irregular one counts as no save.
bool UsableFile(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return false;
  auto size = fs::file_size(p, ec);
  return !ec && size > 0;
}

std::string ReadSaveFile(const fs::path& p, bool whole) {
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  if (ec) throw std::runtime_error("cannot read " + p.string() + ": " + ec.message());
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + p.string());
  unsigned char head[4];
  if (size < 4 || !in.read(reinterpret_cast<char*>(head), 4)) {
    throw std::runtime_error("save file " + p.string() + " is shorter than its length field");
  }
  // Each byte is widened to unsigned before its shift, so a high byte of 0x80 or more never shifts
  // into an int's sign bit. FF FF FF FF becomes -1 and is refused below.
  const auto n = static_cast<int32_t>(static_cast<uint32_t>(head[0]) | (static_cast<uint32_t>(head[1]) << 8) |
                                      (static_cast<uint32_t>(head[2]) << 16) | (static_cast<uint32_t>(head[3]) << 24));
  if (n < 0) throw std::runtime_error("save file " + p.string() + " has a negative length");
  // Never trust the count for the allocation: read at most what the file holds.
  const uintmax_t present = size - 4;
  // A 10-byte file has 6 bytes after its count: a count of 20 takes 6, a count of 4 takes 4 and
  // ignores the rest.
  const std::size_t take = static_cast<std::size_t>(std::min<uintmax_t>(static_cast<uintmax_t>(n), present));
  if (take < static_cast<std::size_t>(n)) {
    if (whole) {
      throw std::runtime_error("save file " + p.string() + " holds " + std::to_string(present) + " of its " +
                               std::to_string(n) + " bytes");
    }
    engine::Debug::LogWarning("save file " + p.string() + " holds " + std::to_string(present) + " of its " +
                              std::to_string(n) + " bytes");
  }
  std::string text(take, '\0');
  if (take > 0 && !in.read(text.data(), static_cast<std::streamsize>(take))) {
    // Cuts the text to the bytes that arrived, so no zero padding stays at its end.
    text.resize(static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw std::runtime_error("cannot read " + p.string());
  return text;
}

// A bare file name has no parent path and lies in the working directory, which counts as present.
bool FolderExists(const fs::path& p) {
  fs::path folder = p.parent_path();
  if (folder.empty()) return true;
  std::error_code ec;
  return fs::is_directory(folder, ec);
}

void CreateFolder(const fs::path& p) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  if (ec) engine::Debug::LogError("cannot create the folder of " + p.string() + ": " + ec.message());
}

}  // namespace

AsyncTaskQueue& FileHelper::Queue() {
  QueueHolder& h = Holder();
  std::lock_guard lock(h.mutex);
  if (!h.queue) {
    h.queue = std::make_unique<AsyncTaskQueue>();
    h.queue->AutoCancelPreviousTask = true;
  }
  return *h.queue;
}

// The queue is moved out under the lock but disposed after it is released, so a task or thread
// that calls Queue() meanwhile does not block on the mutex. A second call finds null and does
// nothing.
void FileHelper::Shutdown() {
  QueueHolder& h = Holder();
  std::unique_ptr<AsyncTaskQueue> queue;
  {
    std::lock_guard lock(h.mutex);
    queue = std::move(h.queue);
  }
  if (queue) queue->Dispose();
}

void FileHelper::QueueWrite(std::string text, const std::string& savePath, const std::string& backupPath) {
  // The task outlives this call, so it owns the text and copies of the paths. savePath is also its
  // key, the one WriteNow cancels by.
  Queue().ExecuteAsync(
      [text = std::move(text), savePath, backupPath] {
        try {
          WriteFileOrThrow(text, savePath);
          // Reached only when the main write succeeded, as a throw skips it.
          if (!backupPath.empty()) CopyToBackup(savePath, backupPath);
        } catch (const std::exception& e) {
          engine::Debug::LogError("FileHelper: the background save of " + savePath + " failed: " + e.what());
        }
      },
      savePath);
}

void FileHelper::WriteNow(std::string_view text, const std::string& savePath, const std::string& backupPath) {
  if (text.empty()) return;
  // Older content waiting on the save thread must not land after this write.
  QueueHolder& h = Holder();
  {
    std::lock_guard lock(h.mutex);
    // Uses the pointer directly: Queue() would lock the same mutex again, and would create a queue
    // just to cancel nothing.
    if (h.queue) h.queue->CancelPending(savePath);
  }
  WriteFileOrThrow(text, savePath);
  if (!backupPath.empty()) WriteFileOrThrow(text, backupPath);
}

// Overload resolution prefers this non-template for a byte vector, so the bytes are stored as they
// are and not as a JSON array.
void FileHelper::SaveMainThread(const std::vector<uint8_t>& bytes, const std::string& savePath) {
  WriteNow(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), savePath, {});
}

void FileHelper::SaveMainThread(const std::vector<uint8_t>& bytes, const std::string& savePath,
                                const std::string& backupPath) {
  WriteNow(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), savePath, backupPath);
}

void FileHelper::WriteBinary(int32_t byteLength, const std::vector<uint8_t>& bytes, const std::string& savePath) {
  if (byteLength < 0 || static_cast<std::size_t>(byteLength) > bytes.size()) {
    throw std::invalid_argument("WriteBinary: byte length out of range for " + savePath);
  }
  // A length of 0 still writes a file, holding only the four bytes of its count.
  WriteFileOrThrow(std::string_view(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(byteLength)),
                   savePath);
}

namespace {
std::string LoadOne(const std::string& path, bool createDirectory, bool whole) {
  fs::path p(path);
  if (!FolderExists(p)) {
    if (createDirectory) CreateFolder(p);
    return {};
  }
  if (!UsableFile(p)) return {};
  return ReadSaveFile(p, whole);
}
}  // namespace

std::string FileHelper::LoadText(const std::string& path, bool createDirectory) {
  return LoadOne(path, createDirectory, false);
}

std::string FileHelper::LoadWholeText(const std::string& path, bool createDirectory) {
  return LoadOne(path, createDirectory, true);
}

std::string FileHelper::LoadText(const std::string& path, const std::string& backup, bool createDirectory) {
  fs::path p(path);
  if (!FolderExists(p)) {
    if (UsableFile(backup)) return ReadSaveFile(backup, false);
    if (createDirectory) CreateFolder(p);
    return {};
  }
  std::error_code ec;
  // A file missing from an existing folder gives "" without a look at the backup; only an empty or
  // irregular file leads there.
  if (!fs::exists(p, ec)) return {};
  if (UsableFile(p)) return ReadSaveFile(p, false);
  if (UsableFile(backup)) return ReadSaveFile(backup, false);
  return {};
}

}  // namespace framework
