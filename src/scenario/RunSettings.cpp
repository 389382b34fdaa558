#include "scenario/RunSettings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace scenario {

namespace {

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// One parameter of a record: its name and the raw text of its value(s).
struct Param {
  std::string_view name;
  std::string_view value;
};

// Walks the parameters of the record whose body starts at `p` (just after the group name)
// and ends at the first slash outside quotes. Calls `on` for each; returns where the
// record ends.
template <class F>
std::size_t WalkRecord(std::string_view text, std::size_t p, F&& on) {
  std::size_t n = text.size();
  std::string_view name;
  std::size_t valueStart = std::string_view::npos;
  auto flush = [&](std::size_t end) {
    if (!name.empty() && valueStart != std::string_view::npos)
      on(Param{name, text.substr(valueStart, end - valueStart)});
    name = {};
    valueStart = std::string_view::npos;
  };
  while (p < n) {
    char c = text[p];
    if (c == '\'' || c == '"') {
      std::size_t close = text.find(c, p + 1);
      p = close == std::string_view::npos ? n : close + 1;
      continue;
    }
    if (c == '/') {
      flush(p);
      return p + 1;
    }
    if (c == '&') {  // a record left open: the next one begins
      flush(p);
      return p;
    }
    if (IsNameChar(c)) {
      // A name followed by "=" (after optional index and blanks) starts a new parameter.
      std::size_t q = p;
      while (q < n && IsNameChar(text[q])) ++q;
      std::size_t r = q;
      if (r < n && text[r] == '(') {
        std::size_t close = text.find(')', r);
        if (close != std::string_view::npos) r = close + 1;
      }
      while (r < n && std::isspace(static_cast<unsigned char>(text[r]))) ++r;
      if (r < n && text[r] == '=') {
        flush(p);
        name = text.substr(p, q - p);
        valueStart = r + 1;
        p = r + 1;
        continue;
      }
      p = q;
      continue;
    }
    ++p;
  }
  flush(n);
  return n;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.front())) || s.front() == ','))
    s.remove_prefix(1);
  while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.back())) || s.back() == ','))
    s.remove_suffix(1);
  return s;
}

bool ParseString(std::string_view value, std::string& out) {
  value = Trim(value);
  if (value.size() < 2) return false;
  char q = value.front();
  if (q != '\'' && q != '"') return false;
  std::size_t close = value.find(q, 1);
  if (close == std::string_view::npos) return false;
  out.assign(value.substr(1, close - 1));
  // The simulator drops trailing blanks of a character value.
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return true;
}

bool ParseNumber(std::string_view value, double& out) {
  value = Trim(value);
  std::string s(value.substr(0, value.find_first_of(" \t\r\n,")));
  for (char& c : s)
    if (c == 'd' || c == 'D') c = 'E';
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return false;
  out = v;
  return true;
}

// Keeps the ASCII characters of UTF-16 text; the records' names and values that matter
// here are ASCII, and anything else cannot be mistaken for them.
std::string NarrowUtf16(const std::string& bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    unsigned char lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
    unsigned char hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
    out.push_back(hi == 0 && lo < 0x80 ? char(lo) : '?');
  }
  return out;
}

}  // namespace

RunSettings ReadRunSettings(std::string_view text) {
  RunSettings settings;
  bool seenHead = false, seenTime = false;
  std::size_t p = 0;
  while ((p = text.find('&', p)) != std::string_view::npos) {
    // Like the simulator, a record starts only with an ampersand first on its line.
    std::size_t b = p;
    while (b > 0 && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    if (b > 0 && text[b - 1] != '\n' && text[b - 1] != '\r') {
      ++p;
      continue;
    }
    std::size_t q = p + 1;
    while (q < text.size() && IsNameChar(text[q])) ++q;
    std::string_view group = text.substr(p + 1, q - p - 1);
    bool head = !seenHead && SameWord(group, "HEAD");
    bool time = !seenTime && SameWord(group, "TIME");
    seenHead = seenHead || SameWord(group, "HEAD");
    seenTime = seenTime || SameWord(group, "TIME");
    p = WalkRecord(text, q, [&](const Param& param) {
      if (head && SameWord(param.name, "CHID")) {
        ParseString(param.value, settings.chid);
      } else if (time && SameWord(param.name, "T_END")) {
        double v = 0;
        if (ParseNumber(param.value, v)) {
          settings.tEnd = v;
          settings.tEndGiven = true;
        }
      }
    });
  }
  return settings;
}

RunSettings ReadRunSettingsFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return RunSettings{};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE)
    return ReadRunSettings(NarrowUtf16(bytes, false));
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
      static_cast<unsigned char>(bytes[1]) == 0xFF)
    return ReadRunSettings(NarrowUtf16(bytes, true));
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return ReadRunSettings(std::string_view(bytes).substr(3));
  return ReadRunSettings(bytes);
}

std::string NameWithoutExtension(const std::string& fileName) {
  std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || dot == 0) return fileName;
  return fileName.substr(0, dot);
}

std::string JobName(const std::string& fileName, const RunSettings& settings) {
  return settings.chid.empty() ? NameWithoutExtension(fileName) : settings.chid;
}

}  // namespace scenario
