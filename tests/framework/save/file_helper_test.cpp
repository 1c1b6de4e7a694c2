/*
 * Saves JSON records on the calling thread or through the shared save queue and reads them back,
 * with and without a backup file. A file is a 4-byte little-endian count followed by that many
 * bytes of compact JSON. Where the order of writes matters, a test parks the save thread with
 * BlockSaveThread(), issues its saves, then calls Open() and waits for the queue. The queue is
 * static and outlives a test, so TearDown shuts it down.
 */
#include "framework/save/file_helper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using framework::FileHelper;
using Json = nlohmann::ordered_json;

std::string ReadRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteRaw(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The lowest byte comes first: 100 becomes 64 00 00 00 in hex. The cast to unsigned lets negative
// counts through as well, -5 becoming FB FF FF FF.
std::string Count(int32_t n) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(n) >> (8 * i)) & 0xFF);
  return s;
}

class FileHelperTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so writes still queued finish while dir_ exists.
  // Shutdown waits for the save thread, so a test that blocks it must have called Open() by then.
  void TearDown() override { FileHelper::Shutdown(); }

  // Holds the save thread until Open(), so saves pile up behind it.
  void BlockSaveThread() {
    std::promise<void> started;
    auto startedDone = started.get_future();
    FileHelper::Queue().ExecuteAsync([this, &started] {
      started.set_value();
      released_.wait();
    });
    startedDone.wait();
  }
  void Open() { release_.set_value(); }

  vesk_test::TempDir dir_;
  vesk_test::LogCapture log_;
  std::promise<void> release_;
  // Has to stay below release_, from which it is made, because members are initialised in the
  // order of declaration.
  std::shared_future<void> released_ = release_.get_future().share();
};

TEST_F(FileHelperTest, FileIsLittleEndianCountThenCompactJsonWithoutBom) {
  const std::string path = dir_ / "i.dat";
  FileHelper::SaveMainThread(Json{{"version", 1}, {"name", "英雄"}}, path);
  const std::string text = R"({"version":1,"name":"英雄"})";
  // The count is in bytes, not characters: the two Chinese characters take 3 bytes each in UTF-8,
  // so this text of 25 characters has a count of 29.
  EXPECT_EQ(ReadRaw(path), Count(static_cast<int32_t>(text.size())) + text);
  EXPECT_EQ(FileHelper::LoadText(path, false), text);

  FileHelper::SaveAsync(Json{{"version", 2}}, path);
  FileHelper::Queue().WaitIdle();
  EXPECT_EQ(FileHelper::LoadText(path, false), R"({"version":2})");
}

TEST_F(FileHelperTest, LoadTextOfMissingOrEmptyOrShortFiles) {
  // The flag says whether a missing folder is created. The result is "" either way.
  EXPECT_EQ(FileHelper::LoadText(dir_ / "Data/i.dat", false), "");
  EXPECT_FALSE(fs::exists(dir_ / "Data"));
  EXPECT_EQ(FileHelper::LoadText(dir_ / "Data/i.dat", true), "");
  EXPECT_TRUE(fs::is_directory(dir_ / "Data"));
  EXPECT_EQ(FileHelper::LoadText(dir_ / "Data/i.dat", true), "") << "folder there, file missing";

  WriteRaw(dir_ / "empty.dat", "");
  EXPECT_EQ(FileHelper::LoadText(dir_ / "empty.dat", false), "");

  // A count beyond the end yields the bytes there (and warns); nothing is allocated
  // from the count itself.
  WriteRaw(dir_ / "short.dat", Count(100) + std::string(40, 'x'));
  EXPECT_EQ(FileHelper::LoadText(dir_ / "short.dat", false), std::string(40, 'x'));
  EXPECT_TRUE(log_.Contains("holds 40 of its 100 bytes"));
  // The strict form refuses a file shorter than its count, where LoadText returns what is there.
  EXPECT_THROW(FileHelper::LoadWholeText(dir_ / "short.dat", false), std::runtime_error);
  WriteRaw(dir_ / "huge.dat", Count(INT32_MAX) + "{}");
  EXPECT_EQ(FileHelper::LoadText(dir_ / "huge.dat", false), "{}");

  // Bytes after the counted ones are ignored.
  WriteRaw(dir_ / "trail.dat", Count(2) + "{}junk");
  EXPECT_EQ(FileHelper::LoadText(dir_ / "trail.dat", false), "{}");

  // Three bytes cannot hold a count, so this throws, unlike an empty file, which gives "". A
  // negative count throws as well.
  WriteRaw(dir_ / "three.dat", "abc");
  EXPECT_THROW(FileHelper::LoadText(dir_ / "three.dat", false), std::runtime_error);
  WriteRaw(dir_ / "negative.dat", Count(-5) + "abcde");
  EXPECT_THROW(FileHelper::LoadText(dir_ / "negative.dat", false), std::runtime_error);
}

