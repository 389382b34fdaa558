#include "scenario/InputModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/FileCodec.h"

namespace scenario {

namespace {

// The simulator reads a line into 80 characters and looks for '&' in the first 72.
constexpr int kAmpersandColumns = 72;

bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool IsNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Bytes of the character at `i` (a GB18030 character is never split).
int CharBytes(std::string_view s, std::size_t i) {
  unsigned char b = s[i];
  if (!IsLead(b) || i + 1 >= s.size()) return 1;
  unsigned char t = s[i + 1];
  if (t >= 0x30 && t <= 0x39 && i + 3 < s.size()) return 4;
  return 2;
}

// Characters a namelist word never holds: they separate or delimit.
bool EndsWord(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '/' || c == '=' ||
         c == '\'' || c == '"' || c == '(' || c == ')' || c == '!';
}

// A Fortran real or integer as list-directed input takes it: sign, digits with at most
// one point, an exponent with E or D. Nothing else (no hex, INF or NAN).
bool ParseFortranNumber(std::string_view s, double& out) {
  std::size_t i = 0, n = s.size();
  if (n == 0 || n > 60) return false;
  if (s[i] == '+' || s[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t e = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++e;
    if (e == 0) return false;
  }
  if (i != n) return false;
  char buf[64];
  for (std::size_t k = 0; k < n; ++k) buf[k] = (s[k] == 'd' || s[k] == 'D') ? 'e' : s[k];
  buf[n] = 0;
  // from_chars rounds as strtod does and is several times quicker; it takes no '+' and
  // leaves the result alone out of range, where strtod's own answer (infinity, or a tiny
  // or zero value) is the one wanted.
  const char* first = buf[0] == '+' ? buf + 1 : buf;
  const auto [end, error] = std::from_chars(first, buf + n, out);
  if (error == std::errc::result_out_of_range || error != std::errc() || end != buf + n)
    out = std::strtod(buf, nullptr);
  return std::isfinite(out);
}

// The spellings of a logical value: T, F, .T., .F., TRUE, .TRUE. and the like, any case.
bool ParseLogical(std::string_view s, bool& out) {
  if (!s.empty() && s.front() == '.') s.remove_prefix(1);
  if (!s.empty() && s.back() == '.') s.remove_suffix(1);
  if (s.empty()) return false;
  char first = Upper(s[0]);
  if (first != 'T' && first != 'F') return false;
  std::string_view word = first == 'T' ? "TRUE" : "FALSE";
  if (s.size() != 1) {
    if (s.size() != word.size()) return false;
    for (std::size_t k = 0; k < s.size(); ++k)
      if (Upper(s[k]) != word[k]) return false;
  }
  out = first == 'T';
  return true;
}

// An index "(3)", "(1:3)", "(2,1:4)" read as numbers; false when it is not that shape.
bool ParseIndex(std::string_view body, InputParam& p) {
  int dims = 0;
  std::size_t i = 0;
  auto skip = [&] {
    while (i < body.size() && (body[i] == ' ' || body[i] == '\t')) ++i;
  };
  auto integer = [&](int& v) {
    skip();
    bool neg = false;
    if (i < body.size() && (body[i] == '-' || body[i] == '+')) neg = body[i++] == '-';
    std::size_t start = i;
    long long x = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9' && x < 100000000)
      x = x * 10 + (body[i++] - '0');
    if (i == start) return false;
    v = int(neg ? -x : x);
    skip();
    return true;
  };
  while (true) {
    if (dims == 2) return false;
    if (!integer(p.first[dims])) return false;
    p.last[dims] = p.first[dims];
    if (i < body.size() && body[i] == ':') {
      ++i;
      if (!integer(p.last[dims])) return false;
    }
    ++dims;
    if (i == body.size()) break;
    if (body[i] != ',') return false;
    ++i;
  }
  p.dims = dims;
  return true;
}

// What a record's parameters are read into before they are handed to the record: kept
// for the next record, so that a file of a million records grows no vector a value at a
// time and each record gets its parameters in one allocation of the right size.
struct ParsedParams {
  std::vector<InputParam> params;
  std::vector<InputValue> values;
  std::vector<int> strays;
};

// Reads the parameters of a record whose text (from '&') is complete.
class RecordParser {
 public:
  RecordParser(InputRecord& r, ParsedParams& out) : m_r(r), m_out(out), m_t(r.text) {
    m_out.params.clear();
    m_out.values.clear();
    m_out.strays.clear();
  }

  void Run() {
    std::size_t i = 1;
    while (i < m_t.size() && IsNameChar(m_t[i])) ++i;
    m_r.groupLength = int(i - 1);
    bool expectValue = false;  // after '=' or ',': a further ',' makes a null value
    while (i < m_t.size()) {
      unsigned char c = m_t[i];
      if (c == '\n') {
        ++i;
        ++m_row;
        m_rowStart = i;
        m_rowBase = 0;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
        continue;
      }
      if (c == ',') {
        if (expectValue) AddValue(ValueKind::Null, i, 0, i, 0);
        expectValue = true;
        ++i;
        continue;
      }
      if (c == '/') return;  // the record's end; its text stops here
      if (c == '!') {        // a comment up to the end of the line
        while (i < m_t.size() && m_t[i] != '\n') ++i;
        continue;
      }
      if (c == '\'' || c == '"') {
        i = ReadString(i);
        expectValue = false;
        continue;
      }
      if (c == '=' || c == '(' || c == ')') {  // one that belongs to no name
        AddWord(i, 1);
        ++i;
        expectValue = false;
        continue;
      }
      std::size_t start = i;
      while (i < m_t.size() && !EndsWord(m_t[i])) i += std::size_t(CharBytes(m_t, i));
      if (IsLetter(m_t[start]) && TryParam(start, i)) {
        expectValue = true;
        continue;
      }
      AddWord(start, i - start);
      expectValue = false;
    }
  }

 private:
  int Column(std::size_t at) const { return m_rowBase + int(at - m_rowStart); }

  // A name (with an optional index) followed by '='. On success `i` moves past the '='.
  bool TryParam(std::size_t start, std::size_t& i) {
    for (std::size_t k = start; k < i; ++k)
      if (!IsNameChar(m_t[k])) return false;
    std::size_t j = i;
    auto blanks = [&] {
      while (j < m_t.size() && (m_t[j] == ' ' || m_t[j] == '\t')) ++j;
    };
    blanks();
    std::size_t indexStart = 0, indexEnd = 0;
    if (j < m_t.size() && m_t[j] == '(') {
      std::size_t k = j + 1;
      while (k < m_t.size() && m_t[k] != ')' && m_t[k] != '\n' && m_t[k] != '/' && m_t[k] != '=')
        ++k;
      if (k >= m_t.size() || m_t[k] != ')') return false;
      indexStart = j;
      indexEnd = k + 1;
      j = k + 1;
      blanks();
    }
    if (j >= m_t.size() || m_t[j] != '=') return false;
    InputParam p;
    p.nameOffset = int(start);
    p.nameLength = int(i - start);
    p.row = m_row;
    p.column = Column(start);
    if (indexEnd) {
      p.indexOffset = int(indexStart);
      p.indexLength = int(indexEnd - indexStart);
      if (!ParseIndex(m_t.substr(indexStart + 1, indexEnd - indexStart - 2), p)) p.dims = 0;
    }
    p.equalsOffset = int(j);
    p.firstValue = int(m_out.values.size());
    m_out.params.push_back(p);
    i = j + 1;
    return true;
  }

  std::size_t ReadString(std::size_t start) {
    const char q = m_t[start];
    const int row = m_row;
    const int column = Column(start);
    std::size_t i = start + 1;
    bool closed = false;
    while (i < m_t.size()) {
      if (m_t[i] == q) {
        if (i + 1 < m_t.size() && m_t[i + 1] == q) {  // a doubled quote stands for itself
          i += 2;
          continue;
        }
        closed = true;
        break;
      }
      if (m_t[i] == '\n') {  // a string may go on over lines
        ++i;
        ++m_row;
        m_rowStart = i;
        m_rowBase = 0;
        continue;
      }
      i += std::size_t(CharBytes(m_t, i));
    }
    InputValue v;
    v.kind = ValueKind::String;
    v.quote = q;
    v.closed = closed;
    v.row = row;
    v.column = column;
    v.offset = int(start);
    v.textOffset = int(start + 1);
    v.textLength = int(i - start - 1);
    if (closed) ++i;
    v.length = int(i - start);
    Push(v);
    return i;
  }

  void AddWord(std::size_t start, std::size_t length) {
    std::string_view word = m_t.substr(start, length);
    std::size_t bodyAt = 0;
    int repeat = 1;
    // r*value: a positive count, a star, and the value (or nothing: r null values).
    if (std::size_t star = word.find('*'); star != std::string_view::npos && star > 0) {
      bool digits = true;
      long long r = 0;
      for (std::size_t k = 0; k < star; ++k) {
        if (word[k] < '0' || word[k] > '9' || r > 100000000) {
          digits = false;
          break;
        }
        r = r * 10 + (word[k] - '0');
      }
      if (digits && r > 0) {
        repeat = int(r);
        bodyAt = star + 1;
      }
    }
    std::string_view body = word.substr(bodyAt);
    InputValue v = Placed(ValueKind::Word, start, length, start + bodyAt, body.size());
    v.repeat = repeat;
    if (body.empty() && repeat > 1)
      v.kind = ValueKind::Null;
    else if (ParseFortranNumber(body, v.number))
      v.kind = ValueKind::Number;
    else if (ParseLogical(body, v.logical))
      v.kind = ValueKind::Logical;
    else
      v.kind = ValueKind::Word;
    Push(v);
  }

  void AddValue(ValueKind kind, std::size_t at, std::size_t length, std::size_t textAt,
                std::size_t textLength) {
    Push(Placed(kind, at, length, textAt, textLength));
  }

  // A value of this row: its whole token at [at, at + length), its text (inside quotes,
  // after a repeat count) at [textAt, textAt + textLength).
  InputValue Placed(ValueKind kind, std::size_t at, std::size_t length, std::size_t textAt,
                    std::size_t textLength) const {
    InputValue v;
    v.kind = kind;
    v.row = m_row;
    v.column = Column(at);
    v.offset = int(at);
    v.length = int(length);
    v.textOffset = int(textAt);
    v.textLength = int(textLength);
    return v;
  }

  void Push(const InputValue& v) {
    m_out.values.push_back(v);
    if (m_out.params.empty())
      m_out.strays.push_back(int(m_out.values.size()) - 1);
    else
      ++m_out.params.back().valueCount;
  }

  InputRecord& m_r;
  ParsedParams& m_out;
  std::string_view m_t;
  int m_row = 0;
  std::size_t m_rowStart = 0;              // where the current row starts in the text
  int m_rowBase = 0;                       // column of that start in its line
 public:
  void SetFirstColumn(int column) { m_rowBase = column; }
};

void ParseRecord(InputRecord& r) {
  thread_local ParsedParams scratch;
  RecordParser parser(r, scratch);
  parser.SetFirstColumn(r.column);
  parser.Run();
  r.params.assign(scratch.params.begin(), scratch.params.end());
  r.values.assign(scratch.values.begin(), scratch.values.end());
  r.strays.assign(scratch.strays.begin(), scratch.strays.end());
}

// Where on this line the record's text ends: one past its '/', or npos when the line
// holds none outside a string. `quote` carries an open string's quote across lines.
std::size_t FindSlash(std::string_view line, std::size_t from, char& quote) {
  std::size_t i = from;
  while (i < line.size()) {
    char c = line[i];
    if (quote) {
      if (c == quote) {
        if (i + 1 < line.size() && line[i + 1] == quote) {
          i += 2;
          continue;
        }
        quote = 0;
      }
      i += std::size_t(CharBytes(line, i));
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      ++i;
      continue;
    }
    if (c == '!') return std::string_view::npos;  // a comment to the line's end
    if (c == '/') return i + 1;
    i += std::size_t(CharBytes(line, i));
  }
  return std::string_view::npos;
}

// Whether a byte sequence before '&' shows nothing on screen (so the user cannot tell the
// line is not read): control characters, the full-width space, a byte-order mark.
bool InvisibleBefore(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    if (c == ' ' || c == '\t' || c < 0x20 || c == 0x7F) {
      ++i;
      continue;
    }
    if (c == 0xA1 && i + 1 < s.size() && (unsigned char)s[i + 1] == 0xA1) {  // full-width space
      i += 2;
      continue;
    }
    // U+FEFF and U+00A0 in GB18030: 84 31 95 33 and 81 30 84 36.
    if (s.substr(i, 4) == "\x84\x31\x95\x33" || s.substr(i, 4) == "\x81\x30\x84\x36") {
      i += 4;
      continue;
    }
    return false;
  }
  return true;
}

struct LineScan {
  enum Kind { Plain, Record, Unread } kind = Plain;
  int column = 0;
  UnreadRecord::Reason reason = UnreadRecord::Reason::TextBefore;
};

LineScan ScanLineStart(std::string_view line) {
  LineScan s;
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i < line.size() && line[i] == '&') {
    s.column = int(i);
    if (int(i) < kAmpersandColumns) {
      s.kind = LineScan::Record;
    } else {
      s.kind = LineScan::Unread;
      s.reason = UnreadRecord::Reason::TooFarRight;
    }
    return s;
  }
  std::size_t amp = line.find('&', i);
  if (amp == std::string_view::npos || amp + 1 >= line.size() || !IsLetter(line[amp + 1]))
    return s;
  std::string_view before = line.substr(0, amp);
  if (!InvisibleBefore(before)) return s;
  s.kind = LineScan::Unread;
  s.column = int(amp);
  s.reason = before.find_first_not_of(" \t") == std::string_view::npos
                 ? UnreadRecord::Reason::TabBefore
                 : UnreadRecord::Reason::TextBefore;
  return s;
}

std::string GroupAt(std::string_view line, std::size_t amp) {
  std::size_t e = amp + 1;
  while (e < line.size() && IsNameChar(line[e])) ++e;
  return std::string(line.substr(amp + 1, e - amp - 1));
}

// Reads lines [from, to) into records and unread records. `lineStart` gives each line's
// byte offset. Stops early, before line `stop(l)` says so for a line outside a record
// (the update's resynchronisation); returns the line it stopped at.
template <class Stop>
int ReadRange(int from, int to, const InputLineReader& reader,
              const std::vector<std::int64_t>& lineStart, std::vector<InputRecord>& records,
              std::vector<UnreadRecord>& unread, Stop stop) {
  InputRecord* open = nullptr;  // a record still looking for its '/'
  char quote = 0;
  auto finish = [&](InputRecord& r) {
    r.end = r.begin + std::int64_t(r.text.size());
    ParseRecord(r);
  };
  int l = from;
  for (; l < to; ++l) {
    std::string_view line = reader(l);
    LineScan s = ScanLineStart(line);
    if (s.kind == LineScan::Record || (s.kind == LineScan::Unread && open == nullptr) ||
        (open && line.find_first_not_of(" \t") != std::string_view::npos &&
         line[line.find_first_not_of(" \t")] == '&')) {
      // A line that starts a record ends one left open, even inside a string.
      if (open) {
        finish(*open);
        open = nullptr;
        quote = 0;
      }
    }
    if (!open && stop(l)) break;
    if (open) {
      std::size_t end = FindSlash(line, 0, quote);
      open->text.push_back('\n');
      open->lastLine = l;
      if (end == std::string_view::npos) {
        open->text.append(line);
        continue;
      }
      open->text.append(line.substr(0, end));
      open->closed = true;
      finish(*open);
      open = nullptr;
      continue;
    }
    if (s.kind == LineScan::Unread) {
      unread.push_back({l, s.column, s.reason, GroupAt(line, std::size_t(s.column))});
      continue;
    }
    if (s.kind != LineScan::Record) continue;
    InputRecord& r = records.emplace_back();
    r.firstLine = r.lastLine = l;
    r.column = s.column;
    r.begin = lineStart[std::size_t(l)] + s.column;
    quote = 0;
    std::size_t end = FindSlash(line, std::size_t(s.column) + 1, quote);
    if (end == std::string_view::npos) {
      r.text.assign(line.substr(std::size_t(s.column)));
      open = &r;
      continue;
    }
    r.text.assign(line.substr(std::size_t(s.column), end - std::size_t(s.column)));
    r.closed = true;
    finish(r);
  }
  if (open) finish(*open);
  return l;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// ---------------------------------------------------------------------------------------
// InputRecord

std::string InputRecord::StringOf(const InputValue& v) const {
  std::string_view body = Text(v);
  std::string out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    out.push_back(body[i]);
    if (v.quote && body[i] == v.quote && i + 1 < body.size() && body[i + 1] == v.quote) ++i;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

const InputParam* InputRecord::Find(std::string_view name) const {
  for (std::size_t k = params.size(); k-- > 0;)
    if (params[k].indexOffset < 0 && SameName(Name(params[k]), name)) return &params[k];
  return nullptr;
}

std::vector<const InputParam*> InputRecord::FindAll(std::string_view name) const {
  std::vector<const InputParam*> all;
  for (const InputParam& p : params)
    if (SameName(Name(p), name)) all.push_back(&p);
  return all;
}

std::string InputRecord::Id() const {
  const InputParam* p = Find("ID");
  if (!p || p->valueCount == 0 || ValuesOf(*p)[0].kind != ValueKind::String) return {};
  return StringOf(ValuesOf(*p)[0]);
}

bool InputRecord::Numbers(const InputParam& p, std::vector<double>& out) const {
  out.clear();
  const InputValue* v = ValuesOf(p);
  for (int k = 0; k < p.valueCount; ++k) {
    if (v[k].kind != ValueKind::Number) return false;
    if (v[k].repeat > 1000000) return false;
    out.insert(out.end(), std::size_t(v[k].repeat), v[k].number);
  }
  return true;
}

bool InputRecord::Numbers(std::string_view name, std::vector<double>& out) const {
  const InputParam* p = Find(name);
  if (!p) {
    out.clear();
    return false;
  }
  return Numbers(*p, out);
}

std::optional<double> InputRecord::Number(std::string_view name) const {
  const InputParam* p = Find(name);
  if (!p || p->valueCount == 0 || ValuesOf(*p)[0].kind != ValueKind::Number) return std::nullopt;
  return ValuesOf(*p)[0].number;
}

std::optional<std::string> InputRecord::String(std::string_view name) const {
  const InputParam* p = Find(name);
  if (!p || p->valueCount == 0 || ValuesOf(*p)[0].kind != ValueKind::String ||
      !ValuesOf(*p)[0].closed)
    return std::nullopt;
  return StringOf(ValuesOf(*p)[0]);
}

std::optional<bool> InputRecord::Logical(std::string_view name) const {
  const InputParam* p = Find(name);
  if (!p || p->valueCount == 0 || ValuesOf(*p)[0].kind != ValueKind::Logical) return std::nullopt;
  return ValuesOf(*p)[0].logical;
}

InputRecord ReadRecordText(std::string_view text) {
  InputRecord r;
  char quote = 0;
  std::size_t end = std::string_view::npos;
  // The same end as in a file: the first '/' outside a string, over the lines given.
  std::size_t lineStart = 0;
  while (lineStart <= text.size()) {
    std::size_t nl = text.find('\n', lineStart);
    std::string_view line = text.substr(lineStart, nl == std::string_view::npos ? text.npos : nl - lineStart);
    std::size_t e = FindSlash(line, lineStart == 0 ? 1 : 0, quote);
    if (e != std::string_view::npos) {
      end = lineStart + e;
      break;
    }
    if (nl == std::string_view::npos) break;
    lineStart = nl + 1;
  }
  r.closed = end != std::string_view::npos;
  r.text.assign(text.substr(0, r.closed ? end : text.size()));
  r.lastLine = int(std::count(r.text.begin(), r.text.end(), '\n'));
  r.end = std::int64_t(r.text.size());
  ParseRecord(r);
  return r;
}

// ---------------------------------------------------------------------------------------
// InputModel

void InputModel::Read(int lineCount, const InputLineReader& line) {
  m_records.clear();
  m_unread.clear();
  m_lineStart.assign(std::size_t(lineCount) + 1, 0);
  std::int64_t at = 0;
  std::size_t ampersands = 0;  // lines that may open a record: room for them up front
  for (int l = 0; l < lineCount; ++l) {
    m_lineStart[std::size_t(l)] = at;
    const std::string_view text = line(l);
    at += std::int64_t(text.size()) + 1;
    const std::size_t first = text.find_first_not_of(" \t");
    if (first != std::string_view::npos && text[first] == '&') ++ampersands;
  }
  m_lineStart[std::size_t(lineCount)] = at;
  m_lineCount = lineCount;
  m_length = lineCount ? at - 1 : 0;
  m_records.reserve(ampersands);
  ReadLines(0, lineCount, line, 0, m_records, m_unread);
  ++m_revision;
}

void InputModel::ReadText(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(CountLines(text.data(), text.size()));
  ScanLines(text.data(), text.size(),
            [&](const char* p, int len, int) { lines.emplace_back(p, std::size_t(len)); });
  Read(int(lines.size()), [&](int i) { return lines[std::size_t(i)]; });
}

void InputModel::ReadLines(int from, int to, const InputLineReader& line, std::int64_t,
                           std::vector<InputRecord>& records,
                           std::vector<UnreadRecord>& unread) const {
  ReadRange(from, to, line, m_lineStart, records, unread, [](int) { return false; });
}

void InputModel::Update(const LineEdit& edit, int lineCount, const InputLineReader& line) {
  const int oldCount = m_lineCount;
  const int first = std::clamp(edit.firstLine, 0, oldCount);
  const int removed = std::clamp(edit.removedLines, 0, oldCount - first);
  const int added = std::max(0, edit.addedLines);
  const int delta = added - removed;
  if (lineCount != oldCount + delta || (oldCount == 0 && m_records.empty() && m_lineStart.empty())) {
    Read(lineCount, line);  // the edit does not fit what the model holds
    return;
  }

  // Line starts: the lines before the edit keep theirs, the edited ones are measured,
  // the ones after move by the change in bytes.
  const std::int64_t oldAfter = m_lineStart[std::size_t(first + removed)];
  std::vector<std::int64_t> fresh(static_cast<std::size_t>(added));
  std::int64_t at = m_lineStart[std::size_t(first)];
  for (int k = 0; k < added; ++k) {
    fresh[std::size_t(k)] = at;
    at += std::int64_t(line(first + k).size()) + 1;
  }
  const std::int64_t byteDelta = at - oldAfter;
  m_lineStart.erase(m_lineStart.begin() + first, m_lineStart.begin() + first + removed);
  m_lineStart.insert(m_lineStart.begin() + first, fresh.begin(), fresh.end());
  for (std::size_t k = std::size_t(first + added); k < m_lineStart.size(); ++k)
    m_lineStart[k] += byteDelta;
  m_lineCount = lineCount;
  m_length = lineCount ? m_lineStart[std::size_t(lineCount)] - 1 : 0;

  // The records to read again: from the first one that reaches the edited lines (or the
  // one left open just before them, which an edit may close or extend).
  std::size_t a = RecordIndexFrom(first);
  if (a > 0 && !m_records[a - 1].closed && m_records[a - 1].lastLine >= first - 1) --a;
  int start = first;
  if (a < m_records.size() && m_records[a].firstLine < start) start = m_records[a].firstLine;
  // Old records from index `b` on start after the edited lines and stay as they are.
  std::size_t b = a;
  while (b < m_records.size() && m_records[b].firstLine < first + removed) ++b;

  std::vector<InputRecord> records;
  std::vector<UnreadRecord> unread;
  const int stopLine = ReadRange(
      start, lineCount, line, m_lineStart, records, unread, [&](int l) {
        if (l < first + added) return false;
        // Reading has come back to a line the edit left alone where an old record starts.
        while (b < m_records.size() && m_records[b].firstLine + delta < l) ++b;
        return b < m_records.size() && m_records[b].firstLine + delta == l;
      });
  if (stopLine >= lineCount) b = m_records.size();

  for (std::size_t k = b; k < m_records.size(); ++k) {
    InputRecord& r = m_records[k];
    r.firstLine += delta;
    r.lastLine += delta;
    r.begin += byteDelta;
    r.end += byteDelta;
  }
  // Splice: old [a, b) becomes `records`.
  const std::size_t common = std::min(records.size(), b - a);
  for (std::size_t k = 0; k < common; ++k) m_records[a + k] = std::move(records[k]);
  if (records.size() > common)
    m_records.insert(m_records.begin() + std::ptrdiff_t(a + common),
                     std::make_move_iterator(records.begin() + std::ptrdiff_t(common)),
                     std::make_move_iterator(records.end()));
  else
    m_records.erase(m_records.begin() + std::ptrdiff_t(a + common),
                    m_records.begin() + std::ptrdiff_t(b));

  // Unread records: the old ones in the lines read again give way to the new ones.
  const int oldStop = stopLine - delta;
  auto lo = std::lower_bound(m_unread.begin(), m_unread.end(), start,
                             [](const UnreadRecord& u, int l) { return u.line < l; });
  auto hi = std::lower_bound(lo, m_unread.end(), std::max(oldStop, start),
                             [](const UnreadRecord& u, int l) { return u.line < l; });
  for (auto it = hi; it != m_unread.end(); ++it) it->line += delta;
  lo = m_unread.erase(lo, hi);
  m_unread.insert(lo, unread.begin(), unread.end());
  ++m_revision;
}

std::size_t InputModel::RecordIndexFrom(int line) const {
  auto it = std::lower_bound(m_records.begin(), m_records.end(), line,
                             [](const InputRecord& r, int l) { return r.lastLine < l; });
  return std::size_t(it - m_records.begin());
}

const InputRecord* InputModel::RecordAt(int line) const {
  std::size_t k = RecordIndexFrom(line);
  if (k < m_records.size() && m_records[k].firstLine <= line) return &m_records[k];
  return nullptr;
}

std::vector<const InputRecord*> InputModel::OfGroup(std::string_view upperGroup) const {
  std::vector<const InputRecord*> out;
  for (const InputRecord& r : m_records)
    if (r.Group() == upperGroup) out.push_back(&r);
  return out;
}

const InputRecord* InputModel::Last(std::string_view upperGroup) const {
  for (std::size_t k = m_records.size(); k-- > 0;)
    if (m_records[k].Group() == upperGroup) return &m_records[k];
  return nullptr;
}

const InputRecord* InputModel::FindId(std::string_view upperGroup, std::string_view id) const {
  id = TrimRight(id);
  for (const InputRecord& r : m_records)
    if (r.Group() == upperGroup && r.Id() == id) return &r;
  return nullptr;
}

std::string InputModel::Chid() const {
  // Each &HEAD in turn overwrites what it gives, so the last one naming a CHID holds.
  std::string chid;
  for (const InputRecord& r : m_records)
    if (r.IsGroup("HEAD"))
      if (std::optional<std::string> c = r.String("CHID")) chid = *c;
  return chid.empty() ? std::string("output") : chid;
}

double InputModel::TEnd() const {
  double t = 1.0;
  for (const InputRecord& r : m_records)
    if (r.IsGroup("TIME"))
      if (std::optional<double> v = r.Number("T_END")) t = *v;
  return t;
}

double InputModel::TBegin() const {
  double t = 0.0;
  for (const InputRecord& r : m_records)
    if (r.IsGroup("TIME"))
      if (std::optional<double> v = r.Number("T_BEGIN")) t = *v;
  return t;
}

}  // namespace scenario
