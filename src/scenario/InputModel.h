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
// line, and byte offsets count the model's text as its lines joined by one '\n' each.
// Everything inside a record is placed relative to its '&', so an edit elsewhere moves a
// record without touching its insides.
//
// Storage: a file of 100 MB holds over a million records and ten million values, so the
// model keeps every record's text, parameters and values in a few shared arrays and a
// record is a set of views into them; a value takes 16 bytes. What is cheap to work out
// again from the text (a value's line and column, its number, an index's bounds) is worked
// out when asked.
//
// Toolkit-free; a model is a plain value and may be copied to another thread.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ScratchArray.h"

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

// One value as typed. The text of any value is the record's: see InputRecord::Raw, Text,
// NumberOf, LineOf and ColumnOf.
struct InputValue {
  int offset = 0;       // byte offset of the first byte from the record's '&'
  int length = 0;       // bytes as typed: repeat count, quotes and all
  int repeat = 1;       // r of "r*value"; 1 without a star
  ValueKind kind = ValueKind::Word;
  char quote = 0;          // '\'' or '"' for a string, else 0
  std::uint8_t skip = 0;   // bytes before the value proper ("r*" and the opening quote)
  bool closed : 1 = true;  // false for a string whose closing quote never came
  bool logical : 1 = false;  // for Logical

  // Where the value proper starts (after "r*" and the opening quote), from the '&'.
  int TextOffset() const { return offset + skip; }
  // Its bytes (a string's body without its quotes).
  int TextLength() const { return length - skip - (quote && closed ? 1 : 0); }
};

// One "NAME=values" or "NAME(index)=values".
struct InputParam {
  int nameOffset = 0;      // from the record's '&'
  int indexOffset = -1;    // the "(...)" with its parentheses, -1 without one
  int firstValue = 0;      // index into InputRecord::values
  int valueCount = 0;
  std::uint16_t nameLength = 0;   // the name as typed, without index and blanks
  std::uint16_t indexLength = 0;
};

// An index read as numbers: "(3)" gives dims 1, first {3}, last {3}; "(1:3)" gives dims 1,
// first {1}, last {3}; "(2,1:4)" gives dims 2. dims 0 without an index or when it is not
// numbers.
struct ParamIndex {
  int dims = 0;
  int first[2] = {0, 0};
  int last[2] = {0, 0};
};

class InputModel;

// A record: '&', its group, the parameters, up to and including its '/'. Its views point
// into the model it belongs to and stay valid while that model is not changed.
struct InputRecord {
  std::string_view text;  // the record's bytes from '&' up to and with its '/' (or its last
                          // line when it never closes), its lines joined by '\n'
  std::span<const InputParam> params;  // in the order written
  std::span<const InputValue> values;  // all parameters' values, each parameter's together
  // Values that stand before the first "NAME=" (e.g. "&OBST HRRPUA 500. /"): indexes
  // into `values`.
  std::span<const int> strays;
  std::int64_t begin = 0;       // byte offset of '&' in the model's text
  std::int64_t end = 0;         // one past the '/' (or past the last byte when not closed)
  int firstLine = 0, lastLine = 0;
  int column = 0;               // byte offset of '&' in the first line
  int groupLength = 0;          // the name after '&' (letters, digits, '_'), as typed
  bool closed = false;          // ended by '/'

  // The group name as typed, without '&' ("OBST", or "obst" that FDS 5 never finds).
  std::string_view Group() const { return text.substr(1, std::size_t(groupLength)); }
  bool IsGroup(std::string_view upperName) const { return Group() == upperName; }

