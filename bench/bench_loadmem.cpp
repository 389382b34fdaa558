// Loading a scenario file (ANSI) of 1, 10, 50 and 100 MB: time against the read-and-count
// floor, and the process's memory per file byte, both at its peak during the load and what
// the loaded document keeps. Memory is the resident set (VmHWM, VmRSS), so it counts what
// the heap and the scratch mappings really hold. Medians of five loads each.
//   goals: load <= 3x the floor at 1 MB and <= 1.5x at 50 MB; peak <= 2.0 bytes per file
//   byte at 10, 50, 100 MB; retained <= 1.9 at every size.
//   earlier: 1 MB load 25 ms against a 4.7 ms floor, 50 MB 1.85x; peak 3.0, 1 MB kept 3.8.
// Files are generated once under $TMPDIR/scorchpad-bench (or /tmp) and kept.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchDocs.h"
#include "engine/EditDoc.h"
#include "platform/DocFramework.h"

namespace {

using Clock = std::chrono::steady_clock;

struct QuietHost : DocumentHost {
  void ReportError(const std::string& m) override { std::fprintf(stderr, "error: %s\n", m.c_str()); }
  int AskSaveChanges(const std::string&) override { return IDNO; }
  bool PromptSavePath(const std::string&, std::string&) override { return false; }
};
QuietHost g_host;

std::string FileFor(int mb) {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/scorchpad-bench";
  ::mkdir(dir.c_str(), 0700);
  std::string path = dir + "/loadmem_" + std::to_string(mb) + "mb.fds";
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && st.st_size > 0) return path;
  std::mt19937 rng(11);
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < mb; ++i) out << bench::MakeChunk(rng, 1 << 20);
  return path;
}

// kB of the resident set line `key` of /proc/self/status.
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n + 1);
  return 0;
}

void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Floor(const std::string& path, std::size_t size) {
  std::vector<double> runs;
  for (int rep = 0; rep < 5; ++rep) {
    auto t0 = Clock::now();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    char* buf = static_cast<char*>(p);
    std::size_t got = 0;
    while (got < size) {
      ssize_t r = ::read(fd, buf + got, size - got);
      if (r <= 0) break;
      got += std::size_t(r);
    }
    ::close(fd);
    std::size_t lines = 0;
    for (const char* q = buf; (q = static_cast<const char*>(std::memchr(q, '\n', size - std::size_t(q - buf)))); ++q)
      ++lines;
    benchmark::DoNotOptimize(lines);
    ::munmap(p, size);
    runs.push_back(Ms(t0, Clock::now()));
  }
  return Median(runs);
}

}  // namespace

int main() {
  SetDocumentHost(&g_host);
  std::printf("%-6s %9s %9s %7s %6s %7s %6s %9s %6s\n", "MB", "load ms", "floor ms", "ratio",
              "goal", "peak/B", "goal", "kept/B", "goal");
  for (int mb : {1, 10, 50, 100}) {
    const std::string path = FileFor(mb);
    struct stat st;
    ::stat(path.c_str(), &st);
    const std::size_t size = std::size_t(st.st_size);
    const double floor = Floor(path, size);
    std::vector<double> times, peaks, kept;
    for (int rep = 0; rep < 5; ++rep) {
      malloc_trim(0);
      const long base = StatusKb("VmRSS:");
      ResetPeak();
      auto t0 = Clock::now();
      auto doc = std::make_unique<CLumEditDoc>();
      if (!doc->OnOpenDocument(path.c_str())) {
        std::printf("open failed\n");
        return 1;
      }
      times.push_back(Ms(t0, Clock::now()));
      peaks.push_back(double(StatusKb("VmHWM:") - base) * 1024 / double(size));
      kept.push_back(double(StatusKb("VmRSS:") - base) * 1024 / double(size));
      doc.reset();
    }
    const double t = Median(times), ratio = t / floor;
    const double ratioGoal = mb == 1 ? 3.0 : mb == 50 ? 1.5 : 0;
    const double peak = Median(peaks), keep = Median(kept);
    char goal1[16] = "-", goal2[16] = "-";
    if (ratioGoal > 0) std::snprintf(goal1, sizeof goal1, "%s%.1fx", ratio <= ratioGoal ? "" : "!", ratioGoal);
    if (mb >= 10) std::snprintf(goal2, sizeof goal2, "%s2.0", peak <= 2.0 ? "" : "!");
    std::printf("%-6d %9.2f %9.2f %6.2fx %6s %7.2f %6s %9.2f %6s\n", mb, t, floor, ratio, goal1,
                peak, goal2, keep, keep <= 1.9 ? "1.9" : "!1.9");
    std::fflush(stdout);
  }
  std::printf("(! marks a figure above its goal)\n");
  return 0;
}
