#include "support/TempDir.h"

#include <stdlib.h>

#include <system_error>
#include <vector>

namespace fs = std::filesystem;

std::string MakeTempDir(const char* tag) {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/scorchpad-" + tag + "-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  return ::mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

void RemoveTempDir(const fs::path& dir) {
  if (dir.empty()) return;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(dir, ec))) return;
  // Folders a test made unreadable or unwritable could not be emptied otherwise.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(dir, ec);
}
