// A stand-in for the simulator and a terminal, put first on PATH for the scope of a test.
// The stand-in fds5 writes CHID.out as the real one does (a header, then a block per time
// step, then its STOP line), one time step for each file go1, go2 … the test creates in
// the output folder, and ends cleanly with "STOP: FDS stopped by user" as soon as it finds
// CHID.stop there. It gives up on its own after a while, so no test leaves it behind.
// STANDIN_FAIL (input, segv) makes it fail as the real one does; fds5_mpi beside it is
// the MPI build, each rank noting its arguments in rank<N>.args.
#pragma once
#include <optional>
#include <string>
#include <vector>

class StandInSimulator {
 public:
  // `times`: the simulated time each step reports; after the last the run completes.
  explicit StandInSimulator(const std::vector<std::string>& times);
  ~StandInSimulator();
  StandInSimulator(const StandInSimulator&) = delete;
  StandInSimulator& operator=(const StandInSimulator&) = delete;

  bool Ready() const { return !m_bin.empty(); }
  const std::string& BinFolder() const { return m_bin; }
  // Lets the run write step `n` (from 1) in `folder`.
  static void Release(const std::string& folder, int n);

 private:
  struct Saved {
    std::string name;
    std::optional<std::string> value;
  };
  std::string m_root, m_bin;
  std::vector<Saved> m_saved;
};

// Calls `done` (after `poll`) until it holds or about ten seconds have passed.
template <class Poll, class Done>
bool WaitUntil(Poll&& poll, Done&& done);

#include <chrono>
#include <thread>

template <class Poll, class Done>
bool WaitUntil(Poll&& poll, Done&& done) {
  for (int i = 0; i < 500; ++i) {
    poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}
