#include "scenario/ReadOnlyFile.h"

#include <unistd.h>

#include <cerrno>

namespace scenario {

bool IsReadOnlyFile(const char* path, const FileSystemCalls& calls) {
  if (!path || !*path) return false;
  struct stat st;
  if (calls.stat(path, &st) != 0) return false;
  if (calls.access(path, W_OK) != 0) {
    // Only a refusal counts; a file that vanished meanwhile or an odd error says nothing
    // about the user's right to write it.
    if (errno == EACCES || errno == EPERM || errno == EROFS) return true;
    return false;
  }
  struct statvfs fs;
  if (calls.statvfs(path, &fs) == 0 && (fs.f_flag & ST_RDONLY)) return true;
  return false;
}

}  // namespace scenario
