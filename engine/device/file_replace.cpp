#include "engine/device/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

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
  // The folder is not synced: after a power loss the rename may be lost, which
  // leaves the old content, still whole.
  return 0;
}

std::string ReplaceFile(const std::string& path, std::string_view data) {
  const std::string temp = ReplaceTempPath(path);
  int err = ReplaceFileRaw(path.c_str(), temp.c_str(), data.data(), data.size());
  if (err == 0) return {};
  return "cannot write " + path + ": " + std::strerror(err);
}

}  // namespace engine
