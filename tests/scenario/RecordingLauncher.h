// A process launcher that starts nothing: it answers program look-ups and environment
// reads from tables and records every start it is asked for.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/Process.h"

struct RecordingLauncher : platform::IProcessLauncher {
  struct Start {
    std::string program;
    std::vector<std::string> args;
    std::string workingDir;
  };

  std::map<std::string, std::string> installed;  // bare name -> full path
  std::map<std::string, std::string> environment;
  std::vector<Start> starts;
  bool refuseStarts = false;

  std::optional<std::string> FindProgram(const std::string& name) const override {
    if (!name.empty() && name[0] == '/') {
      for (const auto& [bare, path] : installed)
        if (path == name) return path;
      return std::nullopt;
    }
    auto it = installed.find(name);
    if (it == installed.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> GetEnv(const std::string& name) const override {
    auto it = environment.find(name);
    if (it == environment.end()) return std::nullopt;
    return it->second;
  }
  bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workingDir, std::string* error) override {
    starts.push_back({program, args, workingDir});
    if (refuseStarts || !FindProgram(program)) {
      if (error) *error = program + ": not found";
      return false;
    }
    return true;
  }
};

// Puts a launcher in place for one scope.
struct ScopedLauncher {
  platform::IProcessLauncher* previous;
  explicit ScopedLauncher(platform::IProcessLauncher* l) : previous(platform::SetProcessLauncher(l)) {}
  ~ScopedLauncher() { platform::SetProcessLauncher(previous); }
};
