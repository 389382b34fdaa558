// Shared pieces of the syntax tests: a small scenario-like scheme and a line array built
// from strings, with word-wrapped logical lines when asked.
#pragma once
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/EditLine.h"
#include "base/TypeInfo.h"

namespace syntaxtest {

// The markers, delimiters and keyword classes of the FDS scheme, with only the keywords
// the tests use. Classes: 20 group names, 21 parameter names, 22 operators.
inline std::unique_ptr<CMyEditTypeInfo> MakeScenarioScheme() {
  auto s = std::make_unique<CMyEditTypeInfo>();
  s->syntaxColoring = 1;
  ColorEntry keyword{0, 0x40009C, "keyword"}, cmd{0, 0xFF4000, "cmd"}, op{0, 0x0000FF, "operator"};
  int k = s->AddKeywordClass(keyword);
  for (const char* name : {"&HEAD", "&MESH", "&OBST", "&SURF", "&TAIL"}) s->AddKeyword(k, name);
  int c = s->AddKeywordClass(cmd);
  for (const char* name : {"CHID", "TITLE", "IJK", "XB", "SURF_ID", "ID", "MASS_FLUX(I)"})
    s->AddKeyword(c, name);
  int o = s->AddKeywordClass(op);
  for (const char* name : {"=", "/", ".TRUE.", ".FALSE."}) s->AddKeyword(o, name);
  s->SetDelimiters("+-=*/~!%^&|()<>,;:");
  s->SetMarker(MARK_LINECOMMENT1, "/", nullptr);
  s->SetMarker(MARK_LINECOMMENT2, "", nullptr);
  s->SetMarker(MARK_BRACKETS, "(", ")");
  s->SetMarker(MARK_STRING1, "\"", "\"");
  s->SetMarker(MARK_STRING2, "\"", "\"");
  s->keywords.caseSensitiveMarkers = 0;
  return s;
}

// A line array over strings that stay put while the array lives.
class LineArray {
 public:
  // One logical line; `cuts` are the lengths of all display segments but the last.
  LineArray& Add(const std::string& text, std::initializer_list<int> cuts = {}, bool eol = true) {
    const std::string& stored = m_texts.emplace_back(text);
    char* base = stored.empty() ? nullptr : const_cast<char*>(stored.data());
    const int head = int(m_lines.size());
    int offset = 0;
    std::vector<int> lengths(cuts);
    lengths.push_back(int(text.size()) - (lengths.empty() ? 0 : Sum(lengths)));
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      EditLine line{};
      line.flags = i > 0 ? std::uint32_t(ELF_CONTINUATION) : 0;
      if (i + 1 == lengths.size() && eol) line.flags |= ELF_HAS_EOL;
      line.nLogical = -1;
      line.nLength = lengths[i];
      line.nSpan = i == 0 ? int(text.size()) : int(m_lines.size()) - head;
      line.nSelStart = line.nSelEnd = -1;
      line.pText = base ? base + offset : nullptr;
      offset += lengths[i];
      m_lines.push_back(line);
    }
    return *this;
  }
  EditLine* data() { return m_lines.data(); }
  EditLine& operator[](int i) { return m_lines[std::size_t(i)]; }
  int size() const { return int(m_lines.size()); }

 private:
  static int Sum(const std::vector<int>& v) {
    int s = 0;
    for (int x : v) s += x;
    return s;
  }
  std::deque<std::string> m_texts;
  std::vector<EditLine> m_lines;
};

}  // namespace syntaxtest
