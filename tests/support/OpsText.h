// Recorded drawing operations as short readable lines, for comparing a paint with a list.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "support/RecordingDC.h"

inline std::string OpText(const RecordingDC::Op& op) {
  char buf[160];
  const RECT& r = op.rc;
  if (op.kind == "text")
    std::snprintf(buf, sizeof buf, "text %d,%d '%s' %06X", r.left, r.top, op.text.c_str(),
                  unsigned(op.fg));
  else if (op.kind == "line")
    std::snprintf(buf, sizeof buf, "line %d,%d-%d,%d %06X", r.left, r.top, r.right, r.bottom,
                  unsigned(op.fg));
  else if (op.kind == "fill")
    std::snprintf(buf, sizeof buf, "fill %d,%d,%d,%d %06X", r.left, r.top, r.right, r.bottom,
                  unsigned(op.fg));
  else
    std::snprintf(buf, sizeof buf, "%s %d,%d,%d,%d", op.kind.c_str(), r.left, r.top, r.right,
                  r.bottom);
  return buf;
}

inline std::vector<std::string> OpsText(const std::vector<RecordingDC::Op>& ops) {
  std::vector<std::string> out;
  for (const auto& op : ops) out.push_back(OpText(op));
  return out;
}
