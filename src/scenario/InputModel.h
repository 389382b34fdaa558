// The FDS 5 input file as the simulator itself reads it: the one reader that every
// FDS-aware feature (the check, run following, completion, navigation, the geometry view,
// result curves) builds on, so that none of them reads the file differently from the rest.
//
// How FDS 5 finds a record: for each group it searches the whole file for a line whose
// first non-blank character is '&' (only spaces may stand before it; a TAB hides the line)
// followed by the four letters of the group name, compared exactly (upper case), and then
// lets the Fortran namelist reader take the record from there up to the first '/' outside
// a string. So every record counts wherever it stands (nothing is special about &TAIL), a
// group given twice is read twice, and within a record a parameter given twice keeps its
// last value.
//
// Positions: lines are logical lines counted from 0, columns are byte offsets in their
// line, and byte offsets count the model's text as its lines joined by one '\n' each. A
// record keeps its own copy of its text, and everything inside it is placed relative to
// the record, so an edit elsewhere moves a record without touching its insides.
//
// Toolkit-free; a model is a plain value and may be copied to another thread.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

// The text of logical line `index`, as code-page bytes without its line break. The bytes
// must stay put until the call that asked for them returns.
using InputLineReader = std::function<std::string_view(int index)>;

enum class ValueKind : std::uint8_t {
  Number,   // 1, -2., .5, 1.E-3, 1D0 (repeat count aside)
  String,   // 'text' or "text"
  Logical,  // .TRUE., T, .FALSE., F and the other spellings Fortran takes (.T., TRUE)
  Null,     // r* with nothing after the star, or nothing between two commas
  Word,     // anything else not quoted: YES, O.4, a name missing its '=', 500,5 pieces
};

// One value as typed. Numbers and logicals carry their meaning; the text of any value is
// the record's, see InputRecord::Raw and InputRecord::Text.
struct InputValue {
  ValueKind kind = ValueKind::Word;
  char quote = 0;       // '\'' or '"' for a string, else 0
  bool closed = true;   // false for a string whose closing quote never came
  int repeat = 1;       // r of "r*value"; 1 without a star
  int row = 0;          // line of the first byte, counted from the record's first line
  int column = 0;       // byte offset of the first byte in that line
  int offset = 0;       // byte offset of the first byte from the record's '&'
  int length = 0;       // bytes as typed: repeat count, quotes and all
  int textOffset = 0;   // where the value proper starts (after "r*" and the opening quote)
  int textLength = 0;   // its bytes (a string's body without its quotes)
  double number = 0;    // for Number
  bool logical = false; // for Logical
};

// One "NAME=values" or "NAME(index)=values".
struct InputParam {
  int nameOffset = 0;   // from the record's '&'
  int nameLength = 0;   // the name as typed, without index and blanks
  int row = 0;          // line of the name, from the record's first line
  int column = 0;       // byte offset of the name in its line
  int indexOffset = -1; // the "(...)" with its parentheses, -1 without one
  int indexLength = 0;
  // The index read as numbers: "(3)" gives dims 1, first {3}, last {3}; "(1:3)" gives
  // dims 1, first {1}, last {3}; "(2,1:4)" gives dims 2. dims 0 without an index or
  // when it is not numbers.
  int dims = 0;
  int first[2] = {0, 0};
  int last[2] = {0, 0};
  int equalsOffset = -1;  // the '=', from the record's '&'
  int firstValue = 0;     // index into InputRecord::values
  int valueCount = 0;
};

// A record: '&', its group, the parameters, up to and including its '/'.
struct InputRecord {
  std::string text;  // the record's bytes from '&' up to and with its '/' (or its last
                     // line when it never closes), its lines joined by '\n'
  int firstLine = 0, lastLine = 0;
  int column = 0;               // byte offset of '&' in the first line
  std::int64_t begin = 0;       // byte offset of '&' in the model's text
  std::int64_t end = 0;         // one past the '/' (or past the last byte when not closed)
  int groupLength = 0;          // the name after '&' (letters, digits, '_'), as typed
  bool closed = false;          // ended by '/'
  std::vector<InputParam> params;  // in the order written
  std::vector<InputValue> values;  // all parameters' values, each parameter's together
  // Values that stand before the first "NAME=" (e.g. "&OBST HRRPUA 500. /"): indexes
  // into `values`.
  std::vector<int> strays;

  // The group name as typed, without '&' ("OBST", or "obst" that FDS 5 never finds).
  std::string_view Group() const { return std::string_view(text).substr(1, std::size_t(groupLength)); }
  bool IsGroup(std::string_view upperName) const { return Group() == upperName; }

  std::string_view Name(const InputParam& p) const {
    return std::string_view(text).substr(std::size_t(p.nameOffset), std::size_t(p.nameLength));
  }
  std::string_view Index(const InputParam& p) const {
    return p.indexOffset < 0 ? std::string_view()
                             : std::string_view(text).substr(std::size_t(p.indexOffset),
                                                             std::size_t(p.indexLength));
  }
  // The parameter's values, in order.
  const InputValue* ValuesOf(const InputParam& p) const { return values.data() + p.firstValue; }
  // The value as typed, with repeat count and quotes.
  std::string_view Raw(const InputValue& v) const {
    return std::string_view(text).substr(std::size_t(v.offset), std::size_t(v.length));
  }
  // The value proper: a string's body between its quotes (a doubled quote still doubled),
  // a number or word without its "r*".
  std::string_view Text(const InputValue& v) const {
    return std::string_view(text).substr(std::size_t(v.textOffset), std::size_t(v.textLength));
  }
  // A string's value as the simulator gets it: doubled quotes made single, trailing
  // blanks dropped (Fortran pads strings with blanks).
  std::string StringOf(const InputValue& v) const;

