#include "support/StandInSimulator.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

void WriteScript(const fs::path& p, const std::string& body) {
  std::ofstream(p) << "#!/bin/sh\n" << body;
  fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// $1 is the scenario file. The job name is its CHID, else its name without the extension.
constexpr const char* kSimulator = R"SH(
chid=$(sed -n "s/.*CHID *= *'\([^']*\)'.*/\1/p" "$1" | head -n 1)
[ -n "$chid" ] || chid="${1%.*}"
out="$chid.out"
rm -f "$out"
# STANDIN_FAIL=input stops on an input error as the real one does: a word on standard
# error and nothing in the log. STANDIN_FAIL=segv crashes after the first step.
if [ "$STANDIN_FAIL" = input ]; then
  printf ' ERROR: Problem with OBST line\n' >&2
  exit 0
fi
printf '\n Fire Dynamics Simulator\n\n Version          : 5.5.3; MPI Disabled; OpenMP Disabled\n' > "$out"
printf ' Job TITLE        : \n Job ID string    : %s\n\n' "$chid" >> "$out"
step=0
waited=0
for t in $STANDIN_TIMES; do
  step=$((step + 1))
  while [ ! -e "go$step" ]; do
    if [ -e "$chid.stop" ]; then
      printf '\n STOP: FDS stopped by user\n' >> "$out"
      exit 0
    fi
    waited=$((waited + 1))
    [ $waited -gt 1500 ] && exit 1
    sleep 0.02
  done
  printf '       Time Step %6d   December 15, 2026  12:00:00\n' $step >> "$out"
  printf '       ----------------------------------------------\n' >> "$out"
  printf '       Mesh    1, Cycle %6d\n       CPU/step:     0.112 s, Total CPU:       0.11 s\n' $step >> "$out"
  printf '       Time step:    0.10000 s, Total time: %10s s\n' "$t" >> "$out"
  printf '       Max CFL number:  0.31E+00 at ( 14, 12, 13)\n' >> "$out"
  if [ "$STANDIN_FAIL" = segv ]; then
    printf 'forrtl: severe (174): SIGSEGV, segmentation fault occurred\n' >&2
    kill -SEGV $$
  fi
done
printf '\n STOP: FDS completed successfully\n' >> "$out"
)SH";

// The MPI build: every rank notes its arguments in rank<N>.args; rank 0 then runs as the
// serial simulator does, the others end at once.
constexpr const char* kMpiSimulator = R"SH(
rank=${OMPI_COMM_WORLD_RANK:-${PMI_RANK:-${SLURM_PROCID:-0}}}
printf '%s\n' "$@" > "rank$rank.args"
[ "$rank" = 0 ] || exit 0
exec "$(dirname "$0")/fds5" "$@"
)SH";

}  // namespace

StandInSimulator::StandInSimulator(const std::vector<std::string>& times) {
  for (const char* name : {"PATH", "TERMINAL", "SHELL", "STANDIN_TIMES", "STANDIN_FAIL"}) {
    const char* v = std::getenv(name);
    m_saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
  }
  m_root = MakeTempDir("standin");
  if (m_root.empty()) return;
  fs::path bin = fs::path(m_root) / "bin";
  fs::create_directory(bin);
  WriteScript(bin / "fds5", kSimulator);
  WriteScript(bin / "fds5_mpi", kMpiSimulator);
  WriteScript(bin / "smokeview", "exit 0\n");
  WriteScript(bin / "x-terminal-emulator", "[ \"$1\" = -e ] && shift\nexec \"$@\"\n");
  std::string joined;
  for (const std::string& t : times) joined += (joined.empty() ? "" : " ") + t;
  setenv("STANDIN_TIMES", joined.c_str(), 1);
  setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
  unsetenv("TERMINAL");
  setenv("SHELL", "/bin/true", 1);  // the kept-open shell ends at once here
  m_bin = bin.string();
}

StandInSimulator::~StandInSimulator() {
  for (const Saved& s : m_saved) {
    if (s.value) setenv(s.name.c_str(), s.value->c_str(), 1);
    else unsetenv(s.name.c_str());
  }
  RemoveTempDir(m_root);
}

void StandInSimulator::Release(const std::string& folder, int n) {
  std::ofstream(fs::path(folder) / ("go" + std::to_string(n)));
}
