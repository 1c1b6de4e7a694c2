#include "engine/device/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstring>

namespace engine {

std::string ReplaceTempPath(const std::string& path) { return path + ".tmp"; }

namespace {

int WriteAll(int fd, const char* p, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Syncs the folder that holds `path`, so that a rename in it survives a power loss.
// No allocation: the folder's name is copied into a buffer on the stack.
int SyncFolderOf(const char* path) {
  char folder[PATH_MAX];
  const char* slash = std::strrchr(path, '/');
  if (!slash) {
    folder[0] = '.';
    folder[1] = '\0';
  } else {
    std::size_t n = static_cast<std::size_t>(slash - path);
    if (n == 0) n = 1;  // the root folder
    if (n >= sizeof folder) return ENAMETOOLONG;
    std::memcpy(folder, path, n);
    folder[n] = '\0';
  }
  int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = 0;
  // Some file systems cannot sync a folder; there is nothing more to do on them.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) err = errno;
  ::close(fd);
  return err;
}

}  // namespace

int ReplaceFileRaw(const char* path, const char* tempPath, const void* data, std::size_t size) {
  int fd = ::open(tempPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int err = WriteAll(fd, static_cast<const char*>(data), size);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tempPath, path) != 0) err = errno;
  if (err != 0) {
    ::unlink(tempPath);
    return err;
  }
  return SyncFolderOf(path);
}

std::string ReplaceFile(const std::string& path, std::string_view data) {
  const std::string temp = ReplaceTempPath(path);
  int err = ReplaceFileRaw(path.c_str(), temp.c_str(), data.data(), data.size());
  if (err == 0) return {};
  return "cannot write " + path + ": " + std::strerror(err);
}

}  // namespace engine
