// Temporary folders for test fixtures: made under $TMPDIR (or /tmp when unset), removed
// with everything in them, never through a shell.
#pragma once
#include <filesystem>
#include <string>

// A new, empty folder named scorchpad-<tag>-XXXXXX; empty when none could be made.
std::string MakeTempDir(const char* tag);
// Removes the folder and all it holds, first giving back the owner's rights that a test
// may have taken away; a missing folder is fine.
void RemoveTempDir(const std::filesystem::path& dir);

// A folder that lives as long as the object.
struct TempDir {
  explicit TempDir(const char* tag = "test") : path(MakeTempDir(tag)) {}
  ~TempDir() { RemoveTempDir(path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
};
