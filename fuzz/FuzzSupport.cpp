#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "engine/EditDoc.h"
#include "engine/TextBlocks.h"
#include "platform/DocFramework.h"

namespace fuzzsupport {

void Fail(const char* file, int line, const char* condition, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", file, line, condition, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

namespace {

std::string MakeScratchDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/scorchpad-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data())) Fail(__FILE__, __LINE__, "mkdtemp", pattern);
  return pattern;
}

void RemoveScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(ScratchDir(), ec);
}

class Host : public DocumentHost {
 public:
  std::string last;
  void ReportError(const std::string& message) override { last = message; }
  int AskSaveChanges(const std::string&) override { return IDNO; }
  bool PromptSavePath(const std::string&, std::string&) override { return false; }
};

Host& TheHost() {
  static Host host;
  return host;
}

}  // namespace

const std::string& ScratchDir() {
  // Never destroyed: the exit handler that removes the folder runs after static objects
  // made before it registered are gone.
  static const std::string* dir = [] {
    auto* d = new std::string(MakeScratchDir());
    std::atexit(RemoveScratchDir);
    return d;
  }();
  return *dir;
}

void QuietDocumentHost() { SetDocumentHost(&TheHost()); }
const std::string& LastReportedError() { return TheHost().last; }
void ClearReportedError() { TheHost().last.clear(); }

std::string LineText(const CLumEditDoc& doc, int i) {
  const EditLine& l = doc.Line(i);
  return l.nLength > 0 ? std::string(l.pText, std::size_t(l.nLength)) : std::string();
}

std::string Hex(const std::string& bytes, std::size_t max) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < bytes.size() && i < max; ++i) {
    if (i) s += ' ';
    s += digits[std::uint8_t(bytes[i]) >> 4];
    s += digits[std::uint8_t(bytes[i]) & 15];
  }
  if (bytes.size() > max) s += " ...";
  return s;
}

void CheckLineStore(const CLumEditDoc& doc) {
  FUZZ_CHECK(doc.LineCount() >= 1 && doc.HasLines(), "lines " + std::to_string(doc.LineCount()));
  FUZZ_CHECK(doc.LineSpare() >= 0, std::to_string(doc.LineSpare()));
  FUZZ_CHECK(doc.GetEolSize() == CLumEditDoc::GetEolSize(doc.GetEolType()),
             std::to_string(doc.GetEolSize()) + " for type " + std::to_string(doc.GetEolType()));
  FUZZ_CHECK(doc.LogicalLineCount() == doc.LineCount(),
             std::to_string(doc.LogicalLineCount()) + " vs " + std::to_string(doc.LineCount()));
  long long length = 0;
  std::unordered_map<const TextBlock*, long long> held;
  for (int i = 0; i < doc.LineCount(); ++i) {
    const EditLine& l = doc.Line(i);
    const std::string where = "line " + std::to_string(i);
    FUZZ_CHECK(!(l.flags & ELF_CONTINUATION), where);
    FUZZ_CHECK(((l.flags & ELF_HAS_EOL) != 0) == (i + 1 < doc.LineCount()), where);
    FUZZ_CHECK(l.nLength == l.nSpan && l.nLength >= 0, where);
    FUZZ_CHECK((l.pText == nullptr) == (l.nLength == 0), where);
    FUZZ_CHECK((l.pBlock == nullptr) == (l.nLength == 0), where);
    if (l.pBlock) held[l.pBlock] += l.nSpan;
    length += l.nLength;
  }
  length += (long long)(doc.LineCount() - 1) * doc.GetEolSize();
  FUZZ_CHECK(doc.GetDocLength() == length,
             std::to_string(doc.GetDocLength()) + " vs " + std::to_string(length));

  for (int i = 0; i < doc.GetUndoCount(); ++i) {
    const UndoRecord& r = doc.GetUndoRecords()[i];
    FUZZ_CHECK((r.pText == nullptr) == (r.nTextLen == 0), "record " + std::to_string(i));
    FUZZ_CHECK((r.pBlock == nullptr) == (r.nTextLen == 0), "record " + std::to_string(i));
    if (r.nTextLen) held[r.pBlock] += r.nTextLen;
  }
  std::size_t blocks = 0;
  for (TextBlock* list : {doc.TextBlocks(), doc.GetUndoBlocks()}) {
    for (TextBlock* b = list; b; b = b->pNext, ++blocks) {
      auto it = held.find(b);
      FUZZ_CHECK(it != held.end(), "a block with nothing in it");
      FUZZ_CHECK(textblocks::Live(b) == it->second,
                 std::to_string(textblocks::Live(b)) + " live vs " + std::to_string(it->second));
    }
  }
  FUZZ_CHECK(blocks == held.size(), "text in a block not in the lists");
}

}  // namespace fuzzsupport
