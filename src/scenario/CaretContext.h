// The completion context while the user types: what CompletionContextAt gives with a model
// read afresh, without reading the whole text on every key. A key changes the caret's line;
// the records above it stand as they were read, and only the record open where the line
// starts (a few lines) needs reading again to tell which record the caret stands in.
#pragma once
#include <string_view>

#include "scenario/DocumentInput.h"
#include "scenario/Navigation.h"

class CLumEditDoc;

namespace scenario {

// The logical line `l` of the document (a wrapped line's rows joined); empty when there is
// no such line.
std::string_view LogicalLine(const CLumEditDoc& doc, int l);

// The completion context at `column` of `text` (the caret's logical line `line`, perhaps
// with the character about to be typed), as CompletionContextAt(fresh model, ...) gives it.
// `follower` is brought up to date only when the edits since its last read reach above
// `line`.
CompletionContext CaretCompletionContext(DocumentModel& follower, CLumEditDoc& doc, int line,
                                         std::string_view text, int column);

}  // namespace scenario
