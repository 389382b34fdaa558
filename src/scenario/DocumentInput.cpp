#include "scenario/DocumentInput.h"

#include "engine/EditDoc.h"

namespace scenario {

std::vector<std::string_view> DocumentLines(const CLumEditDoc& doc) {
  std::vector<std::string_view> lines;
  lines.reserve(std::size_t(doc.m_nLines));
  for (int i = 0; i < doc.m_nLines; ++i) {
    const EditLine& e = doc.m_pLines[i];
    if (e.flags & ELF_CONTINUATION) continue;
    lines.emplace_back(e.pText ? e.pText : "", std::size_t(e.pText ? e.nSpan : 0));
  }
  return lines;
}

InputModel ReadDocumentModel(const CLumEditDoc& doc) {
  std::vector<std::string_view> lines = DocumentLines(doc);
  InputModel model;
  model.Read(int(lines.size()), [&](int i) { return lines[std::size_t(i)]; });
  return model;
}

}  // namespace scenario
