/*
 * Replaces real files in a temporary folder and checks what a reader finds after a plain replace,
 * a failed write and a killed writer. Sync order is seen by taking over fsync for the whole
 * program and logging paths while a flag is set. The two destructive cases fork a child that calls
 * ReplaceFileRaw, so the lowered limit or the kill hits only the child; the parent waits for its
 * end before reading the file.
 */
#include "engine/device/file_replace.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/syscall.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// While recording, the paths the engine syncs, in order. The engine library's calls
// to fsync resolve to the definition below, which this program exports.
std::atomic<bool> recordingSyncs{false};
// Held while a path is appended, as fsync can be called from more than one thread.
std::mutex syncedMutex;
std::vector<std::string> synced;

}  // namespace

// C linkage gives this the plain name that library calls bind to. The path is looked up at the
// time of the call, so a file synced before its rename is logged under its temporary name.
extern "C" int fsync(int fd) {
  if (recordingSyncs) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n > 0) {
      std::lock_guard lock(syncedMutex);
      // readlink writes no terminating zero, so the length has to come from its result.
      synced.emplace_back(target, static_cast<std::size_t>(n));
    }
  }
  // Goes straight to the kernel; calling fsync by name here would recurse.
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The second text is shorter than the first, so overwriting in place without truncating would show
// as "2irst".
TEST(ReplaceFile, ReplacesContentAndLeavesNoTemporaryFile) {
  vesk_test::TempDir dir;
  const std::string file = dir / "a.dat";
  ASSERT_EQ(engine::ReplaceFile(file, "first"), "");
  ASSERT_EQ(engine::ReplaceFile(file, "2"), "");
  EXPECT_EQ(Read(file), "2");
  EXPECT_FALSE(std::filesystem::exists(engine::ReplaceTempPath(file)));
}

TEST(ReplaceFile, SyncsTheFileThenTheFolderThatHoldsTheRename) {
  vesk_test::TempDir dir;
  // The links under /proc hold resolved paths, so a temporary folder reached through a symlink
  // would otherwise not compare equal.
  const std::string folder = std::filesystem::canonical(dir.path()).string();
  synced.clear();
  recordingSyncs = true;
  const std::string err = engine::ReplaceFile(folder + "/a.dat", "x");
  recordingSyncs = false;
  ASSERT_EQ(err, "");
  // Content goes to disk before the rename can expose it; the folder's sync then makes the rename
  // itself last.
  EXPECT_EQ(synced, (std::vector<std::string>{folder + "/a.dat.tmp", folder}));
}

TEST(ReplaceFile, MissingFolderIsReportedNotCreated) {
  vesk_test::TempDir dir;
  std::string err = engine::ReplaceFile(dir / "no/a.dat", "x");
  EXPECT_NE(err.find("no/a.dat"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

// A write that fails midway (here: the file-size limit, as a full disk would) keeps
// the old content whole.
TEST(ReplaceFile, WriteFailingMidwayKeepsOldContent) {
  vesk_test::TempDir dir;
  const std::string file = dir / "a.dat";
  const std::string oldText(3000, 'o');
  ASSERT_EQ(engine::ReplaceFile(file, oldText), "");
  const std::string newText(100000, 'n');
  const std::string temp = engine::ReplaceTempPath(file);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal kills the process; ignored, the write past the limit fails with an
    // error the code can report.
    signal(SIGXFSZ, SIG_IGN);
    // 4096 bytes lies between the old text's 3000 and the new text's 100000, so the write can
    // begin but not finish.
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    int err = engine::ReplaceFileRaw(file.c_str(), temp.c_str(), newText.data(), newText.size());
    // _exit skips the exit handlers and stream buffers copied from the parent. Status 3 means the
    // error was reported.
    _exit(err == 0 ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(Read(file), oldText);
  EXPECT_FALSE(std::filesystem::exists(temp));
}

// A writer killed at arbitrary moments leaves one whole version, never a mix or a
// truncated file.
TEST(ReplaceFile, KilledWriterLeavesOldOrNewContent) {
  vesk_test::TempDir dir;
  const std::string file = dir / "a.dat";
  const std::string temp = engine::ReplaceTempPath(file);
  const std::string a(1 << 20, 'a');
  // 1572864 bytes against 1048576 for a: with both letter and length different, a mix or a cut-off
  // file equals neither.
  const std::string b(3 << 19, 'b');
  ASSERT_EQ(engine::ReplaceFile(file, a), "");

  for (int round = 0; round < 20; ++round) {
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFd[0]);
      for (unsigned i = 0;; ++i) {
        const std::string& text = (i % 2 == 0) ? b : a;
        if (engine::ReplaceFileRaw(file.c_str(), temp.c_str(), text.data(), text.size()) != 0) _exit(4);
        char c = 'w';
        if (write(pipeFd[1], &c, 1) != 1) _exit(5);
      }
    }
    // With the parent's write end closed, a child that exits early makes the read below return 0
    // instead of blocking.
    close(pipeFd[1]);
    // Let the child finish a varying number of replaces, then kill it mid-way.
    for (int k = 0; k < round % 4; ++k) {
      char c;
      ASSERT_EQ(read(pipeFd[0], &c, 1), 1);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFd[0]);
    const std::string now = Read(file);
    EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
}

}  // namespace