TEST_F(FileHelperTest, LoadTextWithBackup) {
  const std::string backup = dir_ / "backup.dat";
  FileHelper::SaveMainThread(Json{{"b", 1}}, backup);
  const std::string good = R"({"b":1})";

  // With the folder missing the backup is tried first, and the folder is created only when the
  // backup yields nothing, as the next call shows.
  EXPECT_EQ(FileHelper::LoadText(dir_ / "gone/i.dat", backup, true), good) << "folder missing, backup used";
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
  EXPECT_EQ(FileHelper::LoadText(dir_ / "gone/i.dat", dir_ / "nobackup.dat", true), "");
  EXPECT_TRUE(fs::exists(dir_ / "gone"));

  // A missing file in an existing folder gives "", while an empty file falls back to the backup.
  EXPECT_EQ(FileHelper::LoadText(dir_ / "missing.dat", backup, false), "") << "file missing: no fallback";
  WriteRaw(dir_ / "zero.dat", "");
  EXPECT_EQ(FileHelper::LoadText(dir_ / "zero.dat", backup, false), good);
  EXPECT_EQ(FileHelper::LoadText(dir_ / "zero.dat", dir_ / "nobackup.dat", false), "");
  FileHelper::SaveMainThread(Json{{"m", 1}}, dir_ / "main.dat");
  EXPECT_EQ(FileHelper::LoadText(dir_ / "main.dat", backup, false), R"({"m":1})");
}

TEST_F(FileHelperTest, BackupFormsWriteBothFiles) {
  FileHelper::SaveMainThread(Json{{"v", 1}}, dir_ / "a.dat", dir_ / "a.bak");
  EXPECT_EQ(ReadRaw(dir_ / "a.bak"), ReadRaw(dir_ / "a.dat"));
  FileHelper::SaveAsync(Json{{"v", 2}}, dir_ / "a.dat", dir_ / "a.bak");
  FileHelper::Queue().WaitIdle();
  EXPECT_EQ(FileHelper::LoadText(dir_ / "a.bak", false), R"({"v":2})");
}

TEST_F(FileHelperTest, EmptyBytesWriteNothing) {
  const std::string path = dir_ / "a.dat";
  FileHelper::SaveMainThread(Json{{"v", 1}}, path);
  // Nothing is opened for an empty buffer, so the file is not cut to zero length and keeps its
  // last record.
  FileHelper::SaveMainThread(std::vector<uint8_t>{}, path);
  EXPECT_EQ(FileHelper::LoadText(path, false), R"({"v":1})");
}

TEST_F(FileHelperTest, BurstOfSavesOfOneFileWritesOnlyTheNewest) {
  BlockSaveThread();
  for (int v = 1; v <= 3; ++v) FileHelper::SaveAsync(Json{{"v", v}}, dir_ / "a.dat");
  FileHelper::SaveAsync(Json{{"b", 1}}, dir_ / "b.dat");
  // Read while the blocking task is still running, so that task is counted in the difference. The
  // first two saves of a.dat are dropped when their turn comes, as a newer one waits behind them.
  const auto before = FileHelper::Queue().executedCount();
  Open();
  FileHelper::Queue().WaitIdle();
  EXPECT_EQ(FileHelper::Queue().executedCount() - before, 3) << "the latch, the third a, and b";
  EXPECT_EQ(FileHelper::LoadText(dir_ / "a.dat", false), R"({"v":3})");
  EXPECT_EQ(FileHelper::LoadText(dir_ / "b.dat", false), R"({"b":1})");
}

