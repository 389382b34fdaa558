// Moving through a scenario by its meaning: which record an ID names, where it is used, an
// outline of the records, renaming an ID everywhere, what the mouse rests on. Everything here
// reads the input model, so it sees the file exactly as the simulator reads it.
//
// Positions are the model's: logical lines from 0, byte offsets within the line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/InputModel.h"

namespace scenario {

// The group whose ID a parameter of `group` names ("SURF" for OBST's SURF_ID), empty when
// the parameter names no ID. Both names in upper case, the parameter without its index.
std::string_view ReferredGroup(std::string_view group, std::string_view param);
// IDs the simulator defines itself (a SURF named "INERT"), usable without a record.
bool IsPredefinedId(std::string_view group, std::string_view id);
// Predefined IDs of a group, for completion.
std::vector<std::string_view> PredefinedIds(std::string_view group);

// One place where an ID stands in the text: the body of a quoted value, without its quotes.
struct IdPlace {
  int line = 0;
  int column = 0;  // byte offset of the body's first byte in its line
  int length = 0;  // bytes of the body
  char quote = 0;
  bool definition = false;   // the ID= of a record of the ID's own group
  std::size_t record = 0;    // index into the model's records
};

// What stands at a text position when it is an ID: the group it belongs to and its value.
struct IdAt {
  std::string group;  // the defining group, upper case
  std::string id;     // as the simulator stores it (trailing blanks dropped)
  IdPlace place;
};
// The ID under (line, column): a quoted value of a record's ID or of a parameter that names
// another group's ID; the position may stand anywhere from the opening to the closing quote.
std::optional<IdAt> IdAtPosition(const InputModel& model, int line, int column);

// The record defining `id` in `group`, or null.
const InputRecord* Definition(const InputModel& model, std::string_view group, std::string_view id);

// Every place the ID stands, definitions first (every line of a RAMP sharing it), then the
// references in file order. Values of several IDs (SURF_IDS='A','B','C') give one place
// each.
std::vector<IdPlace> References(const InputModel& model, std::string_view group, std::string_view id);

// Why `newId` cannot replace `oldId` of `group`; empty when it can. The messages are code-page
// text shown to the user.
std::string RenameRefusal(const InputModel& model, std::string_view group, std::string_view oldId,
                          std::string_view newId);
// The simulator keeps this many characters of an ID.
constexpr int kIdCharacters = 30;

// One entry of the outline: a record with its label.
struct OutlineEntry {
  std::string group;  // as typed
  std::string label;  // its ID, or its first parameters when it has none
  int line = 0;
  int lastLine = 0;
  std::size_t record = 0;
};
// The records in file order, each labelled; `ByGroup` below gathers them.
std::vector<OutlineEntry> Outline(const InputModel& model);

// What to say when the mouse rests at (line, column): for an ID reference the defining record's
// text, for a built-in ID that it is built in, for a parameter name its description. Empty
// when there is nothing to say. Code-page text.
std::string HoverText(const InputModel& model, int line, int column);

// What the completion list offers at a position.
struct CompletionContext {
  enum class Kind : std::uint8_t {
    None,       // outside every record: the templates of funcs.ini
    Parameter,  // inside a record where a parameter name may stand
    Id,         // inside the quotes of a value that names another group's ID
    Quantity,   // inside the quotes of QUANTITY
  };
  Kind kind = Kind::None;
  std::string group;  // the record's group (Parameter), or the group the ID belongs to (Id)
  int wordStart = 0;  // byte offset in the line where the word being completed starts
};
// `lineText` is the caret's logical line, `column` the caret's byte offset in it.
CompletionContext CompletionContextAt(const InputModel& model, int line, std::string_view lineText,
                                      int column);

// A candidate of the group-aware completion list.
struct CompletionItem {
  std::string title;       // what is inserted ("XB=" for a parameter, "INERT" for an ID)
  std::string comment;     // type and default, or where an ID is defined
  std::string parameters;  // the hint text
};
std::vector<CompletionItem> CompletionItems(const InputModel& model, const CompletionContext& ctx);

}  // namespace scenario
