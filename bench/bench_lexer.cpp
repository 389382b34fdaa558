// Lexing speed over a large generated scenario file: the run pass over every line, the
// state pass over every line, and a floor that only walks the same bytes once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/EditGlobals.h"
#include "engine/EditLine.h"
#include "syntax/Lexer.h"
#include "base/TypeInfo.h"

namespace {

constexpr std::size_t kTargetBytes = 100u << 20;

const char* const kGroups[] = {
    "&BNDF", "&CLIP", "&CTRL", "&DEVC", "&DUMP", "&HEAD", "&HOLE", "&INIT", "&ISOF", "&MATL",
    "&MESH", "&MISC", "&MULT", "&OBST", "&PART", "&PRES", "&PROF", "&PROP", "&RADI", "&RAMP",
    "&REAC", "&SLCF", "&SPEC", "&SURF", "&TAIL", "&TABL", "&TIME", "&TRNX", "&VENT", "&ZONE"};
const char* const kParams[] = {
    "XB", "SURF_ID", "ID", "IJK", "CHID", "TITLE", "COLOR", "HRRPUA", "QUANTITY", "XYZ",
    "T_END", "DT", "MATL_ID", "THICKNESS", "CONDUCTIVITY", "SPECIFIC_HEAT", "DENSITY",
    "EMISSIVITY", "RGB", "TRANSPARENCY", "PBX", "PBY", "PBZ", "DEVC_ID", "CTRL_ID", "RAMP_ID",
    "SURF_IDS", "SURF_ID6", "TMP_FRONT", "FUEL", "SOOT_YIELD", "CO_YIELD", "MESH_NUMBER"};

// The FDS scheme's shape: three classes, 30 group names, 358 parameter names (the rest
// padded with names of the same form), four operators, its delimiters and markers.
std::unique_ptr<CMyEditTypeInfo> MakeScheme() {
  auto s = std::make_unique<CMyEditTypeInfo>();
  s->syntaxColoring = 1;
  int k = s->AddKeywordClass(ColorEntry{0, 0x40009C, "keyword"});
  for (const char* g : kGroups) s->AddKeyword(k, g);
  int c = s->AddKeywordClass(ColorEntry{0, 0xFF4000, "cmd"});
  int added = 0;
  for (const char* p : kParams) s->AddKeyword(c, p), ++added;
  for (int i = 0; added < 358; ++i, ++added) s->AddKeyword(c, ("PARAM_NAME_" + std::to_string(i)).c_str());
  int o = s->AddKeywordClass(ColorEntry{0, 0x0000FF, "operator"});
  for (const char* op : {"=", "/", ".TRUE.", ".FALSE."}) s->AddKeyword(o, op);
  s->SetDelimiters("+-=*/~!%^&|()<>,;:");
  s->SetMarker(0, "/", nullptr);
  s->SetMarker(1, "", nullptr);
  s->SetMarker(6, "(", ")");
  s->SetMarker(4, "\"", "\"");
  s->SetMarker(5, "\"", "\"");
  s->keywords.caseSensitiveMarkers = 0;
  return s;
}

struct Document {
  std::string text;
  std::vector<EditLine> lines;
};

// Mostly obstruction lines, with meshes, surfaces, vents and GBK comment lines.
const Document& TheDocument() {
  static const Document doc = [] {
    Document d;
    d.text.reserve(kTargetBytes + 256);
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::uint32_t seed = 12345;
    auto rnd = [&](std::uint32_t n) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % n;
    };
    // GBK: "房间中文注释" (room, Chinese comment).
    const std::string zh = "\xB7\xBF\xBC\xE4\xD6\xD0\xCE\xC4\xD7\xA2\xCA\xCD";
    char buf[256];
    while (d.text.size() < kTargetBytes) {
      std::uint32_t kind = rnd(100);
      int n;
      if (kind < 80) {
        n = std::snprintf(buf, sizeof buf,
                          "&OBST XB=%u.%02u,%u.%02u,%u.%02u,%u.%02u,0.00,3.00, SURF_ID='WALL_%u' /",
                          rnd(50), rnd(100), rnd(50), rnd(100), rnd(50), rnd(100), rnd(50),
                          rnd(100), rnd(9));
      } else if (kind < 88) {
        n = std::snprintf(buf, sizeof buf, "/ %s %u", zh.c_str(), rnd(1000));
      } else if (kind < 92) {
        n = std::snprintf(buf, sizeof buf, "&OBST XB=%u.0,%u.5,0.0,1.0,0.0,2.0 / %s", rnd(60),
                          rnd(60), zh.c_str());
      } else if (kind < 95) {
        n = std::snprintf(buf, sizeof buf, "&MESH IJK=%u,%u,32, XB=0.0,6.4,0.0,6.4,0.0,3.2 /",
                          rnd(128), rnd(128));
      } else if (kind < 98) {
        n = std::snprintf(buf, sizeof buf,
                          "&SURF ID='FIRE%u', HRRPUA=%u.0, COLOR=\"RED\", TMP_FRONT=-20. /",
                          rnd(10), rnd(2000));
      } else {
        n = std::snprintf(buf, sizeof buf, "&VENT XB=1.0,2.0,0.0,0.0,0.0,1.0, SURF_ID='OPEN' /");
      }
      spans.emplace_back(d.text.size(), std::size_t(n));
      d.text.append(buf, std::size_t(n));
    }
    d.lines.reserve(spans.size());
    for (auto [offset, length] : spans) {
      EditLine line{};
      line.flags = ELF_HAS_EOL;
      line.nLogical = -1;
      line.nLength = line.nSpan = int(length);
      line.nSelStart = line.nSelEnd = -1;
      line.pText = d.text.data() + offset;
      d.lines.push_back(line);
    }
    d.lines.back().flags &= ~std::uint32_t(ELF_HAS_EOL);
    return d;
  }();
  return doc;
}

