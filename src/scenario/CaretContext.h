// The completion context while the user types: what CompletionContextAt gives with a model
// read afresh, without reading the whole text on every key. Only the lines from the nearest
// one that starts with '&' (which resets the reader) down to the caret's are read; far from
// any such line, the records above the caret's line stand as the model last read them.
#pragma once
#include <string_view>

#include "scenario/DocumentInput.h"
#include "scenario/Navigation.h"

class CLumEditDoc;

namespace scenario {

// The completion context at `column` of `text` (the caret's logical line `line`, perhaps
// with the character about to be typed), as CompletionContextAt(fresh model, ...) gives it.
// `follower` is asked only far from a record's start, and brought up to date only when the
// edits since its last read reach above `line`.
CompletionContext CaretCompletionContext(DocumentModel& follower, CLumEditDoc& doc, int line,
                                         std::string_view text, int column);

}  // namespace scenario
