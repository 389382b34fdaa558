// Whether the editor should treat a file as read-only: the current user may not write it,
// or it lies on a file system mounted read-only. A file whose status cannot be read
// counts as writable, so a passing glitch never locks the user out of their own file.
#pragma once
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <functional>

namespace scenario {

// The system calls the check makes; tests replace them to play situations a test
// process cannot set up (a read-only mount; a permission refusal while running as root).
struct FileSystemCalls {
  std::function<int(const char*, struct stat*)> stat = [](const char* p, struct stat* s) {
    return ::stat(p, s);
  };
  std::function<int(const char*, int)> access = [](const char* p, int mode) {
    return ::access(p, mode);
  };
  std::function<int(const char*, struct statvfs*)> statvfs = [](const char* p,
                                                                 struct statvfs* s) {
    return ::statvfs(p, s);
  };
};

bool IsReadOnlyFile(const char* path, const FileSystemCalls& calls = {});

}  // namespace scenario
