#include "scenario/ScenarioCheck.h"

#include <algorithm>
#include <string>

#include "engine/EditDoc.h"
#include "engine/FileCodec.h"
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
  if (IsAscii(bytes.data(), int(bytes.size()))) return std::string(bytes);
  const int units = codepage::ToUtf16(bytes.data(), int(bytes.size()), nullptr, 0);
  std::u16string wide(std::size_t(units), u'\0');
  if (units > 0) codepage::ToUtf16(bytes.data(), int(bytes.size()), wide.data(), units);
  std::string out(std::size_t(Utf16ToUtf8(wide.data(), units, nullptr, 0)), '\0');
  Utf16ToUtf8(wide.data(), units, reinterpret_cast<BYTE*>(out.data()), int(out.size()));
  return out;
}

std::string TextToUtf8(std::string_view bytes) {
  if (IsValidUtf8(reinterpret_cast<const BYTE*>(bytes.data()), int(bytes.size())))
    return std::string(bytes);
  return CodePageToUtf8(bytes);
}

bool IsSolverFriendlyCount(std::int64_t n) {
  if (n < 1) return false;
  for (int f : {2, 3, 5})
    while (n % f == 0) n /= f;
  return n == 1;
}

}  // namespace scenario
