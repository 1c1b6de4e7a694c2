#pragma once
// Replacing a file so that a crash, a kill or a full disk at any moment leaves either
// the old or the new content, never an empty or short file: the bytes go to a
// temporary file in the same folder, are flushed to the disk, then renamed over the
// old file, and the folder is synced so that the rename itself is on the disk.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The temporary file used while `path` is replaced. One writer per path at a time.
std::string ReplaceTempPath(const std::string& path);

// Replaces `path` with `data`. Returns the empty string on success, else the reason.
// The folder must exist; the old file is untouched on failure, except when only the
// final sync of the folder fails: the new content is then in place but may not
// survive a power loss.
std::string ReplaceFile(const std::string& path, std::string_view data);

// The same, with the temporary path given. Uses system calls only (no allocation), so
// it may run in a child process right after fork. Returns 0 or the errno value.
int ReplaceFileRaw(const char* path, const char* tempPath, const void* data, std::size_t size);

}  // namespace engine
