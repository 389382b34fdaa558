#include "scenario/ScenarioCheck.h"

#include <algorithm>
#include <string>

#include "engine/EditDoc.h"
#include "platform/CodePage.h"
#include "scenario/DocumentInput.h"
#include "scenario/InputModel.h"

namespace scenario {

namespace {

bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

}  // namespace

CheckResult CheckScenario(int lineCount, const LineReader& line) {
  InputModel model;
  model.Read(lineCount, line);
  return CheckModel(model);
}

CheckResult CheckDocument(const CLumEditDoc& doc) { return CheckModel(ReadDocumentModel(doc)); }

CheckResult CheckScenarioText(std::string_view text) {
  InputModel model;
  model.ReadText(text);
  return CheckModel(model);
}

const char* SeverityName(Severity s) {
  switch (s) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    default: return "note";
  }
}

int CharacterColumn(std::string_view line, int offset) {
  int column = 1;
  int i = 0;
  const int end = std::min(offset, int(line.size()));
  while (i < end) {
    unsigned char b = line[i];
    if (IsLead(b) && i + 1 < int(line.size())) {
      unsigned char t = line[i + 1];
      i += (t >= 0x30 && t <= 0x39 && i + 3 < int(line.size())) ? 4 : 2;
    } else {
      ++i;
    }
    ++column;
  }
  return column;
}

std::string CodePageToUtf8(std::string_view bytes) {
  std::string out;
  bool ascii = true;
  for (unsigned char c : bytes) ascii = ascii && c < 0x80;
  if (ascii) return std::string(bytes);
  int units = codepage::ToUtf16(bytes.data(), int(bytes.size()), nullptr, 0);
  std::u16string wide(std::size_t(units), u'\0');
  if (units > 0) codepage::ToUtf16(bytes.data(), int(bytes.size()), wide.data(), units);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    std::uint32_t cp = wide[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

bool IsSolverFriendlyCount(std::int64_t n) {
  if (n < 1) return false;
  for (int f : {2, 3, 5})
    while (n % f == 0) n /= f;
  return n == 1;
}

}  // namespace scenario
