// Large scenario-like documents for the benchmarks, built the same way in each so their
// numbers can be set side by side.
#pragma once

#include <cstdio>
#include <random>
#include <string>

#include "engine/EditDoc.h"

namespace bench {

// Namelist groups with parameters and a trailing comment, CR LF breaks.
inline std::string MakeChunk(std::mt19937& rng, std::size_t bytes) {
  static const char* groups[] = {"&OBST", "&VENT", "&DEVC", "&SURF", "&MESH", "&HOLE"};
  std::string s;
  s.reserve(bytes + 200);
  char line[200];
  while (s.size() < bytes) {
    unsigned r = rng();
    int n = std::snprintf(line, sizeof line,
                          "%s XB=%u.%u,%u.%u,%u.%u,%u.%u,0.0,%u.%u, SURF_ID='WALL%u' / obstacle %u\r\n",
                          groups[r % 6], r % 97, r % 10, (r >> 3) % 97, (r >> 5) % 10,
                          (r >> 7) % 89, (r >> 9) % 10, (r >> 11) % 89, (r >> 13) % 10,
                          (r >> 15) % 30, (r >> 17) % 10, (r >> 19) % 8, r % 100000);
    s.append(line, std::size_t(n));
  }
  return s;
}

// Fills an empty document with `megabytes` MB through its own insertion path, leaving no
// undo history behind.
inline void Fill(CLumEditDoc& doc, int megabytes) {
  doc.ResetForFile(nullptr);
  std::mt19937 rng(7);
  for (int i = 0; i < megabytes; ++i) {
    std::string chunk = MakeChunk(rng, 1 << 20);
    TextPos end{doc.Line(doc.LineCount() - 1).nLength, doc.LineCount() - 1};
    doc.InsertText(end, chunk.data(), int(chunk.size()), nullptr);
  }
  doc.ClearUndo();
}

}  // namespace bench