class CountingPainter : public ILexPainter {
 public:
  bool OnToken(const char*, int, int color) override {
    ++tokens;
    colors += std::uint64_t(color);
    return true;
  }
  bool OnSpan(const char*, int, int) override { return ++spans, true; }
  bool OnBlank(const char*) override { return ++blanks, true; }
  std::uint64_t tokens = 0, spans = 0, blanks = 0, colors = 0;
};

void SetCounters(benchmark::State& state, const Document& doc) {
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.text.size()));
  state.counters["lines"] = double(doc.lines.size());
}

void BM_LexLine(benchmark::State& state) {
  const Document& doc = TheDocument();
  auto scheme = MakeScheme();
  CountingPainter painter;
  for (auto _ : state) {
    CLineLexer lexer(scheme.get());
    for (const EditLine& line : doc.lines) {
      int col = line.nStartCol;
      lexer.LexLine(line, col, painter);
    }
    benchmark::DoNotOptimize(painter.colors);
  }
  SetCounters(state, doc);
  state.counters["runs/line"] =
      double(painter.tokens + painter.spans + painter.blanks) /
      (double(state.iterations()) * double(doc.lines.size()));
}

void BM_UpdateLexStates(benchmark::State& state) {
  Document doc = TheDocument();  // the pass writes flags: work on a copy of the records
  auto scheme = MakeScheme();
  const int last = int(doc.lines.size()) - 1;
  for (auto _ : state) {
    CLineLexer lexer(scheme.get());
    int valid = -1;
    benchmark::DoNotOptimize(lexer.UpdateLexStates(last, last, -1, valid, doc.lines.data()));
  }
  SetCounters(state, doc);
}

// What any lexer must at least do: look at every byte of every line once.
void BM_Floor_WalkBytesOnce(benchmark::State& state) {
  const Document& doc = TheDocument();
  BYTE table[256] = {};
  for (const char* d = "+-=*/~!%^&|()<>,;: \t\""; *d; ++d) table[BYTE(*d)] = 1;
  for (auto _ : state) {
    std::uint64_t hits = 0;
    for (const EditLine& line : doc.lines) {
      const char* p = line.pText;
      const char* end = p + line.nLength;
      for (; p < end; ++p) hits += table[BYTE(*p)];
    }
    benchmark::DoNotOptimize(hits);
  }
  SetCounters(state, doc);
}

BENCHMARK(BM_Floor_WalkBytesOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateLexStates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
