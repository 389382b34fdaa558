/*
 * Counts the MESH records of a scenario with a light text scan and derives from them how many
 * processes a run needs. ReadMeshPlan does the scan, the file variant prepares the bytes for it,
 * and ProcessCount and UsesMpi weigh the resulting plan against the user's options.
 */
#include "scenario/RunOptions.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "scenario/ScenarioCheck.h"

namespace scenario {

namespace {

bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// `word` must be given in upper case, as only the text is folded. The character after it must not
// continue a name, so "MESHES" does not match "MESH".
bool StartsWordNoCase(std::string_view s, std::size_t at, std::string_view word) {
  if (at + word.size() > s.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
  return at + word.size() == s.size() || !NameChar(s[at + word.size()]);
}

}  // namespace

MeshPlan ReadMeshPlan(std::string_view text) {
  MeshPlan plan;
  int maxProcess = -1;
  std::size_t p = 0;
  while ((p = text.find('&', p)) != std::string_view::npos) {
    // As the simulator reads them, records start with an ampersand first on their line.
    std::size_t b = p;
    while (b > 0 && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    bool first = b == 0 || text[b - 1] == '\n' || text[b - 1] == '\r';
    if (!first || !StartsWordNoCase(text, p + 1, "MESH")) {
      ++p;
      continue;
    }
    ++plan.meshes;
    std::size_t q = p + 5;
    // The record's text up to its slash outside quotes.
    std::size_t end = q;
    // A slash inside quotes does not end the record. An ampersand outside them does, so a record
    // without its slash cannot swallow the next one.
    for (char quote = 0; end < text.size(); ++end) {
      char c = text[end];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '/' || c == '&') {
        break;
      }
    }
    for (std::size_t i = q; i < end; ++i) {
      // The preceding character is checked too, so that the tail of a longer name does not match.
      if ((i > 0 && NameChar(text[i - 1])) || !StartsWordNoCase(text, i, "MPI_PROCESS")) continue;
      std::size_t v = i + 11;
      while (v < end && (text[v] == ' ' || text[v] == '\t')) ++v;
      if (v >= end || text[v] != '=') continue;
      ++v;
      while (v < end && std::isspace(static_cast<unsigned char>(text[v]))) ++v;
      int n = 0;
      bool digits = false;
      // The limit is tested before each step, so n stays at or below 999999 and cannot overflow.
      while (v < end && std::isdigit(static_cast<unsigned char>(text[v])) && n < 100000) {
        n = n * 10 + (text[v++] - '0');
        digits = true;
      }
      if (digits && n > maxProcess) maxProcess = n;
    }
    // Resumes on the ending character itself, which may be the ampersand of the next record.
    p = end;
  }
  // Process numbers start at 0, so a highest MPI_PROCESS of 3 means 4 processes.
  plan.processes = maxProcess >= 0 ? maxProcess + 1 : plan.meshes;
  return plan;
}

MeshPlan ReadMeshPlanFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // UTF-16 files: the record names are ASCII, so the high bytes can go.
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                            (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
    std::string narrow;
    for (char c : bytes)
      if (c != '\0') narrow += c;
    bytes.swap(narrow);
  }
  return ReadMeshPlan(bytes);
}

// A process count set by the user wins, but only when the run goes through MPI at all.
int ProcessCount(const RunOptions& options, const MeshPlan& plan) {
  if (!UsesMpi(options, plan)) return 1;
  if (options.processes > 0) return options.processes;
  return plan.processes > 1 ? plan.processes : plan.meshes;
}

bool UsesMpi(const RunOptions& options, const MeshPlan& plan) {
  return options.useMpi && plan.meshes > 1;
}

std::string DisplayName(const std::string& bytes) { return TextToUtf8(bytes); }

}  // namespace scenario