  std::string_view Name(const InputParam& p) const {
    return text.substr(std::size_t(p.nameOffset), p.nameLength);
  }
  std::string_view Index(const InputParam& p) const {
    return p.indexOffset < 0 ? std::string_view()
                             : text.substr(std::size_t(p.indexOffset), p.indexLength);
  }
  ParamIndex IndexOf(const InputParam& p) const;
  // The parameter's values, in order.
  const InputValue* ValuesOf(const InputParam& p) const { return values.data() + p.firstValue; }
  // The value as typed, with repeat count and quotes.
  std::string_view Raw(const InputValue& v) const {
    return text.substr(std::size_t(v.offset), std::size_t(v.length));
  }
  // The value proper: a string's body between its quotes (a doubled quote still doubled),
  // a number or word without its "r*".
  std::string_view Text(const InputValue& v) const {
    return text.substr(std::size_t(v.TextOffset()), std::size_t(v.TextLength()));
  }
  // A string's value as the simulator gets it: doubled quotes made single, trailing
  // blanks dropped (Fortran pads strings with blanks).
  std::string StringOf(const InputValue& v) const;
  // A Number's value (0 for any other kind).
  double NumberOf(const InputValue& v) const;

  // Where something in this record stands: its line (absolute), its line counted from
  // the record's first, and its byte offset in its line.
  int RowOf(int offset) const;
  int ColumnOf(int offset) const;
  int LineOf(const InputValue& v) const { return firstLine + RowOf(v.offset); }
  int LineOf(const InputParam& p) const { return firstLine + RowOf(p.nameOffset); }
  int RowOf(const InputValue& v) const { return RowOf(v.offset); }
  int ColumnOf(const InputValue& v) const { return ColumnOf(v.offset); }
  int ColumnOf(const InputParam& p) const { return ColumnOf(p.nameOffset); }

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

 private:
  friend class InputModel;
  friend struct InputStore;
  // Where the views start in the model's arrays, so that they can be set again when the
  // arrays move.
  std::size_t m_textAt = 0;
  std::uint32_t m_paramAt = 0, m_valueAt = 0, m_strayAt = 0;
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

// The shared arrays a model's records view.
struct InputStore {
  platform::ScratchVector<char> text;
  platform::ScratchVector<InputParam> params;
  platform::ScratchVector<InputValue> values;
  platform::ScratchVector<int> strays;
  // Starts a record's text at the end of the text array.
  void Begin(InputRecord& r) const { r.m_textAt = text.size(); }
  // The bytes of the record's text so far (it ends the text array).
  std::size_t Written(const InputRecord& r) const { return text.size() - r.m_textAt; }
  // Reads the parameters of a record whose text ends the text array, appending them to
  // the other arrays, and sets the record's views (valid until an array grows).
  void Parse(InputRecord& r);
  // Sets the record's views from its places in the arrays.
  void Bind(InputRecord& r) const;
};

class InputModel {
 public:
  InputModel() = default;
  InputModel(const InputModel& other);
  InputModel& operator=(const InputModel& other);
  InputModel(InputModel&&) noexcept = default;
  InputModel& operator=(InputModel&&) noexcept = default;

  // Reads all of a text given as lines, or as one block split at CR LF, LF or CR.
  void Read(int lineCount, const InputLineReader& line);
  void ReadText(std::string_view text);
  // Brings the model in step with the text after one edit, reading again only the
  // records the edit touched. `line` gives the new text (`lineCount` lines).
  void Update(const LineEdit& edit, int lineCount, const InputLineReader& line);

  // Every record whose '&' has only blanks before it, in file order, whatever its group
  // (unknown and lower-case groups included: the check says what FDS 5 makes of them).
  const platform::ScratchVector<InputRecord>& Records() const { return m_records; }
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
  template <class Reader>
  void ReadAll(int lineCount, Reader&& reader, std::size_t bytes);
  void BindAll();
  void ResetUsed();  // every entry of the store's arrays in use
  // Drops the arrays' entries no record uses any more, once they outweigh the rest.
  void CompactIfWasteful();

  InputStore m_store;
  // How much of each of the store's arrays the records use.
  struct Used {
    std::size_t text = 0, params = 0, values = 0, strays = 0;
    void Add(const InputRecord& r, int sign);
  } m_used;
  platform::ScratchVector<InputRecord> m_records;
  std::vector<UnreadRecord> m_unread;
  platform::ScratchVector<std::int64_t> m_lineStart;  // byte offset of each line (kept for updates)
  int m_lineCount = 0;
  std::int64_t m_length = 0;
  std::uint64_t m_revision = 0;
};

// Case-blind comparison of ASCII names, as Fortran compares namelist names.
bool SameName(std::string_view a, std::string_view b);

}  // namespace scenario