  // Absolute logical line of something in this record.
  int LineOf(const InputValue& v) const { return firstLine + v.row; }
  int LineOf(const InputParam& p) const { return firstLine + p.row; }

  // The parameter named so (case-blind) without an index; the last one when given twice,
  // since the last holds. Null when absent.
  const InputParam* Find(std::string_view name) const;
  // The same with any index or none (e.g. all of "MASS_FRACTION(1)", "MASS_FRACTION(2)").
  std::vector<const InputParam*> FindAll(std::string_view name) const;
  // The ID as the simulator stores it (StringOf the first value of ID); empty when none.
  std::string Id() const;

  // Typed access for the geometry view and others. Each reads the parameter Find gives
  // and is empty or false when it is absent or a value is of another kind.
  // The numbers with repeat counts spelled out ("3*0.0" gives three zeros).
  bool Numbers(std::string_view name, std::vector<double>& out) const;
  bool Numbers(const InputParam& p, std::vector<double>& out) const;
  std::optional<double> Number(std::string_view name) const;  // the first value
  // The first value; none for a string whose closing quote never came.
  std::optional<std::string> String(std::string_view name) const;
  std::optional<bool> Logical(std::string_view name) const;   // the first value
};

// A record FDS 5 never reads: a TAB or other text stands before its '&', or its '&'
// stands beyond the columns the simulator looks at.
struct UnreadRecord {
  enum class Reason : std::uint8_t { TabBefore, TextBefore, TooFarRight };
  int line = 0;
  int column = 0;  // byte offset of '&'
  Reason reason = Reason::TextBefore;
  std::string group;  // the name after '&', as typed
};

// An edit of the text in lines: the lines [firstLine, firstLine + removedLines) of the old
// text became the lines [firstLine, firstLine + addedLines) of the new. A one-character
// edit within a line is {line, 1, 1}.
struct LineEdit {
  int firstLine = 0;
  int removedLines = 0;
  int addedLines = 0;
};

class InputModel {
 public:
  // Reads all of a text given as lines, or as one block split at CR LF, LF or CR.
  void Read(int lineCount, const InputLineReader& line);
  void ReadText(std::string_view text);
  // Brings the model in step with the text after one edit, reading again only the
  // records the edit touched. `line` gives the new text (`lineCount` lines).
  void Update(const LineEdit& edit, int lineCount, const InputLineReader& line);

  // Every record whose '&' has only blanks before it, in file order, whatever its group
  // (unknown and lower-case groups included: the check says what FDS 5 makes of them).
  const std::vector<InputRecord>& Records() const { return m_records; }
  // Records FDS 5 never reads, in file order.
  const std::vector<UnreadRecord>& Unread() const { return m_unread; }
  int LineCount() const { return m_lineCount; }
  std::int64_t Length() const { return m_length; }  // bytes of the model's text

  // Raised by every Read and Update; never goes back.
  std::uint64_t Revision() const { return m_revision; }

  // The record whose lines hold `line`, or null.
  const InputRecord* RecordAt(int line) const;
  // Index into Records() of the first record that ends on or after `line` (Records().size()
  // when none).
  std::size_t RecordIndexFrom(int line) const;
  // The records of one group (upper case), in file order.
  std::vector<const InputRecord*> OfGroup(std::string_view upperGroup) const;
  // The last record of a group, or null (for &HEAD, &TIME, &MISC: the last one holds).
  const InputRecord* Last(std::string_view upperGroup) const;
  // The first record of the group with this ID (compared as the simulator does: exactly,
  // trailing blanks aside), or null.
  const InputRecord* FindId(std::string_view upperGroup, std::string_view id) const;

  // What the run will be called: the CHID of the last &HEAD that gives one (each &HEAD
  // overwrites what it names, as the simulator reads them), "output" when none does.
  std::string Chid() const;
  // T_END of the last &TIME that gives one, the simulator's default 1.0 when none does.
  double TEnd() const;
  // T_BEGIN likewise, 0 by default.
  double TBegin() const;

 private:
  void ReadLines(int from, int to, const InputLineReader& line, std::int64_t byteStart,
                 std::vector<InputRecord>& records, std::vector<UnreadRecord>& unread) const;

  std::vector<InputRecord> m_records;
  std::vector<UnreadRecord> m_unread;
  std::vector<std::int64_t> m_lineStart;  // byte offset of each line (kept for updates)
  int m_lineCount = 0;
  std::int64_t m_length = 0;
  std::uint64_t m_revision = 0;
};

// Reads one record from its text (for tests and quick looks): `text` starts at '&'.
InputRecord ReadRecordText(std::string_view text);

// Case-blind comparison of ASCII names, as Fortran compares namelist names.
bool SameName(std::string_view a, std::string_view b);

}  // namespace scenario
