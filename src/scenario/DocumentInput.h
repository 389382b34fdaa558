// The input model of an open document: the document's logical lines as the model reads
// them. The document must not change while the model reads it.
#pragma once
#include "scenario/InputModel.h"

class CLumEditDoc;

namespace scenario {

InputModel ReadDocumentModel(const CLumEditDoc& doc);

// The document's logical lines (head lines only: with wrapping on, a head line's text runs
// on through its logical line), valid until the document changes.
std::vector<std::string_view> DocumentLines(const CLumEditDoc& doc);

}  // namespace scenario