TEST_F(FileHelperTest, MainThreadSaveWinsOverAnOlderWaitingSave) {
  const std::string path = dir_ / "a.dat";
  BlockSaveThread();
  FileHelper::SaveAsync(Json{{"v", "old"}}, path);
  // Drops the waiting save of the same path; left in the queue, it would run after Open() and put
  // "old" back. It must not wait for the blocking task, which has no path, or it would never
  // return.
  FileHelper::SaveMainThread(Json{{"v", "new"}}, path);
  Open();
  FileHelper::Queue().WaitIdle();
  EXPECT_EQ(FileHelper::LoadText(path, false), R"({"v":"new"})");
}

TEST_F(FileHelperTest, MainThreadSaveWaitsForARunningWriteOfTheSameFile) {
  const std::string path = dir_ / "a.dat";
  std::promise<void> started;
  auto startedDone = started.get_future();
  // A write of `path` that is running on the save thread when the main write comes.
  FileHelper::Queue().ExecuteAsync(
      [&] {
        started.set_value();
        released_.wait();
        FileHelper::WriteBinary(2, {'{', '}'}, path);
      },
      path);
  startedDone.wait();
  std::promise<void> writerStarted;
  auto writerStartedDone = writerStarted.get_future();
  // The save blocks until the running write ends, so it needs a thread of its own while this one
  // calls Open(). Without that wait the "{}" could land last and the new record be lost.
  std::thread writer([&] {
    writerStarted.set_value();
    FileHelper::SaveMainThread(Json{{"v", "new"}}, path);
  });
  writerStartedDone.wait();
  Open();
  writer.join();
  FileHelper::Queue().WaitIdle();
  EXPECT_EQ(FileHelper::LoadText(path, false), R"({"v":"new"})");
}

TEST_F(FileHelperTest, FailuresAreReportedAndKeepTheOldFile) {
  // The main-thread writer throws; the save thread logs.
  EXPECT_THROW(FileHelper::SaveMainThread(Json{{"v", 1}}, dir_ / "no/a.dat"), std::runtime_error);
  // Saving does not create the missing folder "no", so both forms fail here.
  FileHelper::SaveAsync(Json{{"v", 1}}, dir_ / "no/a.dat");
  FileHelper::Queue().WaitIdle();
  EXPECT_TRUE(log_.Contains("the background save of " + (dir_ / "no/a.dat") + " failed"));

  // A record that cannot be serialised (a text that is not UTF-8) queues nothing.
  const std::string path = dir_ / "a.dat";
  FileHelper::SaveMainThread(Json{{"v", 1}}, path);
  const auto before = FileHelper::Queue().executedCount();
  // The record is turned into text on the calling thread before anything is queued, so the failure
  // is logged at once and the executed count stays the same.
  FileHelper::SaveAsync(Json{{"v", std::string("\xff\xfe")}}, path);
  FileHelper::Queue().WaitIdle();
  EXPECT_EQ(FileHelper::Queue().executedCount(), before);
  EXPECT_TRUE(log_.Contains("cannot be serialised"));
  EXPECT_THROW(FileHelper::SaveMainThread(Json{{"v", std::string("\xff")}}, path), std::exception);
  EXPECT_EQ(FileHelper::LoadText(path, false), R"({"v":1})");
}

TEST_F(FileHelperTest, ShutdownWritesWhatIsQueuedThenAcceptsNewSaves) {
  BlockSaveThread();
  FileHelper::SaveAsync(Json{{"a", 1}}, dir_ / "a.dat");
  FileHelper::SaveAsync(Json{{"b", 1}}, dir_ / "b.dat");
  // Shutdown() waits for the queued saves and so for the blocked task. Open() has to come from
  // another thread, or this one would wait forever.
  std::thread opener([this] { Open(); });
  FileHelper::Shutdown();
  opener.join();
  EXPECT_EQ(FileHelper::LoadText(dir_ / "a.dat", false), R"({"a":1})");
  EXPECT_EQ(FileHelper::LoadText(dir_ / "b.dat", false), R"({"b":1})");
  // A save after Shutdown() gets a working queue again, and the second Shutdown() writes it out
  // before returning.
  FileHelper::SaveAsync(Json{{"a", 2}}, dir_ / "a.dat");
  FileHelper::Shutdown();
  EXPECT_EQ(FileHelper::LoadText(dir_ / "a.dat", false), R"({"a":2})");
}

}  // namespace
