#include "scenario/RunOptions.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "platform/CodePage.h"

namespace scenario {

namespace {

bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool StartsWordNoCase(std::string_view s, std::size_t at, std::string_view word) {
  if (at + word.size() > s.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
  return at + word.size() == s.size() || !NameChar(s[at + word.size()]);
}

bool ValidUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0 || (n > 0 && i + std::size_t(n) >= s.size())) return false;
    for (int k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + std::size_t(k)]) >> 6) != 2) return false;
    i += std::size_t(n) + 1;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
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
      if ((i > 0 && NameChar(text[i - 1])) || !StartsWordNoCase(text, i, "MPI_PROCESS")) continue;
      std::size_t v = i + 11;
      while (v < end && (text[v] == ' ' || text[v] == '\t')) ++v;
      if (v >= end || text[v] != '=') continue;
      ++v;
      while (v < end && std::isspace(static_cast<unsigned char>(text[v]))) ++v;
      int n = 0;
      bool digits = false;
      while (v < end && std::isdigit(static_cast<unsigned char>(text[v])) && n < 100000) {
        n = n * 10 + (text[v++] - '0');
        digits = true;
      }
      if (digits && n > maxProcess) maxProcess = n;
    }
    p = end;
  }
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

int ProcessCount(const RunOptions& options, const MeshPlan& plan) {
  if (!UsesMpi(options, plan)) return 1;
  if (options.processes > 0) return options.processes;
  return plan.processes > 1 ? plan.processes : plan.meshes;
}

bool UsesMpi(const RunOptions& options, const MeshPlan& plan) {
  return options.useMpi && plan.meshes > 1;
}

std::string DisplayName(const std::string& bytes) {
  if (ValidUtf8(bytes)) return bytes;
  std::u16string wide(bytes.size() + 1, u'\0');
  int n = codepage::ToUtf16(bytes.data(), int(bytes.size()), wide.data(), int(wide.size()));
  if (n <= 0) return bytes;
  std::string out;
  for (int i = 0; i < n; ++i) {
    char32_t c = wide[std::size_t(i)];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n) {
      char32_t lo = wide[std::size_t(i) + 1];
      if (lo >= 0xDC00 && lo < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      }
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace scenario
