// Loading and saving scenario files of 1, 10 and 100 MB in ANSI (GBK), UTF-8 and UTF-16LE,
// each next to a floor measured on the same file in the same run:
//   LoadFloor  read the whole file into memory and count its line breaks with memchr;
//   SaveFloor  write the file's bytes to a new file beside the target, fsync, rename.
// At the end a table gives every load and save as a multiple of its floor, and the memory
// the loaded document holds per byte of file (with and without the line records).
//
// With BENCHMARK_REPETITIONS=N in the environment the table takes the best of N runs.
// Files are generated once under $TMPDIR/scorchpad-bench (or /tmp) and kept for later runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/EditDoc.h"
#include "engine/FileCodec.h"
#include "platform/CodePage.h"

namespace {

const char* const kEncNames[] = {"", "ansi", "utf8", "utf16le"};

std::string BenchDir() {
  const char* t = std::getenv("TMPDIR");
  std::string dir = std::string(t && *t ? t : "/tmp") + "/scorchpad-bench";
  ::mkdir(dir.c_str(), 0755);
  return dir;
}

std::string FilePath(int mb, int enc) {
  return BenchDir() + "/obst_" + std::to_string(mb) + "mb_" + kEncNames[enc] + ".fds";
}

// The bytes of a line of UTF-16 text in one of the three encodings, CR LF appended.
std::string Encode(const std::u16string& line, int enc) {
  std::u16string text = line + u"\r\n";
  std::string out;
  if (enc == 1) {
    int n = codepage::FromUtf16(text.data(), int(text.size()), nullptr, 0);
    out.resize(n);
    codepage::FromUtf16(text.data(), int(text.size()), out.data(), n);
  } else if (enc == 2) {
    out.resize(Utf16ToUtf8(text.data(), int(text.size()), nullptr, 0));
    Utf16ToUtf8(text.data(), int(text.size()), reinterpret_cast<BYTE*>(out.data()),
                int(out.size()));
  } else {
    out.assign(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  }
  return out;
}

std::u16string Widen(const char* ascii) {
  std::u16string s;
  while (*ascii) s.push_back(char16_t(BYTE(*ascii++)));
  return s;
}

// Mostly obstructions, now and then a vent or a hole, one line in eight with a Chinese
// comment after the closing slash, and a Chinese heading every few hundred lines.
void Generate(const std::string& path, int mb, int enc) {
  static const char16_t* const comments[] = {
      u" ! 一层东侧隔墙",     u" ! 楼梯间防火门", u" ! 二层办公室吊顶",
      u" ! 通风管道（主干）", u" ! 商场中庭玻璃幕墙", u" ! 地下车库柱子",
      u" ! 设备间",           u" ! 走廊尽头窗户"};
  static const char* const surfs[] = {"INERT", "WALL", "CONCRETE", "GYPSUM", "GLASS", "STEEL"};
  const std::size_t target = std::size_t(mb) << 20;
  std::string out;
  out.reserve(target + 256);
  // Both Unicode files carry the signature this program writes, so a save reproduces them.
  if (enc == 2) out = "\xEF\xBB\xBF";
  if (enc == 3) out = "\xFF\xFE";
  unsigned seed = 12345;
  auto rnd = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 8; };
  char buf[160];
  for (long i = 0; out.size() < target; ++i) {
    std::u16string line;
    unsigned r = rnd();
    if (i % 400 == 0) {
      line = u"! ======== 第" + Widen(std::to_string(i / 400 + 1).c_str()) + u"区 障碍物 ========";
    } else if (r % 50 == 0) {
      std::snprintf(buf, sizeof buf, "&VENT XB=%.2f,%.2f,%.2f,%.2f,0.00,0.00, SURF_ID='OPEN' /",
                    (r % 900) / 10.0, (r % 900) / 10.0 + 1.0, (r % 700) / 10.0,
                    (r % 700) / 10.0 + 1.5);
      line = Widen(buf);
    } else {
      double x = (r % 1000) / 10.0, y = (rnd() % 800) / 10.0, z = (rnd() % 60) / 10.0;
      std::snprintf(buf, sizeof buf, "&%s XB=%.2f,%.2f,%.2f,%.2f,%.2f,%.2f, SURF_ID='%s' /",
                    r % 23 == 0 ? "HOLE" : "OBST", x, x + 0.2 + (r % 7) / 10.0, y,
                    y + 0.2 + (r % 5) / 10.0, z, z + 0.2 + (r % 9) / 10.0, surfs[r % 6]);
      line = Widen(buf);
      if (r % 8 == 0) line += comments[(r >> 3) % 8];
    }
    out += Encode(line, enc);
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

const std::string& EnsureFile(int mb, int enc) {
  static std::map<std::pair<int, int>, std::string> made;
  auto it = made.find({mb, enc});
  if (it != made.end()) return it->second;
  std::string path = FilePath(mb, enc);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || st.st_size < (off_t(mb) << 20)) Generate(path, mb, enc);
  return made[{mb, enc}] = path;
}

std::size_t FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? std::size_t(st.st_size) : 0;
}

std::string ReadAll(const std::string& path) {
  std::string bytes(FileSize(path), '\0');
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  return bytes;
}

std::size_t HeapInUse() {
  struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

// Messages from the framework go to the benchmark's error stream and fail the run.
struct QuietHost : DocumentHost {
  void ReportError(const std::string& m) override {
    std::fprintf(stderr, "error: %s\n", m.c_str());
  }
  int AskSaveChanges(const std::string&) override { return IDNO; }
  bool PromptSavePath(const std::string&, std::string&) override { return false; }
};
QuietHost g_host;

void SetRate(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
  state.counters["MB/s"] =
      benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// Anonymous memory of its own, untouched until read into and returned to the system after.
class FreshBuffer {
 public:
  explicit FreshBuffer(std::size_t size) : m_size(size ? size : 1) {
    void* p = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    m_data = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
    if (!m_data) throw std::bad_alloc();
  }
  ~FreshBuffer() { ::munmap(m_data, m_size); }
  FreshBuffer(const FreshBuffer&) = delete;
  FreshBuffer& operator=(const FreshBuffer&) = delete;
  char* get() const { return m_data; }

 private:
  std::size_t m_size;
  char* m_data;
};

void BM_LoadFloor(benchmark::State& state) {
  const std::string& path = EnsureFile(int(state.range(0)), int(state.range(1)));
  const std::size_t size = FileSize(path);
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Fresh pages every time, as the load gets: a heap buffer would be handed back the
    // pages the previous iteration already touched, and the floor would not be a floor.
    FreshBuffer buf(size);
    std::size_t got = 0;
    while (got < size) {
      ssize_t r = ::read(fd, buf.get() + got, size - got);
      if (r <= 0) break;
      got += std::size_t(r);
    }
    ::close(fd);
    std::size_t lines = 0;
    for (const char* p = buf.get();
         (p = static_cast<const char*>(std::memchr(p, '\n', size - std::size_t(p - buf.get()))));
         ++p)
      ++lines;
    benchmark::DoNotOptimize(lines);
  }
  SetRate(state, size);
}

void BM_Load(benchmark::State& state) {
  const std::string& path = EnsureFile(int(state.range(0)), int(state.range(1)));
  const std::size_t size = FileSize(path);
  double held = 0, records = 0;
  for (auto _ : state) {
    std::size_t before = HeapInUse();
    auto doc = std::make_unique<CLumEditDoc>();
    if (!doc->OnOpenDocument(path.c_str())) {
      state.SkipWithError("open failed");
      break;
    }
    held = double(HeapInUse() - before);
    records = double(doc->LineCount() + doc->LineSpare()) * sizeof(EditLine);
    state.PauseTiming();  // freeing the document is not part of loading
    doc.reset();
    state.ResumeTiming();
  }
  SetRate(state, size);
  state.counters["held/byte"] = held / double(size);
  state.counters["text/byte"] = (held - records) / double(size);
}

void BM_SaveFloor(benchmark::State& state) {
  const std::string& path = EnsureFile(int(state.range(0)), int(state.range(1)));
  const std::size_t size = FileSize(path);
  const std::string bytes = ReadAll(path);
  const std::string target = BenchDir() + "/saved_floor.fds";
  for (auto _ : state) {
    std::string tmp = target + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    const char* p = bytes.data();
    std::size_t left = size;
    while (left > 0) {
      ssize_t w = ::write(fd, p, left > (1u << 16) ? (1u << 16) : left);
      if (w <= 0) break;
      p += w;
      left -= std::size_t(w);
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(tmp.c_str(), target.c_str());
  }
  ::unlink(target.c_str());
  SetRate(state, size);
}

void BM_Save(benchmark::State& state) {
  const std::string& path = EnsureFile(int(state.range(0)), int(state.range(1)));
  const std::size_t size = FileSize(path);
  CLumEditDoc doc;
  if (!doc.OnOpenDocument(path.c_str())) {
    state.SkipWithError("open failed");
    return;
  }
  const std::string target = BenchDir() + "/saved_doc.fds";
  doc.SetPathName(target.c_str());
  for (auto _ : state) {
    if (!doc.OnSaveDocument(target.c_str())) {
      state.SkipWithError("save failed");
      break;
    }
  }
  if (ReadAll(target) != ReadAll(path)) state.SkipWithError("saved file differs from the original");
  ::unlink(target.c_str());
  SetRate(state, size);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int mb : {1, 10, 100})
    for (int enc : {1, 2, 3}) b->Args({mb, enc});
  b->ArgNames({"MB", "enc"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_LoadFloor)->Apply(Sizes);
BENCHMARK(BM_Load)->Apply(Sizes);
BENCHMARK(BM_SaveFloor)->Apply(Sizes);
BENCHMARK(BM_Save)->Apply(Sizes);

// Prints the usual table, then each load and save as a multiple of its floor.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      // With repetitions the best run stands: other work on the machine only adds time.
      Entry& e = m_entries[r.benchmark_name()];
      if (e.ms > 0 && e.ms <= r.GetAdjustedRealTime()) continue;
      e.ms = r.GetAdjustedRealTime();
      e.cpu = r.GetAdjustedCPUTime();
      auto held = r.counters.find("held/byte");
      if (held != r.counters.end()) e.held = held->second.value;
      auto text = r.counters.find("text/byte");
      if (text != r.counters.end()) e.text = text->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto& out = GetOutputStream();
    char line[200];
    out << "\nRatios to the floor (goals: ANSI load <= 3x, UTF-8 load <= 6x; memory held <= "
           "1.5x file + line records):\n";
    out << "(ratio: wall clock; cpu ratio: CPU time, steadier when other work shares the "
           "machine)\n";
    std::snprintf(line, sizeof line, "%-28s %9s %9s %7s %9s %10s %10s\n", "case", "ms", "floor ms",
                  "ratio", "cpu ratio", "held/byte", "text/byte");
    out << line;
    for (const char* kind : {"Load", "Save"}) {
      for (const auto& [name, e] : m_entries) {
        std::string prefix = std::string("BM_") + kind + "/";
        if (name.rfind(prefix, 0) != 0) continue;
        std::string floorName = std::string("BM_") + kind + "Floor/" + name.substr(prefix.size());
        auto f = m_entries.find(floorName);
        if (f == m_entries.end()) continue;
        int n =
            std::snprintf(line, sizeof line, "%-28s %9.2f %9.2f %6.2fx %8.2fx", name.c_str() + 3,
                          e.ms, f->second.ms, e.ms / f->second.ms, e.cpu / f->second.cpu);
        if (e.held > 0 && n > 0)
          std::snprintf(line + n, sizeof line - std::size_t(n), " %10.3f %10.3f", e.held, e.text);
        out << line << '\n';
        continue;
        out << line;
      }
    }
  }

 private:
  struct Entry {
    double ms = 0, cpu = 0, held = 0, text = 0;
  };
  std::map<std::string, Entry> m_entries;
};

}  // namespace

int main(int argc, char** argv) {
  SetDocumentHost(&g_host);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
