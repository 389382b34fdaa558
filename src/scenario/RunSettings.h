// What a scenario file says about its own run: the job name the simulator gives its output
// files (CHID on &HEAD) and the simulated time it stops at (T_END on &TIME). Read straight
// from the records, so the editor names the same files the simulator writes.
#pragma once
#include <string>
#include <string_view>

namespace scenario {

// The simulator's end time when &TIME gives none, in seconds.
constexpr double kDefaultEndTime = 1.0;

struct RunSettings {
  std::string chid;  // empty when &HEAD gives none
  double tEnd = kDefaultEndTime;
  bool tEndGiven = false;
};

// Reads CHID and T_END from the &HEAD and &TIME records of scenario text as FDS 5 does:
// every record of the group in turn, the last one that gives a name holding.
RunSettings ReadRunSettings(std::string_view text);

// The same for a file on disk, whatever of the editor's encodings it is in. A file that
// cannot be read gives the defaults.
RunSettings ReadRunSettingsFromFile(const std::string& path);

// A file name without its extension (the part from its last dot), as the simulator names
// a job the scenario does not name: "room.fds" -> "room", "case.v2.txt" -> "case.v2".
std::string NameWithoutExtension(const std::string& fileName);

// The job name the simulator will use for a file of this name with these settings:
// the CHID, or "output" when the file gives none.
std::string JobName(const std::string& fileName, const RunSettings& settings);

}  // namespace scenario
